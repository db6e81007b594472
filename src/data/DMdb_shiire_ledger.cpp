// The purchase ledger of a vendor, the monthly totals by payment kind and the trend table by month:
// narrow grouped queries with bound values, the rows built in memory by the pure functions below.
#include "DMdb_shiire.h"
#include "PurchaseLedger.h"
#include "SlipRules.h"

#include <dataset/DisplaySuspender.h>
#include <platform/Cp932.h>
#include <sql/Query.h>

#include <QMap>
#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// A null amount becomes an invalid QVariant rather than 0, so a column can tell "no amount" from
// an amount of zero.
QVariant moneyValue_DMdb_shiire_ledger(Money m)
{
    return m.isNull() ? QVariant() : QVariant::fromValue(m);
}

// Reads a money column and keeps SQL NULL as a null Money. A SUM over no rows arrives this way,
// and the callers decide with orZero() where it counts as 0.
Money moneyAt(const sql::Query& q, int i)
{
    const QVariant v = q.value(i);
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money();
}

// Adds without losing the difference between "nothing" and zero: null plus null stays null, null
// plus 5 is 5, and 5 plus null is 5.
Money plus(Money a, Money b)
{
    if (b.isNull())
        return a;
    return a.orZero() + b;
}

// Text compare as the dataset's index does it for these ids and digits (NULL/empty first).
int compareVariant(const QVariant& a, const QVariant& b)
{
    // An invalid variant and a null one count as the same missing value. It sorts before any
    // number, and two missing values are equal, which lets the comparison move on to the next key.
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // The values are compared as whole numbers, so month "10" comes after "9", where a comparison
    // by characters would put it first. Text that is not a number converts to 0.
    const long long x = a.toLongLong(), y = b.toLongLong();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Three-way compare in which a missing date comes before any real one and two missing dates are
// equal. The opening row of the ledger has no date and relies on this for its first place.
int compareDate(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid() ? 0 : (a.isValid() ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Lines of purchases and daily reports on the vendor's account; one without kind or month stays out of
// the listing and the carried-forward balance alike.
const QString kNotIssue = slip::vendorLineCondition(u"D"_s);
// The NULL test is needed because in SQL NULL <> '1' is not true, and lines without the flag would
// drop out of the sums. The blanks at both ends let the condition be joined between other pieces
// of SQL.
const QString kNotSubtotal = u" (D.SYOKEI_FLG IS NULL OR D.SYOKEI_FLG <> '1') "_s;

}  // namespace

// ------------------------------------------------------------------------------------------------
// Pure figures

namespace ledger {

// The field order here must stay the same as the comparison order in buildRows. The balances are
// worked out in that order, and a different index would show them against the wrong rows.
QString indexFields(bool byDate)
{
    return byDate ? u"DENPYO_DATE;SORT_ID0;DENPYO_GROUP_ID;SORT_ID;DENPYO_ID"_s
                  : u"DENPYO_Y;DENPYO_M;DENPYO_DATE;SORT_ID0;DENPYO_GROUP_ID;SORT_ID;DENPYO_ID"_s;
}

// Builds only the rows that the purchase lines do not supply: the opening balance, a tax row and a
// total row per slip, and the payments. The lines themselves are already in the dataset with both
// sort ids 0, so this function never sees them and the totals must come in through slips.
std::vector<Row> buildRows(Money opening, const std::vector<SlipTotal>& slips, const std::vector<Payment>& payments,
                           bool byDate)
{
    std::vector<Row> rows;
    // This is the upper bound: the opening row, at most two rows per slip and one per payment.
    rows.reserve(1 + slips.size() * 2 + payments.size());
    for (const Payment& p : payments) {
        Row r;
        // Within one date the 1 puts payments after the slips, which carry 0. Sort id 3 also marks
        // the row as one that moves the balance in the last loop.
        r.sortId0 = 1;
        r.sortId = 3;
        r.groupId = p.groupId;
        r.denpyoId = p.lineId;
        r.date = p.date;
        r.year = p.year;
        r.month = p.month;
        r.saimokuName = p.kind;
        if (!p.tegataNo.isEmpty())
            r.hinName = u"No."_s + p.tegataNo;
        r.bikou = p.bikou;
        r.kessai = p.komi;
        rows.push_back(std::move(r));
    }
    Row open;
    // With no date, year or month the row already sorts first. The -1 keeps it ahead of other rows
    // that lack a date too, since those carry 0 or 1.
    open.sortId0 = -1;
    open.sortId = -1;
    open.groupId = u"0"_s;
    open.denpyoId = u"0"_s;
    open.bikou = u"【繰越残高】"_s;
    open.zandaka = opening.orZero();
    rows.push_back(open);
    // The tax and total rows have no line id of their own, so they get negative numbers counting
    // down, which keeps them distinct from one another. A first slip with tax takes -1 and -2, and
    // the next slip starts at -3.
    int counter = -1;
    for (const SlipTotal& s : slips) {
        Row r;
        r.sortId0 = 0;
        r.groupId = s.groupId;
        r.date = s.date;
        r.year = s.year;
        r.month = s.month;
        r.nippoFlg = s.nippoFlg;
        // A slip with null or zero tax gets no tax row. The row is pushed as a copy, so the same r
        // can be changed into the total row below.
        if (!s.tax.isNull() && s.tax != Money::zero()) {
            r.sortId = 1;
            r.denpyoId = QString::number(counter--);
            r.bikou = u"【消費税】"_s;
            r.kingaku = s.tax;
            rows.push_back(r);
        }
        // Sort id 2 places the total after the lines (0) and the tax row (1) of its group, and
        // marks it for the balance.
        r.sortId = 2;
        r.denpyoId = QString::number(counter--);
        r.bikou = u"【仕入合計】"_s;
        // The total includes the tax: 1000 plus 100 tax gives 1100. The balance loop therefore
        // passes over the tax row, or the tax would count twice.
        r.kingaku = s.kingaku.orZero() + s.tax.orZero();
        rows.push_back(r);
    }

    // Compares key by key and goes on to the next key only on a tie. Year and month lead unless
    // the ledger is by date, because a slip may be booked to a month other than that of its date.
    auto less = [byDate](const Row& a, const Row& b) {
        int c = 0;
        if (!byDate) {
            if ((c = compareVariant(a.year, b.year)) != 0)
                return c < 0;
            if ((c = compareVariant(a.month, b.month)) != 0)
                return c < 0;
        }
        if ((c = compareDate(a.date, b.date)) != 0)
            return c < 0;
        if (a.sortId0 != b.sortId0)
            return a.sortId0 < b.sortId0;
        // Group ids are compared as text, not as numbers as the year and month are. This keeps the
        // rows of one slip together within a date.
        if ((c = a.groupId.compare(b.groupId)) != 0)
            return c < 0;
        if (a.sortId != b.sortId)
            return a.sortId < b.sortId;
        return a.denpyoId.compare(b.denpyoId) < 0;
    };
    // Sorting must come before the balance loop, since each balance depends on the rows above it.
    std::stable_sort(rows.begin(), rows.end(), less);

    // The balance follows the order shown: a slip total adds, a payment subtracts.
    Money balance = opening.orZero();
    // From an opening of 1000, a slip total of 1100 gives 2100 and a payment of 500 then gives
    // 1600. A slip row has no kessai and a payment row no kingaku, so the one formula serves both.
    // The opening row keeps the balance set above, and tax rows stay without one.
    for (Row& r : rows) {
        if (r.sortId == 2 || r.sortId == 3) {
            balance = balance + r.kingaku.orZero() - r.kessai.orZero();
            r.zandaka = balance;
        }
    }
    return rows;
}

}  // namespace ledger

namespace monthly {

// Collects the amounts into one row per month that has any, in ascending order, and ends with a
// total row. Months without amounts are not filled in. A kind is an index into kessai and must lie
// between 0 and kinds - 1.
std::vector<Row> buildRows(const std::vector<Amount>& purchases, const std::vector<Amount>& payments, int kinds)
{
    QMap<int, Row> byMonth;
    auto rowOf = [&](int y, int m) -> Row& {
        // The key keeps months in calendar order: March 2024 is 202403 and sorts after 202312. The
        // map creates the row on first use, and its kessai then gets one null entry per kind.
        Row& r = byMonth[y * 100 + m];
        r.year = y;
        r.month = m;
        if (int(r.kessai.size()) != kinds)
            r.kessai.resize(size_t(std::max(kinds, 0)));
        return r;
    };
    for (const Amount& a : purchases)
        rowOf(a.year, a.month).seikyu = plus(rowOf(a.year, a.month).seikyu, a.value);
    for (const Amount& a : payments) {
        // The check comes before rowOf, so a payment of an unknown kind neither writes outside
        // kessai nor creates a row for its month.
        if (a.kind < 0 || a.kind >= kinds)
            continue;
        Row& r = rowOf(a.year, a.month);
        r.kessai[size_t(a.kind)] = plus(r.kessai[size_t(a.kind)], a.value);
    }
    std::vector<Row> out;
    Row total;
    // No real month reaches 9999/13, so an index on year and month keeps the total row last.
    total.year = 9999;
    total.month = 13;
    total.total = true;
    // The totals start at zero, not null, so the total row shows 0 even when there are no months
    // at all.
    total.seikyu = Money::zero();
    total.kessai.assign(size_t(std::max(kinds, 0)), Money::zero());
    total.kessaiSum = Money::zero();
    total.zandaka = Money::zero();
    for (Row r : byMonth) {
        Money sum = Money::zero();
        for (size_t i = 0; i < r.kessai.size(); ++i) {
            sum = sum + r.kessai[i].orZero();
            total.kessai[i] = total.kessai[i] + r.kessai[i].orZero();
        }
        r.kessaiSum = sum;
        // This is the difference for the month alone, with nothing carried over from the month
        // before. Purchases of 1000 against payments of 300 and 200 leave 500. It turns negative
        // when more was paid than bought.
        r.zandaka = r.seikyu.orZero() - sum;
        total.seikyu = total.seikyu + r.seikyu.orZero();
        total.kessaiSum = total.kessaiSum + sum;
        total.zandaka = total.zandaka + r.zandaka;
        out.push_back(std::move(r));
    }
    out.push_back(std::move(total));
    return out;
}

}  // namespace monthly

namespace trend {

// Counts both end months: 2023/11 to 2024/2 is 24290 - 24287 + 1 = 4. A start after the end gives
// 0, which the callers treat as a table without month columns.
int monthCount(int ys, int ms, int ye, int me)
{
    return std::max(0, (ye * 12 + me) - (ys * 12 + ms) + 1);
}

// Year and month are padded with zeros to a fixed width, so March 2024 becomes G202403.
QString monthField(int year, int month)
{
    return u"G%1%2"_s.arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}

QString totalCode()
{
    return Cp932::highCode();
}

// Gives each vendor a row with n month cells, in the order of the vendor list, and adds the
// amounts into them. Cells without an amount stay null, while the sums count them as 0.
std::vector<Row> buildRows(const std::vector<Vendor>& vendors, const std::vector<Amount>& amounts, int ys, int ms, int n,
                           bool hideEmpty)
{
    n = std::max(n, 0);
    QHash<QString, size_t> at;
    std::vector<Row> rows;
    rows.reserve(vendors.size() + 1);
    for (const Vendor& v : vendors) {
        // The size before the push is the index the new row will have. Indexes stay valid when the
        // vector grows, unlike pointers to rows.
        at.insert(v.id, rows.size());
        Row r;
        r.vendor = v;
        r.months.resize(size_t(n));
        rows.push_back(std::move(r));
    }
    // Months are counted from zero so that the difference gives the column. For a start of 2023/11
    // this is 24286, and an amount of 2024/1 (24288) goes to column 2, the third one.
    const int first = ys * 12 + (ms - 1);
    for (const Amount& a : amounts) {
        const int i = a.year * 12 + (a.month - 1) - first;
        const auto it = at.constFind(a.gyosyaId);
        // Amounts outside the period or of a vendor not in the list are passed over. The test must
        // precede the access below, which uses both the iterator and the index unchecked.
        if (i < 0 || i >= n || it == at.constEnd())
            continue;
        Money& cell = rows[*it].months[size_t(i)];
        cell = plus(cell, a.value);
    }
    Row total;
    total.vendor = Vendor{totalCode(), totalCode(), u"合　　　　 計"_s};
    total.total = true;
    total.months.assign(size_t(n), Money::zero());
    // Without a month (start after end) there is nothing to total: the totals stay empty.
    total.gokei = n > 0 ? Money::zero() : Money();
    std::vector<Row> out;
    out.reserve(rows.size() + 1);
    for (Row& r : rows) {
        Money sum = Money::zero();
        for (size_t i = 0; i < r.months.size(); ++i) {
            sum = sum + r.months[i].orZero();
            total.months[i] = total.months[i] + r.months[i].orZero();
        }
        if (n > 0) {
            r.gokei = sum;
            total.gokei = total.gokei + sum;
        }
        // The test is on the sum, so a vendor whose months cancel out, such as 500 and -500, is
        // hidden as well. Its months are already in the totals by then. Without any month the sum
        // is zero, and hideEmpty leaves only the total row.
        if (hideEmpty && sum == Money::zero())
            continue;
        out.push_back(std::move(r));
    }
    out.push_back(std::move(total));
    return out;
}

}  // namespace trend

// ------------------------------------------------------------------------------------------------
// Datasets and queries

void TDM_db_shiire::createLedgerDataSets()
{
    // The purchase ledger gets its fixed fields here. The other two datasets stay without fields
    // until their queries run, because their columns depend on the kinds or months asked for.
    CDS_SHIIRETYO = newLedgerDataSet(this);
    CDS_SHIIRETYO->setObjectName(u"CDS_SHIIRETYO"_s);
    CDS_TSUKI_SHIIRE = new ClientDataSet(conn_, this);
    CDS_TSUKI_SHIIRE->setObjectName(u"CDS_TSUKI_SHIIRE"_s);
    CDS_SHIIRE_SUII = new ClientDataSet(conn_, this);
    CDS_SHIIRE_SUII->setObjectName(u"CDS_SHIIRE_SUII"_s);
}

// KESSAI and ZANDAKA are not in the ledger's SELECT, so they are added as in-memory fields for
// calcLedger to fill. The query's own columns get their formats after each open. With a null owner
// the caller must delete the dataset.
ClientDataSet* TDM_db_shiire::newLedgerDataSet(QObject* owner)
{
    auto* ds = new ClientDataSet(conn_, owner);
    ds->addField(FieldDef::inMemory(u"KESSAI"_s, FieldType::Money)).setDisplayFormat(u",0.##"_s);
    ds->addField(FieldDef::inMemory(u"ZANDAKA"_s, FieldType::Money)).setDisplayFormat(u",0.##"_s);
    ds->afterOpen.add([](ClientDataSet& d) {
        for (const QString& f : {u"SU"_s, u"JYURYO"_s})
            d.fieldByName(f).setDisplayFormat(u",0.####"_s);
        for (const QString& f : {u"TANKA"_s, u"KINGAKU"_s})
            d.fieldByName(f).setDisplayFormat(u",0.##"_s);
        d.fieldByName(u"NOHIN_DATE"_s).setDisplayFormat(u"mm/dd"_s);
        d.fieldByName(u"DENPYO_DATE"_s).setDisplayFormat(u"yyyy/mm/dd"_s);
    });
    return ds;
}

// Refills the shared dataset in the order that SORT_KUBUN holds at the time of the call. A later
// change of SORT_KUBUN takes effect only with another call.
void TDM_db_shiire::SHIIRETYO_CALC(const QString& gyosyaId, const QDate& sDate, const QDate& eDate)
{
    calcLedger(*CDS_SHIIRETYO, SORT_KUBUN == ledger::kByDate, gyosyaId, sDate, eDate);
}

// Builds the same ledger in a dataset of its own, leaving CDS_SHIIRETYO and SORT_KUBUN as they
// are. The result belongs to the caller, and it is freed here if the calculation throws.
std::unique_ptr<ClientDataSet> TDM_db_shiire::SHIIRETYO_COPY(const QString& gyosyaId, const QDate& sDate,
                                                             const QDate& eDate, const QString& sortKubun)
{
    std::unique_ptr<ClientDataSet> ds(newLedgerDataSet(nullptr));
    calcLedger(*ds, sortKubun == ledger::kByDate, gyosyaId, sDate, eDate);
    return ds;
}

// Loads the purchase lines by query, then appends the computed rows to the same dataset and lets
// the index merge the two. The payments, opening balance and slip totals are read separately, all
// with the same vendor and the same date limits.
void TDM_db_shiire::calcLedger(ClientDataSet& ds, bool byDate, const QString& gyosyaId, const QDate& sDate,
                               const QDate& eDate)
{
    const QDateTime from = sDate.startOfDay();
    // The end is the start of the day after, compared with "<". For an eDate of 31 March the limit
    // is 1 April 0:00, so a slip with a time of day on the 31st is still included.
    const QDateTime toNext = eDate.addDays(1).startOfDay();
    DisplaySuspender quiet(ds);
    ds.close();
    ds.setIndexFieldNames(QString());
    try {
        ds.clearParams();
        // The constant zeros are the sort ids of the lines and put them before the tax and total
        // rows of their slip. The outer joins keep a line whose item, site or other master record
        // is missing. Subtotal lines are listed here, though the sums below leave them out.
        ds.setCommandText(
            u"SELECT 0 AS SORT_ID0, 0 AS SORT_ID, D.DENPYO_GROUP_ID, D.DENPYO_ID, D.DENPYO_DATE, D.DENPYO_Y, D.DENPYO_M, "
            "D.NOHIN_DATE, D.KOJI_ID, D.SAIMOKU_ID, S.SAIMOKU_CD, S.SAIMOKU_NAME, D.ZAI_ID, D.HIN_ID, Z.ZAI_CD, "
            "Z.ZAI_NAME, H.HIN_CD, H.HIN_NAME, D.SU, D.JYURYO, D.TANI, D.TANKA, D.KINGAKU, D.NIPPO_FLG, K.KOJI_CD, "
            "K.KOJI_NAME_S, KS.KOSYU_CD, KS.KOSYU_NAME, N.NOHINSAKI_CD, N.NOHINSAKI_NAME, D.SYOKEI_FLG, D.SYOKEI, "
            "D.SYOKEI_TAX, D.SYOKEI_KOMI, D.DENPYO_BIKOU FROM T_DENPYO D "
            "LEFT OUTER JOIN T_SAIMOKU S ON D.SAIMOKU_ID = S.SAIMOKU_ID "
            "LEFT OUTER JOIN T_ZAISHITSU Z ON D.ZAI_ID = Z.ZAI_ID "
            "LEFT OUTER JOIN T_HINMEI H ON D.HIN_ID = H.HIN_ID "
            "LEFT OUTER JOIN T_KOJI K ON D.KOJI_ID = K.KOJI_ID "
            "LEFT OUTER JOIN T_KOSYU KS ON D.KOSYU_ID = KS.KOSYU_ID "
            "LEFT OUTER JOIN T_NOHINSAKI N ON D.NOHINSAKI_ID = N.NOHINSAKI_ID "
            "WHERE"_s +
            kNotIssue +
            u"AND D.GYOSYA_ID = :GYOSYA_ID AND D.DENPYO_DATE >= :S_DATE AND D.DENPYO_DATE < :E_NEXT "
            "ORDER BY 6, 7, 3, 4"_s);
        ds.setParam(u"GYOSYA_ID"_s, gyosyaId);
        ds.setParam(u"S_DATE"_s, from);
        ds.setParam(u"E_NEXT"_s, toNext);
        ds.open();

        // The payment lines; a payment without kind lines (older or imported data) is one row of its
        // header's total, as the carried-forward balance counts it.
        std::vector<ledger::Payment> payments;
        {
            // The outer join returns a payment header without kind lines once, with an empty line
            // id and no kind, and the CASE then takes the header's amount. With kind lines each
            // one brings its own amount, so the header's total is not counted on top.
            sql::Query q(*conn_,
                         u"SELECT KM.KES_GROUP_ID, KS.KES_SYU_ID, KM.KESSAI_DATE, KM.DENPYO_Y, KM.DENPYO_M, KS.KES_KUBUN_ID, "
                         "KK.KES_KUBUN, CASE WHEN KS.KES_SYU_ID IS NULL THEN KM.KESSAI_KOMI ELSE KS.KESSAI_KOMI END, "
                         "KS.BIKOU, KS.TEGATA_KIJITSU, KS.TEGATA_NO, KS.N_SYU_ID "
                         "FROM T_KES_MIDASHI KM LEFT JOIN T_KES_SYU KS ON KM.KES_GROUP_ID = KS.KES_GROUP_ID "
                         "LEFT OUTER JOIN T_KESSAI_KUBUN KK ON KS.KES_KUBUN_ID = KK.KES_KUBUN_ID "
                         "WHERE KM.GYOSYA_ID = :GYOSYA_ID AND KM.KESSAI_DATE >= :S_DATE AND KM.KESSAI_DATE < :E_NEXT "
                         "ORDER BY 4, 5, 1, 2"_s);
            q.setParam(u"GYOSYA_ID"_s, gyosyaId);
            q.setParam(u"S_DATE"_s, from);
            q.setParam(u"E_NEXT"_s, toNext);
            q.open();
            while (q.next())
                payments.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDateTime(), q.value(3),
                                    q.value(4), q.value(6).toString(), q.value(10).toString(), q.value(8).toString(),
                                    moneyAt(q, 7)});
            q.close();
        }

        // Carried forward to the day before the period: opening balance + purchases − payments.
        Money opening = Money::zero();
        {
            // RDB$DATABASE is Firebird's one-row system table. Joining the vendor to it gives a
            // row even when the vendor has no master record, so the two sums are still read. Both
            // stop strictly before S_DATE, where the listing begins, so nothing is counted twice.
            sql::Query q(*conn_,
                         u"SELECT G.KAISHI_ZANDAKA, "
                         "(SELECT SUM(D.KINGAKU_KOMI) FROM T_DENPYO D WHERE"_s +
                             kNotIssue + u"AND"_s + kNotSubtotal +
                             u"AND D.GYOSYA_ID = :GYOSYA_ID AND D.DENPYO_DATE < :S_DATE), "
                             "(SELECT SUM(KM.KESSAI_KOMI) FROM T_KES_MIDASHI KM WHERE KM.GYOSYA_ID = :GYOSYA_ID "
                             "AND KM.KESSAI_DATE < :S_DATE) "
                             "FROM RDB$DATABASE LEFT OUTER JOIN T_GYOSYA G ON G.GYOSYA_ID = :GYOSYA_ID"_s);
            q.setParam(u"GYOSYA_ID"_s, gyosyaId);
            q.setParam(u"S_DATE"_s, from);
            q.open();
            // Missing parts count as 0: a starting balance of 1000, purchases of 500 and no
            // payments give 1500.
            if (q.next())
                opening = moneyAt(q, 0).orZero() + moneyAt(q, 1).orZero() - moneyAt(q, 2).orZero();
            q.close();
        }

        std::vector<ledger::SlipTotal> slips;
        {
            // One row per slip for its tax and total rows. MAX gives a slip whose lines have
            // different dates the latest of them, so its total does not come before its lines when
            // sorted by date. Subtotal lines are excluded because they repeat amounts of other
            // lines.
            sql::Query q(*conn_,
                         u"SELECT D.DENPYO_GROUP_ID, MAX(D.DENPYO_DATE), MAX(D.DENPYO_Y), MAX(D.DENPYO_M), "
                         "MAX(D.NIPPO_FLG), SUM(D.TAX), SUM(D.KINGAKU) FROM T_DENPYO D WHERE"_s +
                             kNotIssue + u"AND"_s + kNotSubtotal +
                             u"AND D.GYOSYA_ID = :GYOSYA_ID AND D.DENPYO_DATE >= :S_DATE AND D.DENPYO_DATE < :E_NEXT "
                             "GROUP BY D.DENPYO_GROUP_ID"_s);
            q.setParam(u"GYOSYA_ID"_s, gyosyaId);
            q.setParam(u"S_DATE"_s, from);
            q.setParam(u"E_NEXT"_s, toNext);
            q.open();
            while (q.next())
                slips.push_back({q.value(0).toString(), q.value(1).toDateTime(), q.value(2), q.value(3),
                                 q.value(4).toString(), moneyAt(q, 5), moneyAt(q, 6)});
            q.close();
        }

        const std::vector<ledger::Row> built = ledger::buildRows(opening, slips, payments, byDate);
        // The fields are looked up once before the loop instead of by name for each row.
        Field& fSortId0 = ds.fieldByName(u"SORT_ID0"_s);
        Field& fSortId = ds.fieldByName(u"SORT_ID"_s);
        Field& fGroup = ds.fieldByName(u"DENPYO_GROUP_ID"_s);
        Field& fId = ds.fieldByName(u"DENPYO_ID"_s);
        Field& fDate = ds.fieldByName(u"DENPYO_DATE"_s);
        Field& fY = ds.fieldByName(u"DENPYO_Y"_s);
        Field& fM = ds.fieldByName(u"DENPYO_M"_s);
        Field& fNippo = ds.fieldByName(u"NIPPO_FLG"_s);
        Field& fSaimoku = ds.fieldByName(u"SAIMOKU_NAME"_s);
        Field& fHin = ds.fieldByName(u"HIN_NAME"_s);
        Field& fBikou = ds.fieldByName(u"DENPYO_BIKOU"_s);
        Field& fKingaku = ds.fieldByName(u"KINGAKU"_s);
        Field& fKessai = ds.fieldByName(u"KESSAI"_s);
        Field& fZandaka = ds.fieldByName(u"ZANDAKA"_s);
        for (const ledger::Row& r : built) {
            ds.append();
            fSortId0.setValue(r.sortId0);
            fSortId.setValue(r.sortId);
            fGroup.setValue(r.groupId);
            fId.setValue(r.denpyoId);
            // A value the row does not have is left unset, so the column stays NULL. For the
            // opening row the missing date is also what sorts it first.
            if (r.date.isValid())
                fDate.setValue(r.date);
            fY.setValue(r.year);
            fM.setValue(r.month);
            if (!r.nippoFlg.isEmpty())
                fNippo.setValue(r.nippoFlg);
            if (!r.saimokuName.isEmpty())
                fSaimoku.setValue(r.saimokuName);
            if (!r.hinName.isEmpty())
                fHin.setValue(r.hinName);
            if (!r.bikou.isEmpty())
                fBikou.setValue(r.bikou);
            if (!r.kingaku.isNull())
                fKingaku.setValue(r.kingaku.toDouble());
            fKessai.setValue(moneyValue_DMdb_shiire_ledger(r.kessai));
            fZandaka.setValue(moneyValue_DMdb_shiire_ledger(r.zandaka));
            ds.post();
        }
        // The same byDate went into buildRows, so the rows appear in the order in which their
        // balances were added up. Until now the index was off, and the lines and the appended rows
        // only mix here.
        ds.setIndexFieldNames(ledger::indexFields(byDate));
        ds.last();
        ds.next();
    } catch (...) {
        // Half a ledger with wrong balances is worse than none.
        ds.close();
        ds.setIndexFieldNames(QString());
        throw;
    }
}

