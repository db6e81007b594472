/*
 * Builds the statement for the held notes or the electronic receivables and opens the matching
 * picker dataset with it. Both kinds share one SELECT and differ in the flag column put into it.
 * The two open functions only choose dataset and kind; notesOpen does the work, and the list
 * module uses the statement builder for its starting texts.
 */
#include "DMdb_list_notes.h"

#include "DMdb_list.h"
#include "SearchText.h"

#include <QDateTime>

namespace HeldNotes {

namespace {

// The held instruments: receipt lines of a note or electronic-receivable kind (flag column of
// T_NYUKIN_KUBUN) not yet passed on.
const QString kNotesSql = QStringLiteral(
    "SELECT N.N_GROUP_ID, N.NYUKIN_DATE, N.CUST_ID, C.CUST_CD, C.CUST_NAME_S, NS.N_SYU_ID, NS.N_KUBUN_ID, "
    "NS.TEGATA_KIJITSU, NS.TEGATA_NO, NS.NYUKIN_KOMI "
    "FROM T_N_MIDASHI N, T_CUSTMOR C, T_NYUKIN_SYU NS, T_NYUKIN_KUBUN NK "
    "WHERE N.N_GROUP_ID = NS.N_GROUP_ID AND N.CUST_ID = C.CUST_ID AND NS.N_KUBUN_ID = NK.N_KUBUN_ID "
    "AND NS.TEGATA_SUMI_FLG IS NULL AND NK.%1 = '1' ");

}  // namespace

ListStatement NOTES_LIST_STATEMENT(bool densai, const QDate& kessaiDate, const QString& text)
{
    ListStatement s;
    // A column name cannot be a bound parameter, so it goes into the text; it is one of two
    // constants.
    s.text = kNotesSql.arg(densai ? QStringLiteral("DENSAI_FLG") : QStringLiteral("UKETE_FLG"));
    // Received on or before the payment date, whatever time of day the receipt carries.
    s.text += QStringLiteral("AND N.NYUKIN_DATE < :NEXT_DAY ");
    // For a payment date of 31 March this is 1 April 0:00, so a receipt of 31 March 17:30 is still
    // included.
    s.params.insert(QStringLiteral("NEXT_DAY"), QDateTime(kessaiDate.addDays(1), QTime()));
    if (!text.isEmpty()) {
        // The brackets keep the ORs from loosening the conditions before them. S1 occurs three
        // times but is bound once.
        s.text += QStringLiteral("AND (") + SearchText::like(QStringLiteral("NS.N_SYU_ID"), QStringLiteral("S1")) +
                  QStringLiteral(" OR ") + SearchText::like(QStringLiteral("C.CUST_NAME_S"), QStringLiteral("S1")) +
                  QStringLiteral(" OR ") + SearchText::like(QStringLiteral("NS.TEGATA_NO"), QStringLiteral("S1")) +
                  QStringLiteral(") ");
        s.params.insert(QStringLiteral("S1"), SearchText::containsPattern(text));
    }
    s.text += QStringLiteral("ORDER BY NS.TEGATA_KIJITSU, NS.N_SYU_ID");
    return s;
}

static void notesOpen(ClientDataSet* ds, bool densai, const QDate& kessaiDate, const QString& text)
{
    SearchText::check(text);
    ds->close();
    ds->setIndexFieldNames(QString());
    const ListStatement s = NOTES_LIST_STATEMENT(densai, kessaiDate, text);
    // Without this, S1 of an earlier search would linger when the text is now empty.
    ds->clearParams();
    ds->setCommandText(s.text);
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        ds->setParam(it.key(), it.value());
    ds->open();
}

void UKETE_LIST_OPEN(TDM_db_list& module, const QDate& kessaiDate, const QString& text)
{
    notesOpen(module.CDS_UKETE_LIST, false, kessaiDate, text);
}

void DENSAI_LIST_OPEN(TDM_db_list& module, const QDate& kessaiDate, const QString& text)
{
    notesOpen(module.CDS_DENSAI_LIST, true, kessaiDate, text);
}

}  // namespace HeldNotes
