// The monthly cost statement and the cost distribution statement on a small company database: the
// sharing of the common column by the engine's rule, the summary rows, rows the line-item master
// lacks, the project conditions, and the distribution's conditions and cells.
#include "CostFixture.h"

#include <dataset/DataSetError.h>

#include <QtTest>
#include <TestMain.h>

using namespace costtest;
using namespace Qt::StringLiterals;
using costing::DistributionConditions;
using costing::MonthlyCostConditions;

namespace {

// Runs the monthly cost statement and the cost distribution statement against a small database and
// compares rows, columns and cells with figures that can be worked out by hand. Each test inserts
// its own master rows and March 2015 lines through the helpers, calls TSUKI_GENKA_EXEC or
// GENKA_HAIBUN_EXEC, and then reads the client dataset that the run filled. For the monthly
// statement the goto helpers move that dataset's cursor and the cell helpers read wherever it
// stands, so a successful goto has to come before a read. The engine's tax flag is set on the data
// module before a run, while the other options travel in the conditions.
const QString A = QStringLiteral("0000001001");
const QString B = QStringLiteral("0000001002");
const QString C = QStringLiteral("0000001003");
const QString Common = QStringLiteral("0000000000");
const QString H450 = QStringLiteral("0000002001");  // expenses, prorated on subcontracting
const QString H420 = QStringLiteral("0000002002");  // subcontracting
const QString H410 = QStringLiteral("0000002003");  // materials
const QString H411 = QStringLiteral("0000002004");  // materials, second sub-account
const QString H451 = QStringLiteral("0000002005");  // expenses, no proration account
const QString S1 = QStringLiteral("0000003001");
const QString S2 = QStringLiteral("0000003002");
const QString S3 = QStringLiteral("0000003003");
const QString S4 = QStringLiteral("0000003004");
const QString S5 = QStringLiteral("0000003005");
const QString SGone = QStringLiteral("0000003099");  // not in the line-item master
const QString Haifu = QStringLiteral("配賦");

}  // namespace

class tst_Statements : public QObject {
    Q_OBJECT

    CostDb f;

