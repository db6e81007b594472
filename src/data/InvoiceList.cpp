/*
 * Builds the statement of the invoice list from the dialog's conditions and prepares the dataset
 * that shows it, with sums and display formats. SEIKYU_STATEMENT writes the fixed part and lets
 * WhereClause append a term and its bound values for each condition. CDS_Q_SEIKYU hands out one
 * dataset per sales module, and declareTotals is meant to run on a dataset before it is opened
 * with the statement. Two small lookups, for a layout and for a contract code, stand beside the
 * list.
 */
#include "InvoiceList.h"

#include "DMdb_uriage.h"
#include "SavedSlips.h"
#include "WhereClause.h"

#include <dataset/ClientDataSet.h>

#include <QLocale>

using namespace Qt::StringLiterals;

namespace invoicelist {

QString paddedNo(const QString& typed)
{
    bool ok = false;
    // Thousands commas are removed first: "1,234" gives "0000001234", while "", "12a" and "-5"
    // give an empty string. Ten is a minimum width, so a longer number is not cut.
    const qlonglong n = QLocale::c().toLongLong(typed.trimmed().remove(u','), &ok);
    if (!ok || n < 0)
        return {};
    return u"%1"_s.arg(n, 10, 10, QLatin1Char('0'));
}

ListStatement SEIKYU_STATEMENT(const Conditions& c)
{
    ListStatement s;
    // The outer joins keep invoices whose customer, project or contract is not found. The
    // saved-slip term follows WHERE directly, so the statement is complete even when no condition
    // adds a term.
    s.text = u"SELECT S.SEIKYU_ID, S.SEIKYU_DATE, S.CUST_ID, C.CUST_CD, C.CUST_NAME_S, S.KOJI_ID, KJ.KOJI_CD, "
             "KJ.KOJI_NAME_S, S.K_ID, K.K_CD, K.K_NAME, S.S_KUBUN, S.S_SYOKEI, S.S_TAX, S.S_GOKEI, S.BIKOU2, S.N_GROUP_ID "
             "FROM T_S_MIDASHI S LEFT OUTER JOIN T_CUSTMOR C ON S.CUST_ID = C.CUST_ID "
             "LEFT OUTER JOIN T_KOJI KJ ON S.KOJI_ID = KJ.KOJI_ID "
             "LEFT OUTER JOIN T_KEIYAKU K ON S.K_ID = K.K_ID WHERE "_s +
             SavedSlips::invoice(u"S"_s) + u" "_s;
    // A number typed is compared as stored; what cannot be read as one matches no number.
    Condition no = c.no;
    no.text = paddedNo(c.no.text.trimmed());
    WhereClause(s)
        .typed(u"S.SEIKYU_ID"_s, u"SEIKYU_ID"_s, no)
        .id(u"S.CUST_ID"_s, u"CUST_ID"_s, c.cust)
        .id(u"S.KOJI_ID"_s, u"KOJI_ID"_s, c.koji)
        .id(u"S.K_ID"_s, u"K_ID"_s, c.k)
        .days(u"S.SEIKYU_DATE"_s, u"S_S_DATE"_s, u"S_E_NEXT"_s, c.date)
        .bounds(u"S.S_GOKEI"_s, u"S_KIN"_s, u"E_KIN"_s, c.money);
    // Sorts by position, SEIKYU_DATE and then SEIKYU_ID; moving columns in the select list changes
    // the order.
    s.text += u"ORDER BY 2, 1"_s;
    return s;
}

void declareTotals(ClientDataSet& ds)
{
    // The property marks a dataset already prepared; without it a second call would declare the
    // sums again and add a second afterOpen handler.
    if (ds.property("SUM_S_GOKEI").toBool())
        return;
    ds.close();
    for (const char* f : {"S_SYOKEI", "S_TAX", "S_GOKEI"})
        ds.addField(FieldDef::aggregate(u"SUM_"_s + QLatin1StringView(f), u"SUM(%1)"_s.arg(QLatin1StringView(f))))
            .setDisplayFormat(u",0"_s);
    // Set at each open, on whichever of these columns the result has.
    ds.afterOpen.add([](ClientDataSet& d) {
        for (const char* f : {"S_SYOKEI", "S_TAX", "S_GOKEI"})
            if (Field* field = d.field(QString::fromLatin1(f)))
                field->setDisplayFormat(u",0"_s);
        // Invoice numbers without their leading zeros.
        if (Field* id = d.field(u"SEIKYU_ID"_s))
            id->onGetText = [](const Field& f, bool) { return TDM_db_uriage::idText(f.value()); };
    });
    ds.setProperty("SUM_S_GOKEI", true);
}

ClientDataSet* CDS_Q_SEIKYU()
{
    if (!DM_db_uriage)
        return nullptr;
    // The object name is the key: a dataset made earlier is found among the module's direct
    // children, and the module owns it.
    auto* ds = DM_db_uriage->findChild<ClientDataSet*>(u"CDS_Q_SEIKYU"_s, Qt::FindDirectChildrenOnly);
    if (!ds) {
        ds = new ClientDataSet(&DM_db_uriage->connection(), DM_db_uriage);
        ds->setObjectName(u"CDS_Q_SEIKYU"_s);
        // A statement that yields the header columns but no rows, until the list sets its own.
        ds->setCommandText(u"SELECT * FROM T_S_MIDASHI WHERE 1 = 0"_s);
    }
    return ds;
}

QString layoutOf(const QString& seikyuId)
{
    if (!DM_db_uriage || seikyuId.isEmpty())
        return {};
    sql::Query q(DM_db_uriage->connection(), u"SELECT S_KUBUN FROM T_S_MIDASHI WHERE SEIKYU_ID = :SEIKYU_ID"_s);
    q.setParam(u"SEIKYU_ID"_s, seikyuId);
    q.open();
    const QString k = q.next() ? q.value(0).toString() : QString();
    q.close();
    return k;
}

}  // namespace invoicelist

namespace invoicelist {

ContractOfCode contractOfCode(const QString& kojiId, const QString& kCd)
{
    ContractOfCode r;
    // A code longer than the column names no contract (and would only make the database refuse it).
    if (!DM_db_uriage || kojiId.isEmpty() || kCd.isEmpty() || kCd.size() > 10)
        return r;
    sql::Query q(DM_db_uriage->connection(), u"SELECT K_ID, K_NAME FROM T_KEIYAKU WHERE K_CD = :K_CD AND KOJI_ID = :KOJI_ID"_s);
    q.setParam(u"K_CD"_s, kCd);
    q.setParam(u"KOJI_ID"_s, kojiId);
    q.open();
    // Without a row both members stay empty, which is how callers see that the code names no
    // contract.
    if (q.next()) {
        r.kId = q.value(0).toString();
        r.kName = q.value(1).toString();
    }
    q.close();
    return r;
}

}  // namespace invoicelist
