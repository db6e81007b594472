// The payables reports: the payment schedule (支払予定表, CDS_KESSAI_YOTEI) and the unpaid list
// (未払金一覧表, CDS_MIHARAI_ICHIRAN). Both read their vendors once and their sums through a few
// statements grouped by vendor, every value bound, and build the rows in memory.
#include "DMdb_shiire.h"
#include "Payables.h"
#include "PurchaseLedger.h"
#include "RunProgress.h"
#include "SlipRules.h"

#include <dataset/DisplaySuspender.h>
#include <sql/Query.h>

#include <QHash>
#include <QMap>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

// ------------------------------------------------------------------------------------------------
// Pure dates

namespace payables {

bool isPayday(const QString& kessaibi)
{
    if (kessaibi == u"末日"_s)
        return true;
    bool ok = false;
    const int n = kessaibi.toInt(&ok);
    // The day as the vendor record writes it, without leading zeros or blanks.
    return ok && n >= 1 && n <= 31 && QString::number(n) == kessaibi;
}

QDate dueDate(const QString& kessaibi, const QDate& from, const QDate& to)
{
    if (!isPayday(kessaibi) || !from.isValid() || !to.isValid() || to < from)
        return {};
    const bool twoMonths = from.year() != to.year() || from.month() != to.month();
    const QDate base = kessaibi == u"末日"_s && twoMonths ? QDate(from.year(), from.month(), 1) : QDate(to.year(), to.month(), 1);
    auto inPeriod = [&](const QDate& month) {
        const QDate d = slip::CALC_END_DATE(month.year(), month.month(), kessaibi);
        return d >= from && d <= to ? d : QDate();
    };
    if (const QDate d = inPeriod(base); d.isValid())
        return d;
    // The period's other months, in order.
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) {
        if (m == base)
            continue;
        if (const QDate d = inPeriod(m); d.isValid())
            return d;
    }
    return {};
}

QDate purchaseMonth(const QDate& due, const QString& kessaiTsuki)
{
    if (!due.isValid())
        return {};
    return QDate(due.year(), due.month(), 1).addMonths(-slip::kessaiMonths(kessaiTsuki));
}

QString periodText(const QDate& from, const QDate& to)
{
    return u"【"_s + from.toString(u"yyyy/MM/dd"_s) + u"～"_s + to.toString(u"yyyy/MM/dd"_s) + u"】"_s;
}

std::pair<QDate, QDate> defaultSchedulePeriod(const QString& companyPayday, const QDate& ref)
{
    const QString p = companyPayday.trimmed().isEmpty() ? u"末日"_s : companyPayday.trimmed();
    const QDate end = slip::CALC_END_DATE(ref.year(), ref.month(), p);
    if (p == u"末日"_s)
        return {QDate(ref.year(), ref.month(), 1), end};
    const QDate prev = QDate(ref.year(), ref.month(), 1).addMonths(-1);
    return {slip::CALC_END_DATE(prev.year(), prev.month(), p).addDays(1), end};
}

}  // namespace payables

