// The cost engine on a small company database: project cost, common-cost shares by automatic and
// hand-set ratios, the work-type totals, and the unallocatable remainder.
#include "CostFixture.h"

#include <data/CostRun.h>
#include <dataset/DataSetError.h>

#include <QMap>
#include <algorithm>
#include <tuple>

#include <QtTest>
#include <TestMain.h>

using namespace costtest;
using costing::Amounts;

namespace {

const QString A = QStringLiteral("0000001001");
const QString B = QStringLiteral("0000001002");
const QString C = QStringLiteral("0000001003");
const QString D = QStringLiteral("0000001004");
const QString X = QStringLiteral("0000001005");  // no longer in allocation
const QString Common = QStringLiteral("0000000000");
const QString H450 = QStringLiteral("0000002001");   // expenses, prorated on subcontracting
const QString H420 = QStringLiteral("0000002002");   // subcontracting, no proration account
const QString H410 = QStringLiteral("0000002003");   // materials, no proration account
const QString HGone = QStringLiteral("0000002009");  // not in the sub-account master
const QString S1 = QStringLiteral("0000003001");
const QString S2 = QStringLiteral("0000003002");
const QString S3 = QStringLiteral("0000003003");
const QString S4 = QStringLiteral("0000003004");
const QString S5 = QStringLiteral("0000003005");
const QString Haifu = QStringLiteral("配賦");

}  // namespace

class tst_CostEngine : public QObject {
    Q_OBJECT

    CostDb f;
    Amounts common;  // common cost as booked by the fixture, per account

    void commonLine(const QString& kamoku, const QString& hojo, const QString& saimoku, int y, int m, double amount)
    {
        f.line(Common, kamoku, hojo, saimoku, y, m, amount);
        const int a = costing::accountIndex(kamoku);
        common.net[a] += yen(amount);
        common.gross[a] += yen(amount) + rounding::taxWithoutPartner(yen(amount), yen(10));
    }
    void commonDiscount(const QString& kamoku, const QString& hojo, int y, int m, double amount)
    {
        f.discount(Common, kamoku, hojo, y, m, amount);
        const int a = costing::accountIndex(kamoku);
        common.net[a] -= yen(amount);
        common.gross[a] -= yen(amount) + rounding::taxWithoutPartner(yen(amount), yen(10));
    }

    // Common 1,000 on an expense sub-account prorated on subcontracting; A and B the only projects
    // with subcontracting cost: 250 at 20 % (300 with tax) and 100 without tax (100).
    void base()
    {
        f.project(A, Haifu);
        f.project(B, Haifu);
        f.subAccount(H450, QStringLiteral("450"), QStringLiteral("420"));
        f.subAccount(H420, QStringLiteral("420"), {});
        f.subAccount(H410, QStringLiteral("410"), {});
        commonLine(QStringLiteral("450"), H450, S1, 2024, 4, 1000);
        f.line(A, QStringLiteral("420"), H420, S2, 2024, 4, 250, 20);
        f.line(B, QStringLiteral("420"), H420, S2, 2024, 4, 100, 0);
    }

    // A line (or payment discount) at a moment (imported lines carry days and times of day), amounts as
    // given (null: empty).
    void lineAt(const QString& koji, const QString& kamoku, const QDateTime& when, const QVariant& net, const QVariant& gross,
                bool discount = false)
    {
        f.exec(discount ? QStringLiteral("INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOJI_ID, KAMOKU_ID,"
                                         " SYUKEI_DATE, KESSAI, KESSAI_KOMI) VALUES (:ID, :ID, :KOJI, :K, :D, :KIN, :KOMI)")
                        : QStringLiteral("INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, KOJI_ID, KAMOKU_ID, SYUKEI_DATE,"
                                         " KINGAKU, KINGAKU_KOMI) VALUES (:ID, :ID, :KOJI, :K, :D, :KIN, :KOMI)"),
               {{"ID", f.id()}, {"KOJI", koji.isNull() ? QVariant() : QVariant(koji)}, {"K", kamoku}, {"D", when},
                {"KIN", net}, {"KOMI", gross}});
    }

