// The purchase ledger, the monthly totals and the trend table on a real database: which lines and
// payments a vendor's ledger lists, its built rows and running balance in both orders, the monthly rows
// by payment kind, and the trend table's vendors, months and total row.
#include "PurchaseModules.h"

#include <data/PurchaseLedger.h>
#include <sql/Query.h>

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Drives the purchase module against a database filled afresh for each test. The helpers insert
// slip lines and payment slips, the test then calls one of the module's calculations, and the
// result is read back from the client dataset that the calculation fills. All slots share the one
// module object, so each test starts from what init() builds and leaves its rows to cleanup(). The
// last slot differs: it calls the ledger's row builder directly with hand-made slips and payments,
// without storing anything.
class tst_PurchaseLedger : public QObject {
    Q_OBJECT

    PurchaseModules m;

    // Runs one statement in a transaction of its own and commits it before returning, so the
    // module's later queries see the row. Parameter names are given without the colon that the SQL
    // text carries.
    void exec(const QString& text, const QVariantMap& params = {})
    {
        auto tx = m.dm->SQLC_DB.startTransaction(0);
        sql::Query q(m.dm->SQLC_DB, text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec(tx.get());
        tx->commit();
    }
    // A slip line of vendor: amount, tax, the slip's date and purchase month.
    QString line(const QString& vendor, const QString& group, const QDate& day, double kingaku, double tax,
                 const QVariant& nippoFlg = u"0"_s, const QVariantMap& more = {})
    {
        // The purchase year and month are taken from the slip's date here; a test that needs them
        // to differ has to pass DENPYO_Y and DENPYO_M in more.
        QVariantMap c{{u"DENPYO_GROUP_ID"_s, group}, {u"GYOSYA_ID"_s, vendor}, {u"DENPYO_DATE"_s, day},
                      {u"DENPYO_Y"_s, day.year()}, {u"DENPYO_M"_s, day.month()}, {u"NOHIN_DATE"_s, day},
                      {u"SAIMOKU_ID"_s, m.world.item410}, {u"KINGAKU"_s, kingaku}, {u"TAX"_s, tax},
                      {u"KINGAKU_KOMI"_s, kingaku + tax}, {u"NIPPO_FLG"_s, nippoFlg}};
        // Runs after the defaults are set, because insert() replaces the value of an existing key:
        // this is how a caller turns KINGAKU into null for a subtotal line.
        for (auto it = more.begin(); it != more.end(); ++it)
            c.insert(it.key(), it.value());
        return fixture::addLine(m.dm->SQLC_DB, c);
    }
    // A payment slip of one line: its date, the month it settles, its kind and amount.
    void payment(const QString& vendor, const QString& group, const QDate& day, int y, int mo, double komi,
                 const QString& kind = u"0000000001"_s, const QString& tegata = {})
    {
        // The header keeps the payment date and the settled month apart, so a payment made in
        // April can settle March. The ledger's two orders and the two monthly modes depend on that
        // difference.
        exec(u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE, DENPYO_Y, DENPYO_M, KESSAI_KOMI) "
             "VALUES (:G, :V, :D, :Y, :M, :K)"_s,
             {{u"G"_s, group}, {u"V"_s, vendor}, {u"D"_s, day}, {u"Y"_s, y}, {u"M"_s, mo}, {u"K"_s, komi}});
        // The line id is the group's first nine characters plus "1", so group 0000000200 gets
        // 0000000201. Groups used within one test must therefore differ before their last digit,
        // hence 200, 210, 220. An empty bill number is stored as null.
        exec(u"INSERT INTO T_KES_SYU (KES_GROUP_ID, KES_SYU_ID, KES_KUBUN_ID, KESSAI_KOMI, TEGATA_NO, BIKOU) "
             "VALUES (:G, :S, :K, :A, :T, 'memo')"_s,
             {{u"G"_s, group}, {u"S"_s, group.left(9) + u"1"_s}, {u"K"_s, kind}, {u"A"_s, komi},
              {u"T"_s, tegata.isEmpty() ? QVariant() : QVariant(tegata)}});
    }