namespace {

Money moneyAt_payables(const sql::Query& q, int i)
{
    const QVariant v = q.value(i);
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money();
}

QVariant moneyValue_payables(Money m)
{
    return m.isNull() ? QVariant() : QVariant::fromValue(m);
}

// The class condition on T_GYOSYA G, its value bound as :KUBUN.
QString classWhere(const Condition& c)
{
    if (!c.on)
        return {};
    return c.negated() ? u" AND (G.KUBUN <> :KUBUN OR G.KUBUN IS NULL) "_s : u" AND G.KUBUN = :KUBUN "_s;
}

void bindClass(sql::Query& q, const Condition& c)
{
    if (c.on)
        q.setParam(u"KUBUN"_s, c.text);
}

// Runs q (already bound) and adds its (GYOSYA_ID, sum) rows into sums.
void addSums(sql::Query& q, QHash<QString, Money>& sums)
{
    q.open();
    while (q.next()) {
        const Money m = moneyAt_payables(q, 1);
        if (m.isNull())
            continue;
        Money& s = sums[q.value(0).toString()];
        s = s.orZero() + m;
    }
    q.close();
}

// Sums per vendor up to each breakpoint date (inclusive), and optionally per purchase month (DENPYO_Y,
// DENPYO_M), for the vendors of a condition on T_GYOSYA G. One statement over those vendors: each
// column sums one vendor's rows of one stretch (before the first breakpoint, then from one breakpoint
// to the next) or of one month, read through the vendor+date or vendor+month index, so that every row
// up to the last breakpoint is read once, in place, and nothing is sorted. The stretches add up to the
// sums to each breakpoint here. A grouped read of the rows instead walks the vendor index over the whole
// table or sorts them, which at volume costs more than the reading.
struct PeriodSums {
    std::map<QDate, QHash<QString, Money>> upTo;                // by breakpoint
    QMap<std::pair<int, int>, QHash<QString, Money>> months;   // by (year, month)
};

struct SumTable {
    QString table, alias, dateColumn, amountColumn;
    QString rows;  // a condition on the table's rows (under alias), or empty
    // The vendor+date and vendor+month indexes, named: a database that grew from empty keeps the
    // statistics of its empty tables, and with those the optimizer would join the date index's whole
    // stretch to every vendor's read.
    QString dateIndex, monthIndex;
};

struct VendorCondition {
    QString where;  // on T_GYOSYA G
    std::function<void(sql::Query&)> bind;
};

PeriodSums periodSums(sql::Connection& conn, const SumTable& t, const VendorCondition& vendors,
                      const std::set<QDate>& breakpoints, const std::set<std::pair<int, int>>& months,
                      const std::function<bool()>& step)
{
    PeriodSums out;
    if (breakpoints.empty() && months.empty())
        return out;
    const std::vector<QDate> dates(breakpoints.begin(), breakpoints.end());
    const std::vector<std::pair<int, int>> yms(months.begin(), months.end());
    // One column per stretch and per month; a statement takes a bounded number of them (each a context
    // of its own) and further columns go into further statements over the same vendors.
    constexpr size_t kColumnsPerStatement = 40;
    const size_t columnCount = dates.size() + yms.size();
    const QString a = t.alias + u'.';
    const QString rows = t.rows.isEmpty() ? QString() : u" AND "_s + t.rows;
    auto column = [&](size_t i) {
        QString where, index;
        if (i < dates.size()) {
            where = (i == 0 ? QString() : u"%1%2 >= :B%3 AND "_s.arg(a, t.dateColumn).arg(i - 1)) +
                    u"%1%2 < :B%3"_s.arg(a, t.dateColumn).arg(i);
            index = t.dateIndex;
        } else {
            where = u"%1DENPYO_Y = :Y%2 AND %1DENPYO_M = :M%2"_s.arg(a).arg(i - dates.size());
            index = t.monthIndex;
        }
        return u"(SELECT SUM(%1%2) FROM %3 %4 WHERE %1GYOSYA_ID = G.GYOSYA_ID AND %5%6 PLAN (%4 INDEX (%7)))"_s.arg(
            a, t.amountColumn, t.table, t.alias, where, rows, index);
    };
    std::vector<QHash<QString, Money>*> upTo;
    for (const QDate& b : dates)
        upTo.push_back(&out.upTo[b]);
    std::vector<QHash<QString, Money>*> byMonth;
    for (const auto& ym : yms)
        byMonth.push_back(&out.months[ym]);
    // The stretches' sums so far per vendor, carried from one statement to the next.
    QHash<QString, Money> carried;
    for (size_t from = 0; from < columnCount; from += kColumnsPerStatement) {
        if (step && !step())
            return out;
        const size_t to = std::min(columnCount, from + kColumnsPerStatement);
        QStringList columns;
        for (size_t i = from; i < to; ++i)
            columns << column(i);
        sql::Query q(conn, u"SELECT G.GYOSYA_ID, "_s + columns.join(u", "_s) + u" FROM T_GYOSYA G WHERE "_s + vendors.where);
        if (vendors.bind)
            vendors.bind(q);
        for (size_t i = from; i < to; ++i) {
            if (i < dates.size()) {
                q.setParam(u"B%1"_s.arg(i), dates[i].addDays(1).startOfDay());
                if (i > 0)
                    q.setParam(u"B%1"_s.arg(i - 1), dates[i - 1].addDays(1).startOfDay());
            } else {
                const size_t m = i - dates.size();
                q.setParam(u"Y%1"_s.arg(m), yms[m].first);
                q.setParam(u"M%1"_s.arg(m), yms[m].second);
            }
        }
        q.open();
        while (q.next()) {
            const QString id = q.value(0).toString();
            Money running = carried.value(id);
            for (size_t i = from; i < to; ++i) {
                const Money m = moneyAt_payables(q, int(i - from) + 1);
                if (i < dates.size()) {
                    if (!m.isNull())
                        running = running.orZero() + m;
                    if (!running.isNull())
                        upTo[i]->insert(id, running);
                } else if (!m.isNull()) {
                    byMonth[i - dates.size()]->insert(id, m);
                }
            }
            if (!running.isNull())
                carried.insert(id, running);
        }
        q.close();
    }
    return out;
}

struct VendorRow {
    QVariantList columns;  // the vendor query's columns, in the dataset's order
    QString id;
    QString shimebi, kessaiTsuki, kessaibi;
    Money kaishi;
};

struct ScheduleRow {
    int vendor = -1;  // index into the vendors read
    QDate due;
    QDate month;      // first of the purchase month; invalid on a note row
    QDate closing;
    Money seikyu, zanS, zanN, kessai, tegata;
    Money kurikoshi, syokei, gokei;