// Returns id and name pairs in the order of the kind's code, in the form that TSUKI_SHIIRE_EXECSQL
// takes as kinds. There the position in the list decides the column number.
QList<std::pair<QString, QString>> TDM_db_shiire::KESSAI_KUBUN_LIST()
{
    QList<std::pair<QString, QString>> out;
    sql::Query q(*conn_, u"SELECT KES_KUBUN_ID, KES_KUBUN FROM T_KESSAI_KUBUN ORDER BY KES_KUBUN_CD"_s);
    q.open();
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    q.close();
    return out;
}

// Fills the monthly table with one payment column per entry of kinds: entry 0 goes to KESSAI1,
// entry 1 to KESSAI2, and KESSAI without a number holds their sum.
void TDM_db_shiire::TSUKI_SHIIRE_EXECSQL(const monthly::Conditions& c, const QList<std::pair<QString, QString>>& kinds)
{
    ClientDataSet& ds = *CDS_TSUKI_SHIIRE;
    DisplaySuspender quiet(ds);
    ds.close();
    ds.setIndexFieldNames(QString());
    const int k = int(kinds.size());

    // The period: slip and payment dates, or purchase months (a payment counts for the month it settles).
    auto bind = [&](sql::Query& q) {
        q.setParam(u"GYOSYA_ID"_s, c.gyosyaId);
        // The parameters bound here must match the condition that dateMode selects in both SQL
        // texts.
        if (c.dateMode) {
            q.setParam(u"S_DATE"_s, c.from.startOfDay());
            q.setParam(u"E_NEXT"_s, c.to.addDays(1).startOfDay());
        } else {
            // A month becomes one number, so a range across the year end is a plain BETWEEN:
            // 2023/12 is 24288 and 2024/1 is 24289.
            q.setParam(u"S_YM"_s, c.ys * 12 + c.ms);
            q.setParam(u"E_YM"_s, c.ye * 12 + c.me);
        }
    };
    std::vector<monthly::Amount> purchases, payments;
    {
        sql::Query q(*conn_, u"SELECT D.DENPYO_Y, D.DENPYO_M, SUM(D.KINGAKU_KOMI) FROM T_DENPYO D "
                             "WHERE D.GYOSYA_ID = :GYOSYA_ID AND"_s + slip::vendorLineCondition(u"D"_s) + u"AND "_s +
                                 (c.dateMode ? u"D.DENPYO_DATE >= :S_DATE AND D.DENPYO_DATE < :E_NEXT "_s
                                             : u"D.DENPYO_Y * 12 + D.DENPYO_M BETWEEN :S_YM AND :E_YM "_s) +
                                 u"GROUP BY 1, 2"_s);
        bind(q);
        q.open();
        while (q.next())
            if (!q.isNull(0) && !q.isNull(1))
                purchases.push_back({q.value(0).toInt(), q.value(1).toInt(), 0, moneyAt(q, 2)});
        q.close();
    }
    // Without kinds there is no column to put a payment in, so the query is left out.
    if (k > 0) {
        QHash<QString, int> kindAt;
        for (int i = 0; i < k; ++i)
            kindAt.insert(kinds[i].first, i);
        sql::Query q(*conn_, u"SELECT KM.DENPYO_Y, KM.DENPYO_M, KS.KES_KUBUN_ID, SUM(KS.KESSAI_KOMI) "
                             "FROM T_KES_MIDASHI KM JOIN T_KES_SYU KS ON KM.KES_GROUP_ID = KS.KES_GROUP_ID "
                             "WHERE KM.GYOSYA_ID = :GYOSYA_ID AND "_s +
                                 (c.dateMode ? u"KM.KESSAI_DATE >= :S_DATE AND KM.KESSAI_DATE < :E_NEXT "_s
                                             : u"KM.DENPYO_Y * 12 + KM.DENPYO_M BETWEEN :S_YM AND :E_YM "_s) +
                                 u"GROUP BY 1, 2, 3"_s);
        bind(q);
        q.open();
        while (q.next()) {
            // A kind that is not in the list has no column, and its payments enter neither the
            // columns nor the sum. Groups without year or month cannot be given a row and are
            // passed over too.
            const auto it = kindAt.constFind(q.value(2).toString());
            if (it != kindAt.constEnd() && !q.isNull(0) && !q.isNull(1))
                payments.push_back({q.value(0).toInt(), q.value(1).toInt(), *it, moneyAt(q, 3)});
        }
        q.close();
    }
    const std::vector<monthly::Row> rows = monthly::buildRows(purchases, payments, k);

    // The fields are defined anew on each run because the number of payment columns follows kinds.
    ds.clearFieldDefs();
    ds.addField(FieldDef::inMemory(u"DENPYO_Y"_s, FieldType::Int32));
    ds.addField(FieldDef::inMemory(u"DENPYO_M"_s, FieldType::Int32));
    ds.addField(FieldDef::inMemory(u"Y_STR"_s, FieldType::Text, 8));
    ds.addField(FieldDef::inMemory(u"M_STR"_s, FieldType::Text, 8));
    auto money = [&ds](const QString& name) {
        ds.addField(FieldDef::inMemory(name, FieldType::Money)).setDisplayFormat(u",0"_s);
    };
    money(u"SEIKYU"_s);
    ds.addField(FieldDef::inMemory(u"SORT_ID"_s, FieldType::Int32));
    for (int i = 1; i <= k; ++i)
        money(u"KESSAI%1"_s.arg(i));
    money(u"KESSAI"_s);
    money(u"ZANDAKA"_s);
    ds.createDataSet();
    for (const monthly::Row& r : rows) {
        ds.append();
        ds.fieldByName(u"DENPYO_Y"_s).setValue(r.year);
        ds.fieldByName(u"DENPYO_M"_s).setValue(r.month);
        ds.fieldByName(u"SORT_ID"_s).setValue(r.total ? 1 : 0);
        // The total row leaves Y_STR empty and shows its label in M_STR, so 9999 and 13 appear
        // only in the two numeric columns used for sorting.
        if (r.total) {
            ds.fieldByName(u"M_STR"_s).setValue(u"計"_s);
        } else {
            ds.fieldByName(u"Y_STR"_s).setValue(QString::number(r.year));
            ds.fieldByName(u"M_STR"_s).setValue(QString::number(r.month));
        }
        ds.fieldByName(u"SEIKYU"_s).setValue(moneyValue_DMdb_shiire_ledger(r.seikyu));
        for (int i = 0; i < k; ++i)
            ds.fieldByName(u"KESSAI%1"_s.arg(i + 1)).setValue(moneyValue_DMdb_shiire_ledger(r.kessai[size_t(i)]));
        ds.fieldByName(u"KESSAI"_s).setValue(moneyValue_DMdb_shiire_ledger(r.kessaiSum));
        ds.fieldByName(u"ZANDAKA"_s).setValue(moneyValue_DMdb_shiire_ledger(r.zandaka));
        ds.post();
    }
    ds.setIndexFieldNames(u"DENPYO_Y;DENPYO_M"_s);
    ds.first();
}

