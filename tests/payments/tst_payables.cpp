// The payment schedule and the unpaid list computed on a real database without a window: due dates in
// the period, purchase month and closing date, ① ② ③ and the amount to pay, note rows, the class
// condition, empty vendors left out under CB_ZAN, the total rows, and a failed run leaving no rows.
#include "../purchases/PurchaseModules.h"

#include <data/Payables.h>
#include <data/PurchaseLedger.h>
#include <data/SlipRules.h>
#include <sql/Query.h>

#include <QTest>
#include <map>
#include <set>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// Null reads as 0.0 here, so a comparison with 0.0 holds for an empty field as well as for a
// stored zero. Tests that care about the difference check isNull() on the field themselves.
double money(const Field& f)
{
    return f.isNull() ? 0.0 : f.asMoney().toDouble();
}

// The schedule's former sums, kept as the reference: per vendor, everything before the first
// breakpoint grouped by vendor, then the days up to the last breakpoint and the months by conditional
// sums grouped by vendor.
struct GroupedSums {
    // Keyed by breakpoint; each value is the running total through the end of that day, not the
    // amount since the breakpoint before it. A vendor without amounts has no entry, so readers
    // need value(id).orZero().
    std::map<QDate, QHash<QString, Money>> upTo;
    // Keyed by year and month as booked in DENPYO_Y and DENPYO_M, whatever day the line itself is
    // dated.
    QMap<std::pair<int, int>, QHash<QString, Money>> months;
};

// Works in two reads: the first sums what lies up to the earliest breakpoint, the second adds the
// stretch from there to each later breakpoint and sums the booked months beside it. breakpoints
// must hold at least one date, because its first and last elements are read unconditionally. rows
// is pasted directly between AND and GROUP BY, so it has to bring its own blanks at both ends, as
// the default does.
GroupedSums groupedSums(sql::Connection& conn, const QString& table, const QString& dateColumn, const QString& amountColumn,
                        const std::set<QDate>& breakpoints, const std::set<std::pair<int, int>>& months,
                        const QString& rows = u" 1 = 1 "_s)
{
    GroupedSums out;
    // A null sum stays a null Money instead of becoming zero, which lets the callers below skip
    // vendors that have nothing in a column.
    auto moneyAt = [](const sql::Query& q, int i) {
        const QVariant v = q.value(i);
        return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money();
    };
    // Midnight after the breakpoint serves as an exclusive upper bound. For a breakpoint of 03/20
    // the limit is 03/21 00:00, so a line stamped 03/20 23:59 still counts; comparing with the
    // bare date would lose it.
    const QDateTime first = breakpoints.begin()->addDays(1).startOfDay();
    const QDateTime last = breakpoints.rbegin()->addDays(1).startOfDay();
    QHash<QString, Money> history;
    {
        // Everything dated before the first limit, however old, goes into one sum per vendor. The
        // condition text follows AND without a blank of its own, which is why it must start and
        // end with one.
        sql::Query q(conn, u"SELECT GYOSYA_ID, SUM(%1) FROM %2 WHERE %3 < :D_TO AND%4GROUP BY GYOSYA_ID"_s.arg(
                               amountColumn, table, dateColumn, rows));
        q.setParam(u"D_TO"_s, first);
        q.open();
        while (q.next())
            if (const Money m = moneyAt(q, 1); !m.isNull())
                history[q.value(0).toString()] = m;
        q.close();
    }
    // Every breakpoint starts from the same history, so a vendor with no later amounts already has
    // the right total at each of them.
    for (const QDate& b : breakpoints)
        out.upTo[b] = history;
    // The first breakpoint is fully covered by the history, so only the ones after it need a
    // column in the second read.
    const std::vector<QDate> later(std::next(breakpoints.begin()), breakpoints.end());
    QStringList columns, monthRows;
    // Each column reaches from the common start to its own breakpoint, so the columns overlap on
    // purpose. With breakpoints 03/10, 03/20 and 03/31, :B0 covers 03/11 to 03/20 and :B1 covers
    // 03/11 to 03/31; adding either to the history gives a running total directly.
    for (size_t i = 0; i < later.size(); ++i)
        columns << u"SUM(IIF(%1 >= :D_FROM AND %1 < :B%2, %3, NULL))"_s.arg(dateColumn).arg(i).arg(amountColumn);
    // Month columns come after all breakpoint columns. The result is read back by position, so
    // this order has to match the reading loop further down.
    for (size_t i = 0; i < months.size(); ++i) {
        columns << u"SUM(IIF(DENPYO_Y = :Y%1 AND DENPYO_M = :M%1, %2, NULL))"_s.arg(i).arg(amountColumn);
        monthRows << u"(DENPYO_Y = :Y%1 AND DENPYO_M = :M%1)"_s.arg(i);
    }
    // A single breakpoint without months leaves nothing to select beyond the history, and the
    // statement below would end up with an empty column after GYOSYA_ID.
    if (columns.isEmpty())
        return out;
    // This range is empty when there is just one breakpoint, since both limits are then equal; the
    // month conditions alone pick the rows in that case.
    QString where = u"(%1 >= :D_FROM AND %1 < :D_TO)"_s.arg(dateColumn);
    // A line may be booked in a month while dated outside the stretch, so the month conditions are
    // joined by OR to let it through. The IIF in each date column still keeps such a line out of
    // the running totals.
    if (!monthRows.isEmpty())
        where = u"("_s + where + u" OR "_s + monthRows.join(u" OR "_s) + u")"_s;
    sql::Query q(conn, u"SELECT GYOSYA_ID, "_s + columns.join(u", "_s) + u" FROM "_s + table + u" WHERE "_s + where +
                           u" AND"_s + rows + u"GROUP BY GYOSYA_ID"_s);
    q.setParam(u"D_FROM"_s, first);
    q.setParam(u"D_TO"_s, last);
    for (size_t i = 0; i < later.size(); ++i)
        q.setParam(u"B%1"_s.arg(i), later[i].addDays(1).startOfDay());
    // The numbering must follow the order in which the month columns were built. Both loops walk
    // the same ordered set, so Y0 and M0 belong to the earliest month.
    int i = 0;
    for (const auto& [y, m] : months) {
        q.setParam(u"Y%1"_s.arg(i), y);
        q.setParam(u"M%1"_s.arg(i), m);
        ++i;
    }
    q.open();
    while (q.next()) {
        const QString id = q.value(0).toString();
        // Column 0 holds the vendor, so amounts start at 1. The counter moves on inside each if
        // initializer, that is, even when the value is null; otherwise one empty sum would shift
        // all later columns.
        int c = 1;
        // The stretch is added to the history already stored for that breakpoint. A vendor whose
        // first amount comes after the first breakpoint has no history, and orZero() turns that
        // missing entry into a zero to add to.
        for (const QDate& b : later)
            if (const Money m = moneyAt(q, c++); !m.isNull())
                out.upTo[b][id] = out.upTo[b][id].orZero() + m;
        for (const auto& ym : months)
            if (const Money m = moneyAt(q, c++); !m.isNull())
                out.months[ym][id] = m;
    }
    q.close();
    return out;
}

}  // namespace

