// The work-type rows of the period reports on a small company database: opening a project into its
// work types by contract and work-type code and closing it again, the line without a work type, the
// allocated common cost's line, the rows' cost adding up to the project's, the months of a single-month
// report and of a completed-work report, and a failure that leaves nothing half open.
#include <PurchaseFixture.h>
#include <SalesFixture.h>
#include <TestDb.h>

#include <data/CostAmounts.h>
#include <data/DMdb_syukei.h>
#include <data/PeriodBreakdown.h>
#include <data/PeriodRuns.h>
#include <dataset/ClientDataSet.h>
#include <dataset/Field.h>

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace periodrun;

class tst_PeriodBreakdown : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    std::unique_ptr<sql::Connection> conn;
    std::unique_ptr<TDM_db_syukei> dm;
    QString cust;
    int codes = 0;

    QString project(const QString& haifu = {})
    {
        ++codes;
        const QString id = fixture::addProject(*conn, u"P%1"_s.arg(codes, 3, 10, QLatin1Char('0')),
                                               u"工事%1"_s.arg(codes), QDate(2023, 5, 1), {}, u"未成"_s);
        fixture::setProjectCustomer(*conn, id, cust);
        if (!haifu.isEmpty())
            fixture::setProjectColumns(*conn, id, {{u"HAIFU_FLG"_s, haifu}});
        return id;
    }
    QString contract(const QString& koji, const QString& code)
    {
        return fixture::addContract(*conn, {koji, code, u"契約"_s, QDate(2023, 5, 1), 1000, 100, 1100, {}});
    }
    ClientDataSet& report() { return *dm->CDS_MISEI; }
    void onProject(const QString& koji) { QVERIFY(report().locate(u"KOJI_ID;KOJI_KOSYU_ID"_s, {koji, 0})); }
    // The rows from the current one on while they belong to the project: "n:name".
    QStringList rowsFrom(const QString& koji)
    {
        QStringList out;
        ClientDataSet& ds = report();
        const int at = ds.recNo();
        for (; !ds.eof() && ds.fieldByName(u"KOJI_ID"_s).asString() == koji; ds.next())
            out << u"%1:%2"_s.arg(ds.fieldByName(u"KOJI_KOSYU_ID"_s).asInt()).arg(
                       ds.fieldByName(u"KOJI_KOSYU_ID"_s).asInt() > 0 ? ds.fieldByName(u"KOSYU_NAME"_s).asString()
                                                                      : ds.fieldByName(u"KOJI_NAME_S"_s).asString());
        ds.setRecNo(at);
        return out;
    }
    Money m(const QString& f) { return report().fieldByName(f).asMoney().orZero(); }
    static BreakdownMonths months(int y, int mo, bool single = false, bool allocate = true)
    {
        return {single, costing::monthKey(y, mo), allocate};
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        if (!db->isValid())
            QSKIP("no test database");
        conn = db->connect();
        dm = std::make_unique<TDM_db_syukei>(conn.get());
        QVERIFY_DB(fixture::setFiscalYear(*conn, QDate(2023, 4, 1)));
        QVERIFY_DB(cust = fixture::addCustomer(*conn, {u"C01"_s, u"顧客一"_s}));
    }
    void cleanup()
    {
        dm.reset();
        conn.reset();
        db.reset();
    }

    // Three work types under two contracts open below the project by contract code, then work-type
    // code; their cost per account adds up to the project's; opening again closes them, cursor on the
    // project, and the other project keeps its place.
    void openAndClose()
    {
        QString p, q, a, b, c;
        QVERIFY_DB({
            p = project();
            q = project();
            const QString k2 = contract(p, u"K2"_s);
            const QString k1 = contract(p, u"K1"_s);
            a = fixture::addContractWorkType(*conn, p, k2, u"01"_s, u"基礎工事"_s);
            b = fixture::addContractWorkType(*conn, p, k1, u"02"_s, u"内装工事"_s);
            c = fixture::addContractWorkType(*conn, p, k1, u"01"_s, u"躯体工事"_s);
            fixture::addWorkTypeCost(*conn, p, a, u"410"_s, 2024, 2, 300, 330);
            fixture::addWorkTypeCost(*conn, p, b, u"420"_s, 2024, 3, 200, 220);
            fixture::addWorkTypeCost(*conn, p, c, u"410"_s, 2024, 3, 50, 55);
            fixture::addWorkTypeCost(*conn, p, c, u"450"_s, 2024, 3, -20, -22);
            fixture::addWorkTypeCost(*conn, q, {}, u"410"_s, 2024, 3, 10, 11);
        });
        MiseiConditions mc;
        mc.year = 2024;
        mc.month = 3;
        QVERIFY_DB(dm->MISEI_EXEC(mc));
        const int rows = report().recordCount();
        onProject(p);
        const Money genka = m(u"GENKA"_s), genkaKomi = m(u"GENKA_KOMI"_s);

        Breakdown done = Breakdown::Nothing;
        QVERIFY_DB(done = toggleWorkTypes(*dm, report(), months(2024, 3)));
        QCOMPARE(done, Breakdown::Opened);
        QCOMPARE(report().fieldByName(u"KOJI_ID"_s).asString(), p);
        QCOMPARE(report().fieldByName(u"KOJI_KOSYU_ID"_s).asInt(), 0);
        QCOMPARE(report().fieldByName(u"KOSYU_TENKAI_FLG"_s).asInt(), 1);
        QCOMPARE(rowsFrom(p), (QStringList{u"0:工事1"_s, u"1:躯体工事"_s, u"2:内装工事"_s, u"3:基礎工事"_s}));
        QCOMPARE(report().recordCount(), rows + 3);

        // Each row is the project's copy with its own cost; per account they add up to the project's.
        Money sum = Money::zero(), sumKomi = Money::zero(), g410 = Money::zero();
        report().next();
        for (int i = 0; i < 3; ++i, report().next()) {
            QCOMPARE(report().fieldByName(u"KOJI_CD"_s).asString(), u"P001"_s);
            QCOMPARE(m(u"GENKA"_s), genka);  // the project's own amounts stay on the copies
            QCOMPARE(report().fieldByName(u"KOSYU_TENKAI_FLG"_s).asInt(), 1);
            sum += m(u"KOSYU_GENKA"_s);
            sumKomi += m(u"KOSYU_GENKA_KOMI"_s);
            g410 += m(u"KOSYU_G410"_s);
        }
        onProject(p);
        QCOMPARE(sum, genka);
        QCOMPARE(sumKomi, genkaKomi);
        QCOMPARE(g410, m(u"G410"_s));
        report().next();
        QCOMPARE(m(u"KOSYU_G450"_s), Money(-20));
        QCOMPARE(m(u"KOSYU_GENKA"_s), Money(30));

        onProject(p);
        QVERIFY_DB(done = toggleWorkTypes(*dm, report(), months(2024, 3)));
        QCOMPARE(done, Breakdown::Closed);
        QCOMPARE(report().recordCount(), rows);
        QCOMPARE(report().fieldByName(u"KOJI_ID"_s).asString(), p);
        QVERIFY(report().fieldByName(u"KOSYU_TENKAI_FLG"_s).isNull());
        QCOMPARE(rowsFrom(p), QStringList{u"0:工事1"_s});
        onProject(q);
        QCOMPARE(rowsFrom(q), QStringList{u"0:工事2"_s});
    }

    // Cost without a work type gets the line 工種指定なし; an allocation project with allocation on gets
    // 配賦共通原価 before it, off none; the single month takes that month's cost alone.
    void extraLines_data()
    {
        QTest::addColumn<QString>("haifu");
        QTest::addColumn<bool>("allocate");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<double>("nothing");  // the 工種指定なし line's cost
        QTest::newRow("plain") << QString() << true << false << QStringList{u"工種A"_s, u"工種指定なし"_s} << 15.0;
        QTest::newRow("single month") << QString() << true << true << QStringList{u"工種A"_s, u"工種指定なし"_s} << 10.0;
        QTest::newRow("allocation on") << u"配賦"_s << true << false
                                       << QStringList{u"工種A"_s, u"配賦共通原価"_s, u"工種指定なし"_s} << 15.0;
        QTest::newRow("allocation off") << u"配賦"_s << false << false
                                        << QStringList{u"工種A"_s, u"工種指定なし"_s} << 15.0;
        QTest::newRow("period allocation") << u"期間"_s << true << false
                                           << QStringList{u"工種A"_s, u"配賦共通原価"_s, u"工種指定なし"_s} << 15.0;
    }
    void extraLines()
    {
        QFETCH(QString, haifu);
        QFETCH(bool, allocate);
        QFETCH(bool, single);
        QFETCH(QStringList, names);
        QFETCH(double, nothing);
        QString p;
        QVERIFY_DB({
            p = project(haifu);
            const QString a = fixture::addContractWorkType(*conn, p, contract(p, u"K1"_s), u"01"_s, u"工種A"_s);
            fixture::addWorkTypeCost(*conn, p, a, u"410"_s, 2024, 3, 100, 110);
            fixture::addWorkTypeCost(*conn, p, {}, u"420"_s, 2024, 2, 5, 6);
            fixture::addWorkTypeCost(*conn, p, {}, u"420"_s, 2024, 3, 10, 11);
            fixture::addCostLine(*conn, u"0000000000"_s, u"450"_s, 2024, 3, 1000, 1100);
        });
        MiseiConditions mc;
        mc.year = 2024;
        mc.month = 3;
        mc.cumulative = !single;
        mc.allocate = allocate;
        QVERIFY_DB(dm->MISEI_EXEC(mc));
        onProject(p);
        const Money genka = m(u"GENKA"_s);
        // Whatever ran since, the rows follow the result's allocation choice.
        dm->HAIFU_EXEC_FLG = !allocate;
        QVERIFY_DB(toggleWorkTypes(*dm, report(), months(2024, 3, single, allocate)));
        QStringList shown;
        Money sum = Money::zero();
        for (report().next(); !report().eof() && report().fieldByName(u"KOJI_KOSYU_ID"_s).asInt() > 0; report().next()) {
            shown << report().fieldByName(u"KOSYU_NAME"_s).asString();
            sum += m(u"KOSYU_GENKA"_s);
            if (shown.last() == u"工種指定なし")
                QCOMPARE(m(u"KOSYU_GENKA"_s), Money(nothing));
            if (shown.last() == u"配賦共通原価" && haifu == u"期間")
                QVERIFY(report().fieldByName(u"KOSYU_GENKA"_s).isNull());
        }
        QCOMPARE(shown, names);
        QCOMPARE(sum, genka);
        QVERIFY(!dm->CDS_TMP->isActive());
    }

    // A project without work types and cost opens no row but is flagged; the second use clears it.
    // Summary and common-cost rows are left alone.
    void nothingToOpen()
    {
        QString p;
        QVERIFY_DB(p = project());
        MiseiConditions mc;
        mc.year = 2024;
        mc.month = 3;
        mc.allocate = false;
        QVERIFY_DB(dm->MISEI_EXEC(mc));
        const int rows = report().recordCount();
        onProject(p);
        QCOMPARE(toggleWorkTypes(*dm, report(), months(2024, 3)), Breakdown::Opened);
        QCOMPARE(report().recordCount(), rows);
        QCOMPARE(report().fieldByName(u"KOSYU_TENKAI_FLG"_s).asInt(), 1);
        QCOMPARE(toggleWorkTypes(*dm, report(), months(2024, 3)), Breakdown::Closed);
        QVERIFY(report().fieldByName(u"KOSYU_TENKAI_FLG"_s).isNull());
        for (const QString& name : {u"（未成工事共通原価）"_s, u"税　込　合　計"_s}) {
            QVERIFY(report().locate(u"KOJI_NAME_S"_s, {name}));
            QCOMPARE(toggleWorkTypes(*dm, report(), months(2024, 3)), Breakdown::Nothing);
            QCOMPARE(report().recordCount(), rows);
        }
    }

    // A work type's cost in the completed-work report runs to the totalling end: cumulative takes the
    // lines after the completion period, an end month stops there.
    void completedMonths_data()
    {
        QTest::addColumn<bool>("cumulative");
        QTest::addColumn<double>("cost");
        QTest::newRow("cumulative") << true << 150.0;
        QTest::newRow("up to 2024/3") << false << 100.0;
    }
    void completedMonths()
    {
        QFETCH(bool, cumulative);
        QFETCH(double, cost);
        QString p;
        QVERIFY_DB({
            p = fixture::addProject(*conn, u"K001"_s, u"完成工事"_s, QDate(2023, 5, 1), QDate(2024, 3, 20), u"完成"_s);
            fixture::setProjectCustomer(*conn, p, cust);
            const QString a = fixture::addContractWorkType(*conn, p, contract(p, u"K1"_s), u"01"_s, u"工種A"_s);
            fixture::addWorkTypeCost(*conn, p, a, u"410"_s, 2024, 3, 100, 110);
            fixture::addWorkTypeCost(*conn, p, a, u"410"_s, 2024, 6, 50, 55);
        });
        KanseiConditions kc;
        kc.fromYear = 2024;
        kc.fromMonth = 3;
        kc.toYear = 2024;
        kc.toMonth = 3;
        kc.totalCumulative = cumulative;
        kc.untilYear = 2024;
        kc.untilMonth = 3;
        QVERIFY_DB(dm->KANSEI_EXEC(kc));
        ClientDataSet& ds = *dm->CDS_KANSEI;
        QVERIFY(ds.locate(u"KOJI_ID"_s, {p}));
        const Money genka = ds.fieldByName(u"GENKA"_s).asMoney();
        QCOMPARE(genka, Money(cost));
        const int end = cumulative ? costing::monthKey(openEnd()) : costing::monthKey(2024, 3);
        QVERIFY_DB(toggleWorkTypes(*dm, ds, {false, end, true}));
        ds.next();
        QCOMPARE(ds.fieldByName(u"KOSYU_GENKA"_s).asMoney(), genka);
    }

    // A breakdown that fails (a stored ratio that is no number) removes what it added and clears the
    // flag; the cursor stays on the project.
    void failureLeavesNothingOpen()
    {
        QString p;
        QVERIFY_DB({
            p = project(u"配賦"_s);
            const QString a = fixture::addContractWorkType(*conn, p, contract(p, u"K1"_s), u"01"_s, u"工種A"_s);
            fixture::addWorkTypeCost(*conn, p, a, u"410"_s, 2024, 3, 100, 110);
            const QString plain = fixture::addSubAccount(*conn, u"450"_s, u"H2"_s);
            fixture::addCostLine(*conn, u"0000000000"_s, u"450"_s, 2024, 3, 200, 220, plain, u"0000008001"_s);
        });
        MiseiConditions mc;
        mc.year = 2024;
        mc.month = 3;
        QVERIFY_DB(dm->MISEI_EXEC(mc));
        const int rows = report().recordCount();
        QVERIFY_DB(fixture::addAllocationRatio(*conn, 2024, 3, u"0000008001"_s, p, u"abc"_s));
        onProject(p);
        bool failed = false;
        try {
            toggleWorkTypes(*dm, report(), months(2024, 3));
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(report().recordCount(), rows);
        QCOMPARE(report().fieldByName(u"KOJI_ID"_s).asString(), p);
        QVERIFY(report().fieldByName(u"KOSYU_TENKAI_FLG"_s).isNull());
        QVERIFY(!dm->CDS_TMP->isActive());
    }
};

VELNA_TEST_GUILESS_MAIN(tst_PeriodBreakdown)
#include "tst_periodbreakdown.moc"