    // The figures CDS_KESSAI_YOTEI's calculated fields derive, for the empty test and the total.
    void derive(Money kaishi)
    {
        if (month.isValid()) {
            kurikoshi = kaishi.orZero() + zanS.orZero() - zanN.orZero();
            const Money s = kurikoshi - kessai.orZero();
            syokei = s < Money::zero() ? Money::zero() : s;
        } else {
            kurikoshi = Money();
            syokei = Money();
        }
        gokei = syokei.orZero() + tegata.orZero();
    }
    bool empty() const
    {
        for (Money m : {kurikoshi, seikyu, kessai, syokei, tegata, gokei})
            if (m.orZero() != Money::zero())
                return false;
        return true;
    }
};

const QString kScheduleVendorColumns =
    u"G.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S, G.GYOSYA_NAME_KANA, G.KUBUN, G.SYOZOKU_ID, S.SYOZOKU_CD, "
    "S.SYOZOKU_NAME, G.SHIMEBI, G.KESSAI_TSUKI, G.KESSAIBI, G.KAISHI_ZANDAKA "_s;
const QString kScheduleFrom = u"FROM T_GYOSYA G LEFT JOIN T_G_SYOZOKU S ON S.SYOZOKU_ID = G.SYOZOKU_ID "_s;

VendorRow vendorOf(const sql::Query& q)
{
    VendorRow v;
    for (int i = 0; i < 12; ++i)
        v.columns << q.value(i);
    v.id = q.value(0).toString();
    v.shimebi = q.value(8).toString();
    v.kessaiTsuki = q.value(9).toString();
    v.kessaibi = q.value(10).toString();
    v.kaishi = moneyAt_payables(q, 11);
    return v;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// Payment schedule

namespace {

// A check for a cancel between statements: once cancelled, it stays so and asks no more.
struct Step {
    RunProgress* progress = nullptr;
    bool cancelled = false;
    bool operator()()
    {
        if (progress && !cancelled && !progress->advance(0))
            cancelled = true;
        return !cancelled;
    }
};

// The schedule's rows in the making: the vendors read (the rows point into them) and a row per vendor
// and due date.
struct Schedule {
    std::vector<VendorRow> vendors;
    std::vector<ScheduleRow> rows;
};

// Vendors of the class whose payment day falls in the period, each with its due date, purchase month
// and closing date.
Schedule dueVendors(sql::Connection& conn, const payables::ScheduleConditions& c)
{
    Schedule s;
    sql::Query q(conn, u"SELECT "_s + kScheduleVendorColumns + kScheduleFrom +
                           u"WHERE G.GYOSYA_ID <> '0000000000' AND G.SYAIN_FLG = '0' "_s + classWhere(c.kubun) +
                           u"ORDER BY G.KUBUN, S.SYOZOKU_CD, G.GYOSYA_CD"_s);
    bindClass(q, c.kubun);
    q.open();
    while (q.next()) {
        VendorRow v = vendorOf(q);
        const QDate due = payables::dueDate(v.kessaibi, c.from, c.to);
        if (!due.isValid())
            continue;
        ScheduleRow r;
        r.vendor = int(s.vendors.size());
        r.due = due;
        r.month = payables::purchaseMonth(due, v.kessaiTsuki);
        r.closing = slip::CALC_END_DATE(r.month.year(), r.month.month(), v.shimebi);
        s.rows.push_back(r);
        s.vendors.push_back(std::move(v));
    }
    q.close();
    return s;
}

// ① and ② per vendor: purchases by purchase month, purchases and payments up to each closing date and
// payments up to the period's end, one statement for the purchases and one for the payments over the
// vendors listed. False when step() cancelled.
bool addBalances(sql::Connection& conn, const payables::ScheduleConditions& c, Schedule& s, Step& step)
{
    std::set<std::pair<int, int>> months;
    std::set<QDate> closings;
    for (const ScheduleRow& r : s.rows) {
        months.insert({r.month.year(), r.month.month()});
        closings.insert(r.closing);
    }
    // The vendors read, as read: whether a vendor is due depends only on its payment day.
    std::set<QString> paydays;
    for (const VendorRow& v : s.vendors)
        paydays.insert(v.kessaibi);
    QStringList dayParams;
    for (size_t i = 0; i < paydays.size(); ++i)
        dayParams << u":DAY%1"_s.arg(i);
    const VendorCondition vendors{
        u"G.GYOSYA_ID <> '0000000000' AND G.SYAIN_FLG = '0' "_s + classWhere(c.kubun) + u" AND G.KESSAIBI IN ("_s +
            dayParams.join(u", "_s) + u")"_s,
        [&](sql::Query& q) {
            bindClass(q, c.kubun);
            int i = 0;
            for (const QString& d : paydays)
                q.setParam(u"DAY%1"_s.arg(i++), d);
        }};
    if (paydays.empty())
        return true;
    const std::function<bool()> check = [&step] { return step(); };
    PeriodSums purchases =
        periodSums(conn,
                   {u"T_DENPYO"_s, u"D"_s, u"DENPYO_DATE"_s, u"KINGAKU_KOMI"_s, slip::vendorLineCondition(u"D"_s),
                    u"DENPYO_GYOSYA_DATE"_s, u"DENPYO_GYOSYA_Y_M"_s},
                   vendors, closings, months, check);
    if (step.cancelled)
        return false;
    std::set<QDate> paymentDates = closings;
    paymentDates.insert(c.to);
    std::map<QDate, QHash<QString, Money>> paid =
        periodSums(conn, {u"T_KES_MIDASHI"_s, u"K"_s, u"KESSAI_DATE"_s, u"KESSAI_KOMI"_s, {}, u"KES_MIDASHI_GYOSYA_DATE"_s, {}},
                   vendors, paymentDates, {}, check)
            .upTo;
    if (step.cancelled)
        return false;
    const auto& seikyu = purchases.months;
    auto& zanS = purchases.upTo;
    const QHash<QString, Money>& paidToEnd = paid[c.to];
    for (ScheduleRow& r : s.rows) {
        const QString& id = s.vendors[size_t(r.vendor)].id;
        r.seikyu = seikyu.value({r.month.year(), r.month.month()}).value(id).orZero();
        r.zanS = zanS[r.closing].value(id).orZero();
        r.zanN = paid[r.closing].value(id).orZero();
        // Paid after the closing date up to the period's end, whatever the row's due date.
        r.kessai = r.closing < c.to ? paidToEnd.value(id).orZero() - r.zanN : Money::zero();
    }
    return true;
}

// ③: notes and other due-dated payments falling due in the period, on the vendor's row of that date or
// on a row of their own (any vendor, whatever the class or payment day). False when step() cancelled.
bool addNotes(sql::Connection& conn, const payables::ScheduleConditions& c, Schedule& s, Step& step)
{
    QHash<QString, int> rowOf;  // vendor id + due date -> row
    QHash<QString, int> vendorIndex;
    for (size_t i = 0; i < s.rows.size(); ++i)
        rowOf.insert(s.vendors[size_t(s.rows[i].vendor)].id + s.rows[i].due.toString(Qt::ISODate), int(i));
    for (size_t i = 0; i < s.vendors.size(); ++i)
        vendorIndex.insert(s.vendors[i].id, int(i));
    std::vector<std::tuple<QString, QDate, Money>> notes;
    if (!step())
        return false;
    {
        sql::Query q(conn, u"SELECT M.GYOSYA_ID, S.TEGATA_KIJITSU, SUM(S.KESSAI_KOMI) FROM T_KES_MIDASHI M "
                           "JOIN T_KES_SYU S ON S.KES_GROUP_ID = M.KES_GROUP_ID "
                           "JOIN T_KESSAI_KUBUN K ON K.KES_KUBUN_ID = S.KES_KUBUN_ID "
                           "WHERE S.TEGATA_KIJITSU >= :S_TEGATA_KIJITSU AND S.TEGATA_KIJITSU < :E_TEGATA_KIJITSU "
                           "GROUP BY M.GYOSYA_ID, S.TEGATA_KIJITSU ORDER BY M.GYOSYA_ID, S.TEGATA_KIJITSU"_s);
        q.setParam(u"S_TEGATA_KIJITSU"_s, c.from.startOfDay());
        q.setParam(u"E_TEGATA_KIJITSU"_s, c.to.addDays(1).startOfDay());
        q.open();
        while (q.next())
            notes.emplace_back(q.value(0).toString(), q.value(1).toDateTime().date(), moneyAt_payables(q, 2).orZero());
        q.close();
    }
    bool strangers = false;
    for (const auto& n : notes)
        strangers = strangers || !vendorIndex.contains(std::get<0>(n));
    if (strangers) {
        if (!step())
            return false;
        sql::Query q(conn, u"SELECT "_s + kScheduleVendorColumns + kScheduleFrom +
                               u"WHERE G.GYOSYA_ID IN (SELECT M.GYOSYA_ID FROM T_KES_MIDASHI M "
                               "JOIN T_KES_SYU S ON S.KES_GROUP_ID = M.KES_GROUP_ID "
                               "WHERE S.TEGATA_KIJITSU >= :S_TEGATA_KIJITSU AND S.TEGATA_KIJITSU < :E_TEGATA_KIJITSU)"_s);
        q.setParam(u"S_TEGATA_KIJITSU"_s, c.from.startOfDay());
        q.setParam(u"E_TEGATA_KIJITSU"_s, c.to.addDays(1).startOfDay());
        q.open();
        while (q.next()) {
            VendorRow v = vendorOf(q);
            if (vendorIndex.contains(v.id))
                continue;
            vendorIndex.insert(v.id, int(s.vendors.size()));
            s.vendors.push_back(std::move(v));
        }
        q.close();
    }
    for (const auto& [id, day, amount] : notes) {
        const QString key = id + day.toString(Qt::ISODate);
        if (const auto it = rowOf.constFind(key); it != rowOf.cend()) {
            Money& t = s.rows[size_t(*it)].tegata;
            t = t.orZero() + amount;
            continue;
        }
        if (!vendorIndex.contains(id)) {
            // A slip whose vendor record is gone: the id alone identifies the row.
            VendorRow v;
            v.id = id;
            v.columns = QVariantList(12);
            v.columns[0] = id;
            vendorIndex.insert(id, int(s.vendors.size()));
            s.vendors.push_back(std::move(v));
        }
        ScheduleRow r;
        r.vendor = vendorIndex.value(id);
        r.due = day;
        r.tegata = amount;
        rowOf.insert(key, int(s.rows.size()));
        s.rows.push_back(r);
    }
    return true;
}

// The rows into ds with the total row, in date order: a query without rows declares the columns, the
// rows are appended in memory. False when the progress cancelled (ds is closed then).
bool fillSchedule(ClientDataSet& ds, const Schedule& s, RunProgress* progress)
{
    ds.setCommandText(u"SELECT "_s + kScheduleVendorColumns +
                      u", CAST(0 AS INTEGER) AS SORT_ID, CAST(NULL AS TIMESTAMP) AS KESSAI_DATE "_s + kScheduleFrom +
                      u"WHERE G.GYOSYA_ID IS NULL"_s);
    ds.clearParams();
    ds.open();
    ds.fieldByName(u"KESSAI_DATE"_s).setDisplayFormat(u"yyyy/mm/dd"_s);
    static const char* const names[] = {"GYOSYA_ID", "GYOSYA_CD", "GYOSYA_NAME_S", "GYOSYA_NAME_KANA", "KUBUN", "SYOZOKU_ID",
                                        "SYOZOKU_CD", "SYOZOKU_NAME", "SHIMEBI", "KESSAI_TSUKI", "KESSAIBI", "KAISHI_ZANDAKA"};
    std::vector<Field*> cols;
    for (const char* n : names)
        cols.push_back(&ds.fieldByName(QString::fromLatin1(n)));
    Field& fSort = ds.fieldByName(u"SORT_ID"_s);
    Field& fDate = ds.fieldByName(u"KESSAI_DATE"_s);
    Field& fY = ds.fieldByName(u"DENPYO_Y"_s);
    Field& fM = ds.fieldByName(u"DENPYO_M"_s);
    Field& fSeikyu = ds.fieldByName(u"SEIKYU"_s);
    Field& fZanS = ds.fieldByName(u"KURIKOSHI_S"_s);
    Field& fZanN = ds.fieldByName(u"KURIKOSHI_N"_s);
    Field& fKessai = ds.fieldByName(u"KESSAI"_s);
    Field& fTegata = ds.fieldByName(u"TEGATA"_s);
    Money total[6] = {Money::zero(), Money::zero(), Money::zero(), Money::zero(), Money::zero(), Money::zero()};
    int written = 0;
    for (const ScheduleRow& r : s.rows) {
        if (progress && !progress->advance(++written)) {
            ds.close();
            return false;
        }
        const VendorRow& v = s.vendors[size_t(r.vendor)];
        ds.append();
        fSort.setValue(0);
        // A note row has no purchase month and so no opening balance of its own.
        const size_t shown = r.month.isValid() ? cols.size() : cols.size() - 1;
        for (size_t i = 0; i < shown; ++i)
            cols[i]->setValue(v.columns.value(int(i)));
        fDate.setValue(r.due.startOfDay());
        if (r.month.isValid()) {
            fY.setValue(r.month.year());
            fM.setValue(r.month.month());
            fSeikyu.setValue(moneyValue_payables(r.seikyu));
            fZanS.setValue(moneyValue_payables(r.zanS));
            fZanN.setValue(moneyValue_payables(r.zanN));
            fKessai.setValue(moneyValue_payables(r.kessai));
        }
        fTegata.setValue(moneyValue_payables(r.tegata));
        ds.post();
        const Money parts[6] = {r.seikyu, r.kurikoshi, r.kessai, r.syokei, r.tegata, r.gokei};
        for (int i = 0; i < 6; ++i)
            total[i] = total[i] + parts[i].orZero();
    }
    ds.append();
    fSort.setValue(1);
    ds.fieldByName(u"GYOSYA_ID"_s).setValue(u"9999999999"_s);
    ds.fieldByName(u"GYOSYA_CD"_s).setValue(trend::totalCode());
    ds.fieldByName(u"GYOSYA_NAME_S"_s).setValue(u"税　込　合　計"_s);
    const char* const totals[6] = {"SEIKYU", "KURIKOSHI", "KESSAI", "SYOKEI", "TEGATA", "GOKEI"};
    for (int i = 0; i < 6; ++i)
        ds.fieldByName(QString::fromLatin1(totals[i])).setValue(QVariant::fromValue(total[i]));
    ds.post();
    ds.setIndexFieldNames(u"SORT_ID;KESSAI_DATE;GYOSYA_ID"_s);
    ds.first();
    return true;
}

}  // namespace

bool TDM_db_shiire::KESSAI_YOTEI_EXECSQL(const payables::ScheduleConditions& c, RunProgress* progress)
{
    ClientDataSet& ds = *CDS_KESSAI_YOTEI;
    DisplaySuspender quiet(ds);
    ds.close();
    ds.setIndexFieldNames(QString());
    Step step{progress};
    try {
        Schedule s = dueVendors(*conn_, c);
        if (progress)
            progress->begin(int(s.rows.size()));
        if (!addBalances(*conn_, c, s, step) || !addNotes(*conn_, c, s, step))
            return false;
        for (ScheduleRow& r : s.rows)
            r.derive(s.vendors[size_t(r.vendor)].kaishi);
        if (c.hideEmpty)
            s.rows.erase(std::remove_if(s.rows.begin(), s.rows.end(), [](const ScheduleRow& r) { return r.empty(); }),
                         s.rows.end());
        return fillSchedule(ds, s, progress);
    } catch (...) {
        // Nothing half-computed stays on the screen.
        ds.close();
        throw;
    }
}

// ------------------------------------------------------------------------------------------------
// Unpaid list

namespace {

// A vendor of the unpaid list as read; unclassed: one without a payable class that the class
// condition "である" leaves out (read only to be counted).
struct UnpaidVendor {
    QVariant id, cd, name, kana, syozoku;
    Money kaishi;
    bool unclassed = false;
};

std::vector<UnpaidVendor> unpaidVendors(sql::Connection& conn, const Condition& kubun)
{
    // Under "である" the vendors without a class are read too: the list leaves them out, but says so.
    const bool countUnclassed = kubun.on && !kubun.negated();
    const QString where = countUnclassed ? u" AND (G.KUBUN = :KUBUN OR G.KUBUN IS NULL OR G.KUBUN = '') "_s
                                         : classWhere(kubun);
    sql::Query q(conn, u"SELECT G.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S, G.GYOSYA_NAME_KANA, G.SYOZOKU_ID, "
                       "G.KAISHI_ZANDAKA, G.KUBUN FROM T_GYOSYA G WHERE G.GYOSYA_ID <> '0000000000' AND G.SYAIN_FLG = '0' "_s +
                           where + u"ORDER BY G.GYOSYA_ID"_s);
    bindClass(q, kubun);
    q.open();
    std::vector<UnpaidVendor> vendors;
    while (q.next())
        vendors.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), moneyAt_payables(q, 5),
                           countUnclassed && q.value(6).toString().isEmpty()});
    q.close();
    return vendors;
}

