// Progress invoice calculations: the amount already received on a contract, the net amount booked for
// the construction ledger (what the previous invoice of the contract still carries left out), and the
// invoice history of a contract. Every value is bound; days compare as whole days.
#include "DMdb_uriage.h"
#include "DMdb_uriage_p.h"

using namespace Qt::StringLiterals;

namespace {

// Null counts as 0 here, for sums and differences; pgMoneyOrNull keeps it empty, for columns shown
// as stored. A SUM over no rows is null, so "nothing received" becomes 0.
Money pgMoneyOf(const QVariant& v)
{
    return !v.isValid() || v.isNull() ? Money::zero() : Money(v.toDouble());
}

Money pgMoneyOrNull(const QVariant& v)
{
    return !v.isValid() || v.isNull() ? Money() : Money(v.toDouble());
}

// Midnight at the start of the day. Ranges run from one day's start up to, but not including, a
// later one, so a row stored at 15:30 on the last day still counts.
QDateTime pgDayStart(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

}  // namespace

// Sums what was allocated to the contract up to and including seikyuDate. Without a contract or a
// valid date it returns 0 and runs no query.
Money TDM_db_uriage::KISYU_KIN_OF(const QString& kId, const QDate& seikyuDate)
{
    if (kId.isEmpty() || !seikyuDate.isValid())
        return Money::zero();
    const QVariant v = readValue(u"SELECT SUM(N.NYUKIN) FROM T_NYUKIN N JOIN T_N_MIDASHI NM ON N.N_GROUP_ID = NM.N_GROUP_ID "
                                 "WHERE N.K_ID = :K_ID AND NM.NYUKIN_DATE < :NEXT_DAY"_s,
                                 {{u"K_ID"_s, kId}, {u"NEXT_DAY"_s, pgDayStart(seikyuDate.addDays(1))}});
    return pgMoneyOf(v);
}

// Works in steps: find the previous invoice, sum the receipts since then, and take what is left of
// the previous amount off this one. With 1,000 invoiced before and 700 received, 300 is carried;
// an invoice of 1,500 then gives a net of 1,200. Without a valid date or a previous invoice, net
// stays equal to konkai.
TDM_db_uriage::NetSeikyu TDM_db_uriage::NET_SEIKYU_OF(const QString& seikyuId, const QDate& seikyuDate, const QString& kId,
                                                      Money gSSyokei)
{
    NetSeikyu r;
    r.konkai = gSSyokei.orZero();
    r.net = r.konkai;
    if (!seikyuDate.isValid())
        return r;
    // The previous invoice is the one just before this one in (date, id) order: of two invoices of one
    // day the later counts the earlier, never the other way round.
    const QString contract = kId.isEmpty() ? u"K_ID IS NULL"_s : u"K_ID = :K_ID"_s;
    SQLQ_TMP.close();
    // The invoice itself is excluded by id as well: its stored row may carry an earlier date than
    // the one passed in, and would then pass for its own predecessor.
    SQLQ_TMP.setSql(u"SELECT FIRST 1 SEIKYU_ID, SEIKYU_DATE, G_S_SYOKEI FROM T_S_MIDASHI WHERE "_s + contract +
                    u" AND SEIKYU_ID <> :SEIKYU_ID AND SEIKYU_DATE IS NOT NULL AND SEIKYU_DATE < :NEXT_DAY "
                    "AND (SEIKYU_DATE < :DAY OR SEIKYU_ID < :SEIKYU_ID) ORDER BY SEIKYU_DATE DESC, SEIKYU_ID DESC"_s);
    SQLQ_TMP.clearParams();
    if (!kId.isEmpty())
        SQLQ_TMP.setParam(u"K_ID"_s, kId);
    SQLQ_TMP.setParam(u"SEIKYU_ID"_s, seikyuId);
    SQLQ_TMP.setParam(u"DAY"_s, pgDayStart(seikyuDate));
    SQLQ_TMP.setParam(u"NEXT_DAY"_s, pgDayStart(seikyuDate.addDays(1)));
    try {
        SQLQ_TMP.open();
        if (SQLQ_TMP.next()) {
            r.previousId = SQLQ_TMP.value(0).toString();
            r.previousDate = SQLQ_TMP.value(1).toDateTime().date();
            r.zenkai = pgMoneyOf(SQLQ_TMP.value(2));
        }
        SQLQ_TMP.close();
    } catch (...) {
        // SQLQ_TMP outlives this method, so it is closed on the failing path too before the error
        // goes on.
        SQLQ_TMP.close();
        throw;
    }
    if (r.previousId.isEmpty())
        return r;
    const QString receiptContract = kId.isEmpty() ? u"N.K_ID IS NULL"_s : u"N.K_ID = :K_ID"_s;
    // Receipts of the previous invoice's own day are left out, those of this invoice's day are
    // counted. With invoices of 31 January and 28 February the range is 1 to 28 February. For two
    // invoices of one day it is empty, and the whole previous amount is carried.
    QVariantMap params{{u"AFTER_DAY"_s, pgDayStart(r.previousDate.addDays(1))}, {u"NEXT_DAY"_s, pgDayStart(seikyuDate.addDays(1))}};
    if (!kId.isEmpty())
        params.insert(u"K_ID"_s, kId);
    r.nyukin = pgMoneyOf(readValue(u"SELECT SUM(N.NYUKIN) FROM T_NYUKIN N JOIN T_N_MIDASHI NM ON N.N_GROUP_ID = NM.N_GROUP_ID "
                                 "WHERE "_s + receiptContract +
                                     u" AND NM.NYUKIN_DATE >= :AFTER_DAY AND NM.NYUKIN_DATE < :NEXT_DAY"_s,
                                 params));
    r.kurikoshi = r.zenkai - r.nyukin;
    r.net = r.konkai - r.kurikoshi;
    return r;
}

TDM_db_uriage::NetSeikyu TDM_db_uriage::CALC_NET_SEIKYU()
{
    ClientDataSet& ds = *CDS_S_MIDASHI;
    const Field& date = ds.fieldByName(u"SEIKYU_DATE"_s);
    return NET_SEIKYU_OF(ds.fieldByName(u"SEIKYU_ID"_s).asString(), date.isNull() ? QDate() : date.asDate(),
                         ds.fieldByName(u"K_ID"_s).asString(), uriage::amount(ds.fieldByName(u"G_S_SYOKEI"_s)));
}

// Lists invoices oldest first. The contract decides if it is given; otherwise the project's
// invoices that have no contract are listed. With neither, the list is empty.
std::vector<TDM_db_uriage::SeikyuRireki> TDM_db_uriage::SEIKYU_RIREKI(const QString& kId, const QString& kojiId)
{
    std::vector<SeikyuRireki> rows;
    if (kId.isEmpty() && kojiId.isEmpty())
        return rows;
    sql::Query q(*conn_);
    q.setSql(u"SELECT SEIKYU_ID, SEIKYU_DATE, DEKIDAKA, TORIKIME_KIN, DEKIDAKA_PER_KIN, KISYU_KIN, SASHIHIKI_KIN, "
             "G_S_SYOKEI, S_SYOKEI, BIKOU2 FROM T_S_MIDASHI WHERE "_s +
             (kId.isEmpty() ? u"KOJI_ID = :KOJI_ID AND K_ID IS NULL"_s : u"K_ID = :K_ID"_s) +
             u" ORDER BY SEIKYU_DATE, SEIKYU_ID"_s);
    if (kId.isEmpty())
        q.setParam(u"KOJI_ID"_s, kojiId);
    else
        q.setParam(u"K_ID"_s, kId);
    q.open();
    while (q.next()) {
        SeikyuRireki r;
        r.seikyuId = q.value(0).toString();
        r.seikyuDate = q.value(1).toDateTime().date();
        r.dekidaka = pgMoneyOrNull(q.value(2));
        // Needed only for the rate: 300 of 400 gives 75. If either amount is null, or the contract
        // amount is 0, the rate is not set.
        const Money torikime = pgMoneyOrNull(q.value(3));
        // The progress rate as the invoice shows it: 出来高累計 / 請負金額 × 100.
        if (!r.dekidaka.isNull() && !torikime.isNull() && torikime != Money::zero())
            r.dekidakaRitsu = Money(r.dekidaka.toLongDouble() / torikime.toLongDouble() * 100.0L);
        r.dekidakaPerKin = pgMoneyOrNull(q.value(4));
        r.kisyuKin = pgMoneyOrNull(q.value(5));
        r.sashihikiKin = pgMoneyOrNull(q.value(6));
        r.gSSyokei = pgMoneyOrNull(q.value(7));
        r.sSyokei = pgMoneyOrNull(q.value(8));
        r.bikou2 = q.value(9).toString();
        rows.push_back(r);
    }
    q.close();
    return rows;
}

bool TDM_db_uriage::SEIKYU_SYUTYU_SAVE(const QString& text)
{
    return inTransaction(
        20,
        [&](sql::Transaction& tx) {
            // There is no WHERE, so the phrase goes into every row of T_KAISYA. An empty text is
            // stored as null.
            sql::Query q(*conn_, u"UPDATE T_KAISYA SET SEIKYU_SYUTYU = :SEIKYU_SYUTYU"_s);
            q.setParam(u"SEIKYU_SYUTYU"_s, text.isEmpty() ? QVariant() : QVariant(text));
            q.exec(&tx);
            return true;
        },
        "invoice print phrase save");
}

