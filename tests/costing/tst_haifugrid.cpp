// The monthly allocation grid on a small company database: automatic rows as the engine allocates,
// hand-set ratios, their display and storage, the commands, and the refusals of registering.
#include "CostFixture.h"

#include <data/DaityoData.h>
#include <data/HaifuGrid.h>
#include <dataset/DataSetError.h>

#include <QtTest>
#include <TestMain.h>

using namespace costtest;

namespace {

const QString A = QStringLiteral("0000001001");
const QString B = QStringLiteral("0000001002");
const QString C = QStringLiteral("0000001003");
const QString Out = QStringLiteral("0000001009");  // not in allocation
const QString Common = QStringLiteral("0000000000");
const QString H450 = QStringLiteral("0000002001");   // expenses, prorated on expenses
const QString H420 = QStringLiteral("0000002002");   // subcontracting, prorated on subcontracting
const QString H410 = QStringLiteral("0000002003");   // materials, prorated on materials
const QString HGone = QStringLiteral("0000002009");  // not in the sub-account master
const QString S1 = QStringLiteral("0000003001");     // expenses item
const QString S2 = QStringLiteral("0000003002");     // subcontracting item
const QString S3 = QStringLiteral("0000003003");     // materials item
const QString S4 = QStringLiteral("0000003004");     // expenses item, a second one
const QString SGone = QStringLiteral("0000003009");  // not in the line-item master
const QString Haifu = QStringLiteral("配賦");
const QString Mark = QStringLiteral("●");

}  // namespace

class tst_HaifuGrid : public QObject {
    Q_OBJECT

    CostDb f;
    std::unique_ptr<THaifuGrid> g;

    void item(const QString& id, const QString& kamoku, const QString& hojo)
    {
        f.exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID)"
                              " VALUES (:ID, :CD, :N, :K, :H)"),
               {{"ID", id}, {"CD", id.right(4)}, {"N", QStringLiteral("摘要") + id.right(4)}, {"K", kamoku}, {"H", hojo}});
    }

    // Three allocation projects with 100 yen each on the expenses item, common 100 yen there.
    void threeEqual()
    {
        for (const QString& p : {A, B, C}) {
            f.project(p, Haifu);
            f.line(p, QStringLiteral("450"), H450, S1, 2015, 1, 100);
        }
        f.subAccount(H450, QStringLiteral("450"), QStringLiteral("450"));
        item(S1, QStringLiteral("450"), H450);
        f.line(Common, QStringLiteral("450"), H450, S1, 2015, 1, 100);
    }

    bool load(int y = 2015, int m = 1)
    {
        g = std::make_unique<THaifuGrid>(f.conn.get());
        g->HaifuTaxFlg = QStringLiteral("税抜");
        return g->load(monthEnd(y, m));
    }

    bool row(const QString& saimoku, int sort = THaifuGrid::LineRow)
    {
        g->CDS_HAIFU->setFiltered(false);
        return g->CDS_HAIFU->locate(QStringLiteral("SAIMOKU_ID;SORT_ID"), {saimoku, sort});
    }
    bool monthTotal() { return g->CDS_HAIFU->locate(QStringLiteral("SORT_ID"), {THaifuGrid::MonthTotalRow}); }
    Field& fld(const QString& name) { return g->CDS_HAIFU->fieldByName(name); }
    Field& ritsu(const QString& p) { return fld(QStringLiteral("KOJI%1_HAIFU_RITSU").arg(p)); }
    Money share(const QString& p) { return fld(QStringLiteral("KOJI%1_HAIFU").arg(p)).asMoney().orZero(); }

    QStringList stored()
    {
        sql::Query q(*f.conn, QStringLiteral("SELECT SAIMOKU_ID, KOJI_ID, HAIFU_RITSU FROM T_HAIFU"
                                             " ORDER BY SAIMOKU_ID, KOJI_ID"));
        q.open();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1 %2 %3").arg(q.value(0).toString().right(4), q.value(1).toString().right(4),
                                                   q.value(2).toString());
        return out;
    }