// The period's sums per vendor, over all vendors (the rows read only the listed ones): purchases and
// payments before the period, purchases in it, and its payments per kind, the last place for what
// falls in no kind column.
struct UnpaidSums {
    QHash<QString, Money> zanS, zanN, seikyu;
    QHash<QString, std::vector<Money>> paid;
};

UnpaidSums unpaidSums(sql::Connection& conn, const payables::UnpaidConditions& c, const QList<std::pair<QString, QString>>& kinds)
{
    const QDateTime start = c.from.startOfDay(), after = c.to.addDays(1).startOfDay();
    auto grouped = [&](const QString& text, bool period) {
        QHash<QString, Money> out;
        sql::Query q(conn, text);
        q.setParam(u"S_DATE"_s, start);
        if (period)
            q.setParam(u"E_NEXT"_s, after);
        addSums(q, out);
        return out;
    };
    UnpaidSums s;
    s.zanS = grouped(u"SELECT GYOSYA_ID, SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE DENPYO_DATE < :S_DATE AND"_s +
                         slip::vendorLineCondition() + u"GROUP BY GYOSYA_ID"_s,
                     false);
    s.zanN = grouped(u"SELECT GYOSYA_ID, SUM(KESSAI_KOMI) FROM T_KES_MIDASHI WHERE KESSAI_DATE < :S_DATE GROUP BY GYOSYA_ID"_s,
                     false);
    s.seikyu = grouped(u"SELECT GYOSYA_ID, SUM(KINGAKU_KOMI) FROM T_DENPYO "
                       "WHERE DENPYO_DATE >= :S_DATE AND DENPYO_DATE < :E_NEXT AND"_s +
                           slip::vendorLineCondition() + u"GROUP BY GYOSYA_ID"_s,
                       true);
    QHash<QString, int> kindPos;
    for (int k = 0; k < kinds.size(); ++k)
        kindPos.insert(kinds[k].first, k);
    // A line of a kind missing from the list, or a payment without kind lines (older or imported
    // data) by its header, as the balances count it.
    sql::Query q(conn, u"SELECT M.GYOSYA_ID, S.KES_KUBUN_ID, "
                       "SUM(CASE WHEN S.KES_SYU_ID IS NULL THEN M.KESSAI_KOMI ELSE S.KESSAI_KOMI END) "
                       "FROM T_KES_MIDASHI M LEFT JOIN T_KES_SYU S ON S.KES_GROUP_ID = M.KES_GROUP_ID "
                       "WHERE M.KESSAI_DATE >= :S_DATE AND M.KESSAI_DATE < :E_NEXT "
                       "GROUP BY M.GYOSYA_ID, S.KES_KUBUN_ID"_s);
    q.setParam(u"S_DATE"_s, start);
    q.setParam(u"E_NEXT"_s, after);
    q.open();
    while (q.next()) {
        const auto k = kindPos.constFind(q.value(1).toString());
        const Money m = moneyAt_payables(q, 2);
        if (m.isNull())
            continue;
        std::vector<Money>& v = s.paid[q.value(0).toString()];
        v.resize(size_t(kinds.size()) + 1);
        const size_t at = k == kindPos.cend() ? size_t(kinds.size()) : size_t(*k);
        v[at] = v[at].orZero() + m;
    }
    q.close();
    return s;
}

