// The receipt schedule and the contract balances: narrow grouped sums with bound dates (one statement
// per distinct closing period for the schedule; contracts plus one grouped sum each of invoices and
// receipts for the balances), the rows built in memory.
#include "DMdb_uriage.h"

#include "MemoryTable.h"
#include "RunProgress.h"
#include "SlipRules.h"
#include "TextOrder.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <sql/Query.h>

#include <QHash>
#include <QMap>
#include <algorithm>
#include <unordered_map>

using namespace Qt::StringLiterals;

// ------------------------------------------------------------------------------------------------
// Pure figures

namespace yotei {

// Reads a day of the month from text: "05" gives 5 and " 20 " gives 20. Words, blanks, zero and
// negative numbers give 0, which the callers take as "no day". There is no upper limit here, so
// "45" passes as 45.
int dayNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

bool isCollectionDay(const QString& text)
{
    return text.trimmed() == kMonthEnd || dayNumber(text) > 0;
}

// Tells whether a month's end lies within s to e: either e is itself a last day, or the period
// leaves the month of s before it reaches e. 10 to 20 March has none; 25 March to 5 April has 31
// March. It relies on s not being after e.
bool monthEndDue(const QDate& s, const QDate& e)
{
    return e.addDays(1).month() != e.month() || s.month() != e.month() || s.year() != e.year();
}

// Walks the period day by day, so one that crosses into another month needs no special handling:
// day 20 is found in 25 January to 24 February. Text that is neither the month-end word nor a
// positive number gives false.
bool collects(const QString& nyukinbi, const QDate& s, const QDate& e)
{
    const QString t = nyukinbi.trimmed();
    if (t == kMonthEnd)
        return monthEndDue(s, e);
    const int n = dayNumber(t);
    if (n <= 0)
        return false;
    for (QDate d = s; d <= e; d = d.addDays(1))
        if (d.day() == n)
            return true;
    return false;
}

// Gives the date in the period's last month, or in its first month when that would fall after e.
// For day 28 in 25 January to 5 February, 28 February is too late, so the result is 28 January.
// Ask collects() first; this function does not test whether the day falls in the period at all.
QDate scheduledDate(const QString& nyukinbi, const QDate& s, const QDate& e)
{
    // "31" and "末日" both mean the month's last day; so does a day the month lacks.
    const QString t = nyukinbi.trimmed() == kMonthEnd ? kMonthEnd : QString::number(dayNumber(nyukinbi));
    const QDate d = slip::CALC_END_DATE(e.year(), e.month(), t);
    if (d > e)
        return slip::CALC_END_DATE(s.year(), s.month(), t);
    return d;
}

// Counts back from the collection date by the customer's payment months to the month that was
// billed. Working from the 1st leaves the day out of it, and the year follows: 31 January 2024
// less one month gives 2023 and 12.
std::pair<int, int> billingMonth(const QDate& d, const QString& nyukinTsuki)
{
    const QDate m = QDate(d.year(), d.month(), 1).addMonths(-slip::kessaiMonths(nyukinTsuki));
    return {m.year(), m.month()};
}

QDate closingStart(int year, int month, const QString& shimebi)
{
    return slip::CALC_START_DATE(year, month, shimebi.trimmed());
}

QDate closingEnd(int year, int month, const QString& shimebi)
{
    return slip::CALC_END_DATE(year, month, shimebi.trimmed());
}

// Opening balance plus invoiced less received, both up to the closing end: 100 + 500 - 350 gives
// 250. A row without billing gives null, since it carries only a receivable. The total row has no
// customer to compute from, so it returns the sum that finish() stored.
Money Row::kurikoshi() const
{
    if (sortId == 1)
        return totalKurikoshi;
    if (!billing)
        return Money();
    return Money(customer.kaishiZandaka.toDouble()) + kurikoshiS.orZero() - kurikoshiN.orZero();
}

// What remains of the carried balance after the receipts since the closing. An overpayment shows
// as 0, not as a negative amount: 250 carried and 300 received gives 0.
Money Row::syokei() const
{
    if (sortId == 1)
        return totalSyokei;
    if (!billing)
        return Money();
    const Money m = kurikoshi() - nyukin.orZero();
    return m.raw() < 0 ? Money::zero() : m;
}

// Empty parts count as 0, so a receivable standing on its own row gives a total equal to the
// receivable.
Money Row::gokei() const
{
    if (sortId == 1)
        return totalGokei;
    return syokei().orZero() + tegata.orZero();
}

// Each figure is looked at singly, so amounts that cancel out still keep the row: with no opening
// balance, 500 invoiced in the closing period and paid before its end leaves 0 carried, but seikyu
// is 500.
bool Row::empty() const
{
    for (const Money& m : {kurikoshi(), seikyu, nyukin, syokei(), tegata, gokei()})
        if (m.raw() != 0)
            return false;
    return true;
}

// Last step of the schedule: drop empty rows if asked, sort by date and customer, add the total
// row. It moves rows about, so positions taken earlier no longer hold. The total row is added even
// when no other row is left.
void finish(std::vector<Row>& rows, bool dropEmpty)
{
    if (dropEmpty)
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row& r) { return r.empty(); }), rows.end());
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.nyukinDate != b.nyukinDate)
            return a.nyukinDate < b.nyukinDate;
        return a.customer.custId < b.customer.custId;
    });
    Row total;
    total.sortId = 1;
    total.customer.custId = kTotalId;
    total.customer.custCd = kTotalCode;
    total.customer.nameS = kTotalName;
    total.seikyu = total.nyukin = total.tegata = Money::zero();
    total.totalKurikoshi = total.totalSyokei = total.totalGokei = Money::zero();
    // The totals add up the rows' own figures and are not worked out from each other. With 100
    // carried and 150 received on one row, and 200 and 50 on another, the rows show 0 and 150, so
    // the total syokei is 150 and not 300 - 200 = 100.
    for (const Row& r : rows) {
        total.seikyu += r.seikyu.orZero();
        total.nyukin += r.nyukin.orZero();
        total.tegata += r.tegata.orZero();
        total.totalKurikoshi += r.kurikoshi().orZero();
        total.totalSyokei += r.syokei().orZero();
        total.totalGokei += r.gokei().orZero();
    }
    rows.push_back(std::move(total));
}