private slots:
    void init()
    {
        if (!f.start())
            QSKIP("no test database");
        f.exec(QStringLiteral("UPDATE T_KAISYA SET KISYU = :K"), {{"K", QDate(2014, 4, 1)}});
    }
    void cleanup()
    {
        g.reset();
        f.stop();
    }

    void automaticEqualThirds()
    {
        threeEqual();
        QVERIFY2(load(), qPrintable(g->loadError()));
        QVERIFY(row(S1));
        QVERIFY(!g->isManual());
        for (const QString& p : {A, B, C}) {
            QCOMPARE(ritsu(p).asString(), QStringLiteral("33.3333333333333"));
            QCOMPARE(ritsu(p).displayText(), QStringLiteral("33.3"));
            QCOMPARE(share(p), yen(33.3333));
        }
        QCOMPARE(fld("KEI_HAIFU_RITSU").asString(), QStringLiteral("100"));
        QVERIFY(fld("MI_HAIFU").isNull());
        QVERIFY(!g->findUnallocated());
    }

    void ratioDisplay_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("no number") << "abc" << "0";
        QTest::newRow("two decimals") << "12.34" << "12.3";
        QTest::newRow("computed") << "33.3333333333333" << "33.3";
        QTest::newRow("zero with decimal") << "0.0" << "0";
        QTest::newRow("whole") << "25" << "25";
        QTest::newRow("rounds up") << "66.66" << "66.7";
    }
    void ratioDisplay()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(THaifuGrid::HAIFU_RITSUGetText(stored), shown);
    }

    // Stored ratios become a manual row; "0" is not stored again, "0.0" is; 12.34 is kept as typed.
    void storedRatios_data()
    {
        QTest::addColumn<QStringList>("ratios");  // for A, B, C; "-" none stored
        QTest::addColumn<QString>("keiRitsu");
        QTest::addColumn<double>("mi");
        QTest::addColumn<double>("shareA");
        QTest::addColumn<QStringList>("saved");
        QTest::newRow("33 each") << QStringList{"33", "33", "33"} << "99" << 1.0 << 33.0
                                 << QStringList{"3001 1001 33", "3001 1002 33", "3001 1003 33"};
        QTest::newRow("two decimals") << QStringList{"12.34", "-", "87.66"} << "100" << 0.0 << 12.34
                                      << QStringList{"3001 1001 12.34", "3001 1003 87.66"};
        QTest::newRow("zero with decimal") << QStringList{"0.0", "100", "-"} << "100" << 0.0 << 0.0
                                           << QStringList{"3001 1001 0.0", "3001 1002 100"};
    }
    void storedRatios()
    {
        QFETCH(QStringList, ratios);
        QFETCH(QString, keiRitsu);
        QFETCH(double, mi);
        QFETCH(double, shareA);
        QFETCH(QStringList, saved);
        threeEqual();
        const QString ps[3] = {A, B, C};
        for (int i = 0; i < 3; ++i)
            if (ratios[i] != QLatin1String("-"))
                f.ratio(2015, 1, S1, ps[i], ratios[i]);
        QVERIFY2(load(), qPrintable(g->loadError()));
        QVERIFY(row(S1));
        QVERIFY(g->isManual());
        QCOMPARE(fld("TYOSEI_FLG").asString(), Mark);
        QCOMPARE(fld("CHANGE_FLG").asString(), Mark);
        QCOMPARE(fld("KEI_HAIFU_RITSU").asString(), keiRitsu);
        QCOMPARE(fld("MI_HAIFU").asMoney().orZero(), yen(mi));
        QCOMPARE(share(A), yen(shareA));
        QCOMPARE(g->HAIFU_COMMIT(monthEnd(2015, 1)), THaifuGrid::CommitResult::Saved);
        QCOMPARE(stored(), saved);
        // Reloading gives the same.
        QVERIFY(load());
        QVERIFY(row(S1));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ritsu(ps[i]).asString(), ratios[i] == QLatin1String("-") ? QStringLiteral("0") : ratios[i]);
    }

    void repeatedRowsAddUp()
    {
        threeEqual();
        f.ratio(2015, 1, S1, A, QStringLiteral("20"));
        f.ratio(2015, 1, S1, A, QStringLiteral("30"));
        f.ratio(2015, 1, S1, B, QStringLiteral("50"));
        QVERIFY(load());
        QVERIFY(row(S1));
        QCOMPARE(ritsu(A).asString(), QStringLiteral("50"));
        QCOMPARE(share(A), yen(50));
        QVERIFY(fld("MI_HAIFU").isNull());
    }

    // Manual by F1, amounts typed, back to automatic; a row of "0" ratios is automatic after reloading.
    void manualAndTyped()
    {
        threeEqual();
        QVERIFY(load());
        QVERIFY(row(S1));
        QVERIFY(!g->setTypedAmount(A, QStringLiteral("10")));  // automatic rows take no amounts
        QVERIFY(g->A_MANUAL());
        QVERIFY(!g->A_MANUAL());
        QVERIFY(g->isManual());
        QCOMPARE(ritsu(A).asString(), QStringLiteral("33.3333333333333"));  // kept as they were
        // Computed ratios are stored whole, as the grid holds them.
        QCOMPARE(g->HAIFU_COMMIT(monthEnd(2015, 1)), THaifuGrid::CommitResult::Saved);
        QCOMPARE(stored(), (QStringList{"3001 1001 33.3333333333333", "3001 1002 33.3333333333333",
                                        "3001 1003 33.3333333333333"}));
        QVERIFY(g->setTypedAmount(A, QStringLiteral("100")));
        QVERIFY(g->setTypedAmount(B, QStringLiteral("0")));
        QVERIFY(g->setTypedAmount(C, QString()));
        QVERIFY(!g->setTypedAmount(C, QStringLiteral("-")));
        QCOMPARE(ritsu(A).asString(), QStringLiteral("100"));
        QCOMPARE(ritsu(B).asString(), QStringLiteral("0"));
        QCOMPARE(ritsu(C).asString(), QStringLiteral("0"));
        QVERIFY(fld(QStringLiteral("KOJI%1_HAIFU").arg(C)).isNull());
        QVERIFY(fld("MI_HAIFU").isNull());
        QVERIFY(!g->findUnallocated());
        g->A_AUTO();
        QVERIFY(!g->isManual());
        QCOMPARE(share(A), yen(33.3333));
        // All "0": nothing stored, automatic again.
        QVERIFY(g->A_MANUAL());
        for (const QString& p : {A, B, C})
            QVERIFY(g->setTypedAmount(p, QStringLiteral("0")));
        QVERIFY(g->findUnallocated());
        QCOMPARE(g->HAIFU_COMMIT(monthEnd(2015, 1)), THaifuGrid::CommitResult::Saved);
        QCOMPARE(stored(), QStringList());
        QVERIFY(load());
        QVERIFY(row(S1));
        QVERIFY(!g->isManual());
        // Total rows are never made manual.
        QVERIFY(monthTotal());
        QVERIFY(!g->A_MANUAL());
    }

    // F2 from chosen line items, F3, F5 from chosen projects.
    void recomputeCommands()
    {
        threeEqual();
        f.subAccount(H420, QStringLiteral("420"), QStringLiteral("420"));
        item(S2, QStringLiteral("420"), H420);
        f.line(A, QStringLiteral("420"), H420, S2, 2015, 1, 300);
        f.line(B, QStringLiteral("420"), H420, S2, 2015, 1, 100);
        QVERIFY(load());
        QVERIFY(row(S1));
        QVERIFY(g->recomputeFromItems({S2}));
        QCOMPARE(ritsu(A).asString(), QStringLiteral("75"));
        QCOMPARE(ritsu(C).asString(), QStringLiteral("0"));
        QCOMPARE(share(B), yen(25));
        QVERIFY(g->isManual());
        // Items without direct cost: every ratio "0" and registering would stop on the row.
        QVERIFY(g->recomputeFromItems({QStringLiteral("none")}));
        QCOMPARE(ritsu(A).asString(), QStringLiteral("0"));
        QVERIFY(g->findUnallocated());
        QCOMPARE(g->CDS_HAIFU->fieldByName(QStringLiteral("SAIMOKU_ID")).asString(), S1);
        g->A_REC_INI();
        QVERIFY(row(S1));
        QVERIFY(!g->isManual());
        QCOMPARE(share(C), yen(33.3333));
        // F5 with B off: A and C share the expenses basis half and half; B gets "0".
        QVERIFY(g->CDS_HAIFU_KOJI->locate(QStringLiteral("KOJI_ID"), {B}));
        g->CDS_HAIFU_KOJI->edit();
        g->CDS_HAIFU_KOJI->fieldByName(QStringLiteral("CHOICE")).clear();
        g->CDS_HAIFU_KOJI->post();
        g->recomputeFromProjects();
        QVERIFY(row(S1));
        QVERIFY(g->isManual());
        QCOMPARE(ritsu(A).asString(), QStringLiteral("50"));
        QCOMPARE(ritsu(B).asString(), QStringLiteral("0"));
        QCOMPARE(share(C), yen(50));
        QVERIFY(fld("MI_HAIFU").isNull());
    }

    // A target's discount in the basis account, a line booked under another account than its item's,
    // a common line on an unknown sub-account, common discounts: the grid's shares are the engine's.
    void automaticRowsAreTheEngines_data()
    {
        QTest::addColumn<QString>("taxFlg");
        QTest::newRow("without tax") << "税抜";
        QTest::newRow("with tax") << "税込";
    }
    void automaticRowsAreTheEngines()
    {
        QFETCH(QString, taxFlg);
        f.project(A, Haifu);
        f.project(B, Haifu);
        f.project(C, Haifu);
        f.project(Out, QString());
        f.subAccount(H450, QStringLiteral("450"), QStringLiteral("450"));
        f.subAccount(H420, QStringLiteral("420"), QStringLiteral("420"));
        f.subAccount(H410, QStringLiteral("410"), QStringLiteral("410"));
        item(S1, QStringLiteral("450"), H450);
        item(S2, QStringLiteral("420"), H420);
        item(S3, QStringLiteral("410"), H410);
        item(S4, QStringLiteral("450"), H450);
        f.line(A, QStringLiteral("450"), H450, S1, 2015, 1, 400);
        f.line(B, QStringLiteral("450"), H450, S1, 2015, 1, 200);
        f.line(Out, QStringLiteral("450"), H450, S1, 2015, 1, 900);
        f.discount(A, QStringLiteral("450"), H450, 2015, 1, 100);  // a target's discount in the basis account
        // Booked under subcontracting although its item is an expense.
        f.line(C, QStringLiteral("420"), H420, S4, 2015, 1, 500);
        f.line(B, QStringLiteral("420"), H420, S2, 2015, 1, 300);
        f.line(A, QStringLiteral("410"), H410, S3, 2015, 1, 700);
        f.line(Common, QStringLiteral("450"), H450, S1, 2015, 1, 1000);
        f.line(Common, QStringLiteral("420"), H420, S4, 2015, 1, 333);
        f.line(Common, QStringLiteral("410"), HGone, S3, 2015, 1, 250);  // unknown sub-account
        f.line(Common, QStringLiteral("450"), H450, SGone, 2015, 1, 70);  // unknown line item
        f.discount(Common, QStringLiteral("420"), H420, 2015, 1, 90);
        f.line(Common, QStringLiteral("450"), H450, S1, 2015, 2, 5000);  // another month
        g = std::make_unique<THaifuGrid>(f.conn.get());
        g->HaifuTaxFlg = taxFlg;
        QVERIFY2(g->load(monthEnd(2015, 1)), qPrintable(g->loadError()));

        f.syukei->HaifuTaxFlg = taxFlg;
        f.syukei->HAIFU_EXEC_FLG = true;
        const bool komi = taxFlg == QStringLiteral("税込");
        for (const QString& p : {A, B, C}) {
            f.syukei->KAMOKU_GENKA_SUMMARY(2015, 1, 2015, 1, p, QString());
            const costing::Amounts own = f.syukei->G();
            f.syukei->KAMOKU_GENKA_SUMMARY(2015, 1, 2015, 1, p, Haifu);
            const costing::Amounts withShare = f.syukei->G();
            const costing::Amounts engineShare = withShare - own;
            const Money expected = komi ? engineShare.grossTotal() : engineShare.netTotal();
            QVERIFY(monthTotal());
            QCOMPARE(share(p), expected);
        }
        // The item missing from the master is a row of its own, shared out like the engine does.
        QVERIFY(row(SGone));
        QCOMPARE(fld("KOJI0000000000_TYOKU").asMoney(), komi ? yen(77) : yen(70));
        QVERIFY(fld("MI_HAIFU").isNull());
        // The unknown sub-account's line cannot be allocated: its whole amount is 未配賦.
        QVERIFY(row(S3));
        QCOMPARE(fld("MI_HAIFU").asMoney(), fld("KOJI0000000000_TYOKU").asMoney());
        // The month's 未配賦 is the engine's unallocatable common cost.
        f.cant->HaifuTaxFlg = taxFlg;
        f.cant->CANT_HAIFU(2015, 1, true);
        const costing::Amounts cant = f.cant->amounts();
        QVERIFY(monthTotal());
        QCOMPARE(fld("MI_HAIFU").asMoney().orZero(), komi ? cant.grossTotal() : cant.netTotal());
    }

    void refusals()
    {
        threeEqual();
        // Before the fiscal start nothing is registered.
        f.line(Common, QStringLiteral("450"), H450, S1, 2014, 3, 100);
        QVERIFY(load(2014, 3));
        QCOMPARE(g->HAIFU_COMMIT(monthEnd(2014, 3)), THaifuGrid::CommitResult::BeforeFiscalStart);

        // A conflicting save: the stored rows changed since loading.
        QVERIFY(load());
        f.ratio(2015, 1, S1, A, QStringLiteral("100"));
        QCOMPARE(g->HAIFU_COMMIT(monthEnd(2015, 1)), THaifuGrid::CommitResult::Conflict);
        QCOMPARE(stored(), QStringList{QStringLiteral("3001 1001 100")});

        // A stored ratio of a project that is no longer a target: the month opens, names it, and is not registered.
        f.setHaifuFlg(A, QString());
        f.line(A, QStringLiteral("450"), H450, S1, 2015, 1, 1);
        QVERIFY(load());
        QCOMPARE(g->strayProjects().size(), 1);
        QVERIFY(g->strayProjects().first().contains(A.right(5)));
        QCOMPARE(g->HAIFU_COMMIT(monthEnd(2015, 1)), THaifuGrid::CommitResult::StrayProjects);
        QCOMPARE(stored(), QStringList{QStringLiteral("3001 1001 100")});

        // A failed loading (a stored ratio that is no number) cannot be registered.
        f.setHaifuFlg(A, Haifu);
        f.ratio(2015, 1, S1, B, QStringLiteral("x"));
        QVERIFY(!load());
        QVERIFY(!g->loadError().isEmpty());
        QCOMPARE(g->HAIFU_COMMIT(monthEnd(2015, 1)), THaifuGrid::CommitResult::NotLoaded);
        QCOMPARE(stored().size(), 2);
    }

    // A common line or discount of any account is shared out by one rule: the grid's automatic row, the
    // ledger's cost detail and the engine agree, nothing is left unallocated, and the month of automatic
    // rows alone registers (storing nothing).
    void commonLinesOfEveryAccountAreShared_data()
    {
        QTest::addColumn<QString>("kamoku");   // the common line's account
        QTest::addColumn<bool>("discount");    // a common payment discount instead of a line
        QTest::addColumn<bool>("inTotals");    // the engine's account totals hold the share
        QTest::newRow("expenses line") << "450" << false << true;
        QTest::newRow("miscellaneous line") << "460" << false << false;
        QTest::newRow("miscellaneous discount") << "460" << true << false;
    }
    void commonLinesOfEveryAccountAreShared()
    {
        QFETCH(QString, kamoku);
        QFETCH(bool, discount);
        QFETCH(bool, inTotals);
        const QString H460 = QStringLiteral("0000002004");
        f.project(A, Haifu);
        f.project(B, Haifu);
        f.subAccount(H410, QStringLiteral("410"), QStringLiteral("410"));
        f.subAccount(H460, kamoku, QStringLiteral("410"));  // prorated on materials
        item(S3, QStringLiteral("410"), H410);
        item(S1, kamoku, H460);
        f.line(A, QStringLiteral("410"), H410, S3, 2015, 1, 700);
        f.line(B, QStringLiteral("410"), H410, S3, 2015, 1, 300);
        if (discount) {
            f.line(A, kamoku, H460, S1, 2015, 1, 10);  // the item is a row of the month
            f.discount(Common, kamoku, H460, 2015, 1, 1000);
        } else {
            f.line(Common, kamoku, H460, S1, 2015, 1, 1000);
        }
        QVERIFY2(load(), qPrintable(g->loadError()));
        QVERIFY(discount ? row(THaifuGrid::DiscountId, THaifuGrid::DiscountRow) : row(S1));
        QVERIFY(!g->isManual());
        const double sign = discount ? -1 : 1;
        QCOMPARE(share(A), yen(sign * 700));
        QCOMPARE(share(B), yen(sign * 300));
        QVERIFY(fld("MI_HAIFU").isNull());
        QVERIFY(!g->findUnallocated());

        // The cost detail of each project lists the same share.
        f.syukei->HaifuTaxFlg = QStringLiteral("税抜");
        f.syukei->HAIFU_EXEC_FLG = true;
        TDaityoData& d = TDaityoData::of(*f.syukei);
        for (const auto& [p, expected] : {std::pair{A, 700.0}, std::pair{B, 300.0}}) {
            daityo::Conditions c;
            c.kojiId = p;
            QVERIFY_DB(d.run(c));
            ClientDataSet& ds = *d.CDS_GENKA_MEISAI;
            QVERIFY(ds.locate(QStringLiteral("HAIFU_FLG"), {Haifu}));
            QCOMPARE(ds.fieldByName(QStringLiteral("KINGAKU")).asMoney(), yen(sign * expected));
            // The engine's account totals take it only on the four accounts.
            f.syukei->KAMOKU_GENKA_SUMMARY(2015, 1, 2015, 1, p, QString());
            const costing::Amounts own = f.syukei->G();
            f.syukei->KAMOKU_GENKA_SUMMARY(2015, 1, 2015, 1, p, Haifu);
            QCOMPARE((f.syukei->G() - own).netTotal(), inTotals ? yen(sign * expected) : Money::zero());
        }

        QCOMPARE(g->HAIFU_COMMIT(monthEnd(2015, 1)), THaifuGrid::CommitResult::Saved);
        QVERIFY(stored().isEmpty());
    }

    // Saving walks every row: a manual row hidden by the filter keeps its ratios.
    void filteredSave()
    {
        threeEqual();
        item(S4, QStringLiteral("450"), H450);
        f.line(A, QStringLiteral("450"), H450, S4, 2015, 1, 10);  // no common amount: hidden by the filter
        f.ratio(2015, 1, S1, A, QStringLiteral("100"));
        QVERIFY(load());
        g->toggleFilter();
        QVERIFY(g->CDS_HAIFU->isFiltered());
        QCOMPARE(g->CDS_HAIFU->viewRowCount(), 6);  // S1 and the five total rows
        QVERIFY(g->CDS_HAIFU->locate(QStringLiteral("SAIMOKU_ID"), {S1}));
        g->CDS_HAIFU->setFilter(QStringLiteral("SORT_ID >= 4"));  // the manual row hidden too
        QCOMPARE(g->HAIFU_COMMIT(monthEnd(2015, 1)), THaifuGrid::CommitResult::Saved);
        QCOMPARE(stored(), QStringList{QStringLiteral("3001 1001 100")});
        g->toggleFilter();
        QVERIFY(!g->CDS_HAIFU->isFiltered());
        QCOMPARE(g->CDS_HAIFU->viewRowCount(), 7);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_HaifuGrid)
#include "tst_haifugrid.moc"
