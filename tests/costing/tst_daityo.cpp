// The construction ledger's data on a small company database: the project's month range, the
// header's derived figures, the contract and work-type grids, the invoice and receipt lines, and the
// cost detail with discounts and allocated common lines.
#include "CostFixture.h"

#include <data/DaityoData.h>
#include <dataset/DataSetError.h>

#include <QtTest>
#include <TestMain.h>

using namespace costtest;
using daityo::Conditions;

namespace {

// Ids are ten-character strings with leading zeros. contract() and workType() cut their last three
// digits out as the code, so 0000005001 becomes 001.
const QString P = QStringLiteral("0000001001");
const QString Q = QStringLiteral("0000001002");
// Lines and discounts posted on this id belong to no single project. The allocation tests check
// which part of them reaches P.
const QString Common = QStringLiteral("0000000000");
const QString H450 = QStringLiteral("0000002001");  // expenses, prorated on subcontracting
const QString H420 = QStringLiteral("0000002002");
const QString HGone = QStringLiteral("0000002009");  // not in the master
// In the allocation tests S1 is the line item that gets hand-set ratios. S2 never gets one, so a
// common line on S2 can be shared only through its sub-account's proration account.
const QString S1 = QStringLiteral("0000003001");
const QString S2 = QStringLiteral("0000003002");
// Used on both sides of the allocation: the tests create a sharing project with this value, and
// the allocated rows of the cost detail carry it in HAIFU_FLG. A project's own rows have that
// field null.
const QString Haifu = QStringLiteral("配賦");
const QString MainWork = QStringLiteral("0000000001");  // contract kinds
const QString Extra = QStringLiteral("0000000002");
// Same digits as Extra, but the two live in different kind tables. The grid columns built from
// them stay apart by their KEIYAKU and NYUKIN prefixes.
const QString Transfer = QStringLiteral("0000000002");  // receipt kinds of the seed
const QString Note = QStringLiteral("0000000004");
const QString Rebate = QStringLiteral("0000000009");    // a discount kind

// Leaving out the year asks for the cumulative ledger with no end month, while cond(P, false,
// 2024, 6) stops at June 2024. The allocate switch keeps its default, under which common cost is
// shared; costDetail turns it off by hand.
Conditions cond(const QString& koji, bool taxIncluded = false, int y = 0, int m = 0)
{
    Conditions c;
    c.kojiId = koji;
    c.cumulative = y == 0;
    c.endYear = y;
    c.endMonth = m;
    c.taxIncluded = taxIncluded;
    return c;
}

// Reads from the row the cursor stands on, so position the dataset first. A double cannot tell a
// blank cell from a zero, which is why tests that care about blanks ask isNull() as well.
double num(const ClientDataSet& ds, const QString& f)
{
    return ds.fieldByName(f).asDouble();
}

}  // namespace

// Each test function, and each data row of one, runs between init() and cleanup() on a freshly
// started fixture. A test posts its own records through the helpers, calls run() or
// KOJI_SEIKYU_MEISAI_OPEN(), then reads the datasets of d. The helpers stay outside the private
// slots section because Qt Test would run argumentless slots there as tests.
class tst_Daityo : public QObject {
    Q_OBJECT

    CostDb f;
    // Borrowed from the fixture through f.syukei and not deleted here. It is set between init()
    // and cleanup() only.
    TDaityoData* d = nullptr;