// Tests of the schedule and the unpaid list that share one pattern: the helpers write vendors,
// purchases and payments to the database, a run fills the module's dataset, and the test reads the
// fields of the row it has moved to. The row finders leave the dataset's cursor on the match, so
// the checks after them depend on that position until the next search or run. Setting up and
// tearing down around each test function, and around each data row, keeps the modules from
// carrying over.
class tst_Payables : public QObject {
    Q_OBJECT

    PurchaseModules m;

    ClientDataSet& schedule() { return *m.shiire->CDS_KESSAI_YOTEI; }
    ClientDataSet& unpaid() { return *m.shiire->CDS_MIHARAI_ICHIRAN; }

    // Creates the vendor in two steps, the master data first and then the class and opening
    // balance, and returns its id for the other helpers. The name is built from the code, so code
    // A1 becomes A1商店. Leaving kaishi out passes a null opening balance, which is not the same
    // input as 0.
    QString vendor(const QString& code, const QString& shimebi, const QString& tsuki, const QString& kessaibi,
                   const QString& kubun = u"買掛金"_s, const QVariant& kaishi = {})
    {
        fixture::VendorRow v{code, code + u"商店"_s};
        v.shimebi = shimebi;
        v.kessaiTsuki = tsuki;
        v.kessaibi = kessaibi;
        const QString id = fixture::addVendor(m.dm->SQLC_DB, v);
        fixture::setVendorPayables(m.dm->SQLC_DB, id, kubun, kaishi);
        return id;
    }
    // A purchase line of the vendor dated day for purchase month year/month (default: day's month).
    void purchase(const QString& vendorId, const QDate& day, double komi, int year = 0, int month = 0)
    {
        // TAX is 0 and both amount columns get the same figure, so expected values can be added up
        // straight from the arguments. Year and month fall back to the day's own independently of
        // each other when left at 0.
        fixture::addLine(m.dm->SQLC_DB,
                         {{u"DENPYO_GROUP_ID"_s, u"0000000100"_s}, {u"GYOSYA_ID"_s, vendorId}, {u"DENPYO_DATE"_s, day},
                          {u"DENPYO_Y"_s, year ? year : day.year()}, {u"DENPYO_M"_s, month ? month : day.month()},
                          {u"NOHIN_DATE"_s, day}, {u"SAIMOKU_ID"_s, m.world.item410}, {u"KINGAKU"_s, komi},
                          {u"TAX"_s, 0}, {u"KINGAKU_KOMI"_s, komi}, {u"NIPPO_FLG"_s, u"0"_s}});
    }
    // Writes a payment with a single line of the given kind. kijitsu is the due date that notes
    // (kind 0000000004) carry; the default is an invalid date for payments without one.
    void pay(const QString& vendorId, const QDate& day, double komi, const QString& kind = u"0000000001"_s,
             const QDate& kijitsu = {})
    {
        fixture::addPayment(m.dm->SQLC_DB, vendorId, day, {{kind, komi, kijitsu}});
    }
    // The class condition is switched off explicitly and empty vendors are kept unless asked
    // otherwise, so a test sees every vendor that is due and has to opt in to any filter.
    static payables::ScheduleConditions period(const QDate& from, const QDate& to, bool hideEmpty = false)
    {
        payables::ScheduleConditions c;
        c.from = from;
        c.to = to;
        c.kubun.on = false;
        c.hideEmpty = hideEmpty;
        return c;
    }
    bool runSchedule(const payables::ScheduleConditions& c) { return m.shiire->KESSAI_YOTEI_EXECSQL(c); }
    // The schedule's row of the vendor (and date); false when there is none.
    bool scheduleRow(const QString& vendorId, const QDate& due = {})
    {
        // On success the cursor stays on the row found, which is what the callers read from next.
        // Without a date the vendor's first row in dataset order wins, so a vendor that also has
        // note rows should be looked up with its due date.
        ClientDataSet& ds = schedule();
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(u"GYOSYA_ID"_s).asString() == vendorId &&
                (!due.isValid() || ds.fieldByName(u"KESSAI_DATE"_s).asDate() == due))
                return true;
        return false;
    }
    QStringList scheduleVendors()
    {
        QStringList out;
        ClientDataSet& ds = schedule();
        // Rows with SORT_ID other than 0 are skipped, which leaves the total row out of the list.
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(u"SORT_ID"_s).asInt() == 0)
                out << ds.fieldByName(u"GYOSYA_CD"_s).asString();
        return out;
    }
    // Unlike period(), this helper hides empty vendors by default, so a vendor without any amounts
    // is missing from the result unless false is passed. The list of payment kinds is read anew
    // for each run, and its order numbers the KESSAI columns.
    void runUnpaid(const QDate& from, const QDate& to, const Condition& kubun = {},
                   bool hideEmpty = true)
    {
        payables::UnpaidConditions c;
        c.from = from;
        c.to = to;
        c.kubun = kubun;
        c.hideEmpty = hideEmpty;
        m.shiire->MIHARAI_ICHIRAN_EXECSQL(c, m.shiire->KESSAI_KUBUN_LIST());
    }
    bool unpaidRow(const QString& vendorId)
    {
        // A successful locate also moves the cursor to the vendor's row, and the field checks that
        // follow rely on it.
        return unpaid().locate(u"GYOSYA_ID"_s, {vendorId});
    }
    void exec(const QString& text)
    {
        // The change is committed before returning, so a later run sees it whatever transaction it
        // reads in.
        auto tx = m.dm->SQLC_DB.startTransaction(0);
        sql::Query q(m.dm->SQLC_DB, text);
        q.exec(tx.get());
        tx->commit();
    }