    void summary(const QString& koji, const QString& flag = QStringLiteral("配賦"))
    {
        QVERIFY_DB(f.syukei->KAMOKU_GENKA_SUMMARY(2024, 4, 2024, 4, koji, flag));
    }

    // Every kind of common row: automatic, hand-set below 100 % (with a project no longer in
    // allocation and one linked to the month only by its ratio), a basis that sums to 0, no proration
    // account, a sub-account missing from the master, and common discounts.
    void everyKindOfRow()
    {
        base();
        f.project(D, Haifu);
        f.project(X, QString());
        commonLine(QStringLiteral("450"), H450, S2, 2024, 4, 600);
        f.ratio(2024, 4, S2, A, QStringLiteral("50"));
        f.ratio(2024, 4, S2, X, QStringLiteral("20"));
        f.ratio(2024, 4, S2, D, QStringLiteral("25"));
        commonLine(QStringLiteral("450"), H450, S1, 2024, 5, 400);
        f.line(A, QStringLiteral("420"), H420, S2, 2024, 5, 100, 0);
        f.line(B, QStringLiteral("420"), H420, S2, 2024, 5, -100, 0);
        commonLine(QStringLiteral("410"), H410, S3, 2024, 4, 300);
        commonLine(QStringLiteral("430"), HGone, S4, 2024, 4, 200);
        commonLine(QStringLiteral("430"), HGone, S5, 2024, 4, 80);
        f.ratio(2024, 4, S5, A, QStringLiteral("100"));
        commonDiscount(QStringLiteral("450"), H450, 2024, 4, 100);
        commonDiscount(QStringLiteral("430"), HGone, 2024, 5, 30);
    }

private slots:
    void init()
    {
        common = Amounts();
        if (!f.start())
            QSKIP("no test database");
    }
    void cleanup() { f.stop(); }

    void automaticRatio_data()
    {
        QTest::addColumn<QString>("taxFlg");
        QTest::addColumn<QString>("project");
        QTest::addColumn<double>("share");
        QTest::addColumn<double>("shareWithTax");
        QTest::addColumn<double>("own");
        // With tax the basis is 300 : 100; without it 250 : 100, applied to the with-tax amount too.
        QTest::newRow("with tax A") << "税込" << A << 750.0 << 825.0 << 250.0;
        QTest::newRow("with tax B") << "税込" << B << 250.0 << 275.0 << 100.0;
        QTest::newRow("without tax A") << "税抜" << A << 714.2857 << 785.7143 << 250.0;
        QTest::newRow("without tax B") << "税抜" << B << 285.7143 << 314.2857 << 100.0;
    }
    void automaticRatio()
    {
        QFETCH(QString, taxFlg);
        QFETCH(QString, project);
        QFETCH(double, share);
        QFETCH(double, shareWithTax);
        QFETCH(double, own);
        base();
        f.syukei->HaifuTaxFlg = taxFlg;
        f.syukei->HAIFU_EXEC_FLG = true;
        // The form a previous report chose for its queries changes nothing.
        f.syukei->GENKA_SQL_SET(QStringLiteral("工事台帳・工種別原価"));
        summary(project);
        QCOMPARE(f.syukei->G450, yen(share));
        QCOMPARE(f.syukei->G450_KOMI, yen(shareWithTax));
        QCOMPARE(f.syukei->G420, yen(own));
        QCOMPARE(f.syukei->KYOTSU(), Amounts());
        // Without the project's allocation flag: its own cost only.
        summary(project, QString());
        QCOMPARE(f.syukei->G450, Money::zero());
        QCOMPARE(f.syukei->G420, yen(own));
    }