// The part of the contract amount not yet invoiced, while minyu() is what is invoiced but not yet
// received. A contract of 1,000 with 600 invoiced and 400 received gives 400 and 200. Both count
// missing amounts as 0 and may go negative, for instance when more is invoiced than agreed.
Money Balance::miseikyu() const
{
    return Money(kMoneyKomi.toDouble()) - sGokei.orZero();
}

Money Balance::minyu() const
{
    return sGokei.orZero() - nyukinKomi.orZero();
}

}  // namespace yotei

// ------------------------------------------------------------------------------------------------
// Reading

namespace {

// A database null becomes an empty text, so rows without an id share the key "" in the maps below.
QString text(const sql::Query& q, int i)
{
    return q.value(i).toString();
}

// A value that already holds a date is read directly, without a detour through a date and time.
// The cast is valid only for exactly that type, hence the test before it. Null gives an invalid
// date.
QDate dateOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return *static_cast<const QDate*>(v.constData());
    const QDateTime t = v.toDateTime();
    return t.isValid() ? t.date() : v.toDate();
}

Money money(const sql::Query& q, int i)
{
    const QVariant v = q.value(i);
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money();
}

// Dates compare by day: "up to d" is "before the next day", whatever time a row carries.
QDateTime dayAfter(const QDate& d)
{
    return d.addDays(1).startOfDay();
}

QVariant moneyValue(const Money& m)
{
    return m.isNull() ? QVariant() : QVariant::fromValue(m);
}

// A date as its midnight: the dataset stores a date that way without a time-zone look-up.
QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// A customer's invoices and receipts: before a day, or of one day (the stored time of day kept).
struct DaySums {
    // The database groups by the full timestamp, so a customer may have several entries for one
    // day, and invoices and receipts come as separate entries.
    QDateTime at;
    Money invoiced = Money::zero(), received = Money::zero();
};
struct History {
    QHash<QString, DaySums> before;               // by customer; `at` unused
    QHash<QString, std::vector<DaySums>> days;    // by customer, in no order
};

// Invoices (S_GOKEI) and receipts (NYUKIN_KOMI, the header's) by customer before lo, and by customer
// and day from lo to before hi: two reads of each table however many closing periods the rows have.
History readHistory(sql::Connection& conn, const QDateTime& lo, const QDateTime& hi)
{
    History h;
    // Each table has a pair of statements: one sum per customer for all time before :LO, and one
    // per customer and timestamp from :LO to before :HI. The two ranges do not overlap, so nothing
    // is counted twice. Rows without a date are in neither.
    const struct {
        const char* before;
        const char* days;
        bool invoices;
    } reads[] = {
        {"SELECT CUST_ID, SUM(S_GOKEI) FROM T_S_MIDASHI WHERE SEIKYU_DATE < :LO GROUP BY CUST_ID",
         "SELECT CUST_ID, SEIKYU_DATE, SUM(S_GOKEI) FROM T_S_MIDASHI WHERE SEIKYU_DATE >= :LO AND SEIKYU_DATE < :HI "
         "GROUP BY CUST_ID, SEIKYU_DATE",
         true},
        {"SELECT CUST_ID, SUM(NYUKIN_KOMI) FROM T_N_MIDASHI WHERE NYUKIN_DATE < :LO GROUP BY CUST_ID",
         "SELECT CUST_ID, NYUKIN_DATE, SUM(NYUKIN_KOMI) FROM T_N_MIDASHI WHERE NYUKIN_DATE >= :LO AND NYUKIN_DATE < :HI "
         "GROUP BY CUST_ID, NYUKIN_DATE",
         false},
    };
    for (const auto& r : reads) {
        Money DaySums::*into = r.invoices ? &DaySums::invoiced : &DaySums::received;
        {
            sql::Query q(conn, QString::fromLatin1(r.before));
            q.setParam(u"LO"_s, lo);
            q.open();
            while (q.next())
                h.before[text(q, 0)].*into += money(q, 1).orZero();
            q.close();
        }
        sql::Query q(conn, QString::fromLatin1(r.days));
        q.setParam(u"LO"_s, lo);
        q.setParam(u"HI"_s, hi);
        q.open();
        while (q.next()) {
            DaySums d;
            d.at = q.value(1).toDateTime();
            d.*into = money(q, 2).orZero();
            h.days[text(q, 0)].push_back(std::move(d));
        }
        q.close();
    }
    return h;
}

}  // namespace