    // Without an explicit code the item gets the last four digits of its ID, so S1 (0000003001)
    // has the code 3001. Only the distribution test passes a code, because it looks the item up by
    // it.
    void item(const QString& id, const QString& kamoku, const QString& hojo, const QString& cd = {})
    {
        f.exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID)"
                              " VALUES (:ID, :CD, :N, :K, :H)"),
               {{"ID", id}, {"CD", cd.isEmpty() ? id.right(4) : cd}, {"N", QStringLiteral("摘要") + id.right(2)},
                {"K", kamoku}, {"H", hojo}});
    }
    // A line with both amounts given (the amount with tax need not follow the tax rule).
    void rawLine(const QString& koji, const QString& kamoku, const QString& hojo, const QString& saimoku, double net,
                 double gross, const QString& gyosya = {}, const QString& nohinsaki = {})
    {
        // An empty string is stored as NULL, which is how a line without a line item, vendor or
        // delivery place is written. The "is not" conditions of the distribution depend on that
        // difference.
        auto opt = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        // Both dates are fixed to the end of March 2015, the month that march() asks for and the
        // period the distribution test uses. One fresh ID serves as slip and group ID, so no two
        // lines share a group.
        f.exec(QStringLiteral("INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, NOHINSAKI_ID, KOJI_ID,"
                              " KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID, NOHIN_DATE, SYUKEI_DATE, KINGAKU, KINGAKU_KOMI)"
                              " VALUES (:ID, :ID, :G, :N, :KOJI, :K, :H, :S, :D, :D, :KIN, :KOMI)"),
               {{"ID", f.id()}, {"G", opt(gyosya)}, {"N", opt(nohinsaki)}, {"KOJI", koji}, {"K", kamoku},
                {"H", hojo}, {"S", opt(saimoku)}, {"D", monthEnd(2015, 3)}, {"KIN", net}, {"KOMI", gross}});
    }
    // The kind given here is what the distribution compares with its payableKinds list; a vendor
    // of a kind not in that list drops out together with its lines.
    void vendor(const QString& id, const QString& cd, const QString& kubun)
    {
        f.exec(QStringLiteral("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, KUBUN) VALUES (:ID, :CD, :N, :K)"),
               {{"ID", id}, {"CD", cd}, {"N", QStringLiteral("業者") + cd}, {"K", kubun}});
    }

    // Conditions matching the month of rawLine(). Sub-account totals are switched on so that the
    // rows with SORT_ID 3 stay visible; the tax choice keeps its default, and tests that need
    // another setting change the returned copy.
    MonthlyCostConditions march(bool share = true) const
    {
        MonthlyCostConditions c;
        c.year = 2015;
        c.month = 3;
        c.share = share;
        c.subAccountTotals = true;
        return c;
    }
    // The statement's row of a line item (data rows only).
    bool gotoItem(const QString& saimokuId)
    {
        ClientDataSet& ds = *f.syukei->CDS_TSUKI_GENKA;
        // The SORT_ID limit keeps summary rows out, since they carry a SAIMOKU_ID too (the month
        // total has 9999999999). On success the cursor stays on the row found for cell() and
        // col(); on failure it is left at the end.
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(QStringLiteral("SAIMOKU_ID")).asString() == saimokuId &&
                ds.fieldByName(QStringLiteral("SORT_ID")).asInt() <= 1)
                return true;
        return false;
    }
    // Finds the first row of a kind: 3 is a sub-account total, 4 an account total, 5 the month
    // total, 6 the tax and 7 the month total with tax. Kinds 3 and 4 can occur several times, so
    // pass the account where it matters. The cursor stays on the row found.
    bool gotoSort(int sortId, const QString& kamoku = {})
    {
        ClientDataSet& ds = *f.syukei->CDS_TSUKI_GENKA;
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(QStringLiteral("SORT_ID")).asInt() == sortId &&
                (kamoku.isEmpty() || ds.fieldByName(QStringLiteral("KAMOKU_ID")).asString() == kamoku))
                return true;
        return false;
    }
    // Reads the current record, so a goto helper or a loop must have placed the cursor first. The
    // value goes through yen() to be compared as Money with the expected figures.
    Money cell(const QString& field) const { return yen(f.syukei->CDS_TSUKI_GENKA->fieldByName(field).asDouble()); }
    // Project columns are named after the project ID: A without tax is KOJI0000001001, and with
    // tax KOJI0000001001_KOMI.
    Money col(const QString& koji, bool komi = false) const
    {
        return cell(QStringLiteral("KOJI") + koji + (komi ? QStringLiteral("_KOMI") : QString()));
    }

    // Common 1,000 on an expense line item prorated on subcontracting; A and B, the only allocation
    // projects with subcontracting cost, at 300 and 100 with tax.
    void base()
    {
        f.project(A, Haifu);
        f.project(B, Haifu);
        // The third argument is the account whose costs set the proportions: 450 is shared in the
        // ratio of each project's 420 costs. An empty one means there is nothing to prorate on.
        f.subAccount(H450, QStringLiteral("450"), QStringLiteral("420"));
        f.subAccount(H420, QStringLiteral("420"), {});
        item(S1, QStringLiteral("450"), H450);
        item(S2, QStringLiteral("420"), H420);
        rawLine(Common, QStringLiteral("450"), H450, S1, 1000, 1100);
        // Net and gross are deliberately out of step. With tax the ratio is 300 to 100, or 75 %
        // and 25 %; without tax it would be 250 to 100, so the expected 750 and 250 only come out
        // if the taxed sums are used.
        rawLine(A, QStringLiteral("420"), H420, S2, 250, 300);
        rawLine(B, QStringLiteral("420"), H420, S2, 100, 100);
    }

