// The period-report runs on a small company database: the project figures, the selections at a month
// end and over a completion period, the common-cost and summary rows, the default order, the customer
// and fiscal-year folds, the headings, cancel and failure, and the two drill-in transforms.
#include <PurchaseFixture.h>
#include <SalesFixture.h>
#include <TestDb.h>

#include <data/DMcant_haifu.h>
#include <data/DMdb_syukei.h>
#include <data/PeriodRuns.h>
#include <data/RunProgress.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DataSetError.h>
#include <dataset/Field.h>

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace periodrun;

namespace {

const QString Cash = u"0000000001"_s;      // 現金
const QString Discount = u"0000000007"_s;  // 値引, NEBIKI_FLG
const QString Common = u"0000000000"_s;
const QString Haifu = u"配賦"_s;
const QString Z5 = u"\u9ED1\u9ED1\u9ED1\u9ED1\u9ED1"_s;

// Cancels when asked about the given position.
class CancelAt : public RunProgress {
public:
    explicit CancelAt(int at) : at_(at) {}
    void begin(int steps) override { steps_ = steps; }
    bool advance(int position) override { return position < at_; }
    int steps_ = -1;

private:
    int at_;
};

MiseiConditions misei(int y, int m)
{
    MiseiConditions c;
    c.year = y;
    c.month = m;
    return c;
}

KanseiConditions kansei(int fy, int fm, int ty, int tm)
{
    KanseiConditions c;
    c.fromYear = fy;
    c.fromMonth = fm;
    c.toYear = ty;
    c.toMonth = tm;
    return c;
}

}  // namespace