    // Adds the kinds that the tests refer to by constant. The transfer and note receipt kinds are
    // not inserted here because the fixture's seed has them.
    void kinds()
    {
        f.exec(QStringLiteral("INSERT INTO T_KEIYAKU_KUBUN (K_KUBUN_ID, K_KUBUN_CD, K_KUBUN) VALUES (:ID, :CD, :N)"),
               {{"ID", MainWork}, {"CD", "01"}, {"N", QStringLiteral("本工事")}});
        f.exec(QStringLiteral("INSERT INTO T_KEIYAKU_KUBUN (K_KUBUN_ID, K_KUBUN_CD, K_KUBUN) VALUES (:ID, :CD, :N)"),
               {{"ID", Extra}, {"CD", "02"}, {"N", QStringLiteral("追加工事")}});
        // NEBIKI_FLG '1' is what marks this receipt kind as a discount. contractGrid() relies on
        // it: 50 received under this kind must show in NEBIKI and stay out of NYUKIN.
        f.exec(QStringLiteral("INSERT INTO T_NYUKIN_KUBUN (N_KUBUN_ID, N_KUBUN_CD, N_KUBUN, NEBIKI_FLG) VALUES (:ID, '090', :N, '1')"),
               {{"ID", Rebate}, {"N", QStringLiteral("値引")}});
    }
    // Net and gross are stored as given and no tax is worked out, so the caller must pass a
    // matching pair. The name is built from the id too: 0000005001 becomes 請負001, the text
    // invoiceAndReceiptLines() compares.
    void contract(const QString& kId, const QString& koji, const QString& kind, const QDate& date, double net, double gross)
    {
        f.exec(QStringLiteral("INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_NAME, K_KUBUN_ID, K_DATE, K_MONEY, K_MONEY_KOMI)"
                              " VALUES (:ID, :CD, :KOJI, :N, :KUBUN, :D, :M, :MK)"),
               {{"ID", kId}, {"CD", kId.right(3)}, {"KOJI", koji}, {"N", QStringLiteral("請負") + kId.right(3)},
                {"KUBUN", kind}, {"D", date}, {"M", net}, {"MK", gross}});
    }
    // kId is written as it stands and needs no row in T_KEIYAKU. invoiceAndReceiptLines() uses
    // this to post an invoice whose contract does not exist.
    void invoice(const QString& koji, const QString& kId, const QDate& date, double net, double gross)
    {
        f.exec(QStringLiteral("INSERT INTO T_S_MIDASHI (SEIKYU_ID, KOJI_ID, K_ID, SEIKYU_DATE, S_SYOKEI, S_GOKEI)"
                              " VALUES (:ID, :KOJI, :K, :D, :N, :G)"),
               {{"ID", f.id()}, {"KOJI", koji}, {"K", kId}, {"D", date}, {"N", net}, {"G", gross}});
    }
    // One receipt slip; each part: contract, kind, amount without and with tax.
    void receipt(const QString& koji, const QDate& date, const QList<std::tuple<QString, QString, double, double>>& parts)
    {
        // One group id is shared by the header and all parts, which makes them a single slip. The
        // ledger then lists them as one receipt line, with the parts split over the columns by
        // kind.
        const QString group = f.id();
        f.exec(QStringLiteral("INSERT INTO T_N_MIDASHI (N_GROUP_ID, NYUKIN_DATE) VALUES (:G, :D)"), {{"G", group}, {"D", date}});
        for (const auto& [kId, kind, net, gross] : parts)
            f.exec(QStringLiteral("INSERT INTO T_NYUKIN (N_GROUP_ID, NYUKIN_ID, N_KUBUN_ID, KOJI_ID, K_ID, NYUKIN, NYUKIN_KOMI)"
                                  " VALUES (:G, :ID, :KUBUN, :KOJI, :K, :N, :NK)"),
                   {{"G", group}, {"ID", f.id()}, {"KUBUN", kind}, {"KOJI", koji}, {"K", kId}, {"N", net}, {"NK", gross}});
    }
    // A budget of 0 is a case of its own: workTypeGrid() expects a blank budget percentage for it.
    void workType(const QString& id, const QString& koji, const QString& name, double budget, double budgetKomi)
    {
        f.exec(QStringLiteral("INSERT INTO T_KOSYU (KOSYU_ID, KOSYU_CD, KOJI_ID, KOSYU_NAME, YOSAN, YOSAN_KOMI)"
                              " VALUES (:ID, :CD, :KOJI, :N, :Y, :YK)"),
               {{"ID", id}, {"CD", id.right(3)}, {"KOJI", koji}, {"N", name}, {"Y", budget}, {"YK", budgetKomi}});
    }
    // A line with every amount given (the fixture's line has no quantity or tax).
    void fullLine(const QString& koji, const QString& kamoku, const QString& hojo, const QString& saimoku, int y, int m,
                  double kingaku, double tax, double su, double jyuryo, const QString& syokeiFlg = {})
    {
        // DENPYO_ID and DENPYO_GROUP_ID take the same id, so each call makes a slip of one line.
        // With a non-empty syokeiFlg the line is a slip subtotal: both amounts are stored as null
        // whatever kingaku says, while tax, quantity and weight are still written.
        f.exec(QStringLiteral("INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, KOJI_ID, KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID,"
                              " NOHIN_DATE, SYUKEI_DATE, KINGAKU, TAX, KINGAKU_KOMI, SU, JYURYO, SYOKEI_FLG)"
                              " VALUES (:ID, :ID, :KOJI, :K, :H, :S, :D, :D, :KIN, :TAX, :KOMI, :SU, :J, :F)"),
               {{"ID", f.id()}, {"KOJI", koji}, {"K", kamoku}, {"H", hojo}, {"S", saimoku}, {"D", monthEnd(y, m)},
                {"KIN", syokeiFlg.isEmpty() ? QVariant(kingaku) : QVariant()}, {"TAX", tax},
                {"KOMI", syokeiFlg.isEmpty() ? QVariant(kingaku + tax) : QVariant()}, {"SU", su}, {"J", jyuryo},
                {"F", syokeiFlg.isEmpty() ? QVariant() : QVariant(syokeiFlg)}});
    }
    // A payment discount with its own header (or none) and tax.
    void discountWithTax(const QString& koji, const QString& kamoku, const QString& hojo, int y, int m, double net,
                         double tax, bool header = true, const QString& remark = {})
    {
        // Amounts are passed and stored as positive numbers. The cost detail turns the sign, so
        // 1000 with tax 100 is expected there as -1000, -100 and -1100.
        const QString group = f.id();
        // Without a header the discount row still gets the group id, which then points at no row
        // in T_KES_MIDASHI. SYUKEI_DATE on the discount itself still gives its month.
        if (header)
            f.exec(QStringLiteral("INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, KESSAI_DATE) VALUES (:G, :D)"),
                   {{"G", group}, {"D", monthEnd(y, m)}});
        f.exec(QStringLiteral("INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOJI_ID, KAMOKU_ID, HOJO_KAMOKU_ID,"
                              " KESSAI, TAX, KESSAI_KOMI, SYUKEI_DATE, BIKOU) VALUES (:G, :ID, :KOJI, :K, :H, :N, :T, :NK, :D, :B)"),
               {{"G", group}, {"ID", f.id()}, {"KOJI", koji}, {"K", kamoku}, {"H", hojo}, {"N", net}, {"T", tax},
                {"NK", net + tax}, {"D", monthEnd(y, m)}, {"B", remark}});
    }
    // Moves the cursor of ds as well as answering, so the num() calls after it read the row found.
    // Wrap it in QVERIFY, or a miss would leave them reading some other row.
    bool seekRow(ClientDataSet& ds, const QString& field, const QVariant& value)
    {
        return ds.locate(field, {value});
    }

private slots:
    void init()
    {
        // A machine without the engine skips the test instead of failing it. QSKIP returns from
        // init() here, so d stays null.
        if (!f.start())
            QSKIP("no embedded Firebird engine");
        // This has to follow start(), since f.syukei is dereferenced here.
        d = &TDaityoData::of(*f.syukei);
        kinds();
    }
    void cleanup()
    {
        // The pointer is dropped before the fixture stops, so that it does not outlive what it was
        // taken from.
        d = nullptr;
        f.stop();
    }