// The two sets get no statement: their columns and rows are laid down anew by fillScheduleRows and
// fillBalanceRows at each run.
void TDM_db_uriage::createScheduleDataSets()
{
    CDS_NYUKIN_YOTEI = new ClientDataSet(conn_, this);
    CDS_NYUKIN_YOTEI->setObjectName(u"CDS_NYUKIN_YOTEI"_s);
    CDS_MISYU = new ClientDataSet(conn_, this);
    CDS_MISYU->setObjectName(u"CDS_MISYU"_s);
}

// Builds the schedule in four steps: a row per customer whose collection day falls in the period,
// the invoices and receipts of those customers, the open receivables, then finish(). A completed
// run returns at least the total row; a cancelled one returns an empty list and sets *cancelled if
// that was given.
std::vector<yotei::Row> TDM_db_uriage::NYUKIN_YOTEI_ROWS(const QDate& s, const QDate& e, bool dropEmpty,
                                                         RunProgress* progress, bool* cancelled) const
{
    using yotei::Row;
    if (cancelled)
        *cancelled = false;
    std::vector<Row> rows;
    // Every customer once: the due ones become rows, the others may still have receivables due.
    QHash<QString, yotei::Customer> customers;
    {
        sql::Query q(*conn_,
                     u"SELECT C.CUST_ID, C.CUST_CD, C.CUST_NAME_S, C.CUST_NAME_KANA, C.SYOZOKU_ID, S.SYOZOKU_CD, "
                     "S.SYOZOKU_NAME, C.SHIMEBI, C.NYUKIN_TSUKI, C.NYUKINBI, C.KAISHI_ZANDAKA FROM T_CUSTMOR C "
                     "LEFT OUTER JOIN T_C_SYOZOKU S ON S.SYOZOKU_ID = C.SYOZOKU_ID ORDER BY C.CUST_ID"_s);
        q.open();
        while (q.next()) {
            yotei::Customer c{text(q, 0), text(q, 1), text(q, 2), text(q, 3), text(q, 4), text(q, 5),
                              text(q, 6), text(q, 7), text(q, 8), text(q, 9), q.value(10)};
            // Collection days are compared as numbers: "05" is the 5th.
            if (c.custId != u"0000000000" && yotei::collects(c.nyukinbi, s, e)) {
                Row r;
                r.customer = c;
                r.billing = true;
                // The order matters, as each value rests on the one before: collection date,
                // billed month, closing period. For a period of April 2024 with collection at
                // month end and one month back, that is 30 April, then March, then the start and
                // end of March's closing.
                r.nyukinDate = yotei::scheduledDate(c.nyukinbi, s, e);
                const auto [y, m] = yotei::billingMonth(r.nyukinDate, c.nyukinTsuki);
                r.seikyuY = y;
                r.seikyuM = m;
                r.cs = yotei::closingStart(y, m, c.shimebi);
                r.ce = yotei::closingEnd(y, m, c.shimebi);
                rows.push_back(std::move(r));
            }
            customers.insert(c.custId, std::move(c));
        }
        q.close();
    }

    // Every due customer's figures from two reads of each table: what lies before the earliest
    // closing start, by customer, and the days from there to the latest date any row asks for, by
    // customer and day; each row then adds up its own days in memory.
    if (progress)
        progress->begin(int(rows.size()));
    if (!rows.empty()) {
        QHash<QString, std::vector<size_t>> rowsOf;
        // The widest span that the rows need between them. hi starts at e because receipts are
        // counted up to e, and moves on when a closing period ends later than that.
        QDate lo = rows.front().cs, hi = e;
        for (size_t i = 0; i < rows.size(); ++i) {
            rowsOf[rows[i].customer.custId].push_back(i);
            lo = std::min(lo, rows[i].cs);
            hi = std::max(hi, rows[i].ce);
        }
        const History h = readHistory(*conn_, lo.startOfDay(), dayAfter(hi));
        // Cancelling is noticed only here and after the adding up, not while the database is being
        // read.
        if (progress && !progress->advance(int(rows.size()) / 2)) {
            if (cancelled)
                *cancelled = true;
            return {};
        }
        for (auto it = rowsOf.cbegin(); it != rowsOf.cend(); ++it) {
            const auto before = h.before.constFind(it.key());
            const auto days = h.days.constFind(it.key());
            for (const size_t i : it.value()) {
                Row& r = rows[i];
                r.seikyu = r.kurikoshiS = r.kurikoshiN = r.nyukin = Money::zero();
                if (before != h.before.cend()) {
                    r.kurikoshiS = before->invoiced;
                    r.kurikoshiN = before->received;
                }
                if (days == h.days.cend())
                    continue;
                // Take cs 1 March, ce 31 March and e 30 April. An invoice of 10 March goes to
                // kurikoshiS and seikyu; one of 10 February, if lo lies that far back, to
                // kurikoshiS alone. A receipt of 10 March goes to kurikoshiN, one of 10 April to
                // nyukin. An invoice of 10 April is not used. The upper bounds are the following
                // midnights, so a time of day on the last day does not push a row out.
                const QDateTime cs = r.cs.startOfDay(), ceNext = dayAfter(r.ce), eNext = dayAfter(e);
                for (const DaySums& d : *days) {
                    if (d.at < ceNext) {
                        r.kurikoshiS += d.invoiced;
                        r.kurikoshiN += d.received;
                        if (d.at >= cs)
                            r.seikyu += d.invoiced;
                    } else if (d.at < eNext) {
                        r.nyukin += d.received;
                    }
                }
            }
        }
        if (progress && !progress->advance(int(rows.size()))) {
            if (cancelled)
                *cancelled = true;
            return {};
        }
    }
    // The amounts are shown as sums: a customer without rows has 0, not nothing.
    for (Row& r : rows)
        for (Money* m : {&r.seikyu, &r.kurikoshiS, &r.kurikoshiN, &r.nyukin})
            *m = m->orZero();

    // Receivables due in the period and not settled; an outcome stored as '' is none, as the
    // receivables table treats it.
    {
        // Row positions by customer and date, so that a receivable due on the scheduled date joins
        // that row. They are positions and not pointers because the vector grows below and may
        // move its rows.
        QHash<QString, QHash<QDate, size_t>> byCustomer;
        for (size_t i = 0; i < rows.size(); ++i)
            byCustomer[rows[i].customer.custId].insert(rows[i].nyukinDate, i);
        // Lines without a due date fail the date comparison and are left out, which is what the
        // warning in CDS_NYUKIN_SYU_ERROR_CHK announces. The inner joins also leave out a line
        // whose header or kind is missing.
        sql::Query q(*conn_,
                     u"SELECT M.CUST_ID, S.TEGATA_KIJITSU, SUM(S.NYUKIN_KOMI) FROM T_N_MIDASHI M "
                     "JOIN T_NYUKIN_SYU S ON M.N_GROUP_ID = S.N_GROUP_ID "
                     "JOIN T_NYUKIN_KUBUN K ON S.N_KUBUN_ID = K.N_KUBUN_ID "
                     "WHERE S.TEGATA_KIJITSU >= :S_DATE AND S.TEGATA_KIJITSU < :E_NEXT "
                     "AND (S.TEGATA_SUMI_FLG IS NULL OR S.TEGATA_SUMI_FLG = '') "
                     "GROUP BY M.CUST_ID, S.TEGATA_KIJITSU ORDER BY 1, 2"_s);
        q.setParam(u"S_DATE"_s, s.startOfDay());
        q.setParam(u"E_NEXT"_s, dayAfter(e));
        q.open();
        while (q.next()) {
            const QString custId = text(q, 0);
            const QDate due = dateOf(q.value(1));
            const Money amount = money(q, 2).orZero();
            auto& dates = byCustomer[custId];
            const auto it = dates.constFind(due);
            if (it != dates.constEnd()) {
                // tegata may still be null when the first receivable arrives, so it is taken as 0
                // before adding. Two due times on one day also meet here, because the key is the
                // date alone.
                rows[*it].tegata = rows[*it].tegata.orZero() + amount;
                continue;
            }
            Row r;
            // An id that is not among the customers read gives blank details; the id is set again
            // so that the row still sorts and shows under it.
            r.customer = customers.value(custId);
            r.customer.custId = custId;
            // A receivable row carries names only: no terms, balances or billing month.
            r.customer.shimebi.clear();
            r.customer.nyukinTsuki.clear();
            r.customer.nyukinbi.clear();
            r.customer.kaishiZandaka = QVariant();
            r.nyukinDate = due;
            r.tegata = amount;
            dates.insert(due, rows.size());
            rows.push_back(std::move(r));
        }
        q.close();
    }
    yotei::finish(rows, dropEmpty);
    return rows;
}

