// The ledger's monthly pages built from its cost detail on a small company database: the account page
// with its tax and budget rows, the vendor page with discounts, labour and budgets, the material page
// at both levels, and the drill-down filters that lead back to exactly the lines behind a figure.
#include "CostFixture.h"

#include <data/DaityoData.h>
#include <data/DaityoPages.h>
#include <dataset/ClientDataSet.h>

#include <QtTest>
#include <TestMain.h>

using namespace costtest;

namespace {

// Checks ledger pages against totals worked out by hand. The page tests insert cost lines,
// discounts, budgets and master rows as plain SQL, call run() to build the cost detail, then open
// a page dataset from that detail and walk or locate its rows. The order matters: run() reads what
// is already stored, and its Months value tells the page which month columns to have. Drill-down
// filters are checked the other way round, by applying them to the cost detail through
// linesTotal() and comparing the sum with the figure on the page. Database, cost data and pages
// are set up afresh in init() for every test and data row.
const QString P = QStringLiteral("0000001001");
const QString HA = QStringLiteral("0000002001");
const QString HB = QStringLiteral("0000002002");
const QString H420 = QStringLiteral("0000002003");
const QString H430 = QStringLiteral("0000002004");
const QString X = QStringLiteral("0000003001");
const QString Y = QStringLiteral("0000003002");
const QString VA = QStringLiteral("0000007001");
const QString VB = QStringLiteral("0000007002");
const QString W1 = QStringLiteral("0000004001");

// Reads null as zero, so a comparison through this helper cannot tell an empty cell from a zero
// one. Where that difference matters, the tests ask the field's isNull() as well.
Money m(const ClientDataSet& ds, const QString& f)
{
    return ds.fieldByName(f).asMoney().orZero();
}

QString s(const ClientDataSet& ds, const QString& f)
{
    return ds.fieldByName(f).asString();
}

// The with-tax total of the cost lines a filter leaves (empty: all).
Money linesTotal(ClientDataSet& meisai, const QString& filter, const QString& field = QStringLiteral("KINGAKU_KOMI"),
                 int* count = nullptr)
{
    // An empty filter leaves filtering off, so the whole detail is summed. Discounts are part of
    // that detail as negative lines and lower the total.
    meisai.setFilter(filter);
    meisai.setFiltered(!filter.isEmpty());
    Money t = Money::zero();
    int n = 0;
    for (meisai.first(); !meisai.eof(); meisai.next(), ++n)
        t += m(meisai, field);
    // Filtering is switched off and the text cleared because the same detail dataset is handed to
    // later page openings. The cursor is left at the end, so callers must position it again before
    // reading a row.
    meisai.setFiltered(false);
    meisai.setFilter(QString());
    if (count)
        *count = n;
    return t;
}

}  // namespace

// The members are shared between the helpers and the slots. Helpers that insert rows must be
// called before run(), since a row added later is not in the detail the pages are opened from.
class tst_DaityoPages : public QObject {
    Q_OBJECT

    CostDb f;
    // Not owned: both pointers are obtained from f.syukei in init() and are valid only until
    // cleanup().
    TDaityoData* d = nullptr;
    TDaityoPages* pages = nullptr;