    // A plain copy of one dataset row, which lets a test compare rows by index after the dataset
    // has been refilled. A zandaka of -1.0 stands for a null balance, so no test should expect a
    // real balance of -1.
    struct LedgerRow {
        int sortId0, sortId;
        QString id, bikou, nippo;
        double kingaku, kessai, zandaka;
    };
    // Recalculates the ledger and copies out its rows. The dataset stays filled afterwards with
    // its cursor past the last row, so a test that goes on to read fields from it must call
    // locate() first.
    std::vector<LedgerRow> ledger(const QString& vendor, const QDate& from, const QDate& to, const QString& order)
    {
        // The order has to be set before the calculation, which takes only the vendor and the
        // period as arguments.
        m.shiire->SORT_KUBUN = order;
        m.shiire->SHIIRETYO_CALC(vendor, from, to);
        ClientDataSet& ds = *m.shiire->CDS_SHIIRETYO;
        std::vector<LedgerRow> out;
        for (ds.first(); !ds.eof(); ds.next())
            out.push_back({ds.fieldByName(u"SORT_ID0"_s).asInt(), ds.fieldByName(u"SORT_ID"_s).asInt(),
                           ds.fieldByName(u"DENPYO_ID"_s).asString(), ds.fieldByName(u"DENPYO_BIKOU"_s).asString(),
                           ds.fieldByName(u"NIPPO_FLG"_s).asString(), ds.fieldByName(u"KINGAKU"_s).asDouble(),
                           ds.fieldByName(u"KESSAI"_s).asDouble(),
                           ds.fieldByName(u"ZANDAKA"_s).isNull() ? -1.0 : ds.fieldByName(u"ZANDAKA"_s).asDouble()});
        return out;
    }

private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so the
    // slip ids can repeat from test to test. A failed QVERIFY here skips the test itself.
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    void openingRowAloneCarriesEarlierFigures()
    {
        const QString v = m.world.vendorRound;
        // The vendor's own starting balance is the base of the opening row; the earlier purchases
        // are added to it and the earlier payments taken off.
        exec(u"UPDATE T_GYOSYA SET KAISHI_ZANDAKA = 1000.5 WHERE GYOSYA_ID = :V"_s, {{u"V"_s, v}});
        line(v, u"0000000100"_s, QDate(2024, 3, 31), 2000, 200);
        line(v, u"0000000101"_s, QDate(2024, 3, 31), 50, 5, QVariant());          // no kind: never
        line(v, u"0000000102"_s, QDate(2024, 3, 31), 9999, 0, u"2"_s);            // an issue: never
        line(v, u"0000000103"_s, QDate(2024, 5, 1), 7000, 700);                   // after the period
        payment(v, u"0000000200"_s, QDate(2024, 3, 15), 2024, 2, 300.25);
        const auto rows = ledger(v, QDate(2024, 4, 1), QDate(2024, 4, 30), ledger::kByDate);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].sortId, -1);
        QCOMPARE(rows[0].bikou, u"【繰越残高】"_s);
        // 1000.5 + 2200 - 300.25 = 2900.25. The purchase counts with its tax, and the payment
        // counts by its date of 15 March although it settles February.
        QCOMPARE(rows[0].zandaka, 1000.5 + 2200 - 300.25);
    }

    void slipRowsAndBalance()
    {
        const QString v = m.world.vendorRound;
        const QDate d(2024, 4, 10);
        line(v, u"0000000100"_s, d, 1000, 100);
        line(v, u"0000000100"_s, d, 500, 50);
        // A subtotal line: its own amounts are null and the sums sit in the SYOKEI fields. It is
        // listed as a row, but must not enter the slip's total.
        line(v, u"0000000100"_s, d, 0, 0, u"0"_s,
             {{u"KINGAKU"_s, QVariant()}, {u"TAX"_s, QVariant()}, {u"KINGAKU_KOMI"_s, QVariant()}, {u"SYOKEI_FLG"_s, u"1"_s},
              {u"SYOKEI"_s, 1500}, {u"SYOKEI_TAX"_s, 150}, {u"SYOKEI_KOMI"_s, 1650}});
        line(v, u"0000000101"_s, d.addDays(1), 300, 0);                          // tax-free slip
        line(v, u"0000000102"_s, d.addDays(2), 80, 8, u"1"_s);                   // daily report
        line(v, u"0000000103"_s, d.addDays(3), 400, 40, u"1"_s);                 // daily report
        line(v, u"0000000104"_s, d.addDays(3), 777, 77, u"2"_s);                 // issue
        const auto rows = ledger(v, QDate(2024, 4, 1), QDate(2024, 4, 30), ledger::kByDate);
        QStringList kinds;
        // Each row becomes SORT_ID0/SORT_ID, so one string comparison checks the number, kind and
        // order of all rows. Within a slip 0 is a line, 1 the tax row and 2 the total; slip 101
        // has no tax and so no 0/1 row.
        for (const auto& r : rows)
            kinds << u"%1/%2"_s.arg(r.sortId0).arg(r.sortId);
        // opening; slip 100: 3 lines, tax, total; 101: line, total; 102: line, tax, total; 103 likewise
        QCOMPARE(kinds.join(u' '), u"-1/-1 0/0 0/0 0/0 0/1 0/2 0/0 0/2 0/0 0/1 0/2 0/0 0/1 0/2"_s);
        QCOMPARE(rows[4].kingaku, 150.0);
        // 1000 + 100 + 500 + 50 = 1650. Counting the subtotal line as well would double it to
        // 3300.
        QCOMPARE(rows[5].kingaku, 1650.0);  // the subtotal line counts for nothing
        QCOMPARE(rows[5].zandaka, 1650.0);
        QCOMPARE(rows[7].zandaka, 1950.0);
        // Rows 7 and 10 are the totals of slips 101 and 102, so their difference is slip 102
        // alone: 80 + 8.
        QCOMPARE(rows[10].zandaka - rows[7].zandaka, 88.0);
        // Rows 12 and 13 are the tax and total rows of slip 103. They are built, not stored, yet
        // must carry the daily report flag of their slip.
        QCOMPARE(rows[12].nippo, u"1"_s);
        QCOMPARE(rows[13].nippo, u"1"_s);
        QCOMPARE(rows[13].zandaka, 1950.0 + 88 + 440);
        for (const auto& r : rows)
            QVERIFY(r.kingaku != 777.0);
        // Built rows have ids of their own.
        QSet<QString> ids;
        // The id alone need not be unique; the pair with SORT_ID0 must be, across stored and built
        // rows alike.
        for (const auto& r : rows)
            ids.insert(r.id + u"/"_s + QString::number(r.sortId0));
        QCOMPARE(ids.size(), qsizetype(rows.size()));
    }

    // Lines by their kind, before the period and in it: a line without its kind is neither listed nor
    // carried forward, so the balances after it are the purchases' alone.
    void linesByKind_data()
    {
        QTest::addColumn<QVariant>("nippoFlg");
        QTest::addColumn<bool>("counted");
        QTest::newRow("purchase") << QVariant(u"0"_s) << true;
        QTest::newRow("daily report") << QVariant(u"1"_s) << true;
        QTest::newRow("issue") << QVariant(u"2"_s) << false;
        QTest::newRow("no kind") << QVariant() << false;
    }
    void linesByKind()
    {
        QFETCH(QVariant, nippoFlg);
        QFETCH(bool, counted);
        const QString v = m.world.vendorRound;
        line(v, u"0000000100"_s, QDate(2024, 3, 20), 1000, 100, nippoFlg);  // carried forward
        const QString inPeriod = line(v, u"0000000101"_s, QDate(2024, 4, 10), 500, 50, nippoFlg);
        line(v, u"0000000102"_s, QDate(2024, 4, 20), 200, 20);              // a purchase after it
        const auto rows = ledger(v, QDate(2024, 4, 1), QDate(2024, 4, 30), ledger::kByDate);
        // The opening row is there even with nothing to carry forward, and then shows 0 rather
        // than null, which would arrive here as -1.
        QCOMPARE(rows.front().zandaka, counted ? 1100.0 : 0.0);
        int listed = 0;
        // Adds one for the stored line, found by its id, and one for its slip total, found by the
        // amount 500 + 50 because a built row has another id. The tax row holds 50 and the later
        // slip's total 220, so neither matches.
        for (const auto& r : rows)
            listed += r.id == inPeriod || (r.sortId0 == 0 && r.sortId > 0 && r.kingaku == 550.0);
        QCOMPARE(listed, counted ? 2 : 0);  // the line and its slip total
        // Counted: 1100 + 550 + 220 = 1870. Not counted: 220, the later purchase alone.
        QCOMPARE(rows.back().zandaka, (counted ? 1100.0 + 550 : 0.0) + 220);
    }

    // A payment line's remark as stored; an empty one stays empty (no empty text).
    void paymentRemark_data()
    {
        QTest::addColumn<QVariant>("bikou");
        QTest::newRow("none") << QVariant();
        QTest::newRow("empty text") << QVariant(u""_s);
        QTest::newRow("a remark") << QVariant(u"手形割引"_s);
    }
    void paymentRemark()
    {
        QFETCH(QVariant, bikou);
        const QString v = m.world.vendorRound;
        payment(v, u"0000000200"_s, QDate(2024, 4, 10), 2024, 4, 500);
        // Replaces the 'memo' that payment() writes into each line.
        exec(u"UPDATE T_KES_SYU SET BIKOU = :B WHERE KES_GROUP_ID = '0000000200'"_s, {{u"B"_s, bikou}});
        // Called only to fill the dataset. The copied rows are no use here, since asString() would
        // not tell a null remark from an empty one.
        ledger(v, QDate(2024, 4, 1), QDate(2024, 4, 30), ledger::kByDate);
        ClientDataSet& ds = *m.shiire->CDS_SHIIRETYO;
        // SORT_ID 3 marks a payment row, and the vendor has just one. The cursor must stand on it
        // before the field is read.
        QVERIFY(ds.locate(u"SORT_ID"_s, {3}));
        const Field& f = ds.fieldByName(u"DENPYO_BIKOU"_s);
        // True for the null and for the empty text alike: both must come out as null.
        if (bikou.toString().isEmpty())
            QVERIFY2(f.isNull(), qPrintable(u"stored \"%1\""_s.arg(f.asString())));
        else
            QCOMPARE(f.asString(), bikou.toString());
    }

    void paymentSortsIntoItsMonthAndOrderChangesBalances()
    {
        const QString v = m.world.vendorRound;
        line(v, u"0000000100"_s, QDate(2024, 4, 5), 1000, 0);    // April purchases
        line(v, u"0000000101"_s, QDate(2024, 4, 20), 2000, 0);
        // Paid on 4/10 for March: in month order it goes before April's slips.
        payment(v, u"0000000200"_s, QDate(2024, 4, 10), 2024, 3, 500, u"0000000004"_s, u"A-7"_s);
        auto rows = ledger(v, QDate(2024, 4, 1), QDate(2024, 4, 30), ledger::kByDate);
        // The opening row, two rows for each tax-free slip (line and total) and the payment.
        QCOMPARE(rows.size(), size_t(6));
        QCOMPARE(rows[3].sortId, 3);
        // By date the payment of 4/10 falls between the slips: 1000 - 500 = 500, then 2500 after
        // the second slip.
        QCOMPARE(rows[3].zandaka, 500.0);
        QCOMPARE(rows[5].zandaka, 2500.0);
        ClientDataSet& ds = *m.shiire->CDS_SHIIRETYO;
        QVERIFY(ds.locate(u"SORT_ID"_s, {3}));
        // For a payment with a bill number the item column shows that number behind "No.", and the
        // account column shows the name of the payment kind.
        QCOMPARE(ds.fieldByName(u"HIN_NAME"_s).asString(), u"No.A-7"_s);
        QCOMPARE(ds.fieldByName(u"SAIMOKU_NAME"_s).asString(), u"手形"_s);

        rows = ledger(v, QDate(2024, 4, 1), QDate(2024, 4, 30), ledger::kByMonth);
        QCOMPARE(rows[1].sortId, 3);
        // By month the March payment comes first and takes the balance from 0 to -500. The slip
        // totals then give 500 and 2500, so only the balances on the way differ, not the last one.
        QCOMPARE(rows[1].zandaka, -500.0);
        QCOMPARE(rows[3].zandaka, 500.0);
        QCOMPARE(rows[5].zandaka, 2500.0);
    }

    void monthlyTotals()
    {
        const QString v = m.world.vendorRound;
        line(v, u"0000000100"_s, QDate(2024, 4, 5), 1000, 100);
        line(v, u"0000000101"_s, QDate(2024, 5, 5), 2000, 200);
        payment(v, u"0000000200"_s, QDate(2024, 5, 31), 2024, 4, 600, u"0000000001"_s);
        payment(v, u"0000000210"_s, QDate(2024, 5, 31), 2024, 4, 400, u"0000000002"_s);
        payment(v, u"0000000220"_s, QDate(2024, 6, 30), 2024, 6, 250, u"0000000001"_s);   // payments only
        payment(v, u"0000000230"_s, QDate(2024, 6, 30), 2024, 2, 90, u"0000000001"_s);    // settles February
        // The list fixes the payment columns: KESSAI1 is its first kind, KESSAI2 its second. The
        // same list must go into the query whose columns are then read.
        const auto kinds = m.shiire->KESSAI_KUBUN_LIST();
        QVERIFY(kinds.size() >= 2);
        monthly::Conditions c;
        c.gyosyaId = v;
        // In date mode payments are chosen by payment date but still shown under the month they
        // settle. The one paid on 6/30 for February thus gives a 2024/2 row ahead of the period's
        // first month.
        c.dateMode = true;
        c.from = QDate(2024, 4, 1);
        c.to = QDate(2024, 6, 30);
        m.shiire->TSUKI_SHIIRE_EXECSQL(c, kinds);
        ClientDataSet& ds = *m.shiire->CDS_TSUKI_SHIIRE;
        QStringList months;
        for (ds.first(); !ds.eof(); ds.next())
            months << ds.fieldByName(u"Y_STR"_s).asString() + u"/"_s + ds.fieldByName(u"M_STR"_s).asString();
        QCOMPARE(months.join(u' '), u"2024/2 2024/4 2024/5 2024/6 /計"_s);
        QVERIFY(ds.locate(u"DENPYO_Y;DENPYO_M"_s, {2024, 4}));
        QCOMPARE(ds.fieldByName(u"SEIKYU"_s).asDouble(), 1100.0);
        QCOMPARE(ds.fieldByName(u"KESSAI1"_s).asDouble(), 600.0);
        QCOMPARE(ds.fieldByName(u"KESSAI2"_s).asDouble(), 400.0);
        QCOMPARE(ds.fieldByName(u"ZANDAKA"_s).asDouble(), 100.0);
        QVERIFY(ds.locate(u"DENPYO_Y;DENPYO_M"_s, {2024, 6}));
        // A month with payments only has a null purchase amount, not 0, while its balance is still
        // worked out.
        QVERIFY(ds.fieldByName(u"SEIKYU"_s).isNull());
        QCOMPARE(ds.fieldByName(u"ZANDAKA"_s).asDouble(), -250.0);
        ds.last();
        // The total row sums the months' balances: -90 + 100 + 2200 - 250 = 1960.
        QCOMPARE(ds.fieldByName(u"ZANDAKA"_s).asDouble(), -90.0 + 100 + 2200 - 250);
        QCOMPARE(ds.fieldByName(u"KESSAI1"_s).asDouble(), 600.0 + 250 + 90);

        // Year-month mode: payments by the month they settle; a new kind is a new column.
        exec(u"INSERT INTO T_KESSAI_KUBUN (KES_KUBUN_ID, KES_KUBUN_CD, KES_KUBUN) VALUES ('0000000099', '999', '電子')"_s);
        // Paid in July, after the date range used above, but settling May, so year-month mode has
        // to find it.
        payment(v, u"0000000240"_s, QDate(2024, 7, 1), 2024, 5, 70, u"0000000099"_s);
        const auto more = m.shiire->KESSAI_KUBUN_LIST();
        QCOMPARE(more.size(), kinds.size() + 1);
        c.dateMode = false;
        c.ys = 2024, c.ms = 4, c.ye = 2024, c.me = 5;
        m.shiire->TSUKI_SHIIRE_EXECSQL(c, more);
        QVERIFY(ds.locate(u"DENPYO_Y;DENPYO_M"_s, {2024, 5}));
        // The added kind comes last in the list, so its column number equals the size of the list.
        QCOMPARE(ds.fieldByName(u"KESSAI%1"_s.arg(more.size())).asDouble(), 70.0);
        // April, May and the total. The payments settling February and June now lie outside the
        // range.
        QCOMPARE(ds.recordCount(), 3);
    }

    void trendTable()
    {
        const QString a = m.world.vendorRound, b = m.world.vendorTrunc;
        line(a, u"0000000100"_s, QDate(2024, 4, 5), 1000, 100);
        line(a, u"0000000101"_s, QDate(2024, 6, 5), 2000, 200);
        line(m.world.worker, u"0000000102"_s, QDate(2024, 4, 5), 3000, 0, u"1"_s);   // an employee
        line(u"0000000000"_s, u"0000000103"_s, QDate(2024, 4, 5), 50, 0, u"2"_s);
        line(b, u"0000000104"_s, QDate(2023, 4, 5), 10, 1);                           // outside the range
        // Gives b a category while a stays without one; the category checks further down rely on
        // this difference.
        exec(u"UPDATE T_GYOSYA SET SYOZOKU_ID = '0000000001' WHERE GYOSYA_ID = :V"_s, {{u"V"_s, b}});
        trend::Conditions c;
        c.ys = 2024, c.ms = 4, c.ye = 2025, c.me = 3;
        c.hideEmpty = false;
        m.shiire->SHIIRE_SUII_EXECSQL(c);
        ClientDataSet& ds = *m.shiire->CDS_SHIIRE_SUII;
        // The range runs from April 2024 to March 2025 with both ends included, so the month after
        // it must have no column.
        QVERIFY(ds.field(u"G202404"_s) && ds.field(u"G202503"_s) && !ds.field(u"G202504"_s));
        QVERIFY(!ds.locate(u"GYOSYA_ID"_s, {m.world.worker}));
        QVERIFY(!ds.locate(u"GYOSYA_ID"_s, {u"0000000000"_s}));
        QVERIFY(ds.locate(u"GYOSYA_ID"_s, {b}));
        QCOMPARE(ds.fieldByName(u"GOKEI"_s).asDouble(), 0.0);
        QVERIFY(ds.locate(u"GYOSYA_ID"_s, {a}));
        QCOMPARE(ds.fieldByName(u"G202404"_s).asDouble(), 1100.0);
        QCOMPARE(ds.fieldByName(u"GOKEI"_s).asDouble(), 3300.0);
        ds.last();
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
        QCOMPARE(ds.fieldByName(u"GYOSYA_CD"_s).asString(), trend::totalCode());
        // 1100 + 2200. The employee's 3000 and the 50 under the id of zeros are missing from the
        // total as well as from the rows.
        QCOMPARE(ds.fieldByName(u"GOKEI"_s).asDouble(), 3300.0);

        // Only vendors with purchases, and the total.
        c.hideEmpty = true;
        m.shiire->SHIIRE_SUII_EXECSQL(c);
        QCOMPARE(ds.recordCount(), 2);

        // Category ticked without a code: "である" keeps the vendors without one.
        c.hideEmpty = false;
        c.syozoku.on = true;
        m.shiire->SHIIRE_SUII_EXECSQL(c);
        QVERIFY(ds.locate(u"GYOSYA_ID"_s, {a}));
        QVERIFY(!ds.locate(u"GYOSYA_ID"_s, {b}));
        c.syozoku.relation = Relation::IsNot;
        m.shiire->SHIIRE_SUII_EXECSQL(c);
        QVERIFY(!ds.locate(u"GYOSYA_ID"_s, {a}));
        QVERIFY(ds.locate(u"GYOSYA_ID"_s, {b}));

        // Start after end: no month columns, only the total row with hideEmpty.
        c = {};
        c.ys = 2024, c.ms = 6, c.ye = 2024, c.me = 5;
        m.shiire->SHIIRE_SUII_EXECSQL(c);
        QVERIFY(!ds.field(u"G202405"_s) && !ds.field(u"G202406"_s));
        QCOMPARE(ds.recordCount(), 1);
    }

    // The trend's vendor category: "none" is no id stored, an empty one or the id of zeros; "でない"
    // a category lists the vendors of the other categories only.
    void trendCategory_data()
    {
        QTest::addColumn<bool>("negate");
        QTest::addColumn<QString>("category");  // the resolved id, empty: no code entered
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("である none") << false << QString() << QStringList{u"T1"_s, u"T2"_s, u"T3"_s};
        QTest::newRow("でない none") << true << QString() << QStringList{u"T4"_s, u"T5"_s};
        QTest::newRow("である a category") << false << u"0000000001"_s << QStringList{u"T4"_s};
        QTest::newRow("でない a category") << true << u"0000000001"_s << QStringList{u"T5"_s};
    }
    void trendCategory()
    {
        QFETCH(bool, negate);
        QFETCH(QString, category);
        QFETCH(QStringList, listed);
        // One vendor for each way of storing a category, in the order T1 to T5: null, empty text,
        // zeros, and two real ids.
        const QVariantList ids{QVariant(), u""_s, u"0000000000"_s, u"0000000001"_s, u"0000000002"_s};
        for (int i = 0; i < ids.size(); ++i)
            exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, SYAIN_FLG, SYOZOKU_ID) "
                 "VALUES (:ID, :CD, :CD, '0', :S)"_s,
                 {{u"ID"_s, u"00000009%1"_s.arg(i + 1, 2, 10, QChar(u'0'))}, {u"CD"_s, u"T%1"_s.arg(i + 1)},
                  {u"S"_s, ids[i]}});
        trend::Conditions c;
        c.ys = 2024, c.ms = 4, c.ye = 2024, c.me = 4;
        c.hideEmpty = false;
        c.syozoku.on = true;
        c.syozoku.relation = negate ? Relation::IsNot : Relation::Is;
        // The text plays the code typed by the user and the id what it resolved to. Both stay
        // empty for "no code entered", which asks for the vendors without a category.
        c.syozoku.text = category.isEmpty() ? QString() : u"C1"_s;
        c.syozoku.id = category;
        m.shiire->SHIIRE_SUII_EXECSQL(c);
        ClientDataSet& ds = *m.shiire->CDS_SHIIRE_SUII;
        QStringList shown;
        // Leaves out the fixture's own vendors and the total row. The comparison is ordered, so
        // the table must also list the vendors from T1 to T5.
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(u"GYOSYA_CD"_s).asString().startsWith(u'T'))
                shown << ds.fieldByName(u"GYOSYA_CD"_s).asString();
        QCOMPARE(shown, listed);
    }

    // A start after the end: no month, so no vendor total either (empty, not 0).
    void trendWithoutMonths()
    {
        // Lies in the end month of the reversed range, so a total that ignored the missing months
        // would show up as a figure.
        line(m.world.vendorRound, u"0000000100"_s, QDate(2024, 5, 5), 1000, 100);
        trend::Conditions c;
        c.ys = 2024, c.ms = 6, c.ye = 2024, c.me = 5;
        c.hideEmpty = false;
        m.shiire->SHIIRE_SUII_EXECSQL(c);
        ClientDataSet& ds = *m.shiire->CDS_SHIIRE_SUII;
        // Makes sure that vendors are listed at all; otherwise the loop would check nothing but
        // the total row.
        QVERIFY(ds.recordCount() > 1);
        for (ds.first(); !ds.eof(); ds.next())
            QVERIFY2(ds.fieldByName(u"GOKEI"_s).isNull(), qPrintable(ds.fieldByName(u"GYOSYA_NAME_S"_s).asString()));
    }

    // The balance follows the order: a pure check of the built rows.
    void builtRowsPure()
    {
        // The second slip is dated in April but booked for May, and the payment of 18 April
        // settles May, so date order and month order place the payment differently.
        std::vector<ledger::SlipTotal> slips{
            {u"0000000001"_s, QDateTime(QDate(2024, 4, 20), QTime()), 2024, 4, u"0"_s, Money(0), Money(1000)},
            {u"0000000002"_s, QDateTime(QDate(2024, 4, 25), QTime()), 2024, 5, u"0"_s, Money(10), Money(100)}};
        std::vector<ledger::Payment> pays{{u"0000000009"_s, u"0000000091"_s, QDateTime(QDate(2024, 4, 18), QTime()), 2024, 5,
                                           u"現金"_s, {}, {}, Money(300)}};
        // The last argument chooses the order: true sorts by date, false by month. The five rows
        // are the opening, the payment, the first slip's total, and the second slip's tax and
        // total.
        auto rows = ledger::buildRows(Money(50), slips, pays, true);
        QCOMPARE(rows.size(), size_t(5));
        // 50 + 1000 - 300 + 110 = 860, where 110 is the second slip's 100 with its tax of 10.
        QCOMPARE(rows.back().zandaka, Money(50 + 1000 - 300 + 110));
        QCOMPARE(rows[1].zandaka, Money(-250));  // paid on the 18th, before the slip of the 20th
        QCOMPARE(rows[2].zandaka, Money(750));
        rows = ledger::buildRows(Money(50), slips, pays, false);
        QCOMPARE(rows[1].zandaka, Money(1050));  // April's slip first; the payment settles May
        QCOMPARE(rows[2].zandaka, Money(750));
    }
};

// The class is declared in a source file, so moc's output has to be included after it; without
// that the meta-object through which Qt Test finds the slots would be undefined.
VELNA_TEST_GUILESS_MAIN(tst_PurchaseLedger)
#include "tst_purchaseledger.moc"