    // Both end months count. November 2023 to February 2025 is 2 * 12 + 2 - 11 + 1 = 16. An end
    // before the start must give 0 and never a negative count: May to March would come to -1 by
    // the same sum.
    void monthRange_data()
    {
        QTest::addColumn<int>("sY");
        QTest::addColumn<int>("sM");
        QTest::addColumn<int>("eY");
        QTest::addColumn<int>("eM");
        QTest::addColumn<int>("count");
        QTest::newRow("within a year") << 2024 << 4 << 2024 << 9 << 6;
        QTest::newRow("one month") << 2024 << 4 << 2024 << 4 << 1;
        QTest::newRow("across a year end") << 2023 << 11 << 2025 << 2 << 16;
        QTest::newRow("end before start") << 2024 << 5 << 2024 << 3 << 0;
        QTest::newRow("end a year before") << 2024 << 1 << 2023 << 12 << 0;
    }
    void monthRange()
    {
        QFETCH(int, sY);
        QFETCH(int, sM);
        QFETCH(int, eY);
        QFETCH(int, eM);
        QFETCH(int, count);
        QCOMPARE(daityo::monthCount(sY, sM, eY, eM), count);
    }

    // Nothing posted: 1899, no months, no cost. Regression (issue 85): a project tied to the common cost
    // only by a hand-set ratio got months and a share here while the period reports kept it at zero
    // cost; ratios alone never give cost, they only move the first month of a project that has lines.
    void periodOfTheProject()
    {
        // The stages below build on the same records: nothing posted, then a common line with a
        // ratio, then a line of the project's own. Their order matters, because nothing is removed
        // in between.
        f.project(P, Haifu);
        f.subAccount(H450, QStringLiteral("450"), QStringLiteral("420"));
        TDaityoData::RunResult r;
        QVERIFY_DB(r = d->run(cond(P)));
        QCOMPARE(r.period.sY, 1899);
        QCOMPARE(r.period.count, 0);
        // No cost has to appear as a blank, not as 0.
        QVERIFY(d->CDS_DAITYO->fieldByName(QStringLiteral("GENKA")).isNull());
        QCOMPARE(d->CDS_GENKA_MEISAI->recordCount(), 0);

        // With the 40 % ratio on the next line this would be a share of 400. The project has no
        // line of its own yet, so the result must stay the same as with nothing posted.
        f.line(Common, QStringLiteral("450"), H450, S1, 2024, 6, 1000);
        f.ratio(2024, 6, S1, P, QStringLiteral("40"));
        QVERIFY_DB(r = d->run(cond(P)));
        QCOMPARE(r.period.sY, 1899);
        QCOMPARE(r.period.count, 0);
        QVERIFY(d->CDS_DAITYO->fieldByName(QStringLiteral("GENKA")).isNull());
        QCOMPARE(d->CDS_GENKA_MEISAI->recordCount(), 0);

        // A line of its own in July: the June ratio moves the first month back and its share shows.
        f.line(P, QStringLiteral("420"), QString(), S1, 2024, 7, 500);
        QVERIFY_DB(r = d->run(cond(P)));
        QCOMPARE(r.period.sY, 2024);
        QCOMPARE(r.period.sM, 6);
        QCOMPARE(r.period.count, 2);
        // The July line of 500 plus 40 % of the common 1000 in June. The two months counted above
        // are June and July.
        QCOMPARE(num(*d->CDS_DAITYO, QStringLiteral("GENKA")), 900.0);

        // Up to a month before the first: no months.
        QVERIFY_DB(r = d->run(cond(P, false, 2024, 3)));
        // The first month is still June 2024, so an end in March lies before it and the count
        // stops at 0.
        QCOMPARE(r.period.count, 0);
    }