    void handSetRatios()
    {
        base();
        f.project(C, Haifu);
        f.line(C, QStringLiteral("420"), H420, S2, 2024, 4, 50, 0);
        f.ratio(2024, 4, S1, A, QStringLiteral("60"));
        f.ratio(2024, 4, S1, B, QStringLiteral("30"));
        f.syukei->HAIFU_EXEC_FLG = true;
        const QList<std::tuple<QString, double, double>> want{{A, 600, 660}, {B, 300, 330}, {C, 0, 0}};
        for (const auto& [koji, net, gross] : want) {
            summary(koji);
            QCOMPARE(f.syukei->G450, yen(net));
            QCOMPARE(f.syukei->G450_KOMI, yen(gross));
        }
        // The 10 % the ratios leave stays unallocated, but is not unallocatable: the line has a basis.
        QVERIFY_DB(f.cant->CANT_HAIFU(2024, 4, true));
        QCOMPARE(f.cant->G450, yen(0));
        QCOMPARE(f.cant->G450_KOMI, yen(0));
        QCOMPARE(f.cant->S_DATE, QDate(2024, 4, 1));
    }

    void sharesBesideWithoutAllocation()
    {
        base();
        f.syukei->HAIFU_EXEC_FLG = false;
        summary(A);
        QCOMPARE(f.syukei->G450, Money::zero());
        QCOMPARE(f.syukei->G420, yen(250));
        summary(B);
        QCOMPARE(f.syukei->G420, yen(100));
        QCOMPARE(f.syukei->KYOTSU_G450, yen(1000));
        QCOMPARE(f.syukei->KYOTSU_G450_KOMI, yen(1100));
        QCOMPARE(f.syukei->KYOTSU_G410, Money::zero());
    }

    void discountAboveCost()
    {
        f.project(A, QString());
        f.line(A, QStringLiteral("410"), H410, S3, 2024, 4, 100);
        f.discount(A, QStringLiteral("410"), H410, 2024, 4, 150);
        f.discount(A, QStringLiteral("410"), H410, 2024, 5, 1000);  // outside the months
        summary(A, QString());
        QCOMPARE(f.syukei->G410, yen(-50));
        QCOMPARE(f.syukei->G410_KOMI, yen(-55));
    }

    void reservedProjectsNeverInDenominator()
    {
        base();
        for (const QString& reserved : {QStringLiteral("0000000001"), QStringLiteral("0000000002")}) {
            f.setHaifuFlg(reserved, Haifu);
            f.line(reserved, QStringLiteral("420"), H420, S2, 2024, 4, 500);
        }
        f.setHaifuFlg(Common, Haifu);
        commonLine(QStringLiteral("420"), H420, S2, 2024, 4, 700);
        f.syukei->HAIFU_EXEC_FLG = true;
        summary(A);
        QCOMPARE(f.syukei->G450, yen(750));
        // The common subcontracting line has no proration account: nobody's share.
        QCOMPARE(f.syukei->G420, yen(250));
    }