// The list's fields; the amount fields' names in their order come back.
QStringList defineUnpaidList(ClientDataSet& ds, qsizetype kinds)
{
    ds.clearFieldDefs();
    for (const char* n : {"GYOSYA_ID", "GYOSYA_CD", "SYOZOKU_ID"})
        ds.addField(FieldDef::inMemory(QString::fromLatin1(n), FieldType::Text, 10));
    ds.addField(FieldDef::inMemory(u"GYOSYA_NAME_S"_s, FieldType::Text, 40));
    ds.addField(FieldDef::inMemory(u"GYOSYA_NAME_KANA"_s, FieldType::Text, 200));
    QStringList money{u"KAISHI_ZANDAKA"_s, u"KURIKOSHI_S"_s, u"KURIKOSHI_N"_s, u"KURIKOSHI"_s, u"SEIKYU"_s};
    for (qsizetype k = 0; k < kinds; ++k)
        money << u"KESSAI%1"_s.arg(k + 1);
    money << u"KESSAI"_s << u"ZANDAKA"_s;
    for (const QString& f : money)
        ds.addField(FieldDef::inMemory(f, FieldType::Money)).setDisplayFormat(u",0"_s);
    ds.addField(FieldDef::inMemory(u"SORT_ID"_s, FieldType::Int32));
    ds.addField(FieldDef::inMemory(u"SORT_COLUMN"_s, FieldType::Int32));
    ds.createDataSet();
    return money;
}