void TDM_db_uriage::fillScheduleRows(ClientDataSet& ds, const std::vector<yotei::Row>& rows)
{
    DisplaySuspender quiet(ds);
    memorytable::reset(ds);
    auto add = [&](const QString& name, FieldType type, int size = 0, const QString& format = {}) {
        memorytable::add(ds, name, type, size, format);
    };
    const QString money4 = u",0.####"_s, money2 = u",0.##"_s;
    add(u"CUST_ID"_s, FieldType::Text, 20);
    add(u"CUST_CD"_s, FieldType::Text, 20);
    add(u"CUST_NAME_S"_s, FieldType::Text, 80);
    add(u"CUST_NAME_KANA"_s, FieldType::Text, 400);
    add(u"SYOZOKU_ID"_s, FieldType::Text, 20);
    add(u"SYOZOKU_CD"_s, FieldType::Text, 20);
    add(u"SYOZOKU_NAME"_s, FieldType::Text, 160);
    add(u"SHIMEBI"_s, FieldType::Text, 16);
    add(u"NYUKIN_TSUKI"_s, FieldType::Text, 40);
    add(u"NYUKINBI"_s, FieldType::Text, 16);
    add(u"KAISHI_ZANDAKA"_s, FieldType::Double);
    add(u"SORT_ID"_s, FieldType::Int32);
    add(u"NYUKIN_DATE"_s, FieldType::Timestamp, 0, u"yyyy/mm/dd"_s);
    add(u"OUT_NYUKINBI"_s, FieldType::Text, 56);
    add(u"SEIKYU"_s, FieldType::Money, 0, money4);
    add(u"NYUKIN"_s, FieldType::Money, 0, money4);
    add(u"TEGATA"_s, FieldType::Money, 0, money4);
    add(u"GOKEI"_s, FieldType::Money, 0, money4);
    add(u"SEIKYU_Y"_s, FieldType::Int32);
    add(u"SEIKYU_M"_s, FieldType::Int32);
    add(u"KURIKOSHI_S"_s, FieldType::Money, 0, money2);
    add(u"KURIKOSHI_N"_s, FieldType::Money, 0, money2);
    add(u"KURIKOSHI"_s, FieldType::Money, 0, money2);
    add(u"SYOKEI"_s, FieldType::Money, 0, money2);
    add(u"SORT_COLUMN"_s, FieldType::Int32);
    ds.createDataSet();
    // Each row's values in this order, its fields looked up once.
    static const char* const names[] = {"CUST_ID", "CUST_CD", "CUST_NAME_S", "CUST_NAME_KANA", "SYOZOKU_ID",
                                        "SYOZOKU_CD", "SYOZOKU_NAME", "SHIMEBI", "NYUKIN_TSUKI", "NYUKINBI",
                                        "KAISHI_ZANDAKA", "SORT_ID", "NYUKIN_DATE", "OUT_NYUKINBI", "SEIKYU_Y",
                                        "SEIKYU_M", "KURIKOSHI_S", "KURIKOSHI_N", "SEIKYU", "NYUKIN",
                                        "TEGATA", "KURIKOSHI", "SYOKEI", "GOKEI"};
    // Sizes each row's values by the list of names. A value too many does not compile, but one too
    // few leaves the last column null without any message, and a swapped pair lands in the wrong
    // columns, so change both lists together.
    constexpr int kFields = int(std::size(names));
    const std::vector<int> at = memorytable::fieldIndexes(ds, names);
    ds.appendRows(int(rows.size()), [&](int i, ClientDataSet::RowFill& row) {
        const yotei::Row& r = rows[size_t(i)];
        const yotei::Customer& c = r.customer;
        // Billing month and carried balances only for a customer's own row.
        const QVariant values[kFields] = {
            c.custId, c.custCd, c.nameS, c.kana, c.syozokuId, c.syozokuCd, c.syozokuName, c.shimebi,
            c.nyukinTsuki, c.nyukinbi, c.kaishiZandaka, r.sortId, dateValue(r.nyukinDate),
            r.billing ? QVariant(c.nyukinTsuki + c.nyukinbi) : QVariant(), r.billing ? QVariant(r.seikyuY) : QVariant(),
            r.billing ? QVariant(r.seikyuM) : QVariant(), r.billing ? moneyValue(r.kurikoshiS) : QVariant(),
            r.billing ? moneyValue(r.kurikoshiN) : QVariant(), moneyValue(r.seikyu), moneyValue(r.nyukin),
            moneyValue(r.tegata), moneyValue(r.kurikoshi()), moneyValue(r.syokei()), moneyValue(r.gokei())};
        for (int k = 0; k < kFields; ++k)
            row.set(at[size_t(k)], values[k]);
    });
    // SORT_ID comes first so that the total row, which has no date, stands apart from the dated
    // rows; the rest is the order finish() used.
    ds.setIndexFieldNames(u"SORT_ID;NYUKIN_DATE;CUST_ID"_s);
    ds.first();
}