    void headerProfit_data()
    {
        QTest::addColumn<double>("contract");
        QTest::addColumn<double>("cost");
        QTest::addColumn<bool>("profitBlank");
        QTest::addColumn<QString>("ratio");
        // A profit of exactly zero is left blank, yet its ratio is still written out as 0.0%.
        QTest::newRow("contract equal to the cost") << 1000000.0 << 1000000.0 << true << QStringLiteral("0.0%");
        // 1,000,000 - 876,544 = 123,456, which is 12.3456 % of the contract and is shown with one
        // decimal.
        QTest::newRow("12.3456 %") << 1000000.0 << 876544.0 << false << QStringLiteral("12.3%");
        // The profit is the bare loss of -5000. There is no contract sum to divide by, so the
        // ratio text is empty.
        QTest::newRow("no contract") << 0.0 << 5000.0 << false << QString();
    }
    void headerProfit()
    {
        QFETCH(double, contract);
        QFETCH(double, cost);
        QFETCH(bool, profitBlank);
        QFETCH(QString, ratio);
        f.project(P, QString());
        f.subAccount(H420, QStringLiteral("420"), {});
        // The local variable contract hides the method of that name, hence this->. For 0 no
        // contract row is posted at all, so the last case means a missing contract and not one of
        // zero. Gross is set 10 % above net so that a profit taken from the wrong amount would
        // show.
        if (contract != 0)
            this->contract(QStringLiteral("0000005001"), P, MainWork, QDate(2024, 4, 1), contract, contract * 1.1);
        f.line(P, QStringLiteral("420"), H420, S2, 2024, 4, cost, 0);
        QVERIFY_DB(d->run(cond(P)));
        const ClientDataSet& h = *d->CDS_DAITYO;
        QCOMPARE(h.fieldByName(QStringLiteral("K_RIEKI")).isNull(), profitBlank);
        if (!profitBlank)
            QCOMPARE(num(h, QStringLiteral("K_RIEKI")), contract - cost);
        // Compares the formatted text, not the number, so the rounding and the percent sign are
        // covered too.
        QCOMPARE(h.fieldByName(QStringLiteral("K_RIEKI_RITSU")).displayText(), ratio);
        QCOMPARE(num(h, QStringLiteral("GENKA")), cost);
    }

    // A contract dated after the month that has an invoice inside; discount receipts only as NEBIKI.
    void contractGrid()
    {
        // Everything is read up to June 2024. The second contract is dated August but was invoiced
        // in May, so its row must appear without its contract sum.
        f.project(P, QString());
        const QString k1 = QStringLiteral("0000005001"), k2 = QStringLiteral("0000005002");
        contract(k1, P, MainWork, QDate(2024, 4, 1), 1000, 1100);
        contract(k2, P, Extra, QDate(2024, 8, 1), 500, 550);
        invoice(P, k2, QDate(2024, 5, 10), 300, 330);
        receipt(P, QDate(2024, 5, 20), {{k1, Transfer, 200, 220}, {k1, Rebate, 50, 55}});
        QVERIFY_DB(d->run(cond(P, false, 2024, 6)));
        ClientDataSet& g = *d->CDS_KOJI_SEIKYU;
        QVERIFY(seekRow(g, QStringLiteral("K_ID"), k2));
        QVERIFY(g.fieldByName(QStringLiteral("KEIYAKU")).isNull());
        // Nothing contracted yet against 300 invoiced leaves -300 still to invoice.
        QCOMPARE(num(g, QStringLiteral("MI_SEIKYU")), -300.0);
        QVERIFY(seekRow(g, QStringLiteral("K_ID"), k1));
        QCOMPARE(num(g, QStringLiteral("NYUKIN")), 200.0);
        QCOMPARE(num(g, QStringLiteral("NEBIKI")), 50.0);
        // A discount settles part of the contract as cash does: 1000 - 200 - 50 = 750.
        QCOMPARE(num(g, QStringLiteral("MI_NYUKIN")), 750.0);
        const ClientDataSet& h = *d->CDS_DAITYO;
        QCOMPARE(num(h, QStringLiteral("NYUKIN")), 200.0);
        QCOMPARE(num(h, QStringLiteral("NEBIKI")), 50.0);
        QCOMPARE(num(h, QStringLiteral("MISYU")), 750.0);
        // Sums both rows: 1000 not yet invoiced on the first contract and -300 on the second. The
        // August contract's 500 is left out.
        QCOMPARE(num(h, QStringLiteral("MISEIKYU")), 700.0);

        // Summary rows by tax mode, last and in order.
        QStringList names;
        for (g.first(); !g.eof(); g.next())
            names << g.fieldByName(QStringLiteral("K_NAME")).asString();
        // Takes the last three names whatever number of contract rows stands before them.
        QCOMPARE(names.mid(names.size() - 3),
                 (QStringList{QStringLiteral("小　　　　 計"), QStringLiteral("消　 費　 税"), QStringLiteral("税　込　合　計")}));
        QVERIFY_DB(d->run(cond(P, true, 2024, 6)));
        g.last();
        QCOMPARE(g.fieldByName(QStringLiteral("K_NAME")).asString(), QStringLiteral("税　込　合　計"));
        // With tax included a single total closes the grid. The row before it must already be a
        // contract row, which has SORT_ID 0, so the subtotal and tax rows are gone.
        g.prior();
        QCOMPARE(g.fieldByName(QStringLiteral("SORT_ID")).asInt(), 0);
    }