// A vendor's amounts in the order of defineUnpaidList: opening balance, carried purchases and
// payments, carried balance, purchases, payments per kind, payments, balance.
std::vector<Money> unpaidAmounts(const UnpaidVendor& v, const UnpaidSums& s, int kinds)
{
    const QString id = v.id.toString();
    std::vector<Money> m(size_t(kinds) + 7);
    m[0] = v.kaishi;
    m[1] = s.zanS.value(id);
    m[2] = s.zanN.value(id);
    m[3] = v.kaishi.orZero() + m[1].orZero() - m[2].orZero();
    m[4] = s.seikyu.value(id);
    Money kessai = Money::zero();
    if (const auto p = s.paid.constFind(id); p != s.paid.cend()) {
        for (int k = 0; k < kinds; ++k) {
            m[size_t(5 + k)] = (*p)[size_t(k)];
            kessai = kessai + (*p)[size_t(k)].orZero();
        }
        kessai = kessai + (*p)[size_t(kinds)].orZero();
    }
    m[size_t(5 + kinds)] = kessai;
    m[size_t(6 + kinds)] = m[3] + m[4].orZero() - kessai;
    return m;
}

// CB_ZAN drops a vendor with nothing carried, bought, paid or owed.
bool nothingToShow(const std::vector<Money>& m, int kinds)
{
    return m[3].orZero() == Money::zero() && m[4].orZero() == Money::zero() && m[size_t(5 + kinds)] == Money::zero() &&
           m[size_t(6 + kinds)] == Money::zero();
}

}  // namespace