class tst_PeriodRuns : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    std::unique_ptr<sql::Connection> conn;
    std::unique_ptr<TDM_db_syukei> dm;
    QString cust;
    int codes = 0;

    QString project(const QDate& kokiS, const QDate& kokiE = {}, const QString& kansei = u"未成"_s,
                    const QString& custId = u"*"_s)
    {
        const int n = ++codes;
        const QString id = fixture::addProject(*conn, u"P%1"_s.arg(n, 3, 10, QLatin1Char('0')),
                                               u"工事%1"_s.arg(n), kokiS, kokiE, kansei);
        if (custId != u"-"_s)
            fixture::setProjectCustomer(*conn, id, custId == u"*"_s ? cust : custId);
        return id;
    }
    QString completed(const QDate& kokiE, const QString& custId = u"*"_s)
    {
        return project(kokiE.addMonths(-6), kokiE, u"完成"_s, custId);
    }
    void contract(const QString& koji, const QDate& d, double money, double komi, const QString& kind = {})
    {
        fixture::addContract(*conn, {koji, u"C%1"_s.arg(++codes), u"契約"_s, d, money, komi - money, komi, kind});
    }
    void receipt(const QString& koji, const QDate& d, const QString& kind, double net, double tax = 0)
    {
        fixture::addReceipt(*conn, cust, d, {{kind, net, tax}}, {{koji, {}, kind, net, tax}});
    }
    void cost(const QString& koji, const QString& kamoku, int y, int m, double net, double gross,
              const QString& hojo = {}, const QString& saimoku = {})
    {
        fixture::addCostLine(*conn, koji, kamoku, y, m, net, gross, hojo, saimoku);
    }

    ClientDataSet& rowOf(ClientDataSet& ds, const QString& key, const QVariant& value)
    {
        if (!ds.locate(key, {value}))
            qFatal("no row %s = %s", qPrintable(key), qPrintable(value.toString()));
        return ds;
    }
    static Money m(ClientDataSet& ds, const QString& f) { return ds.fieldByName(f).asMoney(); }
    static bool empty(ClientDataSet& ds, const QString& f) { return ds.fieldByName(f).isNull(); }
    static QStringList column(ClientDataSet& ds, const QString& f, int sortId = -1)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            if (sortId < 0 || ds.fieldByName(u"SORT_ID"_s).asInt() == sortId)
                out << ds.fieldByName(f).asString();
        return out;
    }
    bool listed(ClientDataSet& ds, const QString& koji) { return ds.locate(u"KOJI_ID"_s, {koji}); }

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

    // --- work in progress

    void projectFigures()
    {
        const QString p = project(QDate(2023, 5, 1));
        const QString d = project(QDate(2023, 5, 1));
        QVERIFY_DB({
            contract(p, QDate(2023, 6, 1), 1000000, 1100000);
            cost(p, u"420"_s, 2023, 7, 850000, 935000);
            receipt(p, QDate(2024, 1, 15), Cash, 425000, 42500);
            contract(d, QDate(2023, 6, 1), 500000, 550000);
            receipt(d, QDate(2024, 2, 1), Discount, 20000, 2000);
        });
        Outcome o;
        QVERIFY_DB(o = dm->MISEI_EXEC(misei(2024, 3)));
        QVERIFY(o.completed);
        ClientDataSet& ds = *dm->CDS_MISEI;
        rowOf(ds, u"KOJI_ID"_s, p);
        QCOMPARE(m(ds, u"RIEKI"_s), Money(150000));
        QCOMPARE(ds.fieldByName(u"RIEKI_RITSU"_s).asDouble(), 15.0);
        QCOMPARE(ds.fieldByName(u"RIEKI_RITSU"_s).displayText(), u"15.0 %"_s);
        QCOMPARE(m(ds, u"SASHIHIKI"_s), Money(-425000));
        QCOMPARE(ds.fieldByName(u"SASHIHIKI_RITSU"_s).asDouble(), 50.0);
        QCOMPARE(m(ds, u"G420"_s), Money(850000));
        QCOMPARE(m(ds, u"GENKA_KOMI"_s), Money(935000));
        QVERIFY(empty(ds, u"G410"_s));
        QVERIFY(empty(ds, u"SEIKYU"_s));
        QCOMPARE(m(ds, u"NYUKIN"_s + Cash), Money(425000));
        QCOMPARE(m(ds, u"NYUKIN"_s + Cash + u"_KOMI"_s), Money(467500));

        // Discount receipts alone: their kind column and NEBIKI, no NYUKIN.
        rowOf(ds, u"KOJI_ID"_s, d);
        QCOMPARE(m(ds, u"NYUKIN"_s + Discount), Money(20000));
        QCOMPARE(m(ds, u"NEBIKI"_s), Money(20000));
        QCOMPARE(m(ds, u"NEBIKI_KOMI"_s), Money(22000));
        QVERIFY(empty(ds, u"NYUKIN"_s));
        QCOMPARE(m(ds, u"RIEKI"_s), Money(480000));
        QCOMPARE(m(ds, u"SASHIHIKI"_s), Money(0));
        QVERIFY(empty(ds, u"GENKA"_s));
        QVERIFY(empty(ds, u"SASHIHIKI_RITSU"_s));
    }

    void inProgressSelection_data()
    {
        QTest::addColumn<QDate>("kokiS");
        QTest::addColumn<QDate>("kokiE");
        QTest::addColumn<QString>("kansei");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QDate>("line");  // a cost line's month (its last day)
        QTest::addColumn<bool>("listed");
        const QDate before(2023, 4, 1), after(2024, 5, 1);
        QTest::newRow("in progress") << before << QDate() << u"未成"_s << true << QDate() << true;
        QTest::newRow("completed on the day") << before << QDate(2024, 3, 31) << u"完成"_s << true << QDate() << false;
        QTest::newRow("completed the day after") << before << QDate(2024, 4, 1) << u"完成"_s << true << QDate() << true;
        QTest::newRow("completed without end") << before << QDate() << u"完成"_s << true << QDate() << false;
        QTest::newRow("no start") << QDate() << QDate() << u"未成"_s << true << QDate(2024, 1, 31) << false;
        QTest::newRow("no customer") << before << QDate() << u"未成"_s << false << QDate() << false;
        QTest::newRow("starts after, line up to the day") << after << QDate() << u"未成"_s << true << QDate(2024, 3, 31) << true;
        QTest::newRow("starts after, line after the day") << after << QDate() << u"未成"_s << true << QDate(2024, 4, 30) << false;
        QTest::newRow("starts on the day") << QDate(2024, 3, 31) << QDate() << u"未成"_s << true << QDate() << true;
    }
    void inProgressSelection()
    {
        QFETCH(QDate, kokiS);
        QFETCH(QDate, kokiE);
        QFETCH(QString, kansei);
        QFETCH(bool, customer);
        QFETCH(QDate, line);
        QFETCH(bool, listed);
        QString p;
        QVERIFY_DB({
            p = project(kokiS, kokiE, kansei, customer ? u"*"_s : u"-"_s);
            if (line.isValid())
                cost(p, u"410"_s, line.year(), line.month(), 100, 110);
        });
        QVERIFY_DB(dm->MISEI_EXEC(misei(2024, 3)));
        QCOMPARE(this->listed(*dm->CDS_MISEI, p), listed);
    }

    // The project that stands for deleted completed projects is never listed, even with a customer.
    void deletedProjectsNeverListed()
    {
        const QString deleted = u"-000000001"_s;
        QVERIFY_DB(fixture::setProjectColumns(*conn, deleted, {{u"CUST_ID"_s, cust}, {u"KANSEI"_s, u"完成"_s},
                                                               {u"KOKI_S"_s, QDate(2023, 4, 1)}, {u"KOKI_E"_s, QDate(2024, 6, 30)}}));
        QVERIFY_DB(dm->MISEI_EXEC(misei(2024, 3)));
        QVERIFY(!listed(*dm->CDS_MISEI, deleted));
        QVERIFY_DB(dm->KANSEI_EXEC(kansei(2024, 4, 2024, 6)));
        QVERIFY(!listed(*dm->CDS_KANSEI, deleted));
    }

    void defaultOrderAndSummaryRows()
    {
        QString a, b, c, d;
        QVERIFY_DB({
            a = project(QDate(2023, 5, 1));
            b = project(QDate(2023, 5, 1));
            c = project(QDate(2023, 5, 1));
            d = project(QDate(2023, 5, 1));
            contract(b, QDate(2023, 6, 1), 272, 300);
            contract(c, QDate(2023, 6, 1), 91, 100);
            contract(d, QDate(2023, 6, 1), 91, 100);
            cost(a, u"410"_s, 2023, 8, 40, 44);
        });
        QVERIFY_DB(dm->MISEI_EXEC(misei(2024, 3)));
        ClientDataSet& ds = *dm->CDS_MISEI;
        // 300, then the tie 100 by the higher id, then none; then 小計, 消費税, 税込合計.
        QCOMPARE(column(ds, u"KOJI_ID"_s, 0), (QStringList{b, d, c, a}));
        QCOMPARE(column(ds, u"SORT_ID"_s), (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"2"_s, u"3"_s, u"4"_s}));
        QCOMPARE(column(ds, u"KOJI_NAME_S"_s).mid(4), (QStringList{u"小　　　　 計"_s, u"消　 費　 税"_s, u"税　込　合　計"_s}));

        rowOf(ds, u"SORT_ID"_s, 3);
        QCOMPARE(m(ds, u"KEIYAKU"_s), Money(500 - 454));
        QCOMPARE(m(ds, u"GENKA"_s), Money(4));
        QCOMPARE(ds.fieldByName(u"KOJI_ID"_s).asString(), Z5.left(4) + u"01"_s);
        for (const char* f : {"RIEKI", "RIEKI_RITSU", "SASHIHIKI", "SASHIHIKI_RITSU", "KEIYAKU_KOMI", "RIEKI_KOMI"})
            QVERIFY2(empty(ds, QString::fromLatin1(f)), f);
        rowOf(ds, u"SORT_ID"_s, 2);
        QCOMPARE(m(ds, u"KEIYAKU"_s), Money(454));
        QCOMPARE(m(ds, u"RIEKI"_s), Money(454 - 40));
        QCOMPARE(m(ds, u"MISYU"_s), Money(0));
        rowOf(ds, u"SORT_ID"_s, 4);
        QCOMPARE(m(ds, u"KEIYAKU"_s), Money(500));
        QCOMPARE(m(ds, u"KEIYAKU_KOMI"_s), Money(500));
        QCOMPARE(ds.fieldByName(u"RIEKI_RITSU"_s).asDouble(), ds.fieldByName(u"RIEKI_RITSU_KOMI"_s).asDouble());

        MiseiConditions komi = misei(2024, 3);
        komi.taxIncluded = true;
        Outcome o;
        QVERIFY_DB(o = dm->MISEI_EXEC(komi));
        QCOMPARE(o.taxLabel, u"【税込み】"_s);
        QCOMPARE(column(ds, u"SORT_ID"_s).mid(4), QStringList{u"4"_s});
    }

    void singleMonth()
    {
        QString p;
        QVERIFY_DB({
            p = project(QDate(2023, 5, 1));
            contract(p, QDate(2024, 2, 10), 100, 110);
            contract(p, QDate(2024, 3, 10), 200, 220);
            cost(p, u"410"_s, 2024, 2, 10, 11);
            cost(p, u"410"_s, 2024, 3, 20, 22);
            receipt(p, QDate(2024, 3, 31), Cash, 7);
        });
        MiseiConditions c = misei(2024, 3);
        c.cumulative = false;
        Outcome o;
        QVERIFY_DB(o = dm->MISEI_EXEC(c));
        QCOMPARE(o.heading, u"集計期間：　2024年3月分"_s);
        rowOf(*dm->CDS_MISEI, u"KOJI_ID"_s, p);
        QCOMPARE(m(*dm->CDS_MISEI, u"KEIYAKU"_s), Money(200));
        QCOMPARE(m(*dm->CDS_MISEI, u"G410"_s), Money(20));
        QCOMPARE(m(*dm->CDS_MISEI, u"NYUKIN"_s), Money(7));
    }

    // --- common cost

    // Common 1,000 of expenses prorated on subcontracting: A 300 and B 100 of it take 750 and 250 with
    // tax as the basis; C is outside allocation. 200 more on a sub-account without proration account
    // go by the hand-set ratio of their line item: D takes 25 %, and the rest is not unallocatable
    // (there is a basis); 60 on another line item without a ratio cannot be allocated. D is tied to
    // the months only by a hand-set ratio.
    void commonCost_data()
    {
        QTest::addColumn<bool>("cumulative");
        QTest::newRow("cumulative") << true;
        QTest::newRow("single month") << false;
    }
    void commonCost()
    {
        QFETCH(bool, cumulative);
        QString a, b, c, d, prorated, plain;
        const QString item = u"0000008001"_s;
        QVERIFY_DB({
            prorated = fixture::addSubAccount(*conn, u"450"_s, u"H1"_s, {}, u"420"_s);
            plain = fixture::addSubAccount(*conn, u"450"_s, u"H2"_s);
            a = project(QDate(2023, 5, 1));
            b = project(QDate(2023, 5, 1));
            c = project(QDate(2023, 5, 1));
            d = project(QDate(2023, 5, 1));
            for (const QString& p : {a, b, d})
                fixture::setProjectColumns(*conn, p, {{u"HAIFU_FLG"_s, Haifu}});
            cost(Common, u"450"_s, 2024, 3, 1000, 1100, prorated);
            cost(Common, u"450"_s, 2024, 3, 200, 220, plain, item);
            cost(Common, u"450"_s, 2024, 3, 60, 66, plain, u"0000008002"_s);
            fixture::addAllocationRatio(*conn, 2024, 3, item, d, u"25"_s);
            cost(a, u"420"_s, 2024, 3, 300, 330);
            cost(b, u"420"_s, 2024, 3, 100, 110);
            cost(c, u"410"_s, 2024, 2, 50, 55);
        });
        MiseiConditions on = misei(2024, 3);
        on.cumulative = cumulative;
        MiseiConditions off = on;
        off.allocate = false;

        QVERIFY_DB(dm->MISEI_EXEC(on));
        ClientDataSet& ds = *dm->CDS_MISEI;
        QHash<QString, Money> allocated;
        const QStringList cols{u"G410"_s, u"G420"_s, u"G450"_s, u"G450_KOMI"_s, u"GENKA"_s, u"GENKA_KOMI"_s};
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(u"SORT_ID"_s).asInt() == 0)
                for (const QString& f : cols)
                    allocated[f] += m(ds, f).orZero();
        QVERIFY(!ds.locate(u"KOJI_NAME_S"_s, {u"（未成工事共通原価）"_s}));
        rowOf(ds, u"KOJI_ID"_s, a);
        QCOMPARE(m(ds, u"G450"_s), Money(750));
        // Regression (issue 85): tied by the ratio alone, D took a share in the cumulative report. It has
        // no cost line or discount, so its cost starts nowhere and stays zero, as in the ledger; the
        // single month is totalled as such and takes the share.
        rowOf(ds, u"KOJI_ID"_s, d);
        QCOMPARE(m(ds, u"G450"_s).orZero(), cumulative ? Money(0) : Money(50));

        // What no project takes is the engine's unallocatable figure for the same months.
        rowOf(ds, u"KOJI_NAME_S"_s, u"（配賦不能共通原価）"_s);
        TDM_cant_haifu cant(conn.get());
        QVERIFY_DB(cant.CANT_HAIFU(2024, 3, !cumulative));
        QCOMPARE(m(ds, u"G450"_s), cant.G450);
        QCOMPARE(m(ds, u"G450"_s), Money(60));
        QCOMPARE(m(ds, u"G450_KOMI"_s), cant.G450_KOMI);
        QCOMPARE(m(ds, u"G450_KOMI"_s), Money(66));
        QCOMPARE(m(ds, u"RIEKI"_s), Money(-60));
        QCOMPARE(m(ds, u"SASHIHIKI"_s), Money(-60));

        // Each project's cost is the engine's for it alone.
        for (const QString& p : {a, b, c, d}) {
            TDM_db_syukei alone(conn.get());
            alone.HAIFU_EXEC_FLG = true;
            const int from = cumulative && p == c ? 2 : 3;
            if (!(cumulative && p == d))
                QVERIFY_DB(alone.KAMOKU_GENKA_SUMMARY(2024, from, 2024, 3, p, p == c ? QString() : Haifu));
            rowOf(ds, u"KOJI_ID"_s, p);
            QCOMPARE(m(ds, u"GENKA"_s).orZero(), alone.G().netTotal());
            QCOMPARE(m(ds, u"GENKA_KOMI"_s).orZero(), alone.G().grossTotal());
        }

        QVERIFY_DB(dm->MISEI_EXEC(off));
        QHash<QString, Money> unallocated;
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(u"SORT_ID"_s).asInt() == 0)
                for (const QString& f : cols)
                    unallocated[f] += m(ds, f).orZero();
        rowOf(ds, u"KOJI_NAME_S"_s, u"（未成工事共通原価）"_s);
        QCOMPARE(ds.fieldByName(u"KOJI_ID"_s).asString(), Common);
        QCOMPARE(ds.fieldByName(u"KOJI_CD"_s).asString(), u"　"_s);
        for (const QString& f : cols)
            QCOMPARE(allocated[f], unallocated[f] + m(ds, f).orZero());
        QCOMPARE(m(ds, u"RIEKI"_s), -m(ds, u"GENKA"_s));
        QVERIFY(ds.locate(u"KOJI_NAME_S"_s, {u"（配賦不能共通原価）"_s}));

        // D's own cost begins after the report: its earlier ratio starts it, so March's share counts.
        QVERIFY_DB(cost(d, u"420"_s, 2024, 4, 10, 11));
        QVERIFY_DB(dm->MISEI_EXEC(on));
        rowOf(ds, u"KOJI_ID"_s, d);
        QCOMPARE(m(ds, u"G450"_s), Money(50));
    }

    // （配賦不能共通原価） is the common cost without any basis: no hand-set ratio for its month and
    // line item, and no allocation project's slip line in its proration account that month. A line
    // item with hand-set ratios (60 % to P1, 40 % to P2 whose allocation is off) has a basis, however
    // little of it the projects take; so has an account whose allocation projects' lines sum to 0.
    void unallocatableIsWhatHasNoBasis_data()
    {
        QTest::addColumn<QString>("basis");
        QTest::addColumn<double>("net");    // the row's G410; 0: no row
        QTest::addColumn<double>("gross");
        QTest::newRow("hand-set ratios, one project off") << u"hand-set"_s << 0.0 << 0.0;
        QTest::newRow("lines summing to 0") << u"zero"_s << 0.0 << 0.0;
        QTest::newRow("none") << u"none"_s << 20000.0 << 21600.0;
    }
    void unallocatableIsWhatHasNoBasis()
    {
        QFETCH(QString, basis);
        QFETCH(double, net);
        QFETCH(double, gross);
        QString p1, p2;
        const QString item = u"0000008101"_s;
        QVERIFY_DB({
            const QString hojo = fixture::addSubAccount(*conn, u"410"_s, u"H41"_s, {}, basis == u"zero" ? u"420"_s : QString());
            p1 = project(QDate(2023, 5, 1));
            p2 = project(QDate(2023, 5, 1));
            fixture::setProjectColumns(*conn, p1, {{u"HAIFU_FLG"_s, Haifu}});
            if (basis == u"zero")
                fixture::setProjectColumns(*conn, p2, {{u"HAIFU_FLG"_s, Haifu}});
            cost(Common, u"410"_s, 2024, 1, 20000, 21600, hojo, item);
            if (basis == u"hand-set") {
                fixture::addAllocationRatio(*conn, 2024, 1, item, p1, u"60"_s);
                fixture::addAllocationRatio(*conn, 2024, 1, item, p2, u"40"_s);
            }
            cost(p1, u"420"_s, 2024, 1, 100, 110);
            cost(p2, u"420"_s, 2024, 1, -100, -110);
        });
        MiseiConditions c = misei(2024, 1);
        c.cumulative = false;
        QVERIFY_DB(dm->MISEI_EXEC(c));
        ClientDataSet& ds = *dm->CDS_MISEI;
        TDM_cant_haifu cant(conn.get());
        QVERIFY_DB(cant.CANT_HAIFU(2024, 1, true));
        QCOMPARE(cant.G410, Money(net));
        QCOMPARE(cant.G410_KOMI, Money(gross));
        QCOMPARE(ds.locate(u"KOJI_NAME_S"_s, {u"（配賦不能共通原価）"_s}), net != 0);
        if (net != 0) {
            QCOMPARE(m(ds, u"G410"_s), Money(net));
            QCOMPARE(m(ds, u"G410_KOMI"_s), Money(gross));
        }
        // P1 takes its 60 % of the hand-set line all the same.
        rowOf(ds, u"KOJI_ID"_s, p1);
        QCOMPARE(m(ds, u"G410"_s).orZero(), basis == u"hand-set" ? Money(12000) : Money(0));
    }

    void commonCostRowWithoutAllocationProjects()
    {
        QString p;
        QVERIFY_DB({
            p = project(QDate(2023, 5, 1));
            cost(p, u"410"_s, 2024, 1, 10, 11);
        });
        MiseiConditions c = misei(2024, 3);
        c.allocate = false;
        QVERIFY_DB(dm->MISEI_EXEC(c));
        ClientDataSet& ds = *dm->CDS_MISEI;
        rowOf(ds, u"KOJI_NAME_S"_s, u"（未成工事共通原価）"_s);
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
        QCOMPARE(m(ds, u"GENKA"_s), Money(0));
        QCOMPARE(m(ds, u"SASHIHIKI"_s), Money(0));
        QCOMPARE(m(ds, u"RIEKI"_s), Money(0));
        QVERIFY(empty(ds, u"G410"_s));
        // No common cost at all: nothing unallocatable, no such row.
        QVERIFY(!ds.locate(u"KOJI_NAME_S"_s, {u"（配賦不能共通原価）"_s}));
    }

    // --- headings, cancel, failure

    void headings()
    {
        MiseiConditions c = misei(2024, 3);
        c.conditions.orderKind = {true, Relation::Is, u"01"_s, u"0000000001"_s, u"工事"_s};
        Outcome o;
        QVERIFY_DB(o = dm->MISEI_EXEC(c));
        QCOMPARE(o.heading, u"受注区分：　工事である　集計期間：　～2024年3月"_s);
        QCOMPARE(o.taxLabel, u"【税抜き】"_s);
        QVERIFY_DB(o = dm->KANSEI_EXEC(kansei(2008, 4, 2009, 3)));
        QCOMPARE(o.heading, u"完成時期：　2008年4月～2009年3月　集計期間：　累計"_s);
        KanseiConditions k;
        k.monthRange = false;
        k.year = 2009;
        k.month = 3;
        k.totalCumulative = false;
        k.untilYear = 2010;
        k.untilMonth = 5;
        QCOMPARE(heading(k), u"完成時期：　2009年3月度　集計期間：　～2010年5月"_s);
        NendoConditions n;
        n.fromYear = 2010;
        n.toYear = 2014;
        QCOMPARE(heading(n), u"完成時期：　2010年度～2014年度"_s);
    }

    void cancelLeavesNoResult_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("at");
        for (int r = 0; r < 4; ++r) {
            QTest::addRow("report %d before the sums", r) << r << 0;
            QTest::addRow("report %d at the second project", r) << r << 2;
        }
    }
    void cancelLeavesNoResult()
    {
        QFETCH(int, report);
        QFETCH(int, at);
        QVERIFY_DB({
            for (int i = 0; i < 3; ++i)
                completed(QDate(2024, 4, 10 + i));
        });
        CancelAt progress(at);
        NendoConditions n;
        n.fromYear = 2024;
        n.toYear = 2024;
        ClientDataSet* ds[] = {dm->CDS_MISEI, dm->CDS_KANSEI, dm->CDS_CUST_KOSEI, dm->CDS_NENDO};
        // A completed run first, so that a cancel has something to clear.
        auto run = [&](RunProgress* p) {
            switch (report) {
            case 0: return dm->MISEI_EXEC(misei(2024, 3), p);
            case 1: return dm->KANSEI_EXEC(kansei(2024, 4, 2024, 4), p);
            case 2: return dm->CUST_KOSEI_EXEC(kansei(2024, 4, 2024, 4), p);
            default: return dm->NENDO_EXEC(n, p);
            }
        };
        Outcome o;
        QVERIFY_DB(o = run(nullptr));
        QVERIFY(o.completed);
        QVERIFY(ds[report]->isActive());
        QVERIFY_DB(o = run(&progress));
        QCOMPARE(progress.steps_, 3);
        QVERIFY(!o.completed);
        QVERIFY(o.heading.isEmpty());
        QVERIFY(o.taxLabel.isEmpty());
        QVERIFY(!ds[report]->isActive());
        QVERIFY(!dm->CDS_KANSEI_TMP->isActive());
        QVERIFY(!dm->run());
    }

    // A stored ratio that is no number stops the engine: the run leaves no rows and the error reaches
    // the caller.
    void failureLeavesNoResult()
    {
        QVERIFY_DB({
            const QString p = project(QDate(2023, 5, 1));
            fixture::setProjectColumns(*conn, p, {{u"HAIFU_FLG"_s, Haifu}});
            cost(Common, u"450"_s, 2024, 1, 100, 110, {}, u"0000008001"_s);
            fixture::addAllocationRatio(*conn, 2024, 1, u"0000008001"_s, p, u"abc"_s);
        });
        QVERIFY_DB(dm->MISEI_EXEC(misei(2023, 12)));
        QVERIFY(dm->CDS_MISEI->isActive());
        QVERIFY_EXCEPTION_THROWN(dm->MISEI_EXEC(misei(2024, 3)), DataSetError);
        QVERIFY(!dm->CDS_MISEI->isActive());
        QVERIFY(!dm->run());
    }

    // --- conditions

    void conditions_data()
    {
        QTest::addColumn<int>("which");  // 0 order kind, 1 customer, 2 sales, 3 manager, 4 engineer
        QTest::addColumn<int>("relation");
        QTest::addColumn<bool>("resolved");
        QTest::addColumn<QStringList>("listed");  // of "a" (has the value), "b" (another), "n" (none)
        for (int w = 0; w < 5; ++w) {
            QTest::addRow("%d is", w) << w << int(Relation::Is) << true << QStringList{u"a"_s};
            // "でない" with a value keeps no project whose column is empty.
            QTest::addRow("%d is not", w) << w << int(Relation::IsNot) << true << (w == 1 ? QStringList{u"b"_s, u"n"_s} : QStringList{u"b"_s});
            // An unknown code resolves to no id: the column is tested for no value.
            QTest::addRow("%d unknown, is", w) << w << int(Relation::Is) << false << (w == 1 ? QStringList{} : QStringList{u"n"_s});
            QTest::addRow("%d unknown, is not", w) << w << int(Relation::IsNot) << false
                                                   << (w == 1 ? QStringList{u"a"_s, u"b"_s, u"n"_s} : QStringList{u"a"_s, u"b"_s});
        }
    }
    void conditions()
    {
        QFETCH(int, which);
        QFETCH(int, relation);
        QFETCH(bool, resolved);
        QFETCH(QStringList, listed);
        const QStringList columns{u"JYUTYU_KUBUN_ID"_s, u"CUST_ID"_s, u"EIGYO_ID"_s, u"TANTO_ID"_s, u"GIJYUTSUSYA_ID"_s};
        QHash<QString, QString> ids;
        QString other;
        QVERIFY_DB({
            other = fixture::addCustomer(*conn, {u"C02"_s, u"顧客二"_s});
            for (const QString& k : {u"a"_s, u"b"_s, u"n"_s})
                ids[k] = project(QDate(2023, 5, 1), {}, u"未成"_s, k == u"a"_s ? cust : other);
            if (which != 1) {
                fixture::setProjectColumns(*conn, ids[u"a"_s], {{columns[which], u"0000000777"_s}});
                fixture::setProjectColumns(*conn, ids[u"b"_s], {{columns[which], u"0000000778"_s}});
            }
        });
        MiseiConditions c = misei(2024, 3);
        Condition cond{true, Relation(relation), u"X1"_s, resolved ? (which == 1 ? cust : u"0000000777"_s) : QString(), u"名"_s};
        Condition* targets[] = {&c.conditions.orderKind, &c.conditions.customer, &c.conditions.sales, &c.conditions.manager,
                              &c.conditions.engineer};
        *targets[which] = cond;
        QVERIFY_DB(dm->MISEI_EXEC(c));
        QStringList got;
        for (const QString& k : {u"a"_s, u"b"_s, u"n"_s})
            if (this->listed(*dm->CDS_MISEI, ids[k]))
                got << k;
        QCOMPARE(got, listed);
    }

    // Kinds and staff are read at each run: a kind added since the last run has its columns, and a
    // project without staff shows no names, not the previous project's.
    void kindsAndStaffOfEachRun()
    {
        QString p, q, staff;
        QVERIFY_DB({
            staff = fixture::addVendor(*conn, {u"S1"_s, u"営業太郎"_s});
            p = project(QDate(2023, 5, 1));
            q = project(QDate(2023, 5, 1));
            fixture::setProjectColumns(*conn, p, {{u"EIGYO_ID"_s, staff}, {u"TANTO_ID"_s, staff}});
            fixture::setProjectColumns(*conn, q, {{u"TANTO_ID"_s, u"0000000999"_s}});
        });
        QVERIFY_DB(dm->MISEI_EXEC(misei(2024, 3)));
        ClientDataSet& ds = *dm->CDS_MISEI;
        rowOf(ds, u"KOJI_ID"_s, p);
        QCOMPARE(ds.fieldByName(u"EIGYO_CD"_s).asString(), u"S1"_s);
        QCOMPARE(ds.fieldByName(u"TANTO_NAME"_s).asString(), u"営業太郎"_s);
        rowOf(ds, u"KOJI_ID"_s, q);
        QVERIFY(empty(ds, u"EIGYO_NAME"_s));
        QVERIFY(empty(ds, u"TANTO_NAME"_s));
        QCOMPARE(ds.fieldByName(u"TANTO_ID"_s).asString(), u"0000000999"_s);

        QString kind, receiptKind;
        QVERIFY_DB({
            kind = fixture::addContractKind(*conn, u"K9"_s, u"追加工事"_s);
            receiptKind = fixture::addReceiptKind(*conn, u"R9"_s, u"相殺値引"_s, {}, {}, u"1"_s);
            contract(q, QDate(2023, 6, 1), 10, 11, kind);
            receipt(q, QDate(2023, 7, 1), receiptKind, 3);
        });
        QVERIFY_DB(dm->MISEI_EXEC(misei(2024, 3)));
        rowOf(ds, u"KOJI_ID"_s, q);
        QCOMPARE(m(ds, u"KEIYAKU"_s + kind), Money(10));
        QCOMPARE(m(ds, u"NYUKIN"_s + receiptKind), Money(3));
        QCOMPARE(m(ds, u"NEBIKI"_s), Money(3));
        QVERIFY(ds.field(u"NYUKIN"_s + Cash));
    }

    // --- completed work

    void completedSelection()
    {
        QString before, first, last, after, open;
        QVERIFY_DB({
            before = completed(QDate(2024, 3, 31));
            first = completed(QDate(2024, 4, 1));
            last = completed(QDate(2024, 6, 30));
            after = completed(QDate(2024, 7, 1));
            open = project(QDate(2024, 4, 1), QDate(2024, 5, 1), u"未成"_s);
            fixture::setProjectColumns(*conn, last, {{u"KOKI_E"_s, QDateTime(QDate(2024, 6, 30), QTime(15, 0))}});
        });
        QVERIFY_DB(dm->KANSEI_EXEC(kansei(2024, 4, 2024, 6)));
        ClientDataSet& ds = *dm->CDS_KANSEI;
        QVERIFY(!listed(ds, before));
        QVERIFY(listed(ds, first));
        QVERIFY(listed(ds, last));
        QVERIFY(!listed(ds, after));
        QVERIFY(!listed(ds, open));
        // An inverted period lists none.
        QVERIFY_DB(dm->KANSEI_EXEC(kansei(2024, 6, 2024, 4)));
        QCOMPARE(column(ds, u"SORT_ID"_s), (QStringList{u"2"_s, u"3"_s, u"4"_s}));
    }

    void completedFigures()
    {
        QString p, d;
        QVERIFY_DB({
            p = completed(QDate(2024, 5, 10));
            d = completed(QDate(2024, 5, 10));
            cost(p, u"430"_s, 2024, 4, 800, 880);
            receipt(p, QDate(2024, 4, 20), Discount, 50, 5);
            receipt(p, QDate(2025, 1, 20), Cash, 70, 7);
            contract(d, QDate(2023, 1, 1), 1000, 1100);
            receipt(d, QDate(2024, 9, 1), Discount, 300, 30);
        });
        QVERIFY_DB(dm->KANSEI_EXEC(kansei(2024, 4, 2024, 6)));
        ClientDataSet& ds = *dm->CDS_KANSEI;
        // No contracts: profit is the negated cost and discounts; no ratio.
        rowOf(ds, u"KOJI_ID"_s, p);
        QCOMPARE(m(ds, u"RIEKI"_s), Money(-(800 + 50)));
        QCOMPARE(m(ds, u"RIEKI_KOMI"_s), Money(-(880 + 55)));
        QVERIFY(empty(ds, u"RIEKI_RITSU"_s));
        QVERIFY(empty(ds, u"KEIYAKU"_s));
        QCOMPARE(m(ds, u"NYUKIN"_s), Money(70));  // 累計: whatever the date
        QVERIFY(empty(ds, u"SASHIHIKI"_s));
        // Discount receipts only: uncollected is contract less discounts.
        rowOf(ds, u"KOJI_ID"_s, d);
        QCOMPARE(m(ds, u"MISYU"_s), Money(700));
        QCOMPARE(m(ds, u"MISYU_KOMI"_s), Money(770));
        QVERIFY(empty(ds, u"NYUKIN"_s));

        // Up to a month: amounts dated later do not count.
        KanseiConditions c = kansei(2024, 4, 2024, 6);
        c.totalCumulative = false;
        c.untilYear = 2024;
        c.untilMonth = 6;
        QVERIFY_DB(dm->KANSEI_EXEC(c));
        rowOf(ds, u"KOJI_ID"_s, p);
        QVERIFY(empty(ds, u"NYUKIN"_s));
        rowOf(ds, u"KOJI_ID"_s, d);
        QVERIFY(empty(ds, u"NEBIKI"_s));
        QCOMPARE(m(ds, u"MISYU"_s), Money(1000));
        rowOf(ds, u"SORT_ID"_s, 3);
        QVERIFY(empty(ds, u"MISYU"_s));
        QVERIFY(empty(ds, u"RIEKI"_s));
        QCOMPARE(m(ds, u"SASHIHIKI"_s), Money(0));
    }

    // --- customer totals

    void customerFold()
    {
        QString other, zero;
        QVERIFY_DB({
            other = fixture::addCustomer(*conn, {u"C02"_s, u"顧客二"_s});
            zero = fixture::addCustomer(*conn, {u"C03"_s, u"顧客三"_s});
            for (int i = 0; i < 3; ++i) {
                const QString p = completed(QDate(2024, 4, 10 + i));
                contract(p, QDate(2024, 1, 1), 100 * (i + 1), 110 * (i + 1));
                cost(p, u"410"_s, 2024, 3, 10, 11);
            }
            const QString q = completed(QDate(2024, 5, 1), other);
            contract(q, QDate(2024, 1, 1), 1000, 1100);
            receipt(q, QDate(2024, 6, 1), Cash, 400, 40);
            const QString z = completed(QDate(2024, 5, 2), zero);
            cost(z, u"420"_s, 2024, 3, 5, 5);
            completed(QDate(2024, 8, 1));  // outside the period
        });
        KanseiConditions c = kansei(2024, 4, 2024, 6);
        // The customer report has no customer condition.
        c.conditions.customer = {true, Relation::Is, u"ZZ"_s, QString(), QString()};
        QVERIFY_DB(dm->CUST_KOSEI_EXEC(c));
        ClientDataSet& ds = *dm->CDS_CUST_KOSEI;
        QCOMPARE(column(ds, u"CUST_ID"_s, 0), (QStringList{other, cust, zero}));
        rowOf(ds, u"CUST_ID"_s, cust);
        QCOMPARE(ds.fieldByName(u"SU"_s).asInt(), 3);
        QCOMPARE(m(ds, u"KEIYAKU"_s), Money(600));
        QCOMPARE(m(ds, u"GENKA"_s), Money(30));
        QCOMPARE(m(ds, u"RIEKI"_s), Money(570));
        QCOMPARE(ds.fieldByName(u"RIEKI_RITSU"_s).asDouble(), 95.0);
        QCOMPARE(m(ds, u"NYUKIN"_s), Money(0));
        QCOMPARE(m(ds, u"SASHIHIKI"_s), Money(0));
        rowOf(ds, u"CUST_ID"_s, other);
        QCOMPARE(m(ds, u"MISYU"_s), Money(600));
        // Contract sum 0: no ratio.
        rowOf(ds, u"CUST_ID"_s, zero);
        QCOMPARE(m(ds, u"KEIYAKU"_s), Money(0));
        QVERIFY(empty(ds, u"RIEKI_RITSU"_s));
        QCOMPARE(m(ds, u"RIEKI"_s), Money(-5));

        rowOf(ds, u"SORT_ID"_s, 2);
        QCOMPARE(ds.fieldByName(u"SU"_s).asInt(), 5);
        QCOMPARE(ds.fieldByName(u"CUST_CD"_s).asString(), Z5);
        rowOf(ds, u"SORT_ID"_s, 3);
        QVERIFY(empty(ds, u"SU"_s));
        QCOMPARE(m(ds, u"KEIYAKU"_s), Money(160));
        rowOf(ds, u"SORT_ID"_s, 4);
        QCOMPARE(ds.fieldByName(u"SU"_s).asInt(), 5);
        for (const char* f : {"KEIYAKU", "NYUKIN", "GENKA", "RIEKI", "MISYU", "RIEKI_RITSU"})
            QCOMPARE(ds.fieldByName(QString::fromLatin1(f)).asDouble(),
                     ds.fieldByName(QString::fromLatin1(f) + u"_KOMI"_s).asDouble());
        QCOMPARE(m(ds, u"KEIYAKU"_s), Money(1760));

        KanseiConditions off = kansei(2024, 4, 2024, 6);
        off.allocate = false;
        off.taxIncluded = true;
        QVERIFY_DB(dm->CUST_KOSEI_EXEC(off));
        QCOMPARE(column(ds, u"CUST_NAME_S"_s).mid(3), (QStringList{u"（完成工事共通原価）"_s, u"税　込　合　計"_s}));
    }

    // --- fiscal years

    void fiscalYearOfCompletion_data()
    {
        QTest::addColumn<QDate>("kisyu");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("year");
        QTest::newRow("day before the start") << QDate(2023, 4, 1) << QDate(2013, 3, 31) << 2012;
        QTest::newRow("the start") << QDate(2023, 4, 1) << QDate(2013, 4, 1) << 2013;
        QTest::newRow("29 February start, common year") << QDate(2012, 2, 29) << QDate(2013, 2, 28) << 2013;
        QTest::newRow("29 February start, day before") << QDate(2012, 2, 29) << QDate(2013, 2, 27) << 2012;
        QTest::newRow("29 February start, leap year") << QDate(2012, 2, 29) << QDate(2016, 2, 28) << 2015;
    }
    void fiscalYearOfCompletion()
    {
        QFETCH(QDate, kisyu);
        QFETCH(QDate, date);
        QFETCH(int, year);
        QCOMPARE(fiscalYearOf(date, kisyu), year);
    }

    void fiscalYearRange()
    {
        const Period p = fiscalYears(2010, 2014, QDate(2014, 4, 1), QDate(2015, 3, 31));
        QCOMPARE(p.from, QDate(2010, 4, 1));
        QCOMPARE(p.to, QDate(2015, 3, 31));
        const Period leap = fiscalYears(2013, 2013, QDate(2012, 2, 29), QDate(2013, 2, 28));
        QCOMPARE(leap.from, QDate(2013, 2, 28));
        QCOMPARE(leap.to, QDate(2014, 2, 28));
    }

    void fiscalYearRun()
    {
        QString a, b;
        QVERIFY_DB({
            fixture::setFiscalYear(*conn, QDate(2011, 4, 1));
            // Codes not in completion order: the year rows still follow the years.
            b = completed(QDate(2013, 4, 1));
            a = completed(QDate(2013, 3, 31));
            contract(a, QDate(2012, 1, 1), 100, 110);
            contract(b, QDate(2012, 1, 1), 0, 0);
            cost(b, u"410"_s, 2013, 3, 40, 44);
            completed(QDate(2015, 4, 1));
        });
        NendoConditions c;
        c.fromYear = 2012;
        c.toYear = 2014;
        Outcome o;
        QVERIFY_DB(o = dm->NENDO_EXEC(c));
        QVERIFY(o.completed);
        ClientDataSet& ds = *dm->CDS_NENDO;
        QCOMPARE(column(ds, u"NENDO_STR"_s),
                 (QStringList{u"2012年度"_s, u"2013年度"_s, u"小　　　　 計"_s, u"消　 費　 税"_s, u"税　込　合　計"_s}));
        rowOf(ds, u"NENDO"_s, u"2012"_s);
        QCOMPARE(ds.fieldByName(u"SU"_s).asInt(), 1);
        QCOMPARE(ds.fieldByName(u"RIEKI_RITSU"_s).asDouble(), 100.0);
        rowOf(ds, u"NENDO"_s, u"2013"_s);
        QCOMPARE(m(ds, u"KEIYAKU"_s), Money(0));
        QCOMPARE(m(ds, u"RIEKI"_s), Money(-40));
        QVERIFY(empty(ds, u"RIEKI_RITSU"_s));
        rowOf(ds, u"SORT_ID"_s, 2);
        QCOMPARE(ds.fieldByName(u"SU"_s).asInt(), 2);
        QCOMPARE(ds.fieldByName(u"NENDO"_s).asString(), Z5);
        QCOMPARE(m(ds, u"MISYU"_s), Money(100));
        rowOf(ds, u"SORT_ID"_s, 3);
        QVERIFY(empty(ds, u"MISYU"_s));
        QVERIFY(empty(ds, u"SU"_s));
        QCOMPARE(m(ds, u"KEIYAKU"_s), Money(10));
    }

    void fiscalYearWithoutProjects_data()
    {
        QTest::addColumn<bool>("taxIncluded");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("税抜き") << false << QStringList{u"2"_s, u"3"_s, u"4"_s};
        QTest::newRow("税込み") << true << QStringList{u"4"_s};
    }
    void fiscalYearWithoutProjects()
    {
        QFETCH(bool, taxIncluded);
        QFETCH(QStringList, rows);
        NendoConditions c;
        c.taxIncluded = taxIncluded;
        c.fromYear = 2014;
        c.toYear = 2010;
        QVERIFY_DB(dm->NENDO_EXEC(c));
        ClientDataSet& ds = *dm->CDS_NENDO;
        QCOMPARE(column(ds, u"SORT_ID"_s), rows);
        rowOf(ds, u"SORT_ID"_s, 4);
        QCOMPARE(m(ds, u"KEIYAKU"_s), Money(0));
        QCOMPARE(ds.fieldByName(u"SU"_s).asInt(), 0);
        QVERIFY(empty(ds, u"RIEKI_RITSU"_s));
    }

    // --- drill-ins

    void fiscalYearDrillIn()
    {
        NendoConditions n;
        n.taxIncluded = true;
        n.conditions.sales = {true, Relation::IsNot, u"S1"_s, u"0000000555"_s, u"営業"_s};
        // Regression (issue 85): the drill-in built the conditions from nothing, so the completed-work
        // dialog lost its allocation choice and its single month and totalling end read 2000年1月.
        KanseiConditions target;
        target.allocate = false;
        target.monthRange = false;
        target.year = 2011;
        target.month = 2;
        target.totalCumulative = false;
        target.untilYear = 2011;
        target.untilMonth = 6;
        const KanseiConditions k = kanseiForFiscalYear(target, n, 2010, QDate(2008, 4, 1), QDate(2009, 3, 31));
        QCOMPARE(heading(k), u"完成時期：　2010年4月～2011年3月　集計期間：　累計"_s);
        QVERIFY(!k.allocate);
        QVERIFY(k.taxIncluded);
        QCOMPARE(k.conditions, n.conditions);
        QCOMPARE((QList<int>{k.year, k.month, k.untilYear, k.untilMonth}), (QList<int>{2011, 2, 2011, 6}));
        const KanseiConditions leap = kanseiForFiscalYear({}, n, 2013, QDate(2012, 2, 29), QDate(2013, 2, 28));
        QCOMPARE(leap.fromMonth, 2);
        QCOMPARE(leap.toYear, 2014);
        QCOMPARE(leap.toMonth, 2);
    }

    // The drilled completed-work report repeats the year's figures.
    void fiscalYearDrillInRepeatsTheYear()
    {
        QString p, q;
        QVERIFY_DB({
            const QString prorated = fixture::addSubAccount(*conn, u"450"_s, u"H1"_s, {}, u"420"_s);
            p = completed(QDate(2024, 5, 1));
            q = completed(QDate(2024, 6, 1));
            for (const QString& k : {p, q})
                fixture::setProjectColumns(*conn, k, {{u"HAIFU_FLG"_s, Haifu}});
            cost(Common, u"450"_s, 2024, 3, 1000, 1100, prorated);
            cost(p, u"420"_s, 2024, 3, 300, 330);
            cost(q, u"420"_s, 2024, 3, 100, 110);
            contract(p, QDate(2024, 1, 1), 2000, 2200);
        });
        NendoConditions n;
        n.fromYear = 2024;
        n.toYear = 2024;
        QVERIFY_DB(dm->NENDO_EXEC(n));
        rowOf(*dm->CDS_NENDO, u"NENDO"_s, u"2024"_s);
        const Money genka = m(*dm->CDS_NENDO, u"GENKA"_s);
        const Money rieki = m(*dm->CDS_NENDO, u"RIEKI"_s);
        QCOMPARE(genka, Money(1400));
        const periodrun::Period fy = dm->FISCAL_YEAR();
        QVERIFY_DB(dm->KANSEI_EXEC(kanseiForFiscalYear({}, n, 2024, fy.from, fy.to)));
        rowOf(*dm->CDS_KANSEI, u"SORT_ID"_s, 2);
        QCOMPARE(m(*dm->CDS_KANSEI, u"GENKA"_s), genka);
        QCOMPARE(m(*dm->CDS_KANSEI, u"RIEKI"_s), rieki);
    }

    void customerDrillIn()
    {
        QString p, other;
        QVERIFY_DB({
            other = fixture::addCustomer(*conn, {u"C02"_s, u"顧客二"_s});
            p = completed(QDate(2024, 5, 1));
            completed(QDate(2024, 5, 1), other);
        });
        KanseiConditions source = kansei(2024, 4, 2024, 6);
        source.conditions.customer = {false, Relation::IsNot, {}, {}, {}};
        source.conditions.manager = {true, Relation::IsNot, {}, {}, {}};
        const KanseiConditions k = kanseiForCustomer(source, cust, u"C01"_s);
        QVERIFY(k.conditions.customer.on);
        QCOMPARE(k.conditions.customer.relation, Relation::Is);
        QCOMPARE(k.conditions.customer.id, cust);
        QCOMPARE(k.conditions.manager, source.conditions.manager);
        QCOMPARE(k.fromMonth, 4);
        KanseiConditions run = k;
        run.conditions.manager.on = false;
        QVERIFY_DB(dm->KANSEI_EXEC(run));
        QCOMPARE(column(*dm->CDS_KANSEI, u"KOJI_ID"_s, 0), QStringList{p});
    }
};

VELNA_TEST_GUILESS_MAIN(tst_PeriodRuns)
#include "tst_periodruns.moc"