    // Filled by position, so the order of the fields is part of every call. Trailing fields may be
    // left out, but to reach a late one the earlier ones need a {} placeholder, as in the calls
    // that give only a work type after the tax.
    struct Line {
        QString kamoku, hojo, saimoku;
        int y, m;
        double net, tax;
        QVariant su = {};
        QString tani = {}, zai = {}, hin = {}, gyosya = {}, kosyu = {};
    };
    // Stores one cost line of project P. The year and month become the month's last day, used for
    // both dates, and the with-tax amount is derived as net + tax, so 1000 and 100 give 1100.
    void line(const Line& l)
    {
        // The named parameters :ID and :D each stand in two columns but are bound once, so a line
        // forms a group of its own and both its dates agree.
        f.exec(QStringLiteral("INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, KOJI_ID, KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID,"
                              " NOHIN_DATE, SYUKEI_DATE, KINGAKU, TAX, KINGAKU_KOMI, SU, TANI, ZAI_ID, HIN_ID, GYOSYA_ID, KOSYU_ID)"
                              " VALUES (:ID, :ID, :KOJI, :K, :H, :S, :D, :D, :KIN, :TAX, :KOMI, :SU, :TANI, :Z, :HIN, :G, :KS)"),
               {{"ID", f.id()}, {"KOJI", P}, {"K", l.kamoku}, {"H", l.hojo}, {"S", l.saimoku}, {"D", monthEnd(l.y, l.m)},
                {"KIN", l.net}, {"TAX", l.tax}, {"KOMI", l.net + l.tax}, {"SU", l.su},
                {"TANI", l.tani.isEmpty() ? QVariant() : QVariant(l.tani)}, {"Z", l.zai.isEmpty() ? QVariant() : QVariant(l.zai)},
                {"HIN", l.hin.isEmpty() ? QVariant() : QVariant(l.hin)},
                {"G", l.gyosya.isEmpty() ? QVariant() : QVariant(l.gyosya)},
                {"KS", l.kosyu.isEmpty() ? QVariant() : QVariant(l.kosyu)}});
    }
    // Stores a discount as a header row and a detail row joined by one group id. The amounts are
    // given as positive numbers and the pages subtract them: a cost of 5000 with a discount of
    // 1000 shows as 4000.
    void discount(const QString& kamoku, const QString& hojo, int y, int mo, double net, double tax, const QString& vendor = {})
    {
        const QString group = f.id();
        // The vendor stands on the header alone, so the cost build has to reach it through the
        // group id. Without a vendor the column is null.
        f.exec(QStringLiteral("INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE) VALUES (:G, :V, :D)"),
               {{"G", group}, {"V", vendor.isEmpty() ? QVariant() : QVariant(vendor)}, {"D", monthEnd(y, mo)}});
        f.exec(QStringLiteral("INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOJI_ID, KAMOKU_ID, HOJO_KAMOKU_ID,"
                              " KESSAI, TAX, KESSAI_KOMI, SYUKEI_DATE) VALUES (:G, :ID, :KOJI, :K, :H, :N, :T, :NK, :D)"),
               {{"G", group}, {"ID", f.id()}, {"KOJI", P}, {"K", kamoku}, {"H", hojo}, {"N", net}, {"T", tax},
                {"NK", net + tax}, {"D", monthEnd(y, mo)}});
    }
    void item(const QString& id, const QString& cd, const QString& name)
    {
        f.exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME) VALUES (:ID, :CD, :N)"),
               {{"ID", id}, {"CD", cd}, {"N", name}});
    }
    // The one name is used for both the full and the short name, which lets a test create two
    // vendors that differ by id and code alone.
    void vendor(const QString& id, const QString& cd, const QString& name)
    {
        f.exec(QStringLiteral("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S) VALUES (:ID, :CD, :N, :N)"),
               {{"ID", id}, {"CD", cd}, {"N", name}});
    }
    // A budget here belongs to a work type, an account and a vendor together. The vendor id may be
    // missing from T_GYOSYA, which vendorPage() uses on purpose.
    void budget(const QString& kosyu, const QString& kamoku, const QString& gyosya, double net, double gross)
    {
        f.exec(QStringLiteral("INSERT INTO T_KOSYU_YOSAN (KOSYU_ID, KAMOKU_ID, GYOSYA_ID, KOJI_ID, YOSAN, YOSAN_KOMI)"
                              " VALUES (:KS, :K, :G, :P, :Y, :YK)"),
               {{"KS", kosyu}, {"K", kamoku}, {"G", gyosya}, {"P", P}, {"Y", net}, {"YK", gross}});
    }
    // Builds the cost detail for project P and returns the span of months found. Lines from April
    // to June 2024 give {2024, 4, 3}, whose keys are 202404, 202405 and 202406.
    daityo::Months run(bool taxIncluded = false)
    {
        daityo::Conditions c;
        c.kojiId = P;
        c.taxIncluded = taxIncluded;
        TDaityoData::RunResult r;
        r = d->run(c);
        return {r.period.sY, r.period.sM, r.period.count};
    }
    // The rows of a dataset as (SORT_ID, name) in view order.
    static QList<std::pair<int, QString>> rows(ClientDataSet& ds, const QString& name)
    {
        // Walks the dataset in its current view order, so the result also pins the sorting. The
        // cursor ends past the last row.
        QList<std::pair<int, QString>> out;
        for (ds.first(); !ds.eof(); ds.next())
            out << std::pair{ds.fieldByName(QStringLiteral("SORT_ID")).asInt(), s(ds, name)};
        return out;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no rows
    // carry over from one case to the next. Without the database engine the test is skipped, not
    // failed.
    void init()
    {
        if (!f.start())
            QSKIP("no embedded Firebird engine");
        d = &TDaityoData::of(*f.syukei);
        pages = &TDaityoPages::of(*f.syukei);
        f.project(P, QString());
        // Account 410 gets two sub-accounts so that subtotals per sub-account and per account can
        // be told apart.
        f.subAccount(HA, QStringLiteral("410"), {});
        f.subAccount(HB, QStringLiteral("410"), {});
        f.subAccount(H420, QStringLiteral("420"), {});
        f.subAccount(H430, QStringLiteral("430"), {});
        item(X, QStringLiteral("001"), QStringLiteral("鉄筋"));
        item(Y, QStringLiteral("002"), QStringLiteral("型枠"));
    }
    void cleanup()
    {
        // The pointers lead into objects reached through f.syukei, so they are dropped before
        // f.stop() and cannot be used by mistake afterwards.
        d = nullptr;
        pages = nullptr;
        f.stop();
    }

    void accountPage()
    {
        // The with-tax budget of 110000 is the figure the page's last row counts down from.
        f.exec(QStringLiteral("INSERT INTO T_KOSYU (KOSYU_ID, KOSYU_CD, KOJI_ID, KOSYU_NAME, YOSAN, YOSAN_KOMI)"
                              " VALUES (:ID, '001', :P, '躯体', 100000, 110000)"),
               {{"ID", W1}, {"P", P}});
        // With the discounts below, the net months are 1000, 2400 and 2960, and the with-tax
        // months 1100, 2640 and 3256, 6996 in all.
        line({"410", HA, X, 2024, 4, 1000, 100, {}, {}, {}, {}, {}, W1});
        line({"410", HA, X, 2024, 5, 2000, 200, {}, {}, {}, {}, {}, W1});
        line({"410", HA, Y, 2024, 5, 500, 50});
        line({"420", H420, Y, 2024, 6, 3000, 300, {}, {}, {}, {}, {}, W1});
        // Discounts in both sub-accounts of 410; HB has nothing else.
        discount(QStringLiteral("410"), HA, 2024, 5, 100, 10);
        discount(QStringLiteral("410"), HB, 2024, 6, 40, 4);
        daityo::Months mo;
        QVERIFY_DB(mo = run());
        QCOMPARE(mo.keys(), (QStringList{"202404", "202405", "202406"}));
        ClientDataSet& meisai = *d->CDS_GENKA_MEISAI;
        ClientDataSet& ds = *pages->CDS_KAMOKU_GENKA;
        // The default choice gives the page at line item level with nothing filtered out. The
        // detail must come back unfiltered, as the next check shows, because it is shared with the
        // drill-down.
        QVERIFY_DB(pages->KAMOKU_GENKA_OPEN(meisai, d->CDS_KOSYU_GENKA, mo, {}));
        QVERIFY(!meisai.isFiltered());

        // Each sub-account gets its own subtotal, also one holding only its discount row.
        const auto r = rows(ds, QStringLiteral("SAIMOKU_NAME"));
        QStringList subtotals;
        // SORT_ID 3 marks a sub-account's subtotal on this page. HB has no cost line, so its
        // subtotal appears only if the discount alone creates the group.
        for (const auto& [sort, name] : r)
            if (sort == 3)
                subtotals << name;
        QCOMPARE(subtotals, (QStringList{QStringLiteral("【補助") + HA + QStringLiteral("　計】"),
                                         QStringLiteral("【補助") + HB + QStringLiteral("　計】"),
                                         QStringLiteral("【補助") + H420 + QStringLiteral("　計】")}));
        QCOMPARE(r.last().first, 8);

        // Collects the Double fields of the first row with this SORT_ID, by field name and with
        // null as zero, so that several total rows can be compared after the cursor has moved on.
        auto row = [&](int sort) {
            ds.locate(QStringLiteral("SORT_ID"), {sort});
            QHash<QString, Money> v;
            for (Field* fl : ds.fields())
                if (fl->type() == FieldType::Double)
                    v.insert(fl->name(), fl->asMoney().orZero());
            return v;
        };
        // The closing rows by SORT_ID: 5 is the net total, 6 the tax, 7 the total with tax and 8
        // the budget still left.
        const auto month = row(5), tax = row(6), gross = row(7), left = row(8);
        // The budget row is a running balance, not a difference per month: 110000 − 1100 = 108900
        // after April, 106260 after May and 103004 after June.
        Money running = yen(110000);
        for (const QString& k : mo.keys()) {
            const QString c = QStringLiteral("GENKA") + k;
            QCOMPARE(tax[c], gross[c] - month[c]);
            // The with-tax row repeats in its plain column what the net row holds in its _KOMI
            // column, so the tax row is the gap between the two: 2640 − 2400 = 240 in May.
            QCOMPARE(gross[c], month[c + QStringLiteral("_KOMI")]);
            running -= gross[c];
            QCOMPARE(left[c], running);
            QCOMPARE(left[c + QStringLiteral("_KOMI")], running);
        }
        QCOMPARE(month[QStringLiteral("GENKA202405")], yen(2000 + 500 - 100));
        QCOMPARE(left[QStringLiteral("GENKA")], yen(110000) - gross[QStringLiteral("GENKA")]);
        QCOMPARE(gross[QStringLiteral("GENKA")], linesTotal(meisai, {}));

        // The allocated common cost only: the lines so marked, no budget row.
        meisai.first();
        // The mark is set in the detail dataset in memory, not in the database, so it reaches the
        // page only because the page is opened again without another run().
        meisai.edit();
        meisai.fieldByName(QStringLiteral("HAIFU_FLG")).setValue(QStringLiteral("配賦"));
        meisai.post();
        const Money marked = m(meisai, QStringLiteral("KINGAKU_KOMI"));
        TDaityoPages::AccountChoice allocated;
        allocated.workType = daityo::AllocatedChoice;
        // With one line marked, the page must show one data row and a with-tax total equal to that
        // line, and no row with SORT_ID 8.
        QVERIFY_DB(pages->KAMOKU_GENKA_OPEN(meisai, d->CDS_KOSYU_GENKA, mo, allocated));
        int dataRows = 0;
        for (const auto& [sort, name] : rows(ds, QStringLiteral("SAIMOKU_NAME"))) {
            QVERIFY(sort != 8);
            dataRows += sort == 0;
        }
        QCOMPARE(dataRows, 1);
        QVERIFY(ds.locate(QStringLiteral("SORT_ID"), {7}));
        QCOMPARE(m(ds, QStringLiteral("GENKA_KOMI")), marked);

        // The drill-down is refused on the budget row only.
        TDaityoPages::AccountChoice all;
        // Opened again with the default choice, since the page still holds the allocated lines
        // only. The mark on the first line stays but does not exclude it here.
        QVERIFY_DB(pages->KAMOKU_GENKA_OPEN(meisai, d->CDS_KOSYU_GENKA, mo, all));
        ds.last();
        QCOMPARE(ds.fieldByName(QStringLiteral("SORT_ID")).asInt(), 8);
        QVERIFY(!TDaityoPages::kamokuDrill(ds, QStringLiteral("GENKA202405"), all));
        // One step back from the budget row is the with-tax total, which is why linesTotal() can
        // compare it using its default with-tax field. Its May cell is 2640.
        ds.prior();
        const auto total = TDaityoPages::kamokuDrill(ds, QStringLiteral("GENKA202405"), all);
        QVERIFY(total);
        QCOMPARE(linesTotal(meisai, total->filter), m(ds, QStringLiteral("GENKA202405")));
        QVERIFY(total->caption.endsWith(QStringLiteral("期間：　2024/05/01～2024/05/31")));
    }

    // Covers how costs, discounts and budgets are grouped into vendor rows: by vendor id, not by
    // name, with labour gathered under the own company and unknown vendors under one row per
    // account.
    void vendorPage()
    {
        vendor(VA, QStringLiteral("1"), QStringLiteral("同名商事"));
        vendor(VB, QStringLiteral("2"), QStringLiteral("同名商事"));
        f.exec(QStringLiteral("UPDATE T_GYOSYA SET GYOSYA_NAME_S = '自社' WHERE GYOSYA_ID = '0000000000'"), {});
        // These two stand for employees. Their lines are booked to labour account 430, which the
        // page puts under the own company, id 0000000000, in place of the person.
        vendor(QStringLiteral("0000007101"), QStringLiteral("101"), QStringLiteral("山田"));
        vendor(QStringLiteral("0000007102"), QStringLiteral("102"), QStringLiteral("佐藤"));
        f.exec(QStringLiteral("INSERT INTO T_KOSYU (KOSYU_ID, KOSYU_CD, KOJI_ID, KOSYU_NAME) VALUES (:ID, '001', :P, '躯体')"),
               {{"ID", W1}, {"P", P}});
        line({"420", H420, X, 2024, 4, 5000, 500, {}, {}, {}, {}, VA});
        line({"420", H420, X, 2024, 4, 8530, 853, {}, {}, {}, {}, VB});
        line({"430", H430, X, 2024, 4, 100, 10, {}, {}, {}, {}, QStringLiteral("0000007101")});
        line({"430", H430, X, 2024, 5, 200, 20, {}, {}, {}, {}, QStringLiteral("0000007102")});
        line({"450", H420, X, 2024, 5, 70, 7});  // no vendor
        discount(QStringLiteral("420"), H420, 2024, 5, 1000, 100, VA);
        budget(W1, QStringLiteral("420"), VB, 10000, 11000);
        // The id 0000007999 has no row in T_GYOSYA, so this budget has to join the cost line
        // without a vendor on account 450 and must not vanish or form a row of its own.
        budget(W1, QStringLiteral("450"), QStringLiteral("0000007999"), 300, 330);  // vendor not in the master
        daityo::Months mo;
        QVERIFY_DB(mo = run());
        ClientDataSet& meisai = *d->CDS_GENKA_MEISAI;
        ClientDataSet& ds = *pages->CDS_GYOSYA_GENKA;
        QVERIFY_DB(pages->GYOSYA_GENKA_OPEN(meisai, d->CDS_KOSYU_GENKA, P, mo, daityo::AllChoice, true));

        // A's discount lowers its May and its total; the two vendors of one short name stay apart.
        QVERIFY(ds.locate(QStringLiteral("GYOSYA_ID;KAMOKU_ID"), {VA, QStringLiteral("420")}));
        // May holds nothing but the discount for this vendor, so the cell goes negative. The total
        // is 5000 − 1000 = 4000, and the drill-down finds two lines, the cost and the discount.
        QCOMPARE(m(ds, QStringLiteral("GENKA202405")), yen(-1000));
        QCOMPARE(m(ds, QStringLiteral("GENKA")), yen(4000));
        auto drill = TDaityoPages::gyosyaDrill(ds, QStringLiteral("GENKA"), daityo::AllChoice);
        QVERIFY(drill);
        int n = 0;
        QCOMPARE(linesTotal(meisai, drill->filter, QStringLiteral("KINGAKU"), &n), yen(4000));
        QCOMPARE(n, 2);
        QVERIFY(ds.locate(QStringLiteral("GYOSYA_ID;KAMOKU_ID"), {VB, QStringLiteral("420")}));
        QCOMPARE(m(ds, QStringLiteral("YOSAN")), yen(10000));
        // The ratio is cost over budget in percent: 8530 / 10000 gives 85.3.
        QCOMPARE(ds.fieldByName(QStringLiteral("YOSAN_HI")).asDouble(), 85.3);
        drill = TDaityoPages::gyosyaDrill(ds, QStringLiteral("GENKA202404"), daityo::AllChoice);
        QCOMPARE(linesTotal(meisai, drill->filter, QStringLiteral("KINGAKU"), &n), yen(8530));
        QCOMPARE(n, 1);
        // A budget cell has no cost lines behind it, so the drill-down returns nothing for it.
        QVERIFY(!TDaityoPages::gyosyaDrill(ds, QStringLiteral("YOSAN"), daityo::AllChoice));

        // Labour of several employees is one own-company row.
        int labourRows = 0;
        // Rows with SORT_ID 0 are data rows; the account's subtotal carries the same KAMOKU_ID and
        // must not be counted.
        for (ds.first(); !ds.eof(); ds.next())
            labourRows += s(ds, QStringLiteral("KAMOKU_ID")) == QStringLiteral("430") &&
                          ds.fieldByName(QStringLiteral("SORT_ID")).asInt() == 0;
        QCOMPARE(labourRows, 1);
        QVERIFY(ds.locate(QStringLiteral("GYOSYA_ID;KAMOKU_ID"), {QStringLiteral("0000000000"), QStringLiteral("430")}));
        QCOMPARE(s(ds, QStringLiteral("GYOSYA_NAME_S")), QStringLiteral("自社"));
        QCOMPARE(m(ds, QStringLiteral("GENKA")), yen(300));
        // The row shows the own company's id while its lines carry the employees' ids, so a filter
        // on the shown id would find nothing. The right one finds both lines, 100 + 200.
        drill = TDaityoPages::gyosyaDrill(ds, QStringLiteral("GENKA"), daityo::AllChoice);
        QCOMPARE(linesTotal(meisai, drill->filter, QStringLiteral("KINGAKU"), &n), yen(300));
        QCOMPARE(n, 2);

        // Lines and a budget without a known vendor share the "（未指定）" row of their account.
        QVERIFY(ds.locate(QStringLiteral("GYOSYA_NAME_S;KAMOKU_ID"), {QStringLiteral("（未指定）"), QStringLiteral("450")}));
        // Cost and budget come from different sources, a line with a null vendor and a budget with
        // an unknown one. The drill-down still returns one line, because a budget is not a cost
        // line.
        QCOMPARE(m(ds, QStringLiteral("GENKA")), yen(70));
        QCOMPARE(m(ds, QStringLiteral("YOSAN")), yen(300));
        drill = TDaityoPages::gyosyaDrill(ds, QStringLiteral("GENKA"), daityo::AllChoice);
        QCOMPARE(linesTotal(meisai, drill->filter, QStringLiteral("KINGAKU"), &n), yen(70));
        QCOMPARE(n, 1);

        // Rows in account order, each account closed by its subtotal, then the three total rows.
        QList<int> kinds;
        for (ds.first(); !ds.eof(); ds.next())
            kinds << ds.fieldByName(QStringLiteral("SORT_ID")).asInt();
        // Account 420 has two vendor rows and a subtotal, 430 and 450 have one row and a subtotal
        // each. Then follow net, tax and with-tax totals, numbered 3, 4 and 5 here and not 5, 6
        // and 7 as on the account page: 12900, 1290 and 14190.
        QCOMPARE(kinds, (QList<int>{0, 0, 2, 0, 2, 0, 2, 3, 4, 5}));
        ds.locate(QStringLiteral("SORT_ID"), {3});
        const Money month = m(ds, QStringLiteral("GENKA"));
        ds.locate(QStringLiteral("SORT_ID"), {4});
        const Money tax = m(ds, QStringLiteral("GENKA"));
        ds.locate(QStringLiteral("SORT_ID"), {5});
        QCOMPARE(tax, m(ds, QStringLiteral("GENKA")) - month);
        QCOMPARE(m(ds, QStringLiteral("GENKA")), linesTotal(meisai, {}));
    }

    // Covers the rule that quantities are added only within one unit. A row groups sub-account,
    // line item and unit; a subtotal shows a quantity when its rows share a unit and leaves it
    // empty when they don't.
    void materialsByItem()
    {
        line({"410", HA, X, 2007, 4, 1000, 100, 2.0, QStringLiteral("m")});
        line({"410", HA, X, 2007, 5, 600, 60, 3.0, QStringLiteral("kg")});
        line({"410", HA, Y, 2007, 6, 300, 30, 1.5, QStringLiteral("m")});
        line({"410", HB, X, 2007, 5, 800, 80, 4.0, QStringLiteral("m")});
        line({"410", HA, X, 2007, 6, 1000, 100, 3.0, QStringLiteral("m")});
        line({"420", H420, X, 2007, 5, 999, 99, 1.0, QStringLiteral("m")});  // not material
        daityo::Months mo;
        QVERIFY_DB(mo = run());
        QCOMPARE(mo.keys(), (QStringList{"200704", "200705", "200706"}));
        ClientDataSet& meisai = *d->CDS_GENKA_MEISAI;
        ClientDataSet& ds = *pages->CDS_ZAIRYO;
        QVERIFY_DB(pages->ZAIRYOHI_OPEN(meisai, mo, {}));
        struct Expect {
            int sort;
            QString name, tani;
            // An invalid QVariant means the quantity must be null, as on totals that mix units.
            QVariant su;
        };
        const QString subA = QStringLiteral("補助") + HA + QStringLiteral("　計");
        const QString subB = QStringLiteral("補助") + HB + QStringLiteral("　計");
        // For HA the quantities are 3 kg, 2 + 3 = 5 m and 1.5 m. Its subtotal mixes kg and m, so
        // unit and quantity stay empty, while HB has m only and keeps 4.
        const QList<Expect> expected{{0, QStringLiteral("鉄筋"), QStringLiteral("kg"), 3.0},
                                     {0, QStringLiteral("鉄筋"), QStringLiteral("m"), 5.0},
                                     {0, QStringLiteral("型枠"), QStringLiteral("m"), 1.5},
                                     {4, subA, QString(), QVariant()},
                                     {0, QStringLiteral("鉄筋"), QStringLiteral("m"), 4.0},
                                     {4, subB, QStringLiteral("m"), 4.0},
                                     {5, QStringLiteral("合　　　　　計"), QString(), QVariant()}};
        QCOMPARE(ds.recordCount(), int(expected.size()));
        ds.first();
        for (const Expect& e : expected) {
            QCOMPARE(ds.fieldByName(QStringLiteral("SORT_ID")).asInt(), e.sort);
            QCOMPARE(s(ds, QStringLiteral("SAIMOKU_NAME")), e.name);
            QCOMPARE(s(ds, QStringLiteral("TANI")), e.tani);
            QCOMPARE(ds.fieldByName(QStringLiteral("SU")).isNull(), e.su.isNull());
            if (!e.su.isNull())
                QCOMPARE(ds.fieldByName(QStringLiteral("SU")).asDouble(), e.su.toDouble());
            if (e.su.isNull())
                QCOMPARE(m(ds, QStringLiteral("TANKA")), Money::zero());
            else
                QCOMPARE(m(ds, QStringLiteral("TANKA")), Money(m(ds, QStringLiteral("KINGAKU")).toLongDouble() / e.su.toDouble()));
            ds.next();
        }
        // The month quantities of X in m: April 2, May empty, June 3; the subtotal sums months.
        ds.setRecNo(2);
        QCOMPARE(ds.fieldByName(QStringLiteral("SU200704")).asDouble(), 2.0);
        QVERIFY(ds.fieldByName(QStringLiteral("SU200705")).isNull());
        QCOMPARE(ds.fieldByName(QStringLiteral("SU200706")).asDouble(), 3.0);
        QCOMPARE(m(ds, QStringLiteral("TANKA")), yen(400));
        ds.setRecNo(4);
        // June has lines in m only, 3 + 1.5, so the month has a quantity although the subtotal's
        // overall quantity is empty because of May's kg line.
        QCOMPARE(ds.fieldByName(QStringLiteral("SU200706")).asDouble(), 4.5);
        QCOMPARE(m(ds, QStringLiteral("KINGAKU")), yen(2900));
        ds.last();
        QCOMPARE(m(ds, QStringLiteral("KINGAKU_KOMI")), linesTotal(meisai, QStringLiteral("KAMOKU_ID = '410'")));

        // A data row's quantity cell leads to its line item and unit over every month.
        ds.setRecNo(2);
        // The filter goes by account, line item and unit and does not narrow to the sub-account.
        // The row itself shows 2000, but the drill-down gives 2800 because HB's 800 is included.
        // In June HB has no line, so 1000 matches the row.
        auto drill = TDaityoPages::zairyoDrill(ds, QStringLiteral("SU"), {});
        QVERIFY(drill);
        QCOMPARE(drill->caption, QStringLiteral("科目：　材料費　摘要：　鉄筋　単位：　m　"));
        QCOMPARE(linesTotal(meisai, drill->filter, QStringLiteral("KINGAKU")), yen(2800));
        drill = TDaityoPages::zairyoDrill(ds, QStringLiteral("SU200706"), {});
        QCOMPARE(linesTotal(meisai, drill->filter, QStringLiteral("KINGAKU")), yen(1000));
    }

    // At part level with subtotals on, one grade is split into blocks by unit. The four lines
    // cover three units, so the grade, line item and grand totals cannot show a quantity and are
    // expected with "-".
    void materialsByPart()
    {
        const QString G1 = QStringLiteral("0000005001");
        f.exec(QStringLiteral("INSERT INTO T_ZAISHITSU (ZAI_ID, ZAI_CD, ZAI_NAME) VALUES (:ID, '01', 'SS400')"), {{"ID", G1}});
        for (const auto& [id, cd] : {std::pair{QStringLiteral("0000006001"), QStringLiteral("P1")},
                                     std::pair{QStringLiteral("0000006002"), QStringLiteral("P2")}})
            f.exec(QStringLiteral("INSERT INTO T_HINMEI (HIN_ID, HIN_CD, HIN_NAME) VALUES (:ID, :CD, :CD)"), {{"ID", id}, {"CD", cd}});
        line({"410", HA, X, 2007, 4, 100, 10, 1.0, QStringLiteral("kg"), G1, QStringLiteral("0000006001")});
        line({"410", HA, X, 2007, 4, 200, 20, 2.0, QStringLiteral("kg"), G1, QStringLiteral("0000006002")});
        line({"410", HA, X, 2007, 4, 300, 30, 3.0, QStringLiteral("m"), G1, QStringLiteral("0000006001")});
        line({"410", HA, X, 2007, 4, 400, 40, 4.0, QStringLiteral("t"), G1, QStringLiteral("0000006001")});
        daityo::Months mo;
        QVERIFY_DB(mo = run());
        ClientDataSet& ds = *pages->CDS_ZAIRYO;
        TDaityoPages::MaterialChoice c;
        c.level = daityo::LevelPart;
        c.subtotals = true;
        QVERIFY_DB(pages->ZAIRYOHI_OPEN(*d->CDS_GENKA_MEISAI, mo, c));
        QStringList seen;
        for (ds.first(); !ds.eof(); ds.next()) {
            const int sort = ds.fieldByName(QStringLiteral("SORT_ID")).asInt();
            const int unitBlock = ds.fieldByName(QStringLiteral("TANI_SORT_ID")).asInt();
            const QString su = ds.fieldByName(QStringLiteral("SU")).isNull() ? QStringLiteral("-") : s(ds, QStringLiteral("SU"));
            // A data row needs both SORT_ID and TANI_SORT_ID to be 0; testing SORT_ID alone is not
            // enough to tell it from the rows that close a unit block.
            if (sort == 0 && unitBlock == 0)
                seen << s(ds, QStringLiteral("HIN_NAME")) + QLatin1Char(' ') + s(ds, QStringLiteral("TANI"));
            else if (sort == 2)
                seen << s(ds, QStringLiteral("ZAI_NAME")) + QLatin1Char(' ') + su;
            else
                seen << s(ds, QStringLiteral("HIN_NAME")) + QLatin1Char(' ') + s(ds, QStringLiteral("TANI")) + QLatin1Char(' ') + su;
        }
        // The kg block closes with 1 + 2 = 3 and the m block with 3, while no such row is expected
        // for t, the last unit. The double space in the last two entries comes from an empty unit
        // between name and quantity.
        QCOMPARE(seen, (QStringList{QStringLiteral("P1 kg"), QStringLiteral("P2 kg"), QStringLiteral("小　　　　　計 kg 3"),
                                    QStringLiteral("P1 m"), QStringLiteral("小　　　　　計 m 3"), QStringLiteral("P1 t"),
                                    QStringLiteral("SS400　計 -"), QStringLiteral("鉄筋　計  -"),
                                    QStringLiteral("合　　　　　計  -")}));
    }

    // The summary rows of the account page carry their group's keys and names: at level 補助科目 an
    // account subtotal keeps its first sub-account; the total rows keep the last group's names.
    void accountSummaryRows_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("sortId");
        QTest::addColumn<QString>("kamoku");  // the row's KAMOKU_ID, to find it
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        const QString item = daityo::LevelItem, sub = daityo::LevelSubAccount;
        QTest::newRow("item: month total's account name") << item << 5 << "420" << "KAMOKU_NAME" << "外注費";
        QTest::newRow("item: month total's sub-account name")
            << item << 5 << "420" << "HOJO_KAMOKU_NAME" << QStringLiteral("補助") + H420;
        QTest::newRow("item: with-tax total's account name") << item << 7 << "420" << "KAMOKU_NAME" << "外注費";
        QTest::newRow("item: budget row's account name") << item << 8 << "420" << "KAMOKU_NAME" << "外注費";
        QTest::newRow("item: month total's label") << item << 5 << "420" << "SAIMOKU_NAME" << "月　 　　　計";
        // HB also belongs to 410, so finding HA here proves that the subtotal keeps the first
        // sub-account and not the last.
        QTest::newRow("sub-account: account subtotal's first sub-account") << sub << 4 << "410" << "HOJO_KAMOKU_ID" << HA;
        QTest::newRow("sub-account: account subtotal's first code")
            << sub << 4 << "410" << "HOJO_KAMOKU_CD" << HA.right(5);
        QTest::newRow("sub-account: account subtotal's label") << sub << 4 << "410" << "HOJO_KAMOKU_NAME" << "材料費　計";
        QTest::newRow("sub-account: month total's account name") << sub << 5 << "420" << "KAMOKU_NAME" << "外注費";
        QTest::newRow("sub-account: month total's label") << sub << 5 << "420" << "HOJO_KAMOKU_NAME" << "月　 　　　計";
    }
    // The three lines give 410 two sub-accounts and 420 one. Account 420 comes last, so the total
    // rows are located by its id as well as by their SORT_ID.
    void accountSummaryRows()
    {
        QFETCH(QString, level);
        QFETCH(int, sortId);
        QFETCH(QString, kamoku);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        line({"410", HA, X, 2024, 4, 1000, 100});
        line({"410", HB, Y, 2024, 4, 500, 50});
        line({"420", H420, Y, 2024, 5, 3000, 300});
        daityo::Months mo;
        QVERIFY_DB(mo = run());
        TDaityoPages::AccountChoice c;
        c.level = level;
        ClientDataSet& ds = *pages->CDS_KAMOKU_GENKA;
        QVERIFY_DB(pages->KAMOKU_GENKA_OPEN(*d->CDS_GENKA_MEISAI, d->CDS_KOSYU_GENKA, mo, c));
        QVERIFY(ds.locate(QStringLiteral("SORT_ID;KAMOKU_ID"), {sortId, kamoku}));
        QCOMPARE(s(ds, field), expected);
        // The summary rows keep their places: account subtotals after their data rows, totals last.
        QList<int> kinds;
        for (ds.first(); !ds.eof(); ds.next())
            kinds << ds.fieldByName(QStringLiteral("SORT_ID")).asInt();
        // At item level a sub-account closes with 3 and an account with 4; at sub-account level
        // the 3 rows drop out because the data rows are the sub-accounts themselves. The budget
        // row 8 is present even though this test stores no budget.
        const QList<int> item{0, 3, 0, 3, 4, 0, 3, 4, 5, 6, 7, 8}, sub{0, 0, 4, 0, 4, 5, 6, 7, 8};
        QCOMPARE(kinds, level == daityo::LevelItem ? item : sub);
    }

    // The vendor page's "（未指定）" row sorts after every vendor of its account, with a code of its own.
    void noVendorRowSortsLast_data()
    {
        QTest::addColumn<QString>("kamoku");
        QTest::addColumn<QStringList>("vendors");  // ids of the account's lines' vendors, "" none
        QTest::addColumn<QStringList>("names");    // the account's rows in view order
        // VB has code 9999, so the row without a vendor must sort after even the highest
        // four-digit code.
        QTest::newRow("two vendors") << "420" << QStringList{VA, VB, ""}
                                     << QStringList{"田中工業", "山本建設", "（未指定）", "外注費　計"};
        QTest::newRow("beside the company's code 0000") << "450" << QStringList{"", "0000000000", VA}
                                                        << QStringList{"自社", "田中工業", "（未指定）", "経費　計"};
    }
    void noVendorRowSortsLast()
    {
        QFETCH(QString, kamoku);
        QFETCH(QStringList, vendors);
        QFETCH(QStringList, names);
        f.exec(QStringLiteral("UPDATE T_GYOSYA SET GYOSYA_CD = '0000', GYOSYA_NAME_S = '自社' WHERE GYOSYA_ID = '0000000000'"), {});
        vendor(VA, QStringLiteral("0001"), QStringLiteral("田中工業"));
        vendor(VB, QStringLiteral("9999"), QStringLiteral("山本建設"));
        // The line without a vendor is 70 and the others 100, so the drill-down's sum shows which
        // line it found.
        for (const QString& v : vendors)
            line({kamoku, H420, X, 2024, 4, v.isEmpty() ? 70.0 : 100.0, 0, {}, {}, {}, {}, v});
        daityo::Months mo;
        QVERIFY_DB(mo = run());
        ClientDataSet& ds = *pages->CDS_GYOSYA_GENKA;
        QVERIFY_DB(pages->GYOSYA_GENKA_OPEN(*d->CDS_GENKA_MEISAI, d->CDS_KOSYU_GENKA, P, mo, daityo::AllChoice, true));
        QStringList shown;
        QString noVendorCd;
        for (ds.first(); !ds.eof(); ds.next()) {
            // The account's subtotal carries its KAMOKU_ID and is therefore part of the expected
            // names, whereas the page's total rows are left out by this test.
            if (s(ds, QStringLiteral("KAMOKU_ID")) != kamoku)
                continue;
            shown << s(ds, QStringLiteral("GYOSYA_NAME_S"));
            if (shown.last() == QStringLiteral("（未指定）"))
                noVendorCd = s(ds, QStringLiteral("GYOSYA_CD"));
        }
        QCOMPARE(shown, names);
        // The prefix sorts after digits, which puts the row last, and keeps its code apart from
        // the own company's plain 0000.
        QCOMPARE(noVendorCd, QStringLiteral("黑黑黑0000"));
        // The drill-down finds exactly the line without a vendor.
        QVERIFY(ds.locate(QStringLiteral("GYOSYA_NAME_S;KAMOKU_ID"), {QStringLiteral("（未指定）"), kamoku}));
        const auto drill = TDaityoPages::gyosyaDrill(ds, QStringLiteral("GENKA"), daityo::AllChoice);
        QVERIFY(drill);
        int n = 0;
        QCOMPARE(linesTotal(*d->CDS_GENKA_MEISAI, drill->filter, QStringLiteral("KINGAKU"), &n), yen(70));
        QCOMPARE(n, 1);
    }

    // A count of zero must give no keys at all, and a span over the year end must carry on from
    // 202312 to 202401.
    void months_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("none") << 2024 << 4 << 0 << QStringList{};
        QTest::newRow("year end") << 2023 << 11 << 3 << QStringList{"202311", "202312", "202401"};
    }
    void months()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, n);
        QFETCH(QStringList, keys);
        QCOMPARE((daityo::Months{y, m, n}.keys()), keys);
        // Guarded because last() may not be called on an empty list. Turning a key into a column
        // title and back must give the same key.
        if (!keys.isEmpty())
            QCOMPARE(daityo::monthOfTitle(daityo::monthTitle(keys.last())), keys.last());
    }

    // A name holding a quote filters like any other.
    void quotedChoice()
    {
        // The quote is doubled inside the filter text, as in an SQL string literal; left single,
        // it would end the literal after the A.
        const QString filter = daityo::choiceFilter(QStringLiteral("A'棟"), QStringLiteral("<すべて>"));
        QCOMPARE(filter, QStringLiteral("KOSYU_NAME = 'A''棟'"));
        ClientDataSet& meisai = *d->CDS_GENKA_MEISAI;
        f.exec(QStringLiteral("INSERT INTO T_KOSYU (KOSYU_ID, KOSYU_CD, KOJI_ID, KOSYU_NAME) VALUES (:ID, '001', :P, :N)"),
               {{"ID", W1}, {"P", P}, {"N", QStringLiteral("A'棟")}});
        line({"410", HA, X, 2024, 4, 1000, 100, {}, {}, {}, {}, {}, W1});
        // This line has no work type and must be filtered out; if it slipped through, the net
        // total would be 1007 and not 1000.
        line({"410", HA, X, 2024, 4, 7, 0});
        daityo::Months mo;
        QVERIFY_DB(mo = run());
        TDaityoPages::AccountChoice c;
        c.workType = QStringLiteral("A'棟");
        QVERIFY_DB(pages->KAMOKU_GENKA_OPEN(meisai, d->CDS_KOSYU_GENKA, mo, c));
        QVERIFY(pages->CDS_KAMOKU_GENKA->locate(QStringLiteral("SORT_ID"), {5}));
        QCOMPARE(m(*pages->CDS_KAMOKU_GENKA, QStringLiteral("GENKA")), yen(1000));
    }
};

VELNA_TEST_GUILESS_MAIN(tst_DaityoPages)
#include "tst_daityo_pages.moc"