// After a cancel the set is closed, so that figures of an earlier run do not pass for those asked
// for now. The result is false only in that case.
bool TDM_db_uriage::NYUKIN_YOTEI_CALC(const QDate& s, const QDate& e, bool dropEmpty, RunProgress* progress)
{
    bool cancelled = false;
    const std::vector<yotei::Row> rows = NYUKIN_YOTEI_ROWS(s, e, dropEmpty, progress, &cancelled);
    if (cancelled) {
        CDS_NYUKIN_YOTEI->close();
        return false;
    }
    fillScheduleRows(*CDS_NYUKIN_YOTEI, rows);
    return true;
}

// Computes balances as of the end of the day asOf: the contracts with their projects first, then
// invoices and receipts merged in by contract id. The steps depend on positions in `out`, so the
// sorting comes before byContract is filled, and dropping rows comes last.
std::vector<yotei::Balance> TDM_db_uriage::BALANCE_FIGURES(const yotei::BalanceConditions& c) const
{
    std::vector<yotei::Balance> out;
    QHash<QString, size_t> byContract;
    const QDateTime next = dayAfter(c.asOf);
    {
        // The projects (and their customers) read once each, not once per contract: the same joins
        // and conditions pick the contracts, which carry only their own columns.
        struct Project {
            QString kojiCd, nameS, nameKana, kansei, custId, custCd, custNameS;
            QDate kokiS, kokiE;
            TextOrder::Key key;
        };
        // The inner join drops projects without a customer on file; the outer one keeps them with
        // blank names. The same text goes into both statements, so that both pick projects by the
        // same rule.
        const QString customerJoin = c.requireCustomer ? u"JOIN T_CUSTMOR C ON C.CUST_ID = KJ.CUST_ID "_s
                                                       : u"LEFT OUTER JOIN T_CUSTMOR C ON C.CUST_ID = KJ.CUST_ID "_s;
        QString projectWhere;
        if (!c.custId.isEmpty())
            projectWhere += u"AND KJ.CUST_ID = :CUST_ID "_s;
        if (c.byJyutyuKubun)
            projectWhere += u"AND KJ.JYUTYU_KUBUN_ID = :JYUTYU_KUBUN_ID "_s;
        if (!c.kansei.isEmpty())
            projectWhere += u"AND KJ.KANSEI = :KANSEI "_s;
        // Mirrors the conditions put into projectWhere: a parameter is bound just when its
        // placeholder is in the text. A new condition has to be added in both places.
        auto bind = [&](sql::Query& q) {
            if (!c.custId.isEmpty())
                q.setParam(u"CUST_ID"_s, c.custId);
            if (c.byJyutyuKubun)
                q.setParam(u"JYUTYU_KUBUN_ID"_s, c.jyutyuKubunId);
            if (!c.kansei.isEmpty())
                q.setParam(u"KANSEI"_s, c.kansei);
        };
        QHash<QString, Project> projects;
        {
            // The dates as dates: the list shows the day, and a date reads without a time-zone look-up.
            QString projectSql = u"SELECT KJ.KOJI_ID, KJ.KOJI_CD, KJ.KOJI_NAME_S, KJ.KOJI_NAME_KANA, KJ.KANSEI, "
                                 "CAST(KJ.KOKI_S AS DATE), CAST(KJ.KOKI_E AS DATE), KJ.CUST_ID, C.CUST_CD, C.CUST_NAME_S "
                                 "FROM T_KOJI KJ "_s +
                                 customerJoin;
            // Each condition starts with "AND ", which suits the contract statement with its own
            // WHERE; here those four characters are cut off the front.
            if (!projectWhere.isEmpty())
                projectSql += u"WHERE "_s + projectWhere.mid(4);
            sql::Query q(*conn_, projectSql);
            bind(q);
            q.open();
            while (q.next()) {
                Project p{text(q, 1), text(q, 2), text(q, 3), text(q, 4), text(q, 7), text(q, 8), text(q, 9),
                          dateOf(q.value(5)), dateOf(q.value(6)), TextOrder::key(q.value(1))};
                projects.insert(text(q, 0), std::move(p));
            }
            q.close();
        }
        // Runs parallel to `out` until the reordering. The first key points into `projects`, which
        // must not be changed while the sort still needs it.
        std::vector<std::pair<const TextOrder::Key*, TextOrder::Key>> keys;
        QString sqlText = u"SELECT K.KOJI_ID, K.K_ID, K.K_CD, K.K_NAME, K.K_KUBUN_ID, KK.K_KUBUN_CD, KK.K_KUBUN, "
                          "K.K_BIKOU, K.K_MONEY, K.TAX, K.K_MONEY_KOMI FROM T_KEIYAKU K "
                          "JOIN T_KOJI KJ ON KJ.KOJI_ID = K.KOJI_ID "_s +
                          customerJoin;
        sqlText += c.requireKind ? u"JOIN T_KEIYAKU_KUBUN KK ON KK.K_KUBUN_ID = K.K_KUBUN_ID "_s
                              : u"LEFT OUTER JOIN T_KEIYAKU_KUBUN KK ON KK.K_KUBUN_ID = K.K_KUBUN_ID "_s;
        // Contracts dated on the day asOf still count; a contract without a date fails the
        // comparison and is not listed.
        sqlText += u"WHERE K.K_DATE < :NEXT "_s + projectWhere;
        sql::Query q(*conn_, sqlText);
        q.setParam(u"NEXT"_s, next);
        bind(q);
        q.open();
        while (q.next()) {
            const QString kojiId = text(q, 0);
            const auto p = projects.constFind(kojiId);
            if (p == projects.constEnd())
                continue;  // a project that came after the project read: the next run lists it
            yotei::Balance b;
            b.kojiId = kojiId;
            b.kojiCd = p->kojiCd;
            b.kojiNameS = p->nameS;
            b.kojiNameKana = p->nameKana;
            b.kansei = p->kansei;
            b.kokiS = p->kokiS;
            b.kokiE = p->kokiE;
            b.custId = p->custId;
            b.custCd = p->custCd;
            b.custNameS = p->custNameS;
            b.kId = text(q, 1);
            b.kCd = text(q, 2);
            b.kName = text(q, 3);
            b.kKubunId = text(q, 4);
            b.kKubunCd = text(q, 5);
            b.kKubun = text(q, 6);
            b.kBikou = text(q, 7);
            b.kMoney = q.value(8);
            b.tax = q.value(9);
            b.kMoneyKomi = q.value(10);
            keys.push_back({&p->key, TextOrder::key(q.value(2))});
            out.push_back(std::move(b));
        }
        q.close();
        // By project code and contract code, sorted here: the database would sort the wide rows whole.
        std::vector<size_t> order(out.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (const int c = TextOrder::compare(*keys[a].first, *keys[b].first); c != 0)
                return c < 0;
            return TextOrder::compare(keys[a].second, keys[b].second) < 0;
        });
        // Put in that order where they stand, cycle by cycle: no second copy of the wide rows.
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] == i)
                continue;
            // Moves one cycle while parking a single row. With rows A, B, C and order 2, 0, 1, A
            // is held, C moves to place 0, B to place 2, and A goes to place 1, giving C, A, B.
            yotei::Balance held = std::move(out[i]);
            size_t j = i;
            for (;;) {
                const size_t from = order[j];
                order[j] = j;
                if (from == i) {
                    out[j] = std::move(held);
                    break;
                }
                out[j] = std::move(out[from]);
                j = from;
            }
        }
        for (size_t i = 0; i < out.size(); ++i)
            byContract.insert(out[i].kId, i);
    }
    // Reads one sum per contract into the given figure. Sums of contracts not listed are ignored;
    // a contract without a sum keeps its null, which stays an empty cell but counts as 0 in the
    // balances.
    auto merge = [&](const QString& statement, Money yotei::Balance::*into) {
        sql::Query q(*conn_, statement);
        q.setParam(u"NEXT"_s, next);
        if (!c.custId.isEmpty())
            q.setParam(u"CUST_ID"_s, c.custId);
        q.open();
        while (q.next()) {
            const auto it = byContract.constFind(text(q, 0));
            if (it != byContract.constEnd())
                out[*it].*into = money(q, 1);
        }
        q.close();
    };
    const QString invoiceCustomer = c.custId.isEmpty() ? QString() : u"AND CUST_ID = :CUST_ID "_s;
    merge(u"SELECT K_ID, SUM(S_GOKEI) FROM T_S_MIDASHI WHERE SEIKYU_DATE < :NEXT "_s + invoiceCustomer +
              u"GROUP BY K_ID"_s,
          &yotei::Balance::sGokei);
    const QString receiptCustomer = c.custId.isEmpty() ? QString() : u"AND M.CUST_ID = :CUST_ID "_s;
    merge(u"SELECT N.K_ID, SUM(N.NYUKIN_KOMI) FROM T_NYUKIN N JOIN T_N_MIDASHI M ON N.N_GROUP_ID = M.N_GROUP_ID "
          "WHERE M.NYUKIN_DATE < :NEXT "_s +
              receiptCustomer + u"GROUP BY N.K_ID"_s,
          &yotei::Balance::nyukinKomi);
    // Settled means that both balances are exactly 0. A contract with 1,000 agreed, invoiced and
    // received drops out; with 1,100 invoiced and received, miseikyu is -100 and the row stays.
    // The positions in byContract no longer hold after this.
    if (!c.keepSettled)
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [](const yotei::Balance& b) {
                                     return b.miseikyu().raw() == 0 && b.minyu().raw() == 0;
                                 }),
                  out.end());
    return out;
}