    // The tax mode changes the closing rows only. The plain amounts checked in the test are the
    // same net figures for both rows of data.
    void workTypeGrid_data()
    {
        QTest::addColumn<bool>("taxIncluded");
        QTest::addColumn<QStringList>("summary");
        QTest::newRow("税抜き") << false
                              << QStringList{QStringLiteral("小　　　　 計"), QStringLiteral("消　 費　 税"),
                                             QStringLiteral("税　込　合　計")};
        QTest::newRow("税込み") << true << QStringList{QStringLiteral("税　込　合　計")};
    }
    void workTypeGrid()
    {
        QFETCH(bool, taxIncluded);
        QFETCH(QStringList, summary);
        f.project(P, QString());
        f.subAccount(H420, QStringLiteral("420"), {});
        // The first work type has no budget. The name of the second contains a quote, which would
        // end the string early in a filter that did not escape it.
        const QString w1 = QStringLiteral("0000006001"), w2 = QStringLiteral("0000006002");
        workType(w1, P, QStringLiteral("基礎工事"), 0, 0);
        workType(w2, P, QStringLiteral("足場'工事"), 2000, 2200);
        f.line(P, QStringLiteral("420"), H420, S2, 2024, 4, 700, 10, w1);
        f.line(P, QStringLiteral("420"), H420, S2, 2024, 4, 500, 10, w2);
        // The 80 here must stay out of the grid and the header's cost but still be listed in the
        // cost detail. That is why the two totals checked below differ, 1200 against 1280.
        f.line(P, QStringLiteral("999"), H420, S2, 2024, 4, 80, 10, w2);  // an account outside the four
        TDaityoData::RunResult r;
        QVERIFY_DB(r = d->run(cond(P, taxIncluded)));
        ClientDataSet& g = *d->CDS_KOSYU_GENKA;
        QVERIFY(seekRow(g, QStringLiteral("KOSYU_ID"), w1));
        QVERIFY(g.fieldByName(QStringLiteral("YOSAN_HI")).isNull());
        // A zero budget has no percentage, but the remainder is still worked out: 0 - 700.
        QCOMPARE(num(g, QStringLiteral("YOSAN_ZAN")), -700.0);
        QVERIFY(seekRow(g, QStringLiteral("KOSYU_ID"), w2));
        // 500 of 2000. Counting the 80 on the other account would give 29.
        QCOMPARE(num(g, QStringLiteral("YOSAN_HI")), 25.0);
        QStringList tail;
        // SORT_ID 2 marks the closing rows in this grid. Collecting them in reading order checks
        // both which ones exist and how they are sorted.
        for (g.first(); !g.eof(); g.next())
            if (g.fieldByName(QStringLiteral("SORT_ID")).asInt() == 2)
                tail << g.fieldByName(QStringLiteral("KOSYU_NAME")).asString();
        QCOMPARE(tail, summary);
        // The list offered for filtering starts with the entry for all work types, followed by the
        // names. Only the first three entries are compared.
        QCOMPARE(r.workTypes.mid(0, 3),
                 (QStringList{QStringLiteral("<すべて>"), QStringLiteral("基礎工事"), QStringLiteral("足場'工事")}));
        QCOMPARE(num(*d->CDS_DAITYO, QStringLiteral("GENKA")), 1200.0);
        QCOMPARE(num(*d->CDS_DAITYO, QStringLiteral("YOSAN")), 2000.0);

        // A name holding a quote filters the cost detail to its lines.
        d->GENKA_MEISAI_FILTER_ON(QStringLiteral("KOSYU_NAME = ") + daityo::quoted(QStringLiteral("足場'工事")));
        QCOMPARE(d->CDS_GENKA_MEISAI->recordCount(), 2);
        // The header's detail total follows the filter: 500 + 80. Once the filter is off it
        // returns to 700 + 500 + 80 = 1280.
        QCOMPARE(num(*d->CDS_DAITYO, QStringLiteral("MEISAI_KINGAKU")), 580.0);
        d->GENKA_MEISAI_FILTER_OFF();
        QCOMPARE(d->CDS_GENKA_MEISAI->recordCount(), 3);
        QCOMPARE(num(*d->CDS_DAITYO, QStringLiteral("MEISAI_KINGAKU")), 1280.0);
    }