    void workTypeRows_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::newRow("lines without work type in two accounts") << 0;
        QTest::newRow("a lone discount") << 1;
        QTest::newRow("allocated common cost") << 2;
    }
    void workTypeRows()
    {
        QFETCH(int, scenario);
        const QString K1 = QStringLiteral("0000004001");
        const QString K2 = QStringLiteral("0000004002");
        f.project(A, Haifu);
        f.project(B, Haifu);
        f.project(C, Haifu);
        f.subAccount(H450, QStringLiteral("450"), QStringLiteral("420"));
        commonLine(QStringLiteral("450"), H450, S1, 2024, 4, 1000);
        f.line(A, QStringLiteral("410"), H410, S3, 2024, 4, 100);
        f.line(A, QStringLiteral("430"), H420, S3, 2024, 4, 200);
        f.line(A, QStringLiteral("420"), H420, S3, 2024, 4, 300, 10, K1);
        f.line(B, QStringLiteral("420"), H420, S3, 2024, 4, 100, 0, K2);
        f.discount(C, QStringLiteral("410"), H410, 2024, 4, 40);

        ClientDataSet ds;
        ds.addField(FieldDef::data(QStringLiteral("SORT_ID"), FieldType::Int32));
        ds.addField(FieldDef::data(QStringLiteral("KOSYU_ID"), FieldType::Text, 20));
        ds.addField(FieldDef::data(QStringLiteral("KOSYU_CD"), FieldType::Text, 20));
        ds.addField(FieldDef::data(QStringLiteral("KOSYU_NAME"), FieldType::Text, 200));
        for (const char* n : {"G410", "G420", "G430", "G450", "G410_KOMI", "G420_KOMI", "G430_KOMI", "G450_KOMI",
                              "GENKA", "GENKA_KOMI"})
            ds.addField(FieldDef::data(QString::fromLatin1(n), FieldType::Double));
        ds.createDataSet();
        auto addRow = [&](const QString& id, int sort) {
            ds.append();
            ds.fieldByName(QStringLiteral("KOSYU_ID")).setValue(id);
            ds.fieldByName(QStringLiteral("SORT_ID")).setValue(sort);
            ds.post();
        };
        addRow(K1, 0);
        f.syukei->HAIFU_EXEC_FLG = scenario == 2;
        if (scenario == 2)
            addRow(TDM_db_syukei::AllocatedRowId, 1);
        const QString koji = scenario == 1 ? C : A;
        QVERIFY_DB(f.syukei->CDS_KOSYU_GENKA_SYUKEI(2024, 4, 2024, 4, koji, Haifu, ds));

        auto value = [&](const QString& id, const char* field) {
            if (!ds.locate(QStringLiteral("KOSYU_ID"), {id}))
                return QVariant(QStringLiteral("no row"));
            return ds.fieldByName(QString::fromLatin1(field)).value();
        };
        switch (scenario) {
        case 0:
            QCOMPARE(ds.recordCount(), 2);
            QCOMPARE(value(TDM_db_syukei::NoWorkTypeId, "G410").toDouble(), 100.0);
            QCOMPARE(value(TDM_db_syukei::NoWorkTypeId, "G430").toDouble(), 200.0);
            QCOMPARE(value(TDM_db_syukei::NoWorkTypeId, "GENKA").toDouble(), 300.0);
            QCOMPARE(value(TDM_db_syukei::NoWorkTypeId, "GENKA_KOMI").toDouble(), 330.0);
            QCOMPARE(value(TDM_db_syukei::NoWorkTypeId, "KOSYU_NAME").toString(), QStringLiteral("工種指定なし"));
            QCOMPARE(value(TDM_db_syukei::NoWorkTypeId, "SORT_ID").toInt(), 1);
            QVERIFY(value(TDM_db_syukei::NoWorkTypeId, "G420").isNull());
            QCOMPARE(value(K1, "G420").toDouble(), 300.0);
            QCOMPARE(value(K1, "GENKA").toDouble(), 300.0);
            QCOMPARE(f.syukei->G(), Amounts());
            break;
        case 1:
            QCOMPARE(ds.recordCount(), 2);
            QCOMPARE(value(TDM_db_syukei::NoWorkTypeId, "G410").toDouble(), -40.0);
            QCOMPARE(value(TDM_db_syukei::NoWorkTypeId, "G410_KOMI").toDouble(), -44.0);
            QCOMPARE(value(TDM_db_syukei::NoWorkTypeId, "GENKA").toDouble(), -40.0);
            QVERIFY(value(K1, "G410").isNull());
            break;
        case 2:
            // A's subcontracting with tax, 330, against B's 100.
            QCOMPARE(yen(value(TDM_db_syukei::AllocatedRowId, "G450").toDouble()), yen(767.4419));
            QCOMPARE(yen(value(TDM_db_syukei::AllocatedRowId, "G450_KOMI").toDouble()), yen(844.1860));
            QCOMPARE(yen(value(TDM_db_syukei::AllocatedRowId, "GENKA").toDouble()), yen(767.4419));
            QVERIFY(value(TDM_db_syukei::AllocatedRowId, "G410").isNull());
            QCOMPARE(f.syukei->G450, yen(767.4419));
            QCOMPARE(f.syukei->G450_KOMI, yen(844.1860));
            QCOMPARE(value(K1, "G420").toDouble(), 300.0);
            break;
        }
    }

    void cumulativeWithoutCommonCost()
    {
        f.project(A, Haifu);
        f.line(A, QStringLiteral("420"), H420, S2, 2024, 4, 250);
        f.cant->G410 = yen(5);
        QVERIFY_DB(f.cant->CANT_HAIFU(2024, 4, false));
        QCOMPARE(f.cant->S_DATE, QDate(1899, 1, 1));
        QCOMPARE(f.cant->amounts(), Amounts());
    }

    // Shares and the unallocatable figure make up the common cost, less the hand-set share of a project
    // that has no cost of its own, and less what has a basis that gives nobody a share: the quarter the
    // hand-set ratios of allocation projects leave, and a basis that sums to 0. Neither is cost
    // without a basis, so neither is unallocatable.
    void commonCostAddsUp_data()
    {
        QTest::addColumn<QString>("taxFlg");
        QTest::newRow("with tax") << "税込";
        QTest::newRow("without tax") << "税抜";
    }
    void commonCostAddsUp()
    {
        QFETCH(QString, taxFlg);
        everyKindOfRow();
        f.syukei->HaifuTaxFlg = taxFlg;
        f.cant->HaifuTaxFlg = taxFlg;
        f.syukei->HAIFU_EXEC_FLG = false;
        f.syukei->setKYOTSU(Amounts());
        for (const QString& koji : {A, B, D}) {
            std::optional<QDate> start;
            QVERIFY_DB(start = f.syukei->COST_START(koji));
            // D has ratios but no cost of its own: no start, so it takes no share anywhere.
            QCOMPARE(bool(start), koji != D);
            if (start)
                QVERIFY_DB(f.syukei->KAMOKU_GENKA_SUMMARY(start->year(), start->month(), 2024, 5, koji, Haifu));
        }
        QVERIFY_DB(f.cant->CANT_HAIFU(2024, 5, false));
        QCOMPARE(f.cant->S_DATE, QDate(2024, 4, 30));
        Amounts total = f.syukei->KYOTSU() + f.cant->amounts();
        // D's hand-set quarter of the 600 in account 450 (net 150, with tax 165), the quarter left
        // (X's 20 % outside allocation and 5 % of nobody's) and the 400 of May on a zero basis.
        const int g450 = costing::accountIndex(u"450");
        total.net[g450] += yen(150) + yen(150) + yen(400);
        total.gross[g450] += yen(165) + yen(165) + yen(440);
        for (int a = 0; a < costing::AccountCount; ++a) {
            QCOMPARE(total.net[a], common.net[a]);
            QCOMPARE(total.gross[a], common.gross[a]);
        }
        // What has no basis: no proration account, the unknown sub-account without a ratio and its
        // discount.
        QCOMPARE(f.cant->G450, yen(0));
        QCOMPARE(f.cant->G410, yen(300));
        QCOMPARE(f.cant->G430, yen(200 - 30));
    }

    void projectLinkedOnlyByRatio()
    {
        everyKindOfRow();
        std::optional<QDate> start;
        QVERIFY_DB(start = f.syukei->COST_START(D));
        QCOMPARE(start, std::optional<QDate>());
        // Asked for its months all the same, the engine gives it the hand-set share.
        f.syukei->HAIFU_EXEC_FLG = true;
        QVERIFY_DB(f.syukei->KAMOKU_GENKA_SUMMARY(2024, 4, 2024, 5, D, Haifu));
        QCOMPARE(f.syukei->G450, yen(150));
        QCOMPARE(f.syukei->G450_KOMI, yen(165));
        // A: automatic 750, hand-set 300, less 75 of the discount; the unknown sub-account's ratio 80.
        QVERIFY_DB(f.syukei->KAMOKU_GENKA_SUMMARY(2024, 4, 2024, 5, A, Haifu));
        QCOMPARE(f.syukei->G450, yen(750 + 300 - 75));
        QCOMPARE(f.syukei->G430, yen(80));
    }

    void oneRunEqualsSingleCalls_data()
    {
        QTest::addColumn<bool>("allocate");
        QTest::newRow("allocation") << true;
        QTest::newRow("shares beside") << false;
    }
    void oneRunEqualsSingleCalls()
    {
        QFETCH(bool, allocate);
        everyKindOfRow();
        f.project(C, Haifu);
        f.line(C, QStringLiteral("420"), H420, S2, 2024, 5, 77, 8);
        f.discount(C, QStringLiteral("410"), H410, 2024, 5, 12);
        // Imported lines and a discount of A on other days and at times of day: the run adds them into
        // their months.
        lineAt(A, QStringLiteral("420"), QDateTime(QDate(2024, 4, 12), QTime(0, 0)), 40.0, 44.0);
        lineAt(A, QStringLiteral("420"), QDateTime(monthEnd(2024, 4), QTime(9, 15)), 10.5, 11.5);
        lineAt(A, QStringLiteral("410"), QDateTime(QDate(2024, 5, 20), QTime(14, 0)), 3.0, 3.3, true);
        f.syukei->HAIFU_EXEC_FLG = allocate;
        const QList<std::pair<QString, QString>> projects{{A, Haifu}, {B, Haifu}, {C, Haifu}, {D, Haifu}, {X, {}}};
        struct Figures {
            Amounts g, kyotsu;
        };
        auto runAll = [&]() {
            QList<Figures> out;
            for (const auto& [koji, flag] : projects) {
                const QDate start = f.syukei->COST_START(koji).value_or(QDate(2024, 4, 1));
                f.syukei->setKYOTSU(Amounts());
                f.syukei->KAMOKU_GENKA_SUMMARY(start.year(), start.month(), 2024, 5, koji, flag);
                out.append({f.syukei->G(), f.syukei->KYOTSU()});
            }
            return out;
        };
        QList<Figures> fromRun, alone;
        QVERIFY_DB(f.syukei->openRun(2024, 1, 2024, 5));
        QVERIFY(f.syukei->run());
        QVERIFY_DB(fromRun = runAll());
        f.syukei->closeRun();
        QVERIFY_DB(alone = runAll());
        QCOMPARE(fromRun.size(), alone.size());
        for (int i = 0; i < alone.size(); ++i) {
            QCOMPARE(fromRun[i].g, alone[i].g);
            QCOMPARE(fromRun[i].kyotsu, alone[i].kyotsu);
        }
        QVERIFY(!alone[0].g.isZero());
    }

    // Every project's monthly sums of lines or discounts, read along the project, date and account
    // index, against the grouping they replace (sorted by project, day and account), row for row:
    // lines of one month on other days and at times of day, empty amounts, an account outside the
    // four, the common project, lines without a project and outside the range.
    void monthlySumsSameAsSortedGrouping_data()
    {
        QTest::addColumn<bool>("discounts");
        QTest::addColumn<int>("fromMonth");
        QTest::addColumn<int>("toMonth");
        for (const bool discounts : {false, true}) {
            const char* what = discounts ? "discounts" : "lines";
            QTest::addRow("%s, every month", what) << discounts << 1 << 12;
            QTest::addRow("%s, one month", what) << discounts << 4 << 4;
            QTest::addRow("%s, from the second month", what) << discounts << 5 << 12;
        }
    }
    void monthlySumsSameAsSortedGrouping()
    {
        QFETCH(bool, discounts);
        QFETCH(int, fromMonth);
        QFETCH(int, toMonth);
        auto lineAt = [&](const QString& koji, const QString& kamoku, const QDateTime& when, const QVariant& net,
                          const QVariant& gross) { this->lineAt(koji, kamoku, when, net, gross, discounts); };
        const QDateTime aprilEnd(monthEnd(2024, 4), QTime(0, 0));
        auto booked = [&](const QString& koji, const QString& kamoku, int y, int m, double amount) {
            if (discounts)
                f.discount(koji, kamoku, H410, y, m, amount);
            else
                f.line(koji, kamoku, H410, S1, y, m, amount);
        };
        for (const QString& koji : {A, B, C}) {
            for (int m = 3; m <= 6; ++m)
                for (const char* kamoku : {"410", "420", "430", "450"})
                    booked(koji, QString::fromLatin1(kamoku), 2024, m, 100 * m + koji.right(1).toInt());
        }
        // April of A: a time of day, another day, amounts of a quarter yen, one empty amount.
        lineAt(A, QStringLiteral("420"), aprilEnd.addSecs(10 * 3600 + 30 * 60), 0.25, 0.5);
        lineAt(A, QStringLiteral("420"), aprilEnd.addDays(-10), 1.25, QVariant());
        lineAt(A, QStringLiteral("410"), aprilEnd.addSecs(23 * 3600), QVariant(), QVariant());
        // B: an account outside the four, and one whose amounts are all empty.
        lineAt(B, QStringLiteral("460"), aprilEnd, 70.0, 77.0);
        lineAt(B, QStringLiteral("460"), aprilEnd.addSecs(60), 5.0, 5.0);
        lineAt(B, QStringLiteral("440"), aprilEnd, QVariant(), QVariant());
        // Neither the common project, nor a line without a project, nor one outside the months counts.
        booked(Common, QStringLiteral("450"), 2024, 4, 1000);
        lineAt(QString(), QStringLiteral("410"), aprilEnd, 9.0, 9.0);
        lineAt(QStringLiteral(""), QStringLiteral("410"), aprilEnd, 8.0, 8.0);
        booked(C, QStringLiteral("410"), 2023, 12, 555);
        booked(C, QStringLiteral("410"), 2025, 1, 666);

        const costing::MonthRange range = costing::MonthRange::of(2024, fromMonth, 2024, toMonth);
        using Row = std::tuple<QString, int, QString, Money, Money>;
        QList<Row> sorted;
        auto readSorted = [&] {
            sql::Query q(*f.conn, discounts ? QStringLiteral("SELECT KOJI_ID, CAST(SYUKEI_DATE AS DATE), KAMOKU_ID, SUM(KESSAI),"
                                                             " SUM(KESSAI_KOMI) FROM T_KES_NEBIKI WHERE SYUKEI_DATE >= :S_DATE"
                                                             " AND SYUKEI_DATE <= :E_DATE AND KOJI_ID <> :COMMON"
                                                             " GROUP BY KOJI_ID, CAST(SYUKEI_DATE AS DATE), KAMOKU_ID")
                                            : QStringLiteral("SELECT KOJI_ID, CAST(SYUKEI_DATE AS DATE), KAMOKU_ID, SUM(KINGAKU),"
                                                             " SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE SYUKEI_DATE >= :S_DATE"
                                                             " AND SYUKEI_DATE <= :E_DATE AND KOJI_ID <> :COMMON"
                                                             " GROUP BY KOJI_ID, CAST(SYUKEI_DATE AS DATE), KAMOKU_ID"));
            q.setParam(QStringLiteral("S_DATE"), range.firstDay());
            q.setParam(QStringLiteral("E_DATE"), range.lastDay());
            q.setParam(QStringLiteral("COMMON"), Common);
            q.open();
            auto money = [](const QVariant& v) { return v.isNull() ? Money::zero() : Money(v.toDouble()); };
            // Several days of one month were several rows: the engine adds them up.
            QMap<std::tuple<QString, int, QString>, std::pair<Money, Money>> sums;
            while (q.next()) {
                const QString koji = q.value(0).toString();
                if (koji.isEmpty())
                    continue;
                auto& s = sums[{koji, costing::monthKey(q.value(1).toDate()), q.value(2).toString()}];
                s.first = s.first.orZero() + money(q.value(3));
                s.second = s.second.orZero() + money(q.value(4));
            }
            for (auto it = sums.cbegin(); it != sums.cend(); ++it)
                sorted.append({std::get<0>(it.key()), std::get<1>(it.key()), std::get<2>(it.key()), it->first, it->second});
        };
        QVERIFY_DB(readSorted());
        QList<Row> walked;
        auto walk = [&] {
            costing::monthlySlipSums(
                *f.conn, range, [&](const costing::SlipSum& s) { walked.append({s.kojiId, s.month, s.kamokuId, s.net, s.gross}); },
                discounts);
        };
        QVERIFY_DB(walk());
        std::sort(walked.begin(), walked.end());
        QCOMPARE(walked.size(), sorted.size());
        for (qsizetype i = 0; i < sorted.size(); ++i)
            QCOMPARE(walked[i], sorted[i]);
        QVERIFY(!sorted.isEmpty());
        if (fromMonth == 1) {
            // The month's rows of other days and times of day are in.
            const Row aprilA420{A, costing::monthKey(2024, 4), QStringLiteral("420"), yen(401 + 0.25 + 1.25),
                                yen(401) + rounding::taxWithoutPartner(yen(401), yen(10)) + yen(0.5)};
            QVERIFY(sorted.contains(aprilA420));
        }
    }

    // The share-out reads a month and account's automatic ratios in one pass: the same projects, in the
    // same order, with the same ratios as asking for each candidate.
    void automaticRatiosInOnePassSameAsPerCandidate()
    {
        everyKindOfRow();
        f.project(C, Haifu);
        f.line(C, QStringLiteral("420"), H420, S2, 2024, 5, 77, 8);
        QVERIFY_DB(f.syukei->openRun(2024, 1, 2024, 6));
        const costing::AllocationBasis& basis = f.syukei->run()->basis();
        int compared = 0;
        for (int m = costing::monthKey(2024, 1); m <= costing::monthKey(2024, 6); ++m) {
            for (int account = -1; account < costing::AccountCount; ++account) {
                QList<std::tuple<QString, double, double, int>> onePass, perCandidate;
                basis.forEachAutomatic(m, account, [&](const QString& koji, const costing::Ratio& r) {
                    onePass.append({koji, r.n, r.d, int(r.source)});
                });
                for (const QString& koji : basis.automaticCandidates(m, account)) {
                    const costing::Ratio r = basis.automaticRatio(m, account, koji);
                    perCandidate.append({koji, r.n, r.d, int(r.source)});
                }
                QCOMPARE(onePass, perCandidate);
                compared += int(onePass.size());
            }
        }
        f.syukei->closeRun();
        QVERIFY(compared > 0);
    }

    void ratioThatIsNoNumber()
    {
        base();
        f.ratio(2024, 4, S1, A, QStringLiteral("6O"));
        f.syukei->HAIFU_EXEC_FLG = true;
        f.syukei->G450 = yen(5);
        try {
            f.syukei->KAMOKU_GENKA_SUMMARY(2024, 4, 2024, 4, B, Haifu);
            QFAIL("no error");
        } catch (const DataSetError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("2024年4月")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(S1), qPrintable(e.message()));
            QVERIFY2(e.message().contains(A.right(5)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("6O")), qPrintable(e.message()));
        }
        QCOMPARE(f.syukei->G(), Amounts());
        // Without allocation the ratios are not read.
        QVERIFY_DB(f.syukei->KAMOKU_GENKA_SUMMARY(2024, 4, 2024, 4, B, QString()));
        QCOMPARE(f.syukei->G420, yen(100));
    }
};

VELNA_TEST_GUILESS_MAIN(tst_CostEngine)
#include "tst_costengine.moc"