void TDM_db_shiire::MIHARAI_ICHIRAN_EXECSQL(const payables::UnpaidConditions& c,
                                            const QList<std::pair<QString, QString>>& kinds)
{
    ClientDataSet& ds = *CDS_MIHARAI_ICHIRAN;
    DisplaySuspender quiet(ds);
    ds.close();
    ds.setIndexFieldNames(QString());
    MIHARAI_UNCLASSED = 0;
    try {
        const std::vector<UnpaidVendor> vendors = unpaidVendors(*conn_, c.kubun);
        const UnpaidSums sums = unpaidSums(*conn_, c, kinds);
        const QStringList money = defineUnpaidList(ds, kinds.size());
        std::vector<Field*> mf;
        for (const QString& f : money)
            mf.push_back(&ds.fieldByName(f));
        std::vector<Money> totals(mf.size(), Money::zero());
        const int nk = int(kinds.size());
        Field& fId = ds.fieldByName(u"GYOSYA_ID"_s);
        Field& fCd = ds.fieldByName(u"GYOSYA_CD"_s);
        Field& fName = ds.fieldByName(u"GYOSYA_NAME_S"_s);
        Field& fSort = ds.fieldByName(u"SORT_ID"_s);
        for (const UnpaidVendor& v : vendors) {
            const std::vector<Money> m = unpaidAmounts(v, sums, nk);
            const bool hidden = c.hideEmpty && nothingToShow(m, nk);
            if (v.unclassed) {
                MIHARAI_UNCLASSED += hidden ? 0 : 1;
                continue;
            }
            for (size_t i = 0; i < m.size(); ++i)
                totals[i] = totals[i] + m[i].orZero();
            // The total counts the vendors CB_ZAN drops.
            if (hidden)
                continue;
            ds.append();
            fSort.setValue(0);
            fId.setValue(v.id);
            fCd.setValue(v.cd);
            fName.setValue(v.name);
            ds.fieldByName(u"GYOSYA_NAME_KANA"_s).setValue(v.kana);
            ds.fieldByName(u"SYOZOKU_ID"_s).setValue(v.syozoku);
            for (size_t i = 0; i < m.size(); ++i)
                mf[i]->setValue(moneyValue_payables(m[i]));
            ds.post();
        }
        ds.append();
        fSort.setValue(1);
        fId.setValue(trend::totalCode());
        fCd.setValue(trend::totalCode());
        fName.setValue(u"合　　　　 計"_s);
        for (size_t i = 0; i < mf.size(); ++i)
            mf[i]->setValue(QVariant::fromValue(totals[i]));
        ds.post();
        // Vendor code order, the total row last by SORT_ID.
        ds.setIndexFieldNames(u"SORT_ID;GYOSYA_CD"_s);
        ds.first();
    } catch (...) {
        ds.close();
        throw;
    }
}