    // Contract 1,000,000 (1,100,000), invoices 400,000 and 600,000, one receipt slip of 440,000 by
    // transfer and 220,000 by note.
    void invoiceAndReceiptLines()
    {
        f.project(P, QString());
        const QString k1 = QStringLiteral("0000005001");
        contract(k1, P, MainWork, QDate(2024, 4, 1), 1000000, 1100000);
        invoice(P, k1, QDate(2024, 5, 31), 400000, 440000);
        invoice(P, k1, QDate(2024, 6, 30), 600000, 660000);
        receipt(P, QDate(2024, 7, 10), {{k1, Transfer, 400000, 440000}, {k1, Note, 200000, 220000}});
        // An invoice of a contract that was deleted since.
        invoice(P, QStringLiteral("0000005999"), QDate(2024, 6, 1), 1000, 1100);
        // These lines have their own loading call and do not need run() first.
        QVERIFY_DB(d->KOJI_SEIKYU_MEISAI_OPEN(cond(P)));
        ClientDataSet& ds = *d->CDS_KOJI_SEIKYU_MEISAI;
        // Copies of the rows, so that the checks can go by index without moving the dataset's
        // cursor.
        struct Line {
            QString name;
            int sort;
            double keiyaku, seikyu, nyukin;
        };
        QList<Line> lines;
        for (ds.first(); !ds.eof(); ds.next())
            lines << Line{ds.fieldByName(QStringLiteral("K_NAME")).asString(), ds.fieldByName(QStringLiteral("SORT_ID")).asInt(),
                          num(ds, QStringLiteral("KEIYAKU")), num(ds, QStringLiteral("SEIKYU")), num(ds, QStringLiteral("NYUKIN"))};
        // The deleted contract's invoice and its totals come first (no kind code).
        QCOMPARE(lines.first().sort, 1);
        QCOMPARE(lines.first().seikyu, 1000.0);
        const int at = 4;  // its invoice, subtotal, tax and total
        // Four rows of the deleted contract, then the contract line, two invoices and one receipt,
        // then the contract's three closing rows, then three for the whole project: 14 in all.
        QCOMPARE(lines.size(), at + 4 + 3 + 3);
        // SORT_ID orders the rows inside a contract: 0 contract, 1 invoice, 2 receipt, 3 subtotal,
        // 4 tax, 5 total. The tax row is gross less net, for receipts 660,000 - 600,000 = 60,000.
        // The slip's two parts appear as one receipt of 600,000.
        const QList<Line> want = {{QStringLiteral("請負001"), 0, 1000000, 0, 0},
                                  {QStringLiteral("請負001"), 1, 0, 400000, 0},
                                  {QStringLiteral("請負001"), 1, 0, 600000, 0},
                                  {QStringLiteral("請負001"), 2, 0, 0, 600000},
                                  {QStringLiteral("小　　　　 計"), 3, 1000000, 1000000, 600000},
                                  {QStringLiteral("消　 費　 税"), 4, 100000, 100000, 60000},
                                  {QStringLiteral("合　　　　 計"), 5, 1100000, 1100000, 660000}};
        for (int i = 0; i < want.size(); ++i) {
            QCOMPARE(lines[at + i].name, want[i].name);
            QCOMPARE(lines[at + i].sort, want[i].sort);
            QCOMPARE(lines[at + i].keiyaku, want[i].keiyaku);
            QCOMPARE(lines[at + i].seikyu, want[i].seikyu);
            QCOMPARE(lines[at + i].nyukin, want[i].nyukin);
        }
        QCOMPARE(lines.last().name, QStringLiteral("税　込　合　計"));
        // The receipt line by kind.
        QVERIFY(ds.locate(QStringLiteral("SORT_ID"), {2}));
        // The amount columns by kind are named after the kind's id, here NYUKIN0000000002. The
        // deleted contract has no receipt, so the first row with SORT_ID 2 is the slip above.
        QCOMPARE(num(ds, QStringLiteral("NYUKIN") + Transfer), 400000.0);
        QCOMPARE(num(ds, QStringLiteral("NYUKIN") + Note), 200000.0);
        QCOMPARE(num(ds, QStringLiteral("KEIYAKU") + MainWork), 0.0);
        // The deleted contract has no contract line either, so SORT_ID 0 can only find the
        // existing one.
        QVERIFY(ds.locate(QStringLiteral("SORT_ID"), {0}));
        QCOMPARE(num(ds, QStringLiteral("KEIYAKU") + MainWork), 1000000.0);
        // A kind added after the start has its column at the next build.
        f.exec(QStringLiteral("INSERT INTO T_NYUKIN_KUBUN (N_KUBUN_ID, N_KUBUN_CD, N_KUBUN) VALUES ('0000000077', '077', '電子')"), {});
        receipt(P, QDate(2024, 7, 11), {{k1, QStringLiteral("0000000077"), 10, 11}});
        QVERIFY_DB(d->KOJI_SEIKYU_MEISAI_OPEN(cond(P, true)));
        QVERIFY(ds.field(QStringLiteral("NYUKIN0000000077_KOMI")));
        ds.last();
        // The closing total holds the gross amount in the plain column, so 11 is expected here and
        // not 10.
        QCOMPARE(num(ds, QStringLiteral("NYUKIN0000000077")), 11.0);
    }