private slots:
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    // ---- dates without a database ---------------------------------------------------------------

    void dueDate_data()
    {
        QTest::addColumn<QString>("kessaibi");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("due");
        // An invalid date stands for "not due in this period" in the expected column.
        const QDate none;
        // Both ends of the period belong to it: 03/25 is one day too early, while 04/25, the last
        // day, is taken.
        QTest::newRow("25 over two months") << u"25"_s << QDate(2015, 3, 26) << QDate(2015, 4, 25) << QDate(2015, 4, 25);
        QTest::newRow("28 falls in the first month") << u"28"_s << QDate(2015, 3, 26) << QDate(2015, 4, 25) << QDate(2015, 3, 28);
        QTest::newRow("末日 short of the month end") << u"末日"_s << QDate(2015, 4, 1) << QDate(2015, 4, 20) << none;
        QTest::newRow("末日 whole month") << u"末日"_s << QDate(2015, 4, 1) << QDate(2015, 4, 30) << QDate(2015, 4, 30);
        QTest::newRow("末日 over two months") << u"末日"_s << QDate(2015, 3, 26) << QDate(2015, 4, 25) << QDate(2015, 3, 31);
        // A day the month does not have moves back to its last day, so 31 gives 04/30 and, in the
        // next row, 30 gives 02/28.
        QTest::newRow("31 in a month of 30 days") << u"31"_s << QDate(2015, 4, 1) << QDate(2015, 4, 30) << QDate(2015, 4, 30);
        QTest::newRow("30 in February") << u"30"_s << QDate(2015, 2, 1) << QDate(2015, 2, 28) << QDate(2015, 2, 28);
        QTest::newRow("29 outside a short period") << u"29"_s << QDate(2015, 4, 1) << QDate(2015, 4, 20) << none;
        // Both 01/01 and 02/01 lie in the period. The month in which the period ends takes
        // precedence, so a vendor comes out with one due date, not two.
        QTest::newRow("1 twice: the base month") << u"1"_s << QDate(2015, 1, 1) << QDate(2015, 2, 1) << QDate(2015, 2, 1);
        QTest::newRow("no payment day") << QString() << QDate(2015, 4, 1) << QDate(2015, 4, 30) << none;
        // The payment day is matched as written: "05" is not read as 5 and yields no due date,
        // just like an empty one.
        QTest::newRow("leading zero") << u"05"_s << QDate(2015, 4, 1) << QDate(2015, 4, 30) << none;
    }
    void dueDate()
    {
        QFETCH(QString, kessaibi);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QDate, due);
        QCOMPARE(payables::dueDate(kessaibi, from, to), due);
    }

    void defaultPeriod_data()
    {
        QTest::addColumn<QString>("payday");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("25") << u"25"_s << QDate(2015, 3, 26) << QDate(2015, 4, 25);
        QTest::newRow("末日") << u"末日"_s << QDate(2015, 4, 1) << QDate(2015, 4, 30);
        // With no payday set, the period is the whole calendar month, the same as for 末日.
        QTest::newRow("empty") << QString() << QDate(2015, 4, 1) << QDate(2015, 4, 30);
        // The payday is clamped in both months: last month's 31st is 03/31, so the period starts
        // on 04/01, and this month's falls on 04/30.
        QTest::newRow("31 in April") << u"31"_s << QDate(2015, 4, 1) << QDate(2015, 4, 30);
    }
    void defaultPeriod()
    {
        QFETCH(QString, payday);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The reference day 04/10 picks April as the closing month. The period then runs from the
        // day after the previous payday to this one, so payday 25 gives 03/26 to 04/25.
        const auto p = payables::defaultSchedulePeriod(payday, QDate(2015, 4, 10));
        QCOMPARE(p.first, from);
        QCOMPARE(p.second, to);
        QCOMPARE(payables::periodText(from, to), u"【%1～%2】"_s.arg(from.toString(u"yyyy/MM/dd"_s), to.toString(u"yyyy/MM/dd"_s)));
    }

    // ---- payment schedule -----------------------------------------------------------------------

    // 翌月, closing 20, payday 10 over April: purchase month 2015/3 closing 03/20, payments from 03/21
    // to the period's end (04/30, whatever the due date), due 04/10.
    void scheduleFigures()
    {
        const QString v = vendor(u"P1"_s, u"20"_s, u"翌月"_s, u"10"_s, u"買掛金"_s, 1000);
        purchase(v, QDate(2015, 3, 5), 30000);
        // Dated on the closing day itself, so it has to count both in the month's purchases and in
        // the balance up to the closing date.
        purchase(v, QDate(2015, 3, 20), 4000);
        purchase(v, QDate(2015, 3, 25), 10000, 2015, 4);  // after the closing: April's purchases
        pay(v, QDate(2015, 3, 15), 5000);
        // The payments on 03/20 and 03/21 sit on either side of the closing date: the first lowers
        // the balance carried, the second counts as paid in the period.
        pay(v, QDate(2015, 3, 20), 700);
        pay(v, QDate(2015, 3, 21), 2000);
        pay(v, QDate(2015, 4, 30), 1000);
        // One day past the period's end, so this amount must show up in none of the figures.
        pay(v, QDate(2015, 5, 1), 999);
        QVERIFY(runSchedule(period(QDate(2015, 4, 1), QDate(2015, 4, 30))));
        ClientDataSet& ds = schedule();
        QVERIFY(scheduleRow(v));
        QCOMPARE(ds.fieldByName(u"KESSAI_DATE"_s).asDate(), QDate(2015, 4, 10));
        QCOMPARE(ds.fieldByName(u"KESSAI_DATE"_s).displayText(), u"2015/04/10"_s);
        QCOMPARE(ds.fieldByName(u"DENPYO_Y"_s).asInt(), 2015);
        QCOMPARE(ds.fieldByName(u"DENPYO_M"_s).asInt(), 3);
        QCOMPARE(ds.fieldByName(u"OUT_KESSAIBI"_s).asString(), u"翌月10"_s);
        // 30,000 + 4,000. The 10,000 is dated in March but booked in April, and is also past the
        // closing date, so it is missing here and in the next figure.
        QCOMPARE(money(ds.fieldByName(u"SEIKYU"_s)), 34000.0);
        QCOMPARE(money(ds.fieldByName(u"KURIKOSHI_S"_s)), 34000.0);  // up to 03/20
        // 5,000 + 700, the payments up to and including the closing date.
        QCOMPARE(money(ds.fieldByName(u"KURIKOSHI_N"_s)), 5700.0);
        QCOMPARE(money(ds.fieldByName(u"KURIKOSHI"_s)), 29300.0);   // 1000 + 34000 − 5700
        QCOMPARE(money(ds.fieldByName(u"KESSAI"_s)), 3000.0);       // 03/21 … 04/30
        // 29,300 less the 3,000 paid since the closing date. No note is due, so the amount to pay
        // below is the same figure.
        QCOMPARE(money(ds.fieldByName(u"SYOKEI"_s)), 26300.0);
        QCOMPARE(money(ds.fieldByName(u"GOKEI"_s)), 26300.0);
        // The purchase month opens the day after the previous closing date: for March with closing
        // day 20 that is 02/21.
        QCOMPARE(TDM_db_shiire::CALC_START_DATE(2015, 3, ds.fieldByName(u"SHIMEBI"_s).asString()), QDate(2015, 2, 21));
    }

    // Which vendors a period lists and on which day: "末日", 28 and "31" by the due date in the period.
    void scheduleDueDates_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("listed");  // code:yyyy-MM-dd
        // Paydays 28, 31 and 末日 all fall after 04/20, so just the vendor paid on the 10th is due.
        QTest::newRow("04/01-04/20") << QDate(2015, 4, 1) << QDate(2015, 4, 20) << QStringList{u"D10:2015-04-10"_s};
        QTest::newRow("04/01-04/30") << QDate(2015, 4, 1) << QDate(2015, 4, 30)
                                     << QStringList{u"D10:2015-04-10"_s, u"D28:2015-04-28"_s, u"D31:2015-04-30"_s,
                                                    u"DME:2015-04-30"_s};
        // 03/10 lies before the period, so D10 is taken from April; the other three already fall
        // due in the last days of March.
        QTest::newRow("03/26-04/25") << QDate(2015, 3, 26) << QDate(2015, 4, 25)
                                     << QStringList{u"D10:2015-04-10"_s, u"D28:2015-03-28"_s, u"D31:2015-03-31"_s,
                                                    u"DME:2015-03-31"_s};
    }
    void scheduleDueDates()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, listed);
        for (const QString& day : {u"10"_s, u"28"_s, u"31"_s})
            vendor(u"D"_s + day, u"末日"_s, u"翌月"_s, day);
        vendor(u"DME"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        // A vendor without a payment day has no due date in any period, so it is in none of the
        // expected lists.
        vendor(u"DNO"_s, u"末日"_s, u"翌月"_s, QString());
        QVERIFY(runSchedule(period(from, to)));
        QStringList got;
        ClientDataSet& ds = schedule();
        // The prefix limits the comparison to the vendors made here, and SORT_ID drops the total
        // row.
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(u"SORT_ID"_s).asInt() == 0 && ds.fieldByName(u"GYOSYA_CD"_s).asString().startsWith(u'D'))
                got << ds.fieldByName(u"GYOSYA_CD"_s).asString() + u':' + ds.fieldByName(u"KESSAI_DATE"_s).asDate().toString(Qt::ISODate);
        // The schedule runs by due date, while the expected lists are in code order. For 03/26 to
        // 04/25 D28 would come before D10.
        got.sort();
        QCOMPARE(got, listed);
        // The purchase month counts back from the month taken: 翌月 of a 03/28 due date is February.
        if (from.month() == 3 && QTest::currentDataTag() == QLatin1String("03/26-04/25")) {
            QVERIFY(ds.locate(u"GYOSYA_CD"_s, {u"D28"_s}));
            QCOMPARE(ds.fieldByName(u"DENPYO_M"_s).asInt(), 2);
        }
    }

    // ① 50,000 with ② 70,000: ① − ② stays 0, the amount to pay is the note due that day; a note on a
    // day without a vendor row, and one of a vendor outside the class, get rows of their own.
    void scheduleBalanceAndNotes()
    {
        // The notes issued on 03/10 are paid before the closing date (03/31): ① = 169,000 − 119,000.
        const QString a = vendor(u"A1"_s, u"末日"_s, u"翌月"_s, u"25"_s, u"買掛金"_s, 169000);
        const QString other = vendor(u"O1"_s, u"末日"_s, u"翌月"_s, u"25"_s, u"管理しない"_s);
        // Paid after the closing date of 03/31, so this is ②, and it exceeds the 50,000 still
        // owed.
        pay(a, QDate(2015, 4, 5), 70000);
        pay(a, QDate(2015, 3, 10), 12000, u"0000000004"_s, QDate(2015, 4, 25));  // 手形 due on A1's day
        pay(a, QDate(2015, 3, 10), 8000, u"0000000004"_s, QDate(2015, 4, 15));   // due on a day of its own
        pay(other, QDate(2015, 3, 10), 3000, u"0000000004"_s, QDate(2015, 4, 20));
        // Falls due one day after the period, so it gets no row, but having been issued on 03/10
        // it still lowers ①: 12,000 + 8,000 + 99,000 make the 119,000.
        pay(a, QDate(2015, 3, 10), 99000, u"0000000004"_s, QDate(2015, 4, 26));  // after the period
        payables::ScheduleConditions c = period(QDate(2015, 4, 1), QDate(2015, 4, 25));
        c.kubun = {.on = true, .text = u"買掛金"_s};
        QVERIFY(runSchedule(c));
        ClientDataSet& ds = schedule();
        QVERIFY(scheduleRow(a, QDate(2015, 4, 25)));
        QCOMPARE(money(ds.fieldByName(u"KURIKOSHI"_s)), 50000.0);
        QCOMPARE(money(ds.fieldByName(u"KESSAI"_s)), 70000.0);
        // 50,000 − 70,000 would be −20,000; the subtotal stops at 0, so an overpayment does not
        // eat into the note that is due.
        QCOMPARE(money(ds.fieldByName(u"SYOKEI"_s)), 0.0);
        QCOMPARE(money(ds.fieldByName(u"TEGATA"_s)), 12000.0);
        QCOMPARE(money(ds.fieldByName(u"GOKEI"_s)), 12000.0);

        QVERIFY(scheduleRow(a, QDate(2015, 4, 15)));
        // A row that exists just for a note has no purchase month and no balances. These are
        // checked as null, since money() would accept a zero as well.
        QVERIFY(ds.fieldByName(u"DENPYO_Y"_s).isNull());
        QVERIFY(ds.fieldByName(u"KURIKOSHI"_s).isNull());
        QVERIFY(ds.fieldByName(u"SYOKEI"_s).isNull());
        QCOMPARE(money(ds.fieldByName(u"TEGATA"_s)), 8000.0);
        QCOMPARE(money(ds.fieldByName(u"GOKEI"_s)), 8000.0);
        QCOMPARE(ds.fieldByName(u"GYOSYA_NAME_S"_s).asString(), u"A1商店"_s);

        QVERIFY(scheduleRow(other, QDate(2015, 4, 20)));
        QCOMPARE(money(ds.fieldByName(u"GOKEI"_s)), 3000.0);
        QCOMPARE(ds.fieldByName(u"KUBUN"_s).asString(), u"管理しない"_s);
        QVERIFY(!scheduleRow(other, QDate(2015, 4, 25)));  // the class keeps its vendor row out

        // Rows by due date, the total row last with the exact sums.
        QStringList order;
        // The total row has no due date, so its entry is an empty string, which the next check
        // expects at the very end.
        for (ds.first(); !ds.eof(); ds.next())
            order << ds.fieldByName(u"KESSAI_DATE"_s).asDate().toString(u"MMdd"_s);
        QCOMPARE(order.last(), QString());
        ds.last();
        QCOMPARE(ds.fieldByName(u"GYOSYA_ID"_s).asString(), u"9999999999"_s);
        QCOMPARE(ds.fieldByName(u"GYOSYA_CD"_s).asString(), trend::totalCode());
        QCOMPARE(ds.fieldByName(u"GYOSYA_NAME_S"_s).asString(), u"税　込　合　計"_s);
        // 12,000 + 8,000 + 3,000: note rows count in the total, including that of the vendor
        // outside the class. The carried balance below comes from A1's vendor row alone.
        QCOMPARE(money(ds.fieldByName(u"TEGATA"_s)), 23000.0);
        QCOMPARE(money(ds.fieldByName(u"GOKEI"_s)), 23000.0);
        QCOMPARE(money(ds.fieldByName(u"KURIKOSHI"_s)), 50000.0);
        QStringList dates = order.mid(0, order.size() - 1);
        // Month and day in fixed width sort as text in date order, which is enough because all due
        // dates lie in one year.
        QStringList sorted = dates;
        sorted.sort();
        QCOMPARE(dates, sorted);
    }

    // CB_ZAN drops the vendors whose six amounts are all 0; the total row stays, with zeros when no
    // vendor is left. A negative balance is kept as it is.
    void scheduleHideEmpty()
    {
        const QString empty = vendor(u"E1"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        const QString owed = vendor(u"N1"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s, -10000);
        QVERIFY(runSchedule(period(QDate(2015, 4, 1), QDate(2015, 4, 30), false)));
        QVERIFY(scheduleRow(empty));
        QVERIFY(runSchedule(period(QDate(2015, 4, 1), QDate(2015, 4, 30), true)));
        QVERIFY(!scheduleRow(empty));
        QVERIFY(scheduleRow(owed));
        // Reads the row scheduleRow() has just moved to. The carried balance keeps its sign, while
        // the subtotal derived from it is held at 0.
        QCOMPARE(money(schedule().fieldByName(u"KURIKOSHI"_s)), -10000.0);
        QCOMPARE(money(schedule().fieldByName(u"SYOKEI"_s)), 0.0);
        // With the opening balances gone N1 has no amounts left either, so the run below has no
        // vendor to list and shows what remains: the total row with SORT_ID 1.
        exec(u"UPDATE T_GYOSYA SET KAISHI_ZANDAKA = NULL"_s);
        QVERIFY(runSchedule(period(QDate(2015, 4, 1), QDate(2015, 4, 30), true)));
        QCOMPARE(schedule().recordCount(), 1);
        QCOMPARE(schedule().fieldByName(u"SORT_ID"_s).asInt(), 1);
        QCOMPARE(money(schedule().fieldByName(u"GOKEI"_s)), 0.0);
    }

    // The class condition: "である" lists the class only, "でない" every other class and none.
    void scheduleClass()
    {
        vendor(u"K1"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s);
        vendor(u"K2"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"管理しない"_s);
        // K3 has an empty class. It must pass the "でない" condition, which matters when changing the
        // filter: a plain SQL inequality drops a null class.
        vendor(u"K3"_s, u"末日"_s, u"翌月"_s, u"末日"_s, QString());
        payables::ScheduleConditions c = period(QDate(2015, 4, 1), QDate(2015, 4, 30));
        c.kubun = {.on = true, .text = u"管理しない"_s};
        QVERIFY(runSchedule(c));
        QStringList got = scheduleVendors().filter(u"K"_s);
        QCOMPARE(got, QStringList{u"K2"_s});
        c.kubun = {.on = true, .relation = Relation::IsNot, .text = u"管理しない"_s};
        QVERIFY(runSchedule(c));
        got = scheduleVendors().filter(u"K"_s);
        got.sort();
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(got, (QStringList{u"K1"_s, u"K3"_s}));
    }

    // Each row's ① ② and payments against the plain per-vendor sums: the purchases of its month and up
    // to its closing date, the payments up to the closing date and from there to the period's end.
    // Four closing days give four closing dates in each period; lines with a time of day, booked in
    // the next month, dated after the period or outside the vendor lines count as those sums count them.
    void scheduleSameAsPlainSums_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("one month") << QDate(2015, 4, 1) << QDate(2015, 4, 30);
        QTest::newRow("two months") << QDate(2015, 4, 1) << QDate(2015, 5, 31);
        QTest::newRow("across the year") << QDate(2014, 12, 16) << QDate(2015, 1, 15);
    }
    void scheduleSameAsPlainSums()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const QStringList vendors{vendor(u"S1"_s, u"20"_s, u"翌月"_s, u"10"_s, u"買掛金"_s, 1000),
                                  vendor(u"S2"_s, u"末日"_s, u"当月"_s, u"末日"_s),
                                  vendor(u"S3"_s, u"15"_s, u"翌々月"_s, u"25"_s, u"買掛金"_s, -300),
                                  vendor(u"S4"_s, u"25"_s, u"翌月"_s, u"5"_s)};
        int n = 0;
        // A line every four days, handed to the vendors in turn, so each gets one every 16 days.
        // The data starts before the earliest period and goes on after the latest, which makes
        // lines outside the limits part of the test.
        for (QDate d(2014, 9, 3); d <= QDate(2015, 7, 10); d = d.addDays(4)) {
            const QString& v = vendors[n % vendors.size()];
            const bool late = d.day() > 25;  // booked in the next month
            const QDate month = late ? d.addMonths(1) : d;
            fixture::addLine(m.dm->SQLC_DB,
                             {{u"DENPYO_GROUP_ID"_s, u"0000000100"_s}, {u"GYOSYA_ID"_s, v},
                              {u"DENPYO_DATE"_s, n % 3 ? QVariant(d) : QVariant(QDateTime(d, QTime(15, 30)))},
                              {u"DENPYO_Y"_s, month.year()}, {u"DENPYO_M"_s, month.month()}, {u"NOHIN_DATE"_s, d},
                              {u"SAIMOKU_ID"_s, m.world.item410}, {u"KINGAKU"_s, 1000 + n}, {u"TAX"_s, 0},
                              {u"KINGAKU_KOMI"_s, 1000.25 + n * 37}, {u"NIPPO_FLG"_s, n % 11 ? u"0"_s : u"2"_s}});
            // Payments go in on every second round, with n / 2 choosing the vendor, so that all
            // four are paid even though n is odd here.
            if (n % 2)
                pay(vendors[(n / 2) % vendors.size()], d, 500 + n * 3);
            ++n;
        }
        QVERIFY(runSchedule(period(from, to)));
        // Runs one single-value query per figure, with the parameters taken from the map; no row
        // or a null sum counts as 0.
        auto sum = [&](const QString& text, const QVariantMap& params) {
            sql::Query q(m.dm->SQLC_DB, text);
            for (auto it = params.begin(); it != params.end(); ++it)
                q.setParam(it.key(), it.value());
            q.open();
            // The sum passes through Money before it becomes a double, as the dataset's value does
            // in money(), so the two can be compared exactly.
            const double v = q.next() && !q.value(0).isNull() ? Money(q.value(0).toDouble()).toDouble() : 0.0;
            q.close();
            return v;
        };
        const QString lines = slip::vendorLineCondition();
        ClientDataSet& ds = schedule();
        int rows = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            // The total row and rows without a purchase month have no closing date to compute sums
            // for.
            if (ds.fieldByName(u"SORT_ID"_s).asInt() != 0 || ds.fieldByName(u"DENPYO_M"_s).isNull())
                continue;
            const QString v = ds.fieldByName(u"GYOSYA_ID"_s).asString();
            // Other vendors on the schedule are compared too, but just the four made here are
            // counted for the check at the end.
            rows += vendors.contains(v) ? 1 : 0;
            const int y = ds.fieldByName(u"DENPYO_Y"_s).asInt(), mo = ds.fieldByName(u"DENPYO_M"_s).asInt();
            // The first moment after the closing date, used as an exclusive limit so that a line
            // at 15:30 on the closing day still falls before it.
            const QDateTime after =
                slip::CALC_END_DATE(y, mo, ds.fieldByName(u"SHIMEBI"_s).asString()).addDays(1).startOfDay();
            const QDateTime end = to.addDays(1).startOfDay();
            QCOMPARE(money(ds.fieldByName(u"SEIKYU"_s)),
                     sum(u"SELECT SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE GYOSYA_ID = :V AND DENPYO_Y = :Y "
                         "AND DENPYO_M = :M AND"_s + lines,
                         {{u"V"_s, v}, {u"Y"_s, y}, {u"M"_s, mo}}));
            QCOMPARE(money(ds.fieldByName(u"KURIKOSHI_S"_s)),
                     sum(u"SELECT SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE GYOSYA_ID = :V AND DENPYO_DATE < :D AND"_s + lines,
                         {{u"V"_s, v}, {u"D"_s, after}}));
            const double paidBefore = sum(u"SELECT SUM(KESSAI_KOMI) FROM T_KES_MIDASHI WHERE GYOSYA_ID = :V AND KESSAI_DATE < :D"_s,
                                          {{u"V"_s, v}, {u"D"_s, after}});
            QCOMPARE(money(ds.fieldByName(u"KURIKOSHI_N"_s)), paidBefore);
            // The closing date may reach the period's end. S2 pays purchases of the same month on
            // its last day: in April both after and end are 05/01, there is no stretch left, and 0
            // is expected.
            const double paidAfter =
                after < end ? sum(u"SELECT SUM(KESSAI_KOMI) FROM T_KES_MIDASHI WHERE GYOSYA_ID = :V AND KESSAI_DATE >= :D "
                                  "AND KESSAI_DATE < :E"_s,
                                  {{u"V"_s, v}, {u"D"_s, after}, {u"E"_s, end}})
                            : 0.0;
            QCOMPARE(money(ds.fieldByName(u"KESSAI"_s)), paidAfter);
        }
        QCOMPARE(rows, 4);  // one due date per vendor in the period
    }

    // The sums read vendor by vendor, stretch by stretch, equal the former grouped reads row for row:
    // more closing dates than one statement takes (so the stretches carry over), times of day on the
    // closing dates' edges, months booked apart from their dates, stock issues left out, a class
    // condition, vendors not due.
    void scheduleSameAsGroupedReads_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("classOn");
        QTest::newRow("over 40 closing dates, all classes") << QDate(2015, 4, 16) << QDate(2015, 5, 15) << false;
        QTest::newRow("one month, not 買掛金") << QDate(2015, 5, 1) << QDate(2015, 5, 31) << true;
    }
    void scheduleSameAsGroupedReads()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, classOn);
        QStringList ids;
        int n = 0;
        // 24 closing days with two payment months each give 48 vendors. The remainders of n vary
        // payday, class and opening balance separately, so the combinations are mixed.
        for (int day = 1; day <= 24; ++day)
            for (const QString& tsuki : {u"当月"_s, u"翌月"_s}) {
                const QString id = vendor(u"V%1%2"_s.arg(day).arg(tsuki.size()), QString::number(day), tsuki,
                                          n % 5 == 4 ? u"末日"_s : QString::number(10 + n % 15),
                                          n % 3 ? u"買掛金"_s : u"未払金"_s, n % 4 ? QVariant(100 * n) : QVariant());
                ids << id;
                for (int k = 0; k < 6; ++k) {
                    // Six lines per vendor, 23 days apart, with the start moved on by three days
                    // from vendor to vendor.
                    const QDate d = QDate(2015, 1, 1).addDays(n * 3 + k * 23);
                    const bool edge = k == 2;  // late on a closing day of the vendor
                    // Moves the third line onto the vendor's closing day at 23:59. For n = 8,
                    // closing day 5, the date 03/12 becomes 03/05 23:59, which a limit at the
                    // start of that day would miss.
                    const QDate on = edge ? QDate(d.year(), d.month(), std::min(day, d.daysInMonth())) : d;
                    // The fifth line is booked one month after its date, so the month sum and the
                    // sum by date have to differ for it.
                    const QDate month = k == 4 ? on.addMonths(1) : on;
                    fixture::addLine(m.dm->SQLC_DB,
                                     {{u"DENPYO_GROUP_ID"_s, u"0000000100"_s}, {u"GYOSYA_ID"_s, id},
                                      {u"DENPYO_DATE"_s, edge ? QVariant(QDateTime(on, QTime(23, 59))) : QVariant(on)},
                                      {u"DENPYO_Y"_s, month.year()}, {u"DENPYO_M"_s, month.month()}, {u"NOHIN_DATE"_s, on},
                                      {u"SAIMOKU_ID"_s, m.world.item410}, {u"KINGAKU"_s, 1000 + n}, {u"TAX"_s, 0},
                                      {u"KINGAKU_KOMI"_s, 1000.25 + n * 37 + k}, {u"NIPPO_FLG"_s, k == 5 ? u"2"_s : u"0"_s}});
                    // Three payments per vendor, dated 1, 3 and 5 days after their lines, which
                    // puts some of them in another stretch than the purchase.
                    if (k % 2)
                        pay(id, on.addDays(k), 300.5 + n + k);
                }
                ++n;
            }
        payables::ScheduleConditions c = period(from, to);
        // With the condition on, the vendors left are those of class 未払金, every third one.
        c.kubun = {.on = classOn, .relation = Relation::IsNot, .text = u"買掛金"_s};
        QVERIFY(runSchedule(c));

        // A first pass gathers the closing dates and booked months in use, so the reference sums
        // can be read once for all rows. They come from the rows themselves; what is compared
        // afterwards is the sums, not the choice of month.
        std::set<QDate> closings;
        std::set<std::pair<int, int>> months;
        ClientDataSet& ds = schedule();
        for (ds.first(); !ds.eof(); ds.next()) {
            if (ds.fieldByName(u"SORT_ID"_s).asInt() != 0 || ds.fieldByName(u"DENPYO_M"_s).isNull())
                continue;
            const int y = ds.fieldByName(u"DENPYO_Y"_s).asInt(), mo = ds.fieldByName(u"DENPYO_M"_s).asInt();
            months.insert({y, mo});
            closings.insert(slip::CALC_END_DATE(y, mo, ds.fieldByName(u"SHIMEBI"_s).asString()));
        }
        if (!classOn)
            QVERIFY(closings.size() > 40);  // more stretches than one statement takes
        // Payments need the period's end as one more breakpoint: what was paid after the closing
        // date is the total up to the end less the total up to the closing date.
        std::set<QDate> paymentDates = closings;
        paymentDates.insert(to);
        const GroupedSums purchases = groupedSums(m.dm->SQLC_DB, u"T_DENPYO"_s, u"DENPYO_DATE"_s, u"KINGAKU_KOMI"_s, closings,
                                                  months, slip::vendorLineCondition());
        // Payments have no booked month and no line condition, so the month set is empty and the
        // default condition lets all rows in.
        const GroupedSums paid = groupedSums(m.dm->SQLC_DB, u"T_KES_MIDASHI"_s, u"KESSAI_DATE"_s, u"KESSAI_KOMI"_s, paymentDates, {});
        int rows = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            if (ds.fieldByName(u"SORT_ID"_s).asInt() != 0 || ds.fieldByName(u"DENPYO_M"_s).isNull())
                continue;
            ++rows;
            const QString v = ds.fieldByName(u"GYOSYA_ID"_s).asString();
            const int y = ds.fieldByName(u"DENPYO_Y"_s).asInt(), mo = ds.fieldByName(u"DENPYO_M"_s).asInt();
            const QDate closing = slip::CALC_END_DATE(y, mo, ds.fieldByName(u"SHIMEBI"_s).asString());
            // at() finds an entry because every closing date was collected in the first pass. The
            // vendor itself may be missing from the hash, which value() returns as null and
            // orZero() turns into zero.
            const Money zanN = paid.upTo.at(closing).value(v).orZero();
            QCOMPARE(ds.fieldByName(u"SEIKYU"_s).asMoney().orZero(), purchases.months.value({y, mo}).value(v).orZero());
            QCOMPARE(ds.fieldByName(u"KURIKOSHI_S"_s).asMoney().orZero(), purchases.upTo.at(closing).value(v).orZero());
            QCOMPARE(ds.fieldByName(u"KURIKOSHI_N"_s).asMoney().orZero(), zanN);
            // When the closing date is on or after the period's end no days are left to pay in,
            // and the difference must not be taken; zero is expected. Amounts are compared as
            // Money, without going through double.
            QCOMPARE(ds.fieldByName(u"KESSAI"_s).asMoney().orZero(),
                     closing < to ? paid.upTo.at(to).value(v).orZero() - zanN : Money::zero());
        }
        // A lower limit on the rows compared, since a loop over an empty schedule would pass
        // without checking anything.
        QVERIFY(rows >= (classOn ? 5 : 30));
    }

    // A value the money type cannot hold fails the run: the message reaches the caller and no row of
    // the earlier run, nor a partial one, is left.
    void failedRunsLeaveNoRows()
    {
        const QString v = vendor(u"F1"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s, 100);
        // Both lists are first filled by runs that succeed. Without them the later checks for an
        // inactive dataset could hold simply because nothing had been opened yet.
        QVERIFY(runSchedule(period(QDate(2015, 4, 1), QDate(2015, 4, 30))));
        runUnpaid(QDate(2015, 4, 1), QDate(2015, 4, 30));
        QVERIFY(schedule().isActive() && unpaid().isActive());
        // Replaces the opening balance of 100 that the first runs accepted, so this value alone
        // makes the next ones fail.
        fixture::setVendorPayables(m.dm->SQLC_DB, v, u"買掛金"_s, 1e300);
        QVERIFY_THROWS_EXCEPTION(std::exception, runSchedule(period(QDate(2015, 4, 1), QDate(2015, 4, 30))));
        QVERIFY(!schedule().isActive());
        QVERIFY_THROWS_EXCEPTION(std::exception, runUnpaid(QDate(2015, 4, 1), QDate(2015, 4, 30)));
        QVERIFY(!unpaid().isActive());
    }

    // ---- unpaid list ----------------------------------------------------------------------------

    // A purchase on the first day counts in 仕入金額, a payment on the last day in the period's
    // payments, by kind; the carried balance takes what came before.
    void unpaidPeriodEdges()
    {
        const QString v = vendor(u"U1"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s, 500);
        purchase(v, QDate(2015, 2, 28), 1000);
        pay(v, QDate(2015, 2, 28), 300);
        purchase(v, QDate(2015, 3, 1), 7000);
        // The day after the period, so it belongs to neither the purchases nor the carried
        // balance.
        purchase(v, QDate(2015, 4, 1), 99);
        pay(v, QDate(2015, 3, 31), 2000, u"0000000002"_s);
        // The note counts by its payment date 03/31, although it falls due on 06/30, after the
        // period.
        pay(v, QDate(2015, 3, 31), 400, u"0000000004"_s, QDate(2015, 6, 30));
        runUnpaid(QDate(2015, 3, 1), QDate(2015, 3, 31));
        ClientDataSet& ds = unpaid();
        QVERIFY(unpaidRow(v));
        QCOMPARE(money(ds.fieldByName(u"KURIKOSHI_S"_s)), 1000.0);
        QCOMPARE(money(ds.fieldByName(u"KURIKOSHI_N"_s)), 300.0);
        // 500 opening + 1,000 purchased − 300 paid, all before 03/01.
        QCOMPARE(money(ds.fieldByName(u"KURIKOSHI"_s)), 1200.0);
        QCOMPARE(money(ds.fieldByName(u"SEIKYU"_s)), 7000.0);
        const auto kinds = m.shiire->KESSAI_KUBUN_LIST();
        int transfer = -1, note = -1;
        // The payment columns KESSAI1, KESSAI2 and so on follow the order of the kind list counted
        // from 1, so the column is looked up here instead of assuming a fixed number.
        for (int k = 0; k < kinds.size(); ++k) {
            if (kinds[k].first == u"0000000002"_s)
                transfer = k + 1;
            if (kinds[k].first == u"0000000004"_s)
                note = k + 1;
        }
        QCOMPARE(money(ds.fieldByName(u"KESSAI%1"_s.arg(transfer))), 2000.0);
        QCOMPARE(money(ds.fieldByName(u"KESSAI%1"_s.arg(note))), 400.0);
        // A kind without payments stays null and is not filled with 0. The check gives way if the
        // first column happens to belong to one of the two kinds used.
        QVERIFY(ds.fieldByName(u"KESSAI1"_s).isNull() || transfer == 1 || note == 1);
        QCOMPARE(money(ds.fieldByName(u"KESSAI"_s)), 2400.0);
        // 1,200 carried + 7,000 purchased − 2,400 paid.
        QCOMPARE(money(ds.fieldByName(u"ZANDAKA"_s)), 5800.0);
        QCOMPARE(ds.fieldByName(u"ZANDAKA"_s).displayText(), u"5,800"_s);
    }

    // An opening balance alone is carried and owed and stays under CB_ZAN; a carried balance paid in
    // full leaves 0 owed and stays listed; a vendor with nothing goes; the total row sums every
    // vendor, those dropped included, and comes last.
    void unpaidBalances()
    {
        const QString opening = vendor(u"B1"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s, 8000);
        const QString paid = vendor(u"B2"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s);
        const QString nothing = vendor(u"B3"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s);
        const QString cancelled = vendor(u"B4"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s);
        purchase(paid, QDate(2015, 2, 10), 3000);
        pay(paid, QDate(2015, 3, 10), 3000);
        purchase(cancelled, QDate(2015, 2, 10), 500);  // carried, then returned before the period
        purchase(cancelled, QDate(2015, 2, 11), -500);
        pay(m.world.worker, QDate(2015, 3, 12), 777);  // an employee's slip changes no row
        runUnpaid(QDate(2015, 3, 1), QDate(2015, 3, 31));
        ClientDataSet& ds = unpaid();
        QVERIFY(unpaidRow(opening));
        QCOMPARE(money(ds.fieldByName(u"KURIKOSHI"_s)), 8000.0);
        QCOMPARE(money(ds.fieldByName(u"ZANDAKA"_s)), 8000.0);
        QVERIFY(unpaidRow(paid));
        // Purchased in February and paid in March: 3,000 carried less 3,000 paid leaves 0. The
        // vendor stays because it is the amounts behind the balance that count, not the balance
        // alone.
        QCOMPARE(money(ds.fieldByName(u"KURIKOSHI"_s)), 3000.0);
        QCOMPARE(money(ds.fieldByName(u"KESSAI"_s)), 3000.0);
        QCOMPARE(money(ds.fieldByName(u"ZANDAKA"_s)), 0.0);
        QVERIFY(!unpaidRow(nothing));
        // B4 has lines, but +500 and −500 cancel before the period, so every figure is 0 and it is
        // dropped like a vendor without any.
        QVERIFY(!unpaidRow(cancelled));
        QVERIFY(!unpaidRow(m.world.worker));
        ds.last();
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
        // This list puts the total code in GYOSYA_ID, whereas the schedule's total row has
        // 9999999999 there and the code in GYOSYA_CD.
        QCOMPARE(ds.fieldByName(u"GYOSYA_ID"_s).asString(), trend::totalCode());
        QCOMPARE(ds.fieldByName(u"GYOSYA_NAME_S"_s).asString(), u"合　　　　 計"_s);
        QCOMPARE(money(ds.fieldByName(u"KAISHI_ZANDAKA"_s)), 8000.0);
        QCOMPARE(money(ds.fieldByName(u"KURIKOSHI_S"_s)), 3000.0);  // B4's purchases net to 0
        // The 3,000 of B2. The employee's 777 must not be in it, or the total would be 3,777.
        QCOMPARE(money(ds.fieldByName(u"KESSAI"_s)), 3000.0);
        // 8,000 opening + 3,000 purchased − 3,000 paid.
        QCOMPARE(money(ds.fieldByName(u"ZANDAKA"_s)), 8000.0);
        // Vendor codes in order before the total row.
        QStringList codes;
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(u"SORT_ID"_s).asInt() == 0)
                codes << ds.fieldByName(u"GYOSYA_CD"_s).asString();
        QStringList sorted = codes;
        sorted.sort();
        QCOMPARE(codes, sorted);
        // The same period with empty vendors kept brings B3 back, which shows that hiding, not
        // some other condition, had removed it.
        runUnpaid(QDate(2015, 3, 1), QDate(2015, 3, 31), Condition{}, false);
        QVERIFY(unpaidRow(nothing));
    }

    // "である" 管理しない lists that class only; "でない" 買掛金 every other class and vendors without one.
    void unpaidClass()
    {
        // Each vendor opens with a balance of 1, so none is dropped as empty under runUnpaid()'s
        // default; a missing row can then be put down to the class condition.
        const QString kan = vendor(u"C1"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"管理しない"_s, 1);
        const QString kai = vendor(u"C2"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s, 1);
        const QString koji = vendor(u"C3"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"工事未払金"_s, 1);
        const QString none = vendor(u"C4"_s, u"末日"_s, u"翌月"_s, u"末日"_s, QString(), 1);
        purchase(kai, QDate(2015, 3, 5), 100);
        runUnpaid(QDate(2015, 3, 1), QDate(2015, 3, 31), {.on = true, .text = u"管理しない"_s});
        QVERIFY(unpaidRow(kan));
        QVERIFY(!unpaidRow(kai) && !unpaidRow(koji) && !unpaidRow(none));
        runUnpaid(QDate(2015, 3, 1), QDate(2015, 3, 31), {.on = true, .relation = Relation::IsNot, .text = u"買掛金"_s});
        QVERIFY(unpaidRow(kan) && unpaidRow(koji) && unpaidRow(none));
        QVERIFY(!unpaidRow(kai));
        // The total row comes last, and the class condition applies to it as well.
        unpaid().last();
        QCOMPARE(money(unpaid().fieldByName(u"SEIKYU"_s)), 0.0);  // C2's purchase is not of these classes
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
VELNA_TEST_GUILESS_MAIN(tst_Payables)
#include "tst_payables.moc"