// Reads the vendors and their monthly sums with the same filter, then builds a table with one
// column per month. Vendors without purchases are in the first result only, which is why the two
// are queried separately.
void TDM_db_shiire::SHIIRE_SUII_EXECSQL(const trend::Conditions& c)
{
    ClientDataSet& ds = *CDS_SHIIRE_SUII;
    DisplaySuspender quiet(ds);
    ds.close();
    ds.setIndexFieldNames(QString());
    const int n = trend::monthCount(c.ys, c.ms, c.ye, c.me);

    // Vendors only: not the company itself, not employees; the category and payable class bound.
    QString where = u" G.GYOSYA_ID <> '0000000000' AND G.SYAIN_FLG = '0' "_s;
    // Says whether the SQL contains :SYOZOKU_ID. The parameter is absent when the filter is on
    // with an empty text, so bind must use this same flag.
    const bool syozokuParam = c.syozoku.on && !c.syozoku.text.isEmpty();
    if (c.syozoku.on) {
        // No category: none stored, or an id of zeros only ("0000000000" is the id 0). "でない" a
        // category lists the vendors of another category only.
        const QString none = u"(G.SYOZOKU_ID IS NULL OR TRIM(LEADING '0' FROM TRIM(G.SYOZOKU_ID)) = '')"_s;
        // A given category is compared by id. An empty text asks for vendors without a category,
        // and its negation for those that have one.
        if (syozokuParam)
            where += c.syozoku.negated() ? u"AND G.SYOZOKU_ID <> :SYOZOKU_ID AND NOT %1 "_s.arg(none)
                                  : u"AND G.SYOZOKU_ID = :SYOZOKU_ID "_s;
        else
            where += c.syozoku.negated() ? u"AND NOT %1 "_s.arg(none) : u"AND %1 "_s.arg(none);
    }
    // Here, unlike with the category, the negation keeps vendors whose class is NULL. That needs
    // its own test, because NULL <> :KUBUN is not true in SQL.
    if (c.kubun.on)
        where += c.kubun.negated() ? u"AND (G.KUBUN <> :KUBUN OR G.KUBUN IS NULL) "_s : u"AND G.KUBUN = :KUBUN "_s;
    auto bind = [&](sql::Query& q) {
        if (syozokuParam)
            q.setParam(u"SYOZOKU_ID"_s, c.syozoku.id);
        if (c.kubun.on)
            q.setParam(u"KUBUN"_s, c.kubun.text);
    };
    std::vector<trend::Vendor> vendors;
    {
        sql::Query q(*conn_, u"SELECT G.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S FROM T_GYOSYA G WHERE"_s + where +
                                 u"ORDER BY G.GYOSYA_ID"_s);
        bind(q);
        q.open();
        while (q.next())
            vendors.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        q.close();
    }
    std::vector<trend::Amount> amounts;
    if (n > 0) {
        // The join to T_GYOSYA is there because the shared filter refers to G. For months 1 to 12
        // the year range excludes nothing that the month range lets in. Lines with a NULL year or
        // month fail BETWEEN, so the results are read without a null check.
        sql::Query q(*conn_, u"SELECT D.GYOSYA_ID, D.DENPYO_Y, D.DENPYO_M, SUM(D.KINGAKU_KOMI) FROM T_DENPYO D "
                             "JOIN T_GYOSYA G ON G.GYOSYA_ID = D.GYOSYA_ID WHERE"_s +
                                 where +
                                 u"AND D.DENPYO_Y BETWEEN :YS AND :YE AND D.DENPYO_Y * 12 + D.DENPYO_M BETWEEN :S_YM AND :E_YM "
                                 "AND"_s + slip::vendorLineCondition(u"D"_s) + u"GROUP BY 1, 2, 3"_s);
        bind(q);
        q.setParam(u"YS"_s, c.ys);
        q.setParam(u"YE"_s, c.ye);
        q.setParam(u"S_YM"_s, c.ys * 12 + c.ms);
        q.setParam(u"E_YM"_s, c.ye * 12 + c.me);
        q.open();
        while (q.next())
            amounts.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), moneyAt(q, 3)});
        q.close();
    }
    const std::vector<trend::Row> rows = trend::buildRows(vendors, amounts, c.ys, c.ms, n, c.hideEmpty);

    ds.clearFieldDefs();
    ds.addField(FieldDef::inMemory(u"GYOSYA_ID"_s, FieldType::Text, 20));
    ds.addField(FieldDef::inMemory(u"GYOSYA_CD"_s, FieldType::Text, 20));
    ds.addField(FieldDef::inMemory(u"GYOSYA_NAME_S"_s, FieldType::Text, 100));
    ds.addField(FieldDef::inMemory(u"SORT_ID"_s, FieldType::Int32));
    ds.addField(FieldDef::inMemory(u"SORT_COLUMN"_s, FieldType::Int32));
    QStringList monthFields;
    for (int i = 0; i < n; ++i) {
        // Counting from zero makes the division come out right at the year end. From 2023/11 with
        // i = 2, ym is 24288, which gives year 2024 and month 0 + 1, so the field is G202401. The
        // order must match the month cells of trend::buildRows.
        const int ym = c.ys * 12 + (c.ms - 1) + i;
        monthFields << trend::monthField(ym / 12, ym % 12 + 1);
    }
    for (const QString& f : monthFields)
        ds.addField(FieldDef::inMemory(f, FieldType::Money)).setDisplayFormat(u",0"_s);
    ds.addField(FieldDef::inMemory(u"GOKEI"_s, FieldType::Money)).setDisplayFormat(u",0"_s);
    ds.createDataSet();
    // Column i belongs to months[i] of a row, and both have n entries. The pointers are taken
    // after createDataSet and spare a lookup by name for each cell.
    std::vector<Field*> monthCols;
    for (const QString& f : monthFields)
        monthCols.push_back(&ds.fieldByName(f));
    Field& fId = ds.fieldByName(u"GYOSYA_ID"_s);
    Field& fCd = ds.fieldByName(u"GYOSYA_CD"_s);
    Field& fName = ds.fieldByName(u"GYOSYA_NAME_S"_s);
    Field& fSort = ds.fieldByName(u"SORT_ID"_s);
    Field& fGokei = ds.fieldByName(u"GOKEI"_s);
    for (const trend::Row& r : rows) {
        ds.append();
        fId.setValue(r.vendor.id);
        fCd.setValue(r.vendor.cd);
        fName.setValue(r.vendor.name);
        // Vendor rows leave SORT_ID NULL, which sorts before the 1 of the total row.
        if (r.total)
            fSort.setValue(1);
        for (size_t i = 0; i < monthCols.size(); ++i)
            monthCols[i]->setValue(moneyValue_DMdb_shiire_ledger(r.months[i]));
        fGokei.setValue(moneyValue_DMdb_shiire_ledger(r.gokei));
        ds.post();
    }
    // The total row keeps the last place by SORT_ID, not by its code's byte order.
    ds.setIndexFieldNames(u"SORT_ID;GYOSYA_CD"_s);
    ds.first();
}