private slots:
    // Qt Test calls this before each test function and cleanup() after it.
    // emptyMonthAndUnknownLineItem counts on starting without projects or lines, so data must not
    // carry over from one test to the next.
    void init() { QVERIFY(f.start()); }
    void cleanup() { f.stop(); }

    // Automatic ratios with tax, then hand-set ratios that leave a remainder in the common column.
    void sharesByTheEngineRule()
    {
        base();
        f.syukei->HaifuTaxFlg = QStringLiteral("税込");
        f.syukei->TSUKI_GENKA_EXEC(march());
        QVERIFY(gotoItem(S1));
        // 1,000 × 300 / 400 = 750 for A and 1,000 × 100 / 400 = 250 for B. The amount with tax is
        // split by the same ratio: 1,100 × 0.75 = 825. Nothing is left over for the common column.
        QCOMPARE(col(A), yen(750));
        QCOMPARE(col(B), yen(250));
        QCOMPARE(col(A, true), yen(825));
        QCOMPARE(col(Common), yen(0));
        // Sharing only moves money between columns, so the row total stays at the 1,000 and 1,100
        // that were booked on the common project.
        QCOMPARE(cell(QStringLiteral("KEI")), yen(1000));
        QCOMPARE(cell(QStringLiteral("KEI_KOMI")), yen(1100));

        // Left in its own column when not shared.
        f.syukei->TSUKI_GENKA_EXEC(march(false));
        QVERIFY(gotoItem(S1));
        QCOMPARE(col(Common), yen(1000));
        // A has no cost of its own on S1, so without sharing its cell is null. That is a different
        // result from the 0 expected for C further down.
        QVERIFY(f.syukei->CDS_TSUKI_GENKA->fieldByName(QStringLiteral("KOJI") + A).isNull());

        f.project(C, Haifu);
        rawLine(C, QStringLiteral("420"), H420, S2, 500, 550);
        // Ratios set by hand for a line item replace the automatic ones altogether. C has 550 of
        // subcontracting but no ratio, so it gets 0; A takes 60 % and B 30 %, and the missing 10
        // %, or 100, stays in the common column.
        f.ratio(2015, 3, S1, A, QStringLiteral("60"));
        f.ratio(2015, 3, S1, B, QStringLiteral("30"));
        f.syukei->TSUKI_GENKA_EXEC(march());
        QVERIFY(gotoItem(S1));
        QCOMPARE(col(A), yen(600));
        QCOMPARE(col(B), yen(300));
        QCOMPARE(col(C), yen(0));
        QCOMPARE(col(Common), yen(100));
        QCOMPARE(cell(QStringLiteral("KEI")), yen(1000));

        // A ratio that is no number ends the run with the error.
        f.ratio(2015, 3, S1, C, QStringLiteral("abc"));
        QVERIFY_THROWS_EXCEPTION(DataSetError, f.syukei->TSUKI_GENKA_EXEC(march()));
    }

    // Without tax a project whose cost with tax is 0 in the proration account still takes its share.
    void shareWithoutTaxIgnoresTheTaxedSum()
    {
        f.project(A, Haifu);
        f.project(B, Haifu);
        f.subAccount(H450, QStringLiteral("450"), QStringLiteral("420"));
        f.subAccount(H420, QStringLiteral("420"), {});
        item(S1, QStringLiteral("450"), H450);
        item(S2, QStringLiteral("420"), H420);
        rawLine(Common, QStringLiteral("450"), H450, S1, 1000, 1100);
        rawLine(A, QStringLiteral("420"), H420, S2, 300, 330);
        // B has 100 without tax and 0 with tax. By net amounts the ratio is 300 to 100, giving 750
        // and 250; by gross amounts it would be 330 to 0 and A would take everything.
        rawLine(B, QStringLiteral("420"), H420, S2, 100, 0);
        f.syukei->HaifuTaxFlg = QStringLiteral("税抜");
        f.syukei->TSUKI_GENKA_EXEC(march());
        QVERIFY(gotoItem(S1));
        QCOMPARE(col(A), yen(750));
        QCOMPARE(col(B), yen(250));
        // The net ratio also splits the amount with tax: 1,100 × 100 / 400 = 275, even though B's
        // own subcontracting with tax is 0.
        QCOMPARE(col(B, true), yen(275));
        QCOMPARE(col(Common), yen(0));
    }

    // With every allocation project a column, what stays in the common column is what no project can
    // take, as the unallocatable figure of the month says.
    void commonColumnEqualsTheUnallocatable()
    {
        base();
        f.subAccount(H451, QStringLiteral("450"), {});
        item(S3, QStringLiteral("450"), H451);
        // This is the only amount expected to stay put: H451 names no proration account, so there
        // is no ratio for its 400 (440 with tax).
        rawLine(Common, QStringLiteral("450"), H451, S3, 400, 440);  // no proration account
        // The discount falls on the sub-account that can be shared, so it has to be distributed
        // along with the 1,000. If it stayed behind, the common column would no longer come to
        // exactly 400.
        f.discount(Common, QStringLiteral("450"), H450, 2015, 3, 50);
        f.syukei->HaifuTaxFlg = QStringLiteral("税込");
        // The statement and the unallocatable figure are worked out by two separate objects, each
        // with its own tax flag. Both must be set alike or the comparison below means nothing.
        f.cant->HaifuTaxFlg = QStringLiteral("税込");
        f.syukei->TSUKI_GENKA_EXEC(march());
        // The account total of 450 covers both sub-accounts, which is the level G450 is compared
        // at. The row is selected here because col() reads from it after the second calculation
        // has run.
        QVERIFY(gotoSort(4, QStringLiteral("450")));
        QVERIFY_DB(f.cant->CANT_HAIFU(2015, 3, true));
        QCOMPARE(col(Common), f.cant->G450);
        QCOMPARE(col(Common, true), f.cant->G450_KOMI);
        // The two calculations could agree on a wrong figure, so the amount is also checked
        // against the 400 that was entered.
        QCOMPARE(col(Common), yen(400));
    }

    // Two accounts of two sub-accounts each: subtotals in place, zero rows gone, the month totals of
    // both tax modes.
    void summaryRows()
    {
        f.project(A, {});
        f.subAccount(H410, QStringLiteral("410"), {});
        f.subAccount(H411, QStringLiteral("410"), {});
        f.subAccount(H420, QStringLiteral("420"), {});
        f.subAccount(H450, QStringLiteral("420"), {});  // a second sub-account of subcontracting
        item(S1, QStringLiteral("410"), H410);
        item(S2, QStringLiteral("410"), H411);
        item(S3, QStringLiteral("420"), H420);
        item(S4, QStringLiteral("420"), H450);
        item(S5, QStringLiteral("420"), H450);
        rawLine(A, QStringLiteral("410"), H410, S1, 100, 110);
        rawLine(A, QStringLiteral("410"), H411, S2, 200, 220);
        rawLine(A, QStringLiteral("420"), H420, S3, 300, 330);
        rawLine(A, QStringLiteral("420"), H450, S4, 400, 440);
        rawLine(A, QStringLiteral("420"), H450, S5, 70, 77);  // cancelled below: no row
        // S5 comes to 70 − 70 = 0 without tax and 77 − 77 = 0 with tax. Lines exist, yet the row
        // has to disappear, and the totals of H450 and 420 must not change.
        rawLine(A, QStringLiteral("420"), H450, S5, -70, -77);

        // The expected order of the whole statement by SORT_ID, and the captions of the closing
        // rows from 5 upwards.
        struct Case {
            bool taxIncluded;
            QList<int> sortIds;
            QStringList lastCaptions;
        };
        const QList<Case> cases = {
            {false, {0, 3, 0, 3, 4, 0, 3, 0, 3, 4, 5, 6, 7}, {u"月　 　　　計"_s, u"消　 費　 税"_s, u"税　込　月　計"_s}},
            {true, {0, 3, 0, 3, 4, 0, 3, 0, 3, 4, 7}, {u"税　込　月　計"_s}},
        };
        for (const Case& c : cases) {
            MonthlyCostConditions cond = march();
            cond.taxIncluded = c.taxIncluded;
            f.syukei->TSUKI_GENKA_EXEC(cond);
            ClientDataSet& ds = *f.syukei->CDS_TSUKI_GENKA;
            QList<int> sortIds;
            QStringList captions;
            Money accounts = Money::zero();
            for (ds.first(); !ds.eof(); ds.next()) {
                const int s = ds.fieldByName(QStringLiteral("SORT_ID")).asInt();
                sortIds << s;
                if (s >= 5)
                    captions << ds.fieldByName(QStringLiteral("SAIMOKU_NAME")).asString();
                // The account totals are added up independently of the month row: 300 for 410 and
                // 300 + 400 = 700 for 420 make 1,000. Sub-account totals must stay out of the sum
                // or each amount would count twice.
                if (s == 4)
                    accounts += cell(QStringLiteral("KEI"));
            }
            QCOMPARE(sortIds, c.sortIds);
            QCOMPARE(captions, c.lastCaptions);
            QVERIFY(!gotoItem(S5));
            QVERIFY(gotoSort(4, QStringLiteral("410")));
            // Reads through ds what gotoSort() has just selected, as both use the same dataset.
            // The total is 100 + 200 = 300.
            QCOMPARE(ds.fieldByName(QStringLiteral("SAIMOKU_NAME")).asString(), u"材料費　計"_s);
            QCOMPARE(col(A), yen(300));
            // Rows 5 and 6 exist only in the mode without tax, so looking for them in the other
            // mode would fail.
            if (!c.taxIncluded) {
                QVERIFY(gotoSort(5));
                QCOMPARE(cell(QStringLiteral("KEI")), accounts);
                QCOMPARE(accounts, yen(1000));
                QVERIFY(gotoSort(6));
                // On the tax row the plain column holds the difference, 1,100 − 1,000 = 100, while
                // the column with tax already shows the full 1,100.
                QCOMPARE(col(A), yen(100));
                QCOMPARE(col(A, true), yen(1100));
            }
            QVERIFY(gotoSort(7));
            // The closing row carries the amount with tax in both columns, so it reads 1,100
            // whichever column the screen displays.
            QCOMPARE(col(A), yen(1100));
            QCOMPARE(col(A, true), yen(1100));
        }

        // Sub-account totals hidden: filtered out, still in the dataset.
        MonthlyCostConditions cond = march();
        cond.subAccountTotals = false;
        f.syukei->TSUKI_GENKA_EXEC(cond);
        QVERIFY(!gotoSort(3));
        QVERIFY(gotoSort(4));
    }

    // A month without lines: the common project alone and the totals at 0; a line item the master
    // lacks keeps a row of its own and the month adds up.
    void emptyMonthAndUnknownLineItem()
    {
        QList<costing::StatementProject> cols = f.syukei->TSUKI_GENKA_EXEC(march());
        QCOMPARE(cols.size(), 1);
        QCOMPARE(cols.first().kojiId, Common);
        // No data row and no account total appears, only the month total, the tax and the total
        // with tax.
        QCOMPARE(f.syukei->CDS_TSUKI_GENKA->recordCount(), 3);
        QVERIFY(gotoSort(5));
        // The month total carries an all-nines item ID rather than an empty one, which is why
        // gotoItem() also has to look at SORT_ID.
        QCOMPARE(f.syukei->CDS_TSUKI_GENKA->fieldByName(QStringLiteral("SAIMOKU_ID")).asString(), u"9999999999"_s);
        QCOMPARE(cell(QStringLiteral("KEI")), yen(0));

        f.project(A, {});
        f.subAccount(H410, QStringLiteral("410"), {});
        item(S1, QStringLiteral("410"), H410);
        rawLine(A, QStringLiteral("410"), H410, S1, 100, 110);
        // SGone has no item() call, so nothing in the master matches it. The fraction checks in
        // addition that 23.5 is kept unrounded: 100 + 23.5 = 123.5.
        rawLine(A, QStringLiteral("410"), H410, SGone, 23.5, 25.85);
        cols = f.syukei->TSUKI_GENKA_EXEC(march());
        QCOMPARE(cols.size(), 2);
        QVERIFY(gotoItem(SGone));
        QCOMPARE(col(A), yen(23.5));
        QVERIFY(gotoSort(5));
        QCOMPARE(cell(QStringLiteral("KEI")), yen(123.5));
    }

    // Which projects become columns under the progress, customer and order-kind conditions.
    void projectConditions()
    {
        const QString P1 = QStringLiteral("0000001011"), P2 = QStringLiteral("0000001012"),
                      P3 = QStringLiteral("0000001013"), P4 = QStringLiteral("0000001014");
        f.subAccount(H410, QStringLiteral("410"), {});
        item(S1, QStringLiteral("410"), H410);
        auto proj = [&](const QString& id, const QString& kansei, const QVariant& kokiE, const QVariant& cust,
                        const QVariant& jyutyu) {
            f.exec(QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KANSEI, KOKI_E, CUST_ID, JYUTYU_KUBUN_ID)"
                                  " VALUES (:ID, :CD, :K, :E, :C, :J)"),
                   {{"ID", id}, {"CD", id.right(5)}, {"K", kansei}, {"E", kokiE}, {"C", cust}, {"J", jyutyu}});
            // Every project made here gets the same cost in March, so only the condition being
            // tested can decide whether its column appears.
            rawLine(id, QStringLiteral("410"), H410, S1, 10, 11);
        };
        proj(P1, u"未成"_s, QVariant(), u"0000000101"_s, u"0000000201"_s);
        proj(P2, u"完成"_s, QDateTime(QDate(2015, 3, 31), QTime(0, 0)), QVariant(), QVariant());
        // Marked finished, but its end date of 10 April lies after the month, so for March it
        // still counts as unfinished. P2, ending on 31 March itself, already counts as finished.
        proj(P3, u"完成"_s, QDateTime(QDate(2015, 4, 10), QTime(0, 0)), QVariant(), u"0000000202"_s);
        // Finished without an end date falls into neither group: P4 appears under All, but not
        // under Unfinished or Finished.
        proj(P4, u"完成"_s, QVariant(), u"0000000101"_s, QVariant());
        rawLine(u"0000000001"_s, QStringLiteral("410"), H410, S1, 10, 11);  // never a column

        using P = MonthlyCostConditions::Progress;
        struct Case {
            const char* name;
            P progress;
            Condition customer, orderKind;
            QStringList columns;
        };
        const QList<Case> cases = {
            {"all", P::All, {}, {}, {Common, P1, P2, P3, P4}},
            {"unfinished", P::Unfinished, {}, {}, {Common, P1, P3}},
            {"finished", P::Finished, {}, {}, {Common, P2}},
            {"no customer", P::All, {.on = true}, {}, {Common, P2, P3}},
            {"some customer", P::All, {.on = true, .relation = Relation::IsNot}, {}, {Common, P1, P4}},
            {"customer is", P::All, {.on = true, .id = u"0000000101"_s}, {}, {Common, P1, P4}},
            {"order kind is not", P::All, {}, {.on = true, .relation = Relation::IsNot, .text = u"K1"_s, .id = u"0000000201"_s},
             {Common, P3}},
            {"unknown order kind", P::All, {}, {.on = true, .text = u"K9"_s}, {Common}},
            {"no order kind", P::All, {}, {.on = true}, {Common, P2, P4}},
        };
        for (const Case& c : cases) {
            // The common column is expected under every condition, and first. Sharing is off
            // because only the choice of columns matters here.
            MonthlyCostConditions cond = march(false);
            cond.progress = c.progress;
            cond.customer = c.customer;
            cond.orderKind = c.orderKind;
            QStringList got;
            for (const auto& p : f.syukei->TSUKI_GENKA_EXEC(cond))
                got << p.kojiId;
            // The lists are compared with their order, and the case name is printed so that a
            // failure in the loop can be placed.
            QVERIFY2(got == c.columns, c.name);
        }
    }

    // The distribution: vendor rows, the total row, cell texts, and the line conditions.
    void distribution()
    {
        f.project(A, {});
        f.project(B, {});
        f.subAccount(H410, QStringLiteral("410"), {});
        item(S1, QStringLiteral("410"), H410, QStringLiteral("A'1"));
        vendor(u"0000004001"_s, u"V1"_s, u"買掛金"_s);
        vendor(u"0000004002"_s, u"V2"_s, u"未払金"_s);
        vendor(u"0000004003"_s, u"V3"_s, u"管理しない"_s);
        const QString N1 = QStringLiteral("0000005001");
        rawLine(A, QStringLiteral("410"), H410, S1, 1234.5, 1357.95, u"0000004001"_s, N1);
        // A line of 0 without a line item: it makes V1's cell in B's column show "0", whereas V2,
        // with no line in A, shows an empty text.
        rawLine(B, QStringLiteral("410"), H410, {}, 0, 0, u"0000004001"_s);
        rawLine(B, QStringLiteral("410"), H410, S1, 200, 220, u"0000004002"_s);
        rawLine(B, QStringLiteral("410"), H410, S1, 99, 99, u"0000004003"_s);  // a kind not ticked

        DistributionConditions base;
        base.from = QDate(2015, 3, 1);
        base.to = QDate(2015, 3, 31);
        // V3's kind is missing from this list, so its 99 may appear neither as a row nor in the
        // total: 1,234.5 + 200 = 1,434.5.
        base.payableKinds = {u"買掛金"_s, u"工事未払金"_s, u"未払金"_s};

        struct Row {
            QString name;
            QStringList cells;  // per project column, display texts
        };
        // Runs the distribution and flattens each row to vendor name, one text per project column
        // and the row total. A row therefore has two more entries than there are projects, and an
        // unexpected or missing column shows up as a different length.
        auto rows = [&](const DistributionConditions& c, QStringList* columns = nullptr) {
            const auto projects = f.syukei->GENKA_HAIBUN_EXEC(c);
            if (columns)
                for (const auto& p : projects)
                    *columns << p.kojiId;
            ClientDataSet& ds = *f.syukei->CDS_GENKA_HAIBUN;
            QList<QStringList> out;
            for (ds.first(); !ds.eof(); ds.next()) {
                QStringList r{ds.fieldByName(QStringLiteral("GYOSYA_NAME_S")).asString()};
                for (const auto& p : projects)
                    r << ds.fieldByName(p.field()).displayText();
                r << ds.fieldByName(QStringLiteral("KEI")).displayText();
                out << r;
            }
            return out;
        };

        QStringList columns;
        QCOMPARE(rows(base, &columns),
                 (QList<QStringList>{{u"業者V1"_s, u"1,234.5"_s, u"0"_s, u"1,234.5"_s},
                                     {u"業者V2"_s, u""_s, u"200"_s, u"200"_s},
                                     {u"合　　　　計"_s, u"1,234.5"_s, u"200"_s, u"1,434.5"_s}}));
        QCOMPARE(columns, (QStringList{A, B}));

        DistributionConditions none = base;
        none.from = QDate(2016, 1, 1);
        none.to = QDate(2016, 1, 31);
        // Without lines there are no project columns either, so the total row shrinks to its
        // caption and the overall 0.
        QCOMPARE(rows(none), (QList<QStringList>{{u"合　　　　計"_s, u"0"_s}}));

        DistributionConditions notPlace = base;
        notPlace.deliveryPlace = {.on = true, .relation = Relation::IsNot, .id = N1};
        // A's line at the place goes; B's lines without a place stay (V1's cancels to nothing).
        QCOMPARE(rows(notPlace), (QList<QStringList>{{u"業者V2"_s, u"200"_s, u"200"_s}, {u"合　　　　計"_s, u"200"_s, u"200"_s}}));

        DistributionConditions notItem = base;
        // All the lines with an amount carry S1 and are excluded. The remaining one has no line
        // item and is 0, so it produces neither a vendor row nor a project column.
        notItem.lineItem = {.on = true, .relation = Relation::IsNot, .id = S1};
        QCOMPARE(rows(notItem), (QList<QStringList>{{u"合　　　　計"_s, u"0"_s}}));

        // A code holding a quote finds nothing and breaks nothing.
        QCOMPARE(f.syukei->SAIMOKU_BY_CODE(u"A'1"_s).first, S1);
        QCOMPARE(f.syukei->SAIMOKU_BY_CODE(u"x' OR '1'='1"_s).first, QString());
        DistributionConditions quoted = base;
        // The condition's ID has to be compared as a plain value. Read as part of the query it
        // would match every line, and vendor rows would appear instead of the lone total.
        quoted.lineItem = {.on = true, .id = u"x' OR 1=1"_s};
        QCOMPARE(rows(quoted), (QList<QStringList>{{u"合　　　　計"_s, u"0"_s}}));
    }
};

// Neither statement needs a window here, so the main without a GUI is enough. The moc include has
// to follow because a Q_OBJECT class declared in a source file gets its meta-object code that way.
VELNA_TEST_GUILESS_MAIN(tst_Statements)
#include "tst_statements.moc"