// Follows the pattern of fillScheduleRows, but the total row is made here and not in the list, so
// callers of BALANCE_FIGURES get contracts only.
void TDM_db_uriage::fillBalanceRows(ClientDataSet& ds, const std::vector<yotei::Balance>& rows)
{
    DisplaySuspender quiet(ds);
    memorytable::reset(ds);
    auto add = [&](const QString& name, FieldType type, int size = 0, const QString& format = {}) {
        memorytable::add(ds, name, type, size, format);
    };
    const QString amount = u",0"_s;
    for (const char* f : {"KOJI_ID", "KOJI_CD", "CUST_ID", "CUST_CD", "K_ID", "K_CD", "K_KUBUN_ID", "K_KUBUN_CD"})
        add(QString::fromLatin1(f), FieldType::Text, 20);
    add(u"KOJI_NAME_S"_s, FieldType::Text, 800);
    add(u"KOJI_NAME_KANA"_s, FieldType::Text, 400);
    add(u"KANSEI"_s, FieldType::Text, 16);
    add(u"KOKI_S"_s, FieldType::Timestamp, 0, u"yyyy/mm/dd"_s);
    add(u"KOKI_E"_s, FieldType::Timestamp, 0, u"yyyy/mm/dd"_s);
    add(u"CUST_NAME_S"_s, FieldType::Text, 80);
    add(u"K_NAME"_s, FieldType::Text, 400);
    add(u"K_KUBUN"_s, FieldType::Text, 80);
    add(u"K_BIKOU"_s, FieldType::Text, 800);
    add(u"K_MONEY"_s, FieldType::Double, 0, amount);
    add(u"TAX"_s, FieldType::Double, 0, amount);
    add(u"K_MONEY_KOMI"_s, FieldType::Double, 0, amount);
    add(u"S_GOKEI"_s, FieldType::Double, 0, amount);
    add(u"NYUKIN_KOMI"_s, FieldType::Double, 0, amount);
    add(u"MISEIKYU"_s, FieldType::Money, 0, amount);
    add(u"MINYU"_s, FieldType::Money, 0, amount);
    add(u"SORT_ID"_s, FieldType::Int32);
    add(u"SORT_COLUMN"_s, FieldType::Int32);
    ds.createDataSet();
    // Each row's values in this order, its fields looked up once.
    static const char* const names[] = {"KOJI_ID", "KOJI_CD", "KOJI_NAME_S", "KOJI_NAME_KANA", "KANSEI", "KOKI_S",
                                        "KOKI_E", "CUST_ID", "CUST_CD", "CUST_NAME_S", "K_ID", "K_CD", "K_NAME",
                                        "K_KUBUN_ID", "K_KUBUN_CD", "K_KUBUN", "K_BIKOU", "K_MONEY", "TAX",
                                        "K_MONEY_KOMI", "S_GOKEI", "NYUKIN_KOMI", "MISEIKYU", "MINYU", "SORT_ID"};
    constexpr int kFields = int(std::size(names));
    const std::vector<int> at = memorytable::fieldIndexes(ds, names);
    auto number = [](const Money& m) { return m.isNull() ? QVariant() : QVariant(m.toDouble()); };
    Money komi = Money::zero(), invoiced = Money::zero(), received = Money::zero(), miseikyu = Money::zero(),
          minyu = Money::zero();
    for (const yotei::Balance& b : rows) {
        komi += Money(b.kMoneyKomi.toDouble());
        invoiced += b.sGokei.orZero();
        received += b.nyukinKomi.orZero();
        miseikyu += b.miseikyu();
        minyu += b.minyu();
    }
    // Writes one row more than the list has: the last index is the total, so an empty list still
    // yields a table with a total row of zeros.
    ds.appendRows(int(rows.size()) + 1, [&](int i, ClientDataSet::RowFill& row) {
        if (size_t(i) == rows.size()) {
            // The total row: its ids and codes mark it, its name and sums show.
            const QVariant id(yotei::kTotalId), code(yotei::kTotalCode);
            // The empty places, K_MONEY and TAX among them, stay null in the total row. The final
            // 1 is SORT_ID, against 0 for a contract.
            const QVariant values[kFields] = {id, code, {}, {}, {}, {}, {}, id, code, yotei::kTotalName, id, code,
                                              {}, {}, {}, {}, {}, {}, {}, komi.toDouble(), invoiced.toDouble(),
                                              received.toDouble(), QVariant::fromValue(miseikyu),
                                              QVariant::fromValue(minyu), 1};
            for (int k = 0; k < kFields; ++k)
                row.set(at[size_t(k)], values[k]);
            return;
        }
        const yotei::Balance& b = rows[size_t(i)];
        const QVariant values[kFields] = {
            b.kojiId, b.kojiCd, b.kojiNameS, b.kojiNameKana, b.kansei, dateValue(b.kokiS), dateValue(b.kokiE),
            b.custId, b.custCd, b.custNameS, b.kId, b.kCd, b.kName, b.kKubunId, b.kKubunCd, b.kKubun, b.kBikou,
            b.kMoney, b.tax, b.kMoneyKomi, number(b.sGokei), number(b.nyukinKomi),
            QVariant::fromValue(b.miseikyu()), QVariant::fromValue(b.minyu()), 0};
        for (int k = 0; k < kFields; ++k)
            row.set(at[size_t(k)], values[k]);
    });
    ds.first();
}

// Copies the conditions in order to force requireCustomer, whatever the caller set: contracts of
// projects without a customer on file do not appear in this list.
void TDM_db_uriage::MISYU_CALC(const yotei::BalanceConditions& c)
{
    yotei::BalanceConditions all = c;
    all.requireCustomer = true;
    fillBalanceRows(*CDS_MISYU, BALANCE_FIGURES(all));
}