    // Discounts, allocated common lines and discounts, slip subtotal lines, and the figures of the
    // work-type grid against the cost detail per account.
    void costDetail()
    {
        f.project(P, Haifu);
        f.project(Q, Haifu);
        f.subAccount(H450, QStringLiteral("450"), QStringLiteral("420"));
        f.subAccount(H420, QStringLiteral("420"), {});
        // This line and Q's 1000 below are the basis for automatic sharing: 3000 of 4000, or 75 %
        // for P.
        fullLine(P, QStringLiteral("420"), H420, S2, 2024, 4, 3000, 300, 2, 0);
        fullLine(Q, QStringLiteral("420"), H420, S2, 2024, 4, 1000, 100, 1, 0);
        fullLine(P, QStringLiteral("420"), H420, S2, 2024, 4, 0, 0, 0, 0, QStringLiteral("1"));  // slip subtotal
        // P's own discount does not reduce that basis. The common discount of 400 is still
        // expected to give P 300, exactly three quarters.
        discountWithTax(P, QStringLiteral("420"), H420, 2024, 4, 1000, 100);
        // A discount whose payment header and sub-account are gone still counts.
        discountWithTax(P, QStringLiteral("420"), HGone, 2024, 4, 10, 1, false);
        // Common: a line at a hand-set 25 %, a discount and a line on an unknown sub-account shared
        // automatically by subcontracting (P 3,000 of 4,000).
        fullLine(Common, QStringLiteral("450"), H450, S1, 2024, 4, 1001, 100.1, 3, 7.77);
        // The hand-set 25 % takes the place of the automatic 75 % for S1 in this month. The
        // discount below has no hand-set ratio and keeps the automatic share.
        f.ratio(2024, 4, S1, P, QStringLiteral("25"));
        f.ratio(2024, 4, S1, Q, QStringLiteral("75"));
        discountWithTax(Common, QStringLiteral("450"), H450, 2024, 4, 400, 40, true, QStringLiteral("共通値引"));
        f.line(Common, QStringLiteral("420"), HGone, S2, 2024, 4, 800);
        QVERIFY_DB(d->run(cond(P)));
        ClientDataSet& ds = *d->CDS_GENKA_MEISAI;

        // Discount rows have SORT_ID 1. The null HAIFU_FLG picks the project's own ones, and the
        // sub-account separates this one from the discount on HGone.
        QVERIFY(ds.locate(QStringLiteral("SORT_ID;HAIFU_FLG;HOJO_KAMOKU_ID"), {1, QVariant(), H420}));
        QCOMPARE(num(ds, QStringLiteral("KINGAKU")), -1000.0);
        QCOMPARE(num(ds, QStringLiteral("TAX")), -100.0);
        QCOMPARE(num(ds, QStringLiteral("KINGAKU_KOMI")), -1100.0);
        QCOMPARE(ds.fieldByName(QStringLiteral("SAIMOKU_NAME")).asString(), QStringLiteral("支払値引"));
        QCOMPARE(ds.fieldByName(QStringLiteral("HIN_NAME")).asString(), QStringLiteral("支払値引"));
        QVERIFY(ds.fieldByName(QStringLiteral("SU")).isNull());
        QVERIFY(ds.locate(QStringLiteral("SORT_ID;HOJO_KAMOKU_ID"), {1, HGone}));
        QCOMPARE(num(ds, QStringLiteral("KINGAKU")), -10.0);

        QVERIFY(ds.locate(QStringLiteral("SORT_ID;HAIFU_FLG"), {1, Haifu}));
        // An allocated discount shows quantity 1 and not a fraction of it, whereas the project's
        // own discount above leaves the quantity blank.
        QCOMPARE(num(ds, QStringLiteral("SU")), 1.0);
        QCOMPARE(num(ds, QStringLiteral("KINGAKU")), -300.0);
        QCOMPARE(ds.fieldByName(QStringLiteral("DENPYO_BIKOU")).asString(), QStringLiteral("共通値引"));

        QVERIFY(ds.locate(QStringLiteral("SAIMOKU_ID;HAIFU_FLG"), {S1, Haifu}));
        // One quarter of every figure of the common line, with no rounding: 3 gives 0.75, 7.77
        // gives 1.9425, 1001 gives 250.25 and tax 100.1 gives 25.025.
        QCOMPARE(num(ds, QStringLiteral("SU")), 0.75);
        QCOMPARE(num(ds, QStringLiteral("JYURYO")), 1.9425);
        QCOMPARE(num(ds, QStringLiteral("KINGAKU")), 250.25);
        QCOMPARE(num(ds, QStringLiteral("TAX")), 25.025);
        QCOMPARE(num(ds, QStringLiteral("KINGAKU_KOMI")), 275.275);

        // Without a proration account and without a hand-set ratio the engine shares nothing, nor does the list.
        QVERIFY(!ds.locate(QStringLiteral("HOJO_KAMOKU_ID;HAIFU_FLG"), {HGone, Haifu}));

        // Own line, the two discounts and two allocated rows; never the slip subtotal.
        QCOMPARE(ds.recordCount(), 5);
        QVERIFY(ds.locate(QStringLiteral("SORT_ID;HAIFU_FLG;SAIMOKU_ID"), {0, QVariant(), S2}));
        QCOMPARE(num(ds, QStringLiteral("KINGAKU")), 3000.0);

        // Per account, the work-type grid and the cost detail agree.
        QHash<QString, double> detail, detailKomi;
        for (ds.first(); !ds.eof(); ds.next()) {
            // Net comes to 3000 - 1000 - 10 = 1990 for account 420 and 250.25 - 300 = -49.75 for
            // account 450.
            detail[ds.fieldByName(QStringLiteral("KAMOKU_ID")).asString()] += num(ds, QStringLiteral("KINGAKU"));
            detailKomi[ds.fieldByName(QStringLiteral("KAMOKU_ID")).asString()] += num(ds, QStringLiteral("KINGAKU_KOMI"));
        }
        ClientDataSet& g = *d->CDS_KOSYU_GENKA;
        // No line in this test has a work type. The row looked up here must therefore carry the
        // project's whole cost per account.
        QVERIFY(g.locate(QStringLiteral("KOSYU_ID"), {QStringLiteral("9999999997")}));
        // Nothing is posted on 410 and 430. value() gives 0 for a missing key, so the grid must
        // show no cost there either. The shares have fractions, hence the tolerance, and the
        // account is passed on as the failure message.
        for (const char* a : {"410", "420", "430", "450"}) {
            QVERIFY2(qAbs(num(g, QStringLiteral("G") + QLatin1String(a)) - detail.value(QLatin1String(a))) < 0.01, a);
            QVERIFY2(qAbs(num(g, QStringLiteral("G") + QLatin1String(a) + QStringLiteral("_KOMI")) -
                          detailKomi.value(QLatin1String(a))) < 0.01,
                     a);
        }
        QCOMPARE(num(*d->CDS_DAITYO, QStringLiteral("MEISAI_KINGAKU")), 3000 - 1000 - 10 - 300 + 250.25);

        // Allocation switched off: no allocated row.
        Conditions off = cond(P);
        // Only the switch changes and the records stay, so the rows allocated before must vanish
        // because of it alone.
        off.allocate = false;
        QVERIFY_DB(d->run(off));
        QVERIFY(!ds.locate(QStringLiteral("HAIFU_FLG"), {Haifu}));
    }

    // The allocated rows list exactly the common lines and discounts that the rule gives the project a
    // share of, whatever narrows their reading: by proration account, by a hand-set line item, by the
    // hand-set discount item, and a line on an account other than the four alike.
    void allocatedRowsAreTheSharedOnes()
    {
        f.project(P, Haifu);
        f.project(Q, Haifu);
        f.subAccount(H450, QStringLiteral("450"), QStringLiteral("420"));
        f.subAccount(H420, QStringLiteral("420"), {});
        // The basis is again 3000 of 4000, so an automatic share for P is three quarters.
        f.line(P, QStringLiteral("420"), H420, S2, 2024, 4, 3000);
        f.line(Q, QStringLiteral("420"), H420, S2, 2024, 4, 1000);
        f.line(Common, QStringLiteral("450"), H450, S2, 2024, 4, 800);   // automatic, 3/4
        f.line(Common, QStringLiteral("420"), H420, S1, 2024, 4, 500);   // hand-set 40 %
        f.ratio(2024, 4, S1, P, QStringLiteral("40"));
        // H420 has no proration account and S2 has no ratio, so neither way of sharing applies and
        // the 700 must not be listed.
        f.line(Common, QStringLiteral("420"), H420, S2, 2024, 4, 700);   // no basis: nobody's
        f.line(Common, QStringLiteral("460"), H450, S2, 2024, 4, 300);   // another account, 3/4
        discountWithTax(Common, QStringLiteral("420"), H420, 2024, 4, 90, 0);    // no basis: nobody's
        discountWithTax(Common, QStringLiteral("420"), H420, 2024, 5, 100, 0);   // hand-set 50 %
        // The ratio for common discounts is stored under this line item. Ratios go by month: this
        // one covers the 100 in May, giving -50, and does not reach the 90 in April.
        f.ratio(2024, 5, QStringLiteral("9999999999"), P, QStringLiteral("50"));
        QVERIFY_DB(d->run(cond(P)));
        ClientDataSet& ds = *d->CDS_GENKA_MEISAI;
        QList<double> shares;
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(QStringLiteral("HAIFU_FLG")).asString() == Haifu)
                shares << num(ds, QStringLiteral("KINGAKU"));
        // Sorted because the test is about which shares exist, not about the order of the rows.
        std::sort(shares.begin(), shares.end());
        // From left to right: half of the May discount, 40 % of 500, three quarters of 300 and
        // three quarters of 800. All four differ, so a missing or extra row can be traced to its
        // source.
        QCOMPARE(shares, (QList<double>{-50, 200, 225, 600}));
    }
};

// The class is defined in a .cpp file, so its moc output has to be included below, after the
// definition.
VELNA_TEST_GUILESS_MAIN(tst_Daityo)
#include "tst_daityo.moc"
