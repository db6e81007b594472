// The purchase and sales ledgers and the invoice slips through the real print hosts, on ledgers and
// invoices built in memory as the screens hand them over, read from the pages of the preview: page
// breaks, the month break with its carried-in row, the dates of a group, the cells' texts and
// formats, the batches over a partners' list, and the invoices' subtotals, closing rows and page
// numbers over pages.
#include "HostSamples.h"

#include <printing/Fap_shiire.h>
#include <printing/Fap_uriage.h>
#include <printing/PrintHost.h>
#include <printing/ValueFormat.h>
#include <printing/xlsx/PageRenderer.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <platform/Money.h>
#include <platform/Settings.h>

#include <QApplication>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace hostsample;
using FT = FieldType;

namespace {

// What the ledger hosts print in the first row of a page that a month break opens. For purchases
// the match is exact: the opening row built by opening() prints with a leading full-width space,
// so only the host's own carried-in row equals this text. On the sales side both read the same.
const QString Carry = u"【繰越残高】"_s;
// Expected text of the information box when a batch finds no partner to print.
const QString Nothing = u"印刷データがありません。"_s;

// ---- 仕入帳: rows as the purchase ledger holds them ------------------------------------------------

struct PurchaseRow {
    // These give a row's place in its slip: -1/-1 for the opening balance, 0/0 for an item line,
    // 0/1 for tax, 0/2 for the slip's total and 1/3 for a payment.
    int sortId0 = 0, sortId = 0;
    // Rows with the same group belong to one slip, whose date prints once. The opening row keeps
    // this default, which no gid() can equal.
    QString group = u"0"_s;
    // A QVariant left unset goes into the ledger as an empty value, and that is how the samples
    // say "this row has no date" or "no balance here".
    QVariant date, year, month, nohin;
    QVariant saimoku, bikou, su, tani, tanka, kingaku, kessai, zandaka, syokeiFlg, syokei, koji;
};

// The values go in by position, so their order must stay that of the 18 columns named in
// purchaseLedger(). A field added or moved here has to be added or moved there as well, or amounts
// land under the wrong column.
QVariantList valuesOf(const PurchaseRow& r)
{
    return {r.sortId0, r.sortId, r.group, r.date, r.year, r.month, r.nohin, r.saimoku, r.bikou, r.su, r.tani, r.tanka,
            r.kingaku, r.kessai, r.zandaka, r.syokeiFlg, r.syokei, r.koji};
}

// Builds the data set that the purchase request takes its rows from. Rows keep the order of the
// list, and the tests rely on it, because the row numbers they read from the page follow it.
std::unique_ptr<ClientDataSet> purchaseLedger(const QList<PurchaseRow>& rows)
{
    QList<QVariantList> v;
    for (const PurchaseRow& r : rows)
        v << valuesOf(r);
    return list({{u"SORT_ID0"_s, FT::Int32}, {u"SORT_ID"_s, FT::Int32}, {u"DENPYO_GROUP_ID"_s}, {u"DENPYO_DATE"_s, FT::Timestamp},
                 {u"DENPYO_Y"_s, FT::Int32}, {u"DENPYO_M"_s, FT::Int32}, {u"NOHIN_DATE"_s, FT::Timestamp}, {u"SAIMOKU_NAME"_s},
                 {u"DENPYO_BIKOU"_s}, {u"SU"_s, FT::Money}, {u"TANI"_s}, {u"TANKA"_s, FT::Money}, {u"KINGAKU"_s, FT::Money},
                 {u"KESSAI"_s, FT::Money}, {u"ZANDAKA"_s, FT::Money}, {u"SYOKEI_FLG"_s}, {u"SYOKEI"_s, FT::Money},
                 {u"KOJI_NAME_S"_s}},
                v);
}

// Pads to ten digits, so gid(7) is "0000000007". The batch test relies on the last digit being the
// partner's number.
QString gid(int n) { return u"%1"_s.arg(n, 10, 10, QLatin1Char('0')); }

// The ledger's first row: a balance with neither date nor month. The text goes into the remarks
// and not into the line item, which is why it prints after a full-width space.
PurchaseRow opening(double balance)
{
    PurchaseRow r;
    r.sortId0 = -1;
    r.sortId = -1;
    r.bikou = u"【繰越残高】"_s;
    r.zandaka = balance;
    return r;
}

// A slip line of slip n on the day, purchase month (y, m).
PurchaseRow line(int n, QDate d, double kingaku, QVariant su = 1, QVariant tanka = QVariant(), int y = 0, int m = 0)
{
    // The balance stays unset on an item line; only the slip's total row and payments carry one.
    // The purchase ledger test checks that the balance cell of such a row is empty.
    PurchaseRow r;
    r.group = gid(n);
    r.date = day(d.year(), d.month(), d.day());
    // Zero means "take it from the date". Passing y and m sets a purchase month that differs from
    // the slip date, which the two sort orders treat differently.
    r.year = y ? y : d.year();
    r.month = m ? m : d.month();
    r.nohin = day(d.year(), d.month(), d.day());
    r.saimoku = u"資材%1"_s.arg(n);
    r.su = su;
    r.tani = u"本"_s;
    // Without a unit price the amount stands in for it, which agrees with the default quantity of
    // 1: line(1, d, 100) is 1 at 100, making 100. Nothing here multiplies, so a test may give
    // three figures that do not agree.
    r.tanka = tanka.isValid() ? tanka : QVariant(kingaku);
    r.kingaku = kingaku;
    r.koji = u"工事A"_s;
    return r;
}

// One of a slip's two closing rows: sortId 1 makes the tax row, any other value the total row. The
// balance is a QVariant so that the tax row can go without one.
PurchaseRow slipRow(int n, QDate d, int sortId, double amount, QVariant balance, int y = 0, int m = 0)
{
    PurchaseRow r;
    r.group = gid(n);
    r.sortId = sortId;
    r.date = day(d.year(), d.month(), d.day());
    r.year = y ? y : d.year();
    r.month = m ? m : d.month();
    r.bikou = sortId == 1 ? u"【消費税】"_s : u"【仕入合計】"_s;
    r.kingaku = amount;
    r.zandaka = balance;
    return r;
}

// A payment fills the settled amount and leaves the purchase amount unset. It needs a slip number
// of its own: with that of an earlier slip it would join that slip's group, and its date would not
// be a first-row date.
PurchaseRow payment(int n, QDate d, double amount, double balance)
{
    PurchaseRow r;
    r.sortId0 = 1;
    r.sortId = 3;
    r.group = gid(n);
    r.date = day(d.year(), d.month(), d.day());
    r.year = d.year();
    r.month = d.month();
    r.saimoku = u"振込"_s;
    r.kessai = amount;
    r.zandaka = balance;
    return r;
}

// A slip of `lines` lines and its total, balance running from `balance`.
QList<PurchaseRow> slip(int n, QDate d, int lines, double& balance, int y = 0, int m = 0)
{
    QList<PurchaseRow> out;
    for (int i = 0; i < lines; ++i)
        out << line(n, d, 100, 1, QVariant(), y, m);
    // The balance is the caller's variable and moves on with each slip, so consecutive calls
    // chain: from 1000, a slip of two lines leaves 1200 and a following one of one line leaves
    // 1300. Callers copy it between calls to know what a page break must carry in.
    balance += 100.0 * lines;
    out << slipRow(n, d, 2, 100.0 * lines, balance, y, m);
    return out;
}

// Wraps a ledger in the request the purchase host expects. The switches travel as the texts "True"
// and "False", and the sort order as its Japanese caption, which decides whether the slip date or
// the purchase month drives the month break.
PrintRequest purchaseRequest(ClientDataSet& ds, bool kaiPage = true, const QString& sort = u"伝票日付順"_s)
{
    PrintRequest r;
    r.REPORT_NAME = u"仕入帳"_s;
    r.COMMAND = u"A_SHIIRETYO"_s;
    r.PARAM_1 = u"山田資材"_s;
    r.flags.insert(u"ShiiretyoKaiPage"_s, kaiPage ? u"True"_s : u"False"_s);
    r.flags.insert(u"SORT_KUBUN"_s, sort);
    r.takeValues(ds);
    return r;
}

// ---- 売上帳 ---------------------------------------------------------------------------------------

struct SalesRow {
    QVariant date, koji, kName, kubun, gokei, komi, zandaka, bikou;
};

// As with the purchase rows, values and columns are matched by position only: eight of each, in
// the same order.
std::unique_ptr<ClientDataSet> salesLedger(const QList<SalesRow>& rows)
{
    QList<QVariantList> v;
    for (const SalesRow& r : rows)
        v << QVariantList{r.date, r.koji, r.kName, r.kubun, r.gokei, r.komi, r.zandaka, r.bikou};
    return list({{u"SEIKYU_DATE"_s, FT::Timestamp}, {u"KOJI_NAME_S"_s}, {u"K_NAME"_s}, {u"N_KUBUN"_s}, {u"S_GOKEI"_s, FT::Money},
                 {u"NYUKIN_KOMI"_s, FT::Money}, {u"ZANDAKA"_s, FT::Money}, {u"BIKOU"_s}},
                v);
}

// The opening text sits in the kind column here, not in the remarks as on the purchase side, so
// the test looks for it under the kind placeholder.
SalesRow salesOpening(double balance) { return {QVariant(), QVariant(), QVariant(), u"【繰越残高】"_s, QVariant(), QVariant(), balance, QVariant()}; }
SalesRow invoice(QDate d, double amount, double balance, const QString& koji = u"本社ビル"_s, const QString& k = u"内装"_s)
{
    // The remark holds a CR LF on purpose. The ledger prints remarks on one line, and salesRows()
    // expects both parts joined with nothing between them.
    return {day(d.year(), d.month(), d.day()), koji, k, QVariant(), amount, QVariant(), balance, u"一行目\r\n二行目"_s};
}
// A receipt has a kind and a received amount but no project, contract or invoiced amount, so those
// cells have to stay empty on the page.
SalesRow receipt(QDate d, double amount, double balance)
{
    return {day(d.year(), d.month(), d.day()), QVariant(), QVariant(), u"振込"_s, QVariant(), amount, balance, QVariant()};
}

PrintRequest salesRequest(ClientDataSet& ds, bool kaiPage)
{
    PrintRequest r;
    r.REPORT_NAME = u"売上帳"_s;
    r.COMMAND = u"A_URIAGETYO"_s;
    r.PARAM_1 = u"東西建設"_s;
    r.flags.insert(u"UriagetyoKaiPage"_s, kaiPage ? u"True"_s : u"False"_s);
    r.takeValues(ds);
    return r;
}

// ---- invoices -------------------------------------------------------------------------------------

QVariantMap invoiceHeader()
{
    // Shared by both kinds of invoice. The figures agree with each other: 100,000 plus 10% tax of
    // 10,000 is 110,000. The id has leading zeros, which the slip drops: it prints as "123 - 1",
    // the second number being the page.
    return {{u"SEIKYU_ID"_s, u"0000000123"_s},
            {u"SEIKYU_DATE"_s, day(2026, 5, 31)},
            {u"S_SAKI1"_s, u"東西建設株式会社"_s},
            {u"KEISYO"_s, u"御中"_s},
            {u"S_SAKI2"_s, u"工事部"_s},
            {u"KOJIMEI"_s, u"本社ビル改修工事"_s},
            {u"KAISYA_NAME"_s, u"山田工務店"_s},
            {u"JISYA_DATA"_s, u"東京都千代田区1-1\r\nTEL 03-0000-0000"_s},
            {u"BIKOU1"_s, u"ABC"_s},
            {u"G_S_SYOKEI"_s, QVariant::fromValue(Money(100000))},
            {u"G_S_TAX"_s, QVariant::fromValue(Money(10000))},
            {u"G_S_GOKEI"_s, QVariant::fromValue(Money(110000))},
            {u"TAX_RITSU"_s, 10.0}};
}

struct Line {
    bool subtotal = false;
    // Quantity, unit price and amount are independent values. A subtotal line ignores all three,
    // since generalInvoice() writes only its id and flag.
    QVariant su = 1, tanka = 1000.0, kei = 1000.0;
};

PrintRequest generalInvoice(const QList<Line>& lines, const QString& emphasis = u"しない"_s, bool rate = true)
{
    QList<QVariantList> rows;
    // The id counts subtotal lines too. In the braced list id++ is evaluated before the later
    // elements, so id - 1 in the item name is the row's own number: the first line is 品目1, and an
    // item after three items and two subtotals is 品目6.
    int id = 1;
    for (const Line& l : lines)
        rows << (l.subtotal ? QVariantList{id++, u"1"_s, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}
                            : QVariantList{id++, u"0"_s, day(2026, 5, 10), u"品目%1"_s.arg(id - 1), l.su, u"式"_s, l.tanka, l.kei});
    auto ds = list({{u"MEISAI_ID"_s, FT::Int32}, {u"SYOKEI_FLG"_s}, {u"MEISAI_DATE"_s, FT::Timestamp}, {u"HINMEI"_s},
                    {u"SU"_s, FT::Money}, {u"TANI"_s}, {u"TANKA"_s, FT::Money}, {u"KEI"_s, FT::Money}},
                   rows);
    PrintRequest r;
    r.REPORT_NAME = u"請求書"_s;
    r.COMMAND = u"A_SEIKYUSYO_IPPAN"_s;
    // The data set ends with this function while the request goes back to the caller, so all the
    // lines have to be taken over here.
    r.takeValues(*ds);
    // Heading and closing figures come from this record and not from adding up the lines, so a
    // test can print any number of lines without the billed amounts changing.
    r.record = invoiceHeader();
    r.flags.insert(u"SEIKYU_SYOKEI"_s, emphasis);
    r.flags.insert(u"SeikyuTaxRitsuOutFlg"_s, rate ? u"True"_s : u"False"_s);
    return r;
}

QList<Line> items(int n)
{
    return QList<Line>(n, Line{});
}

// The progress invoice has no line rows at all: everything it prints comes from the record and the
// flags. The figures form a chain: 45.5% of 2,000,000 is 910,000, less the 810,000 already billed
// leaves 100,000, the subtotal in the shared header.
PrintRequest progressInvoice()
{
    PrintRequest r;
    r.REPORT_NAME = u"請求書"_s;
    r.COMMAND = u"A_SEIKYUSYO_DEKIDAKA"_s;
    r.record = invoiceHeader();
    r.record.insert(u"TORIKIME_KIN"_s, QVariant::fromValue(Money(5000000)));
    r.record.insert(u"DEKIDAKA"_s, QVariant::fromValue(Money(2000000)));
    r.record.insert(u"DEKIDAKA_PER"_s, 45.5);
    r.record.insert(u"DEKIDAKA_PER_KIN"_s, QVariant::fromValue(Money(910000)));
    r.record.insert(u"KISYU_KIN"_s, QVariant::fromValue(Money(810000)));
    r.record.insert(u"SASHIHIKI_KIN"_s, QVariant::fromValue(Money(100000)));
    r.record.insert(u"LINE1"_s, u"第2回出来高"_s);
    r.record.insert(u"LINE2"_s, u"5月分"_s);
    // Words that print in place of the contract amount when that amount is 0. Here the contract is
    // 5,000,000, so the number prints and the words must not show.
    r.flags.insert(u"SEIKYU_SYUTYU"_s, u"別途協議"_s);
    r.flags.insert(u"SeikyuTaxRitsuOutFlg"_s, u"True"_s);
    return r;
}

// Looks at the font of the cell y rows below the placeholder, in the placeholder's own column. Row
// 0 is the first body row, the same counting that text(), number() and empty() use.
bool bold(const Shot& s, int page, const QString& placeholder, int y)
{
    return s.style(page, placeholder, 0, y).font.bold;
}

// x counts cells to the right of the date column, which is where the shaded band begins. The mask
// drops the alpha byte, so only the grey itself is compared, and the pattern has to be solid as
// well, because a colour alone does not mean the cell is filled.
bool shaded(const Shot& s, int page, int x, int y)
{
    const xlsx::Fill& f = s.style(page, u"**MEISAI_DATE"_s, x, y).fill;
    return f.pattern == u"solid" && (f.fg.argb & 0xFFFFFF) == 0xD9D9D9;
}

}  // namespace

// The row lists travel through QVariant as columns of the test data tables, which needs a meta
// type. The macro has to stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(QList<PurchaseRow>)
Q_DECLARE_METATYPE(QList<SalesRow>)

class tst_ledgerprint : public QObject {
    Q_OBJECT

    struct Outcome {
        std::vector<Shot> shots;
        QList<Msg::Box> boxes;
        // Valid only when at least one preview was caught, as front() on an empty vector is
        // undefined. Compare shots.size() first wherever a print may end without a preview.
        const Shot& shot() const { return shots.front(); }
    };

    // Prints through the real hosts and hands back what came out: previews as shots and message
    // boxes as records. Both catchers must exist before the hosts print, so that nothing opens on
    // screen, and results are taken while they are still alive.
    Outcome print(const PrintRequest& request)
    {
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        PrintHosts opener;
        opener.print(nullptr, request);
        Outcome o;
        o.shots = std::move(catcher.shots);
        o.boxes = boxes.boxes();
        return o;
    }
    // For tests that expect exactly one preview. With none or several it returns an empty Shot, so
    // the caller's first comparison fails instead of reading a wrong page, and the text of the
    // first box goes to the log to show why.
    Shot printed(const PrintRequest& request)
    {
        Outcome o = print(request);
        if (!o.boxes.isEmpty())
            qWarning() << "message:" << o.boxes.front().text;
        if (o.shots.size() != 1)
            return Shot{};
        return std::move(o.shots.front());
    }

private slots:
    void initTestCase()
    {
        // Separators stay "," and "." whatever the locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // ---- 仕入帳 ------------------------------------------------------------------------------------

    void purchaseRowsAndDates()
    {
        // The amount differs from quantity times unit price on purpose: 1,234.5 at 1,500.25 is far
        // from 1,234.5. The amount cell must therefore come from the ledger's own column and not
        // from a calculation at printing.
        PurchaseRow first = line(1, QDate(2026, 4, 3), 1234.5, 1234.5, 1500.25);
        first.bikou = u"現場渡し"_s;
        PurchaseRow second = line(1, QDate(2026, 4, 3), 300, 3, 100);
        second.nohin = day(2026, 4, 5);
        // The subtotal row keeps its amount in its own column and has no text. Both the caption
        // and the amount in the KEI cell, 1,534.5 from 1,234.5 + 300, are thus the host's doing
        // when it sees the flag "1".
        PurchaseRow sub;
        sub.group = gid(1);
        sub.date = first.date;
        sub.syokeiFlg = u"1"_s;
        sub.syokei = 1534.5;
        // Seven rows, printed as rows 0 to 6. The balances follow: 1,534.5 plus 153 tax is
        // 1,687.5, added to the opening 5,000 makes 6,687.5, and the payment of 2,000 leaves
        // 4,687.5.
        auto ds = purchaseLedger({opening(5000), first, second, sub, slipRow(1, QDate(2026, 4, 3), 1, 153, QVariant()),
                                  slipRow(1, QDate(2026, 4, 3), 2, 1687.5, 6687.5), payment(7, QDate(2026, 4, 20), 2000, 4687.5)});
        const Shot s = printed(purchaseRequest(*ds));
        QCOMPARE(s.title, u"仕入帳"_s);
        QCOMPARE(s.paper, u"A4 210 x 297 mm"_s);
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, u"**GYOSYA_NAME"_s), u"山田資材"_s);
        // The carried-in balance first: its line item is empty, so a full-width space leads.
        QCOMPARE(s.text(0, u"**HINMEI"_s, 0), u"　【繰越残高】"_s);
        QVERIFY(bold(s, 0, u"**HINMEI"_s, 0));
        QCOMPARE(s.number(0, u"**ZANDAKA"_s, 0), std::optional<double>(5000));
        QVERIFY(s.empty(0, u"**DATE"_s, 0));
        // The slip's date on its first row only; delivery dates on every row that has one.
        QVERIFY(!s.empty(0, u"**DATE"_s, 1));
        // Rows 2 to 5 share the group of row 1, so the date is left out although the ledger holds
        // it on each of them.
        for (int y = 2; y <= 5; ++y)
            QVERIFY2(s.empty(0, u"**DATE"_s, y), qPrintable(QString::number(y)));
        QVERIFY(!s.empty(0, u"**N_DATE"_s, 1));
        QVERIFY(!s.empty(0, u"**N_DATE"_s, 2));
        QVERIFY(s.empty(0, u"**N_DATE"_s, 4));
        // Line item and remarks are joined by one full-width space. With only remarks the space
        // still leads, as on the opening, tax and total rows; with only a line item, as on the
        // payment, none follows.
        QCOMPARE(s.text(0, u"**HINMEI"_s, 1), u"資材1　現場渡し"_s);
        QVERIFY(!bold(s, 0, u"**HINMEI"_s, 1));
        QCOMPARE(s.text(0, u"**SU"_s, 1), u"1,234.5"_s);
        QCOMPARE(s.text(0, u"**SU"_s, 2), u"3"_s);
        QCOMPARE(s.text(0, u"**TANKA"_s, 1), u"1,500.25"_s);
        QCOMPARE(s.text(0, u"**TANI"_s, 1), u"本"_s);
        QCOMPARE(s.number(0, u"**KEI"_s, 1), std::optional<double>(1234.5));
        QCOMPARE(s.text(0, u"**KOJI_NAME"_s, 1), u"工事A"_s);
        // Subtotal, tax and total rows in bold, the subtotal's own amount.
        QCOMPARE(s.text(0, u"**HINMEI"_s, 3), u"【小　 計】"_s);
        QCOMPARE(s.number(0, u"**KEI"_s, 3), std::optional<double>(1534.5));
        QCOMPARE(s.text(0, u"**HINMEI"_s, 4), u"　【消費税】"_s);
        QCOMPARE(s.text(0, u"**HINMEI"_s, 5), u"　【仕入合計】"_s);
        for (int y = 3; y <= 5; ++y)
            QVERIFY(bold(s, 0, u"**HINMEI"_s, y));
        QCOMPARE(s.number(0, u"**ZANDAKA"_s, 5), std::optional<double>(6687.5));
        QVERIFY(s.empty(0, u"**ZANDAKA"_s, 1));
        // The payment: its own group, its date, the amount paid and the balance.
        QVERIFY(!s.empty(0, u"**DATE"_s, 6));
        QCOMPARE(s.text(0, u"**HINMEI"_s, 6), u"振込"_s);
        QVERIFY(!bold(s, 0, u"**HINMEI"_s, 6));
        QCOMPARE(s.number(0, u"**KESSAI"_s, 6), std::optional<double>(2000));
        QVERIFY(s.empty(0, u"**KEI"_s, 6));
        // Row 7 is the first one after the data and must be blank.
        QVERIFY(s.empty(0, u"**HINMEI"_s, 7));
        keepPdf(s, u"i70-shiiretyo.pdf"_s);
    }

    // Pages of 44 rows, the month break and its carried-in row, by slip date or by purchase month.
    void purchasePages_data()
    {
        QTest::addColumn<QList<PurchaseRow>>("rows");
        QTest::addColumn<bool>("kaiPage");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("secondPageRow0");  // HINMEI of row 0 on page 2
        QTest::addColumn<double>("carried");          // its balance when it is the carried-in row

        double b = 0;
        QList<PurchaseRow> fortyFour{opening(0)};
        // 42 lines and their total make 43 rows. With the opening row in front the ledger has 44,
        // exactly one page, so this list is the base for the cases that go one row over.
        fortyFour += slip(1, QDate(2026, 4, 2), 42, b);  // 1 + 43 rows
        QTest::newRow("44 rows, one page") << fortyFour << true << u"伝票日付順"_s << 1 << QString() << 0.0;
        QList<PurchaseRow> fortyFive = fortyFour;
        // Still in April, so the page turns only because it is full. The payment itself must be
        // row 0 of page 2, with no carried-in row before it.
        fortyFive << payment(9, QDate(2026, 4, 30), 100, b - 100);
        QTest::newRow("45th row opens page 2") << fortyFive << true << u"伝票日付順"_s << 2 << u"振込"_s << 0.0;

        b = 1000;
        QList<PurchaseRow> months{opening(1000)};
        months += slip(1, QDate(2026, 4, 10), 2, b);
        // Taken before the next slip moves b on: 1000 + 2 x 100 = 1200 is the balance the May page
        // has to carry in.
        const double april = b;
        months += slip(2, QDate(2026, 5, 8), 1, b);
        QTest::newRow("month break") << months << true << u"伝票日付順"_s << 2 << Carry << april;
        QTest::newRow("month break off") << months << false << u"伝票日付順"_s << 1 << QString() << 0.0;

        // The second row sets the month; the first (no date) is never compared.
        b = 0;
        QList<PurchaseRow> one{opening(0)};
        one += slip(1, QDate(2026, 3, 31), 1, b);
        QTest::newRow("first movement") << one << true << u"伝票日付順"_s << 1 << QString() << 0.0;

        // Purchase month and slip date disagree: the order decides which month counts.
        b = 0;
        // Slip dates run from April into May while the purchase month stays April. The same rows
        // therefore fit one page in purchase month order and break in slip date order, where 100,
        // the balance after the first slip, is carried in.
        QList<PurchaseRow> byMonth{opening(0)};
        byMonth += slip(1, QDate(2026, 4, 28), 1, b, 2026, 4);
        const double first = b;
        byMonth += slip(2, QDate(2026, 5, 2), 1, b, 2026, 4);
        QTest::newRow("purchase month kept") << byMonth << true << u"請求月順"_s << 1 << QString() << 0.0;
        QTest::newRow("slip date moved") << byMonth << true << u"伝票日付順"_s << 2 << Carry << first;
        b = 0;
        // The reverse case: both slips are dated in April, but the second counts for May. Now only
        // the purchase month order breaks the page.
        QList<PurchaseRow> monthMoved{opening(0)};
        monthMoved += slip(1, QDate(2026, 4, 20), 1, b, 2026, 4);
        const double firstMonth = b;
        monthMoved += slip(2, QDate(2026, 4, 21), 1, b, 2026, 5);
        QTest::newRow("purchase month moved") << monthMoved << true << u"請求月順"_s << 2 << Carry << firstMonth;
        QTest::newRow("slip date kept") << monthMoved << true << u"伝票日付順"_s << 1 << QString() << 0.0;

        // A slip filling a page goes on without a date or carried-in row.
        b = 0;
        // Opening row, 50 lines and a total are 52 rows. Page 1 takes the opening row and 43
        // lines; page 2 starts with the 44th line of the same slip. Its name is still 資材1, because
        // the number is that of the slip and not of the line.
        QList<PurchaseRow> long_{opening(0)};
        long_ += slip(1, QDate(2026, 4, 1), 50, b);
        QTest::newRow("group over a page") << long_ << true << u"伝票日付順"_s << 2 << u"資材1"_s << 0.0;

        // A month change on a full page: one new page, which carries the balance in.
        QList<PurchaseRow> full = fortyFour;
        // The last of the 44 rows is the slip's total, so its balance, 42 x 100 = 4200, is the one
        // to carry in. Both reasons for a new page meet here: if each opened one of its own, the
        // count would be 3 and not 2.
        b = fortyFour.last().zandaka.toDouble();
        full += slip(2, QDate(2026, 5, 1), 1, b);
        QTest::newRow("month change on a full page") << full << true << u"伝票日付順"_s << 2 << Carry
                                                     << fortyFour.last().zandaka.toDouble();
    }
    void purchasePages()
    {
        QFETCH(QList<PurchaseRow>, rows);
        QFETCH(bool, kaiPage);
        QFETCH(QString, sort);
        QFETCH(int, pages);
        QFETCH(QString, secondPageRow0);
        QFETCH(double, carried);
        auto ds = purchaseLedger(rows);
        const Shot s = printed(purchaseRequest(*ds, kaiPage, sort));
        QCOMPARE(s.pages(), pages);
        QCOMPARE(s.pageCount, pages);
        // The checks below read page index 1, which a one-page ledger does not have.
        if (pages < 2)
            return;
        QCOMPARE(s.text(1, u"**GYOSYA_NAME"_s), u"山田資材"_s);
        QCOMPARE(s.text(1, u"**HINMEI"_s, 0), secondPageRow0);
        if (secondPageRow0 == Carry) {
            QVERIFY(bold(s, 1, u"**HINMEI"_s, 0));
            QCOMPARE(s.number(1, u"**ZANDAKA"_s, 0), std::optional<double>(carried));
            QVERIFY(s.empty(1, u"**DATE"_s, 0));
            // The new month's first slip on row 1 with its date.
            QVERIFY(!s.empty(1, u"**DATE"_s, 1));
            QVERIFY(!s.empty(1, u"**HINMEI"_s, 1));
        } else {
            // A slip continued from page 1 must not repeat its date. The payment is exempt because
            // it starts a group of its own, so its date may print in row 0.
            QVERIFY(s.empty(1, u"**DATE"_s, 0) || secondPageRow0 == u"振込");
        }
    }

    void purchaseEmptyLedger()
    {
        // A ledger without rows is no error: it still gives one page, with the partner's name and
        // an empty body.
        auto ds = purchaseLedger({});
        const Shot s = printed(purchaseRequest(*ds));
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, u"**GYOSYA_NAME"_s), u"山田資材"_s);
        QVERIFY(s.empty(0, u"**HINMEI"_s, 0));
    }

    // ---- 売上帳 ------------------------------------------------------------------------------------

    void salesRows()
    {
        // The balances run 1000, 51000, 56000, 63000 and 33000. The tax row is written out because
        // it has no project: its caption sits in the contract column, and without a project in
        // front it prints without the brackets.
        auto ds = salesLedger({salesOpening(1000), invoice(QDate(2026, 4, 5), 50000, 51000),
                               {day(2026, 4, 5), QVariant(), u"消費税"_s, QVariant(), 5000.0, QVariant(), 56000.0, QVariant()},
                               invoice(QDate(2026, 4, 6), 7000, 63000, u"倉庫"_s, QString()),
                               receipt(QDate(2026, 4, 25), 30000, 33000)});
        const Shot s = printed(salesRequest(*ds, true));
        QCOMPARE(s.title, u"売上帳"_s);
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, u"**CUST_NAME"_s), u"東西建設"_s);
        QCOMPARE(s.text(0, u"**SYUBETSU"_s, 0), Carry);
        QCOMPARE(s.number(0, u"**ZANDAKA"_s, 0), std::optional<double>(1000));
        QVERIFY(s.empty(0, u"**KOJI"_s, 0));
        QVERIFY(s.empty(0, u"**DATE"_s, 0));
        // Tax shown apart: the invoice without tax, then its tax row.
        QCOMPARE(s.text(0, u"**KOJI"_s, 1), u"本社ビル　（内装）"_s);
        QCOMPARE(s.number(0, u"**KEI"_s, 1), std::optional<double>(50000));
        QCOMPARE(s.text(0, u"**BIKOU"_s, 1), u"一行目二行目"_s);
        QCOMPARE(s.text(0, u"**KOJI"_s, 2), u"消費税"_s);
        QCOMPARE(s.number(0, u"**KEI"_s, 2), std::optional<double>(5000));
        // Unlike in the purchase ledger, the date is repeated: this row has the same day as the
        // invoice above it and still shows it.
        QVERIFY(!s.empty(0, u"**DATE"_s, 2));
        // A project without a contract prints alone.
        QCOMPARE(s.text(0, u"**KOJI"_s, 3), u"倉庫"_s);
        // A receipt: its kind, its amount, no project.
        QCOMPARE(s.text(0, u"**SYUBETSU"_s, 4), u"振込"_s);
        QCOMPARE(s.number(0, u"**KESSAI"_s, 4), std::optional<double>(30000));
        QVERIFY(s.empty(0, u"**KEI"_s, 4));
        QVERIFY(s.empty(0, u"**KOJI"_s, 4));
        QCOMPARE(s.number(0, u"**ZANDAKA"_s, 4), std::optional<double>(33000));
        keepPdf(s, u"i70-uriagetyo.pdf"_s);
    }

    // A project and contract name wider than 工事名（契約名） stays inside its rules, shrunk (the
    // sample's batch printed it over its cell, the border through 事), and reads whole in the PDF.
    void salesProjectKeepsToItsCell()
    {
        const QString koji = u"駅前マンション 鉄筋工事（天城総合建設）"_s;
        auto ds = salesLedger({salesOpening(0), invoice(QDate(2026, 4, 5), 50000, 50000, koji, u"本体工事"_s)});
        const Shot s = printed(salesRequest(*ds, true));
        const QString text = koji + u"　（本体工事）"_s;
        QCOMPARE(s.text(0, u"**KOJI"_s, 1), text);
        // The cell's text alone cannot show whether it overflows, so the page is laid out by the
        // renderer and the text's box is measured against its cell.
        const PageModel model = PageRenderer(s.report).model(0);
        const quint64 key = s.report.page(0).sheet->placeholders.value(u"**KOJI"_s);
        // The placeholder's key packs row and column into one number. It marks the first body row,
        // and the invoice is the second, after the opening balance, hence the + 1.
        const PageModel::Text* t = model.at(xlsx::keyRow(key) + 1, xlsx::keyCol(key));
        QVERIFY(t);
        QCOMPARE(t->text, text);
        QVERIFY2(t->box.left() >= t->cell.left() && t->box.right() <= t->cell.right(), "kept to its cell");
        // Smaller than the template's size proves that the text really was shrunk. The small
        // allowance keeps rounding from failing a text that sits right at the minimum size.
        QVERIFY(t->points < t->templatePoints && t->points >= PageRenderer::MinTextPoints - 0.05);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"uriagetyo.pdf"_s);
        exportPdf(s.report, pdf, 1, 1);
        QProcess p;
        // Needs pdftotext on the search path; "-" sends the text to standard output. If the
        // program cannot start, waitForFinished() returns false and the test fails here.
        p.start(u"pdftotext"_s, {pdf, u"-"_s});
        QVERIFY(p.waitForFinished(60000));
        // Read back whole, the spaces aside (the PDF's text gives the ideographic one as a plain one).
        const auto bare = [](QString t) { return t.remove(u' ').remove(u'\n').remove(QChar(0x3000)); };
        const QString read = bare(QString::fromUtf8(p.readAllStandardOutput()));
        QVERIFY2(read.contains(bare(text)), qPrintable(read));
    }

    void salesPages_data()
    {
        QTest::addColumn<QList<SalesRow>>("rows");
        QTest::addColumn<bool>("kaiPage");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("carryOnPage2");
        QTest::addColumn<double>("carried");

        // The receipt is the last April row, so its balance is carried in: 100 + 1000 - 600 = 500.
        // The May invoice then stands in row 1 of page 2 with 2500.
        const QList<SalesRow> aprilMay{salesOpening(100), invoice(QDate(2026, 4, 3), 1000, 1100), receipt(QDate(2026, 4, 30), 600, 500),
                                       invoice(QDate(2026, 5, 2), 2000, 2500)};
        QTest::newRow("April and May") << aprilMay << true << 2 << true << 500.0;
        QTest::newRow("April and May, no break") << aprilMay << false << 1 << false << 0.0;
        // The month number falls from 12 to 1 here, so a break that waited for a larger month
        // would miss it.
        const QList<SalesRow> newYear{salesOpening(0), invoice(QDate(2025, 12, 20), 1000, 1000), invoice(QDate(2026, 1, 5), 1000, 2000)};
        QTest::newRow("January after December") << newYear << true << 2 << true << 1000.0;
        // April follows April, only the year differs. Comparing the month number alone would print
        // both on one page.
        const QList<SalesRow> sameMonthOtherYear{salesOpening(0), invoice(QDate(2025, 4, 20), 1000, 1000),
                                                 invoice(QDate(2026, 4, 5), 1000, 2000)};
        QTest::newRow("same month, another year") << sameMonthOtherYear << true << 2 << true << 1000.0;

        QList<SalesRow> fortyFour{salesOpening(0)};
        // The opening row and 43 invoices make 44 records. The modulo keeps the days between 1 and
        // 28, so every invoice stays in April; the last balance is 430.
        for (int i = 1; i < 44; ++i)
            fortyFour << invoice(QDate(2026, 4, 1 + i % 28), 10, 10.0 * i);
        QTest::newRow("44 records") << fortyFour << true << 1 << false << 0.0;
        QList<SalesRow> fortyFive = fortyFour;
        fortyFive << invoice(QDate(2026, 4, 30), 10, 440);
        QTest::newRow("45th record") << fortyFive << true << 2 << false << 0.0;
        QList<SalesRow> fullAtChange = fortyFour;
        // The page is full and the month changes at the same record. One new page is expected,
        // with 430 carried in and the May invoice below it.
        fullAtChange << invoice(QDate(2026, 5, 1), 10, 440);
        QTest::newRow("full page at a month change") << fullAtChange << true << 2 << true << 430.0;
    }
    void salesPages()
    {
        QFETCH(QList<SalesRow>, rows);
        QFETCH(bool, kaiPage);
        QFETCH(int, pages);
        QFETCH(bool, carryOnPage2);
        QFETCH(double, carried);
        auto ds = salesLedger(rows);
        const Shot s = printed(salesRequest(*ds, kaiPage));
        QCOMPARE(s.pages(), pages);
        QCOMPARE(s.pageCount, pages);
        if (pages < 2)
            return;
        QCOMPARE(s.text(1, u"**CUST_NAME"_s), u"東西建設"_s);
        if (carryOnPage2) {
            QCOMPARE(s.text(1, u"**SYUBETSU"_s, 0), Carry);
            QCOMPARE(s.number(1, u"**ZANDAKA"_s, 0), std::optional<double>(carried));
            QVERIFY(s.empty(1, u"**DATE"_s, 0));
            // The samples put just one record on page 2, so the last row of the list is the one to
            // find there: below the carried-in row, or in row 0 when there is none.
            QCOMPARE(s.number(1, u"**ZANDAKA"_s, 1), rows.last().zandaka.toDouble());
            QVERIFY(!s.empty(1, u"**DATE"_s, 1));
        } else {
            QVERIFY(s.text(1, u"**SYUBETSU"_s, 0) != Carry);
            QCOMPARE(s.number(1, u"**ZANDAKA"_s, 0), rows.last().zandaka.toDouble());
        }
    }

    // ---- the batches ---------------------------------------------------------------------------------

    // The partners' list with the screen's total row last, and the ledger routine's calls.
    void batches_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::addRow("仕入帳（一括）") << true;
        QTest::addRow("売上帳（一括）") << false;
    }
    void batches()
    {
        QFETCH(bool, purchase);
        // The two batches differ in the names of the partner's id column and of the column with
        // the settled amount. Everything else in this test serves both.
        const QString id = purchase ? u"GYOSYA_ID"_s : u"CUST_ID"_s;
        const QString moved = purchase ? u"KESSAI"_s : u"NYUKIN"_s;
        // Partner 1 has only a billed amount and partner 3 only a settled one, with the other
        // empty, so either is enough to print. Partner 2 has 0 and nothing. The last row is the
        // screen's total, known by the marker in its id column.
        auto partners = list({{id}, {u"SEIKYU"_s, FT::Money}, {moved, FT::Money}, {u"SORT_ID"_s, FT::Int32}},
                             {{gid(1), 500.0, 0.0, 0}, {gid(2), 0.0, QVariant(), 0}, {gid(3), QVariant(), 300.0, 0},
                              {printvalue::summaryMarker(), 500.0, 300.0, 1}});
        // Collects the partners in the order their ledgers are asked for. Besides the pages, this
        // shows which partners were passed over and where a batch stopped.
        QStringList asked;
        auto request = [&](bool skipEmpty, const QString& from = u"2026/04/01"_s) {
            PrintRequest r;
            r.REPORT_NAME = purchase ? u"仕入帳"_s : u"売上帳"_s;
            r.COMMAND = purchase ? u"A_SHIIRETYO_IKKATSU"_s : u"A_URIAGETYO_IKKATSU"_s;
            r.takeValues(*partners);
            r.flags.insert(u"S_DATE"_s, from);
            r.flags.insert(u"E_DATE"_s, u"2026/05/31"_s);
            r.flags.insert(u"CB_NO_PRINT"_s, skipEmpty ? u"True"_s : u"False"_s);
            r.flags.insert(purchase ? u"ShiiretyoKaiPage"_s : u"UriagetyoKaiPage"_s, u"True"_s);
            // Stands in for the ledger routine that the host calls once per partner. It refers to
            // variables of this test, so the requests must not be printed after the test function
            // has ended.
            r.ledgerOf = [&, purchase](const QString& partner, const QDate& s, const QDate& e) {
                asked << partner;
                // The period reaches the host as text and must arrive here as dates. A wrong one
                // throws, and the resulting error box makes the count of boxes below fail.
                if (s != QDate(2026, 4, 1) || e != QDate(2026, 5, 31))
                    throw std::runtime_error("period");
                PrintRequest one;
                // Partner 2 has only its opening balance; the others move in April and May.
                if (purchase) {
                    // A moving partner goes from 100 to 200 in April and 300 in May. The month
                    // break splits that over two pages, while partner 2's single opening row fills
                    // one.
                    double b = 100;
                    QList<PurchaseRow> rows{opening(100)};
                    if (partner != gid(2)) {
                        rows += slip(1, QDate(2026, 4, 2), 1, b);
                        rows += slip(2, QDate(2026, 5, 2), 1, b);
                    }
                    auto ds = purchaseLedger(rows);
                    one.takeValues(*ds);
                } else {
                    QList<SalesRow> rows{salesOpening(100)};
                    if (partner != gid(2))
                        rows << invoice(QDate(2026, 4, 3), 1000, 1100) << invoice(QDate(2026, 5, 3), 1000, 2100);
                    auto ds = salesLedger(rows);
                    one.takeValues(*ds);
                }
                one.PARAM_1 = u"相手%1"_s.arg(partner.right(1));
                return one;
            };
            return r;
        };
        const QString nameCell = purchase ? u"**GYOSYA_NAME"_s : u"**CUST_NAME"_s;

        // Checked: partner 2 moved nothing and is passed over; the total row never prints.
        Outcome o = print(request(true));
        QCOMPARE(o.boxes.size(), 0);
        QCOMPARE(asked, (QStringList{gid(1), gid(3)}));
        QCOMPARE(o.shots.size(), size_t(1));
        QCOMPARE(o.shot().pages(), 4);  // each partner: April, then May after its carried-in row
        QCOMPARE(o.shot().pageCount, 4);
        QCOMPARE(o.shot().text(0, nameCell), u"相手1"_s);
        QCOMPARE(o.shot().text(1, nameCell), u"相手1"_s);
        QCOMPARE(o.shot().text(2, nameCell), u"相手3"_s);
        // Each partner starts on a page of its own with its opening row.
        QCOMPARE(o.shot().number(2, u"**ZANDAKA"_s, 0), std::optional<double>(100));

        // Unchecked: partner 2 prints its opening balance alone.
        asked.clear();
        o = print(request(false));
        QCOMPARE(asked, (QStringList{gid(1), gid(2), gid(3)}));
        // Two pages for partner 1, one for partner 2 and two for partner 3 make 5, which puts
        // partner 2 on page index 2.
        QCOMPARE(o.shot().pages(), 5);
        QCOMPARE(o.shot().text(2, nameCell), u"相手2"_s);

        // Nobody left: the message, no preview.
        asked.clear();
        auto nobody = list({{id}, {u"SEIKYU"_s, FT::Money}, {moved, FT::Money}},
                           {{gid(2), 0.0, 0.0}, {printvalue::summaryMarker(), 0.0, 0.0}});
        // The request is first built with the full partners' list; the second takeValues() then
        // gives it the rows of this list, in which only the unmoved partner and the total row
        // stand.
        PrintRequest none = request(true);
        none.takeValues(*nobody);
        o = print(none);
        QCOMPARE(o.shots.size(), size_t(0));
        QCOMPARE(o.boxes.size(), 1);
        QCOMPARE(o.boxes.front().text, Nothing);
        QCOMPARE(o.boxes.front().icon, Msg::Icon::Information);
        QVERIFY(asked.isEmpty());
        QVERIFY(!F_preview_vb);

        // A period that is no date: one error box before any partner, no preview.
        o = print(request(true, u"2026/13/01"_s));
        // Month 13 makes the text no valid date. The partners here do have movements, so the
        // untouched list shows that the period is checked before any ledger is asked for.
        QCOMPARE(o.shots.size(), size_t(0));
        QCOMPARE(o.boxes.size(), 1);
        QCOMPARE(o.boxes.front().icon, Msg::Icon::Critical);
        QVERIFY(asked.isEmpty());

        // A failing ledger in the middle: one error box, no preview, no further partner.
        PrintRequest failing = request(false);
        // Copied before the member is replaced, and captured by value below. If the new function
        // called failing.ledgerOf instead, it would call itself without end.
        const PrintRequest::LedgerOf good = failing.ledgerOf;
        failing.ledgerOf = [&, good](const QString& partner, const QDate& s, const QDate& e) {
            if (partner == gid(2))
                throw std::runtime_error("ledger failed");
            return good(partner, s, e);
        };
        o = print(failing);
        QCOMPARE(o.shots.size(), size_t(0));
        QCOMPARE(o.boxes.size(), 1);
        QCOMPARE(o.boxes.front().text, u"ledger failed"_s);
        // Partner 2 throws before the wrapped function can note it, so only partner 1 is in the
        // list. Partner 3 missing from it shows that the batch stopped at the failure.
        QCOMPARE(asked, (QStringList{gid(1)}));
        QVERIFY(!F_preview_vb);
    }

    // ---- 請求書（一般） ---------------------------------------------------------------------------------

    void generalWithoutLines()
    {
        // With no lines the three closing rows start at body row 0, so their texts and formats can
        // be checked at fixed places.
        const Shot s = printed(generalInvoice({}));
        QCOMPARE(s.title, u"請求書"_s);
        QCOMPARE(s.paper, u"A4 210 x 297 mm"_s);
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, u"**SEIKYU_NO"_s), u"123 - 1"_s);
        QCOMPARE(s.text(0, u"**KAISYA_NAME"_s), u"山田工務店"_s);
        // The CR LF between the company's lines arrives in the cell as a single LF.
        QCOMPARE(s.text(0, u"**JISYA_DATA"_s), u"東京都千代田区1-1\nTEL 03-0000-0000"_s);
        QCOMPARE(s.text(0, u"**S_SAKI1"_s), u"東西建設株式会社　御中"_s);
        QCOMPARE(s.text(0, u"**S_SAKI2"_s), u"工事部"_s);
        QCOMPARE(s.text(0, u"**KOJIMEI"_s), u"本社ビル改修工事"_s);
        QCOMPARE(s.number(0, u"**S_GOKEI"_s), std::optional<double>(110000));
        QVERIFY(!s.empty(0, u"**SEIKYU_DATE"_s));
        // The remarks cell starts with a line feed, so the first remark stands on the cell's
        // second line. progressValues() shows that the line feed stays even without a remark.
        QCOMPARE(s.text(0, u"**BIKOU"_s), u"\nABC"_s);
        QCOMPARE(s.text(0, u"**HINMEI"_s, 0), u"【請　求　金　額】"_s);
        QCOMPARE(s.text(0, u"**HINMEI"_s, 1), u"【消　　費　　税】"_s);
        QCOMPARE(s.text(0, u"**HINMEI"_s, 2), u"【税　込　合　計】"_s);
        QCOMPARE(s.text(0, u"**KEI"_s, 0), u"100,000"_s);
        QCOMPARE(s.text(0, u"**KEI"_s, 1), u"10,000"_s);
        QCOMPARE(s.text(0, u"**KEI"_s, 2), u"110,000"_s);
        for (int y = 0; y < 3; ++y)
            QVERIFY(bold(s, 0, u"**HINMEI"_s, y));
        // The tax-rate text on the first two closing rows.
        QCOMPARE(s.text(0, u"**TANKA"_s, 0), u"10% 対象"_s);
        QCOMPARE(s.text(0, u"**TANKA"_s, 1), u"10% 対象"_s);
        QVERIFY(s.empty(0, u"**TANKA"_s, 2));
    }

    void generalOverPages_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("billedPage");
        QTest::addColumn<int>("billedRow");
        // A page holds 21 body rows, and the closing rows take the next three after the lines. 21
        // lines push all three to page 2; 19 leave rows 19 and 20 for the first two and send the
        // total over; 18 + 3 = 21 just fit.
        QTest::newRow("21 lines") << 21 << 2 << 1 << 0;
        QTest::newRow("19 lines") << 19 << 2 << 0 << 19;
        QTest::newRow("18 lines") << 18 << 1 << 0 << 18;
    }
    void generalOverPages()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        QFETCH(int, billedPage);
        QFETCH(int, billedRow);
        const Shot s = printed(generalInvoice(items(lines)));
        QCOMPARE(s.pages(), pages);
        QCOMPARE(s.pageCount, pages);
        QCOMPARE(s.text(billedPage, u"**HINMEI"_s, billedRow), u"【請　求　金　額】"_s);
        // The rows follow one another across the page break.
        const int taxAt = billedRow + 1, totalAt = billedRow + 2;
        // Gives page and row for a row counted from the billed page: 0 to 20 stay there, and 21
        // becomes row 0 of the next one. With 19 lines the total is at 21, so it is read from page
        // 2, row 0.
        auto at = [&](int row) { return row > 20 ? std::pair{billedPage + 1, row - 21} : std::pair{billedPage, row}; };
        QCOMPARE(s.text(at(taxAt).first, u"**HINMEI"_s, at(taxAt).second), u"【消　　費　　税】"_s);
        QCOMPARE(s.text(at(totalAt).first, u"**HINMEI"_s, at(totalAt).second), u"【税　込　合　計】"_s);
        QCOMPARE(s.text(0, u"**HINMEI"_s, 0), lines ? u"品目1"_s : u"【請　求　金　額】"_s);
        if (pages < 2)
            return;
        // Later pages: the company block with the page number, no heading.
        QCOMPARE(s.text(1, u"**SEIKYU_NO"_s), u"123 - 2"_s);
        QCOMPARE(s.text(1, u"**KAISYA_NAME"_s), u"山田工務店"_s);
        QVERIFY(s.empty(1, u"**S_SAKI1"_s));
        QVERIFY(s.empty(1, u"**SEIKYU_DATE"_s));
        QVERIFY(s.empty(1, u"**S_GOKEI"_s));
        QCOMPARE(s.text(0, u"**SEIKYU_NO"_s), u"123 - 1"_s);
        if (lines == 21) {
            QCOMPARE(s.text(0, u"**HINMEI"_s, 20), u"品目21"_s);
            keepPdf(s, u"i70-seikyusyo-ippan.pdf"_s);
        }
    }

    // Subtotals run over the item lines since the last subtotal; emphasis by the company's choice.
    void generalSubtotals_data()
    {
        QTest::addColumn<QString>("emphasis");
        QTest::newRow("しない") << u"しない"_s;
        QTest::newRow("改行") << u"改行"_s;
        QTest::newRow("網掛け") << u"網掛け"_s;
    }
    void generalSubtotals()
    {
        QFETCH(QString, emphasis);
        const bool blank = emphasis == u"改行", shade = emphasis == u"網掛け";
        Line sub{.subtotal = true};
        // Zeros are set on purpose: a zero quantity, unit price or amount on an item line must
        // leave its cell empty. The amounts before the first subtotal add up to 1000 + 0 + 2000 =
        // 3000.
        const QList<Line> lines{{.su = 0, .tanka = 1234.5, .kei = 1000.0}, {.su = 2.5, .tanka = 0.0, .kei = 0.0},
                                {.su = 1234, .tanka = 10.0, .kei = 2000.0}, sub, sub, {.su = 1, .tanka = 5.0, .kei = 5.0}};
        const Shot s = printed(generalInvoice(lines, emphasis, false));
        QCOMPARE(s.pages(), 1);
        QVERIFY(s.empty(0, u"**SU"_s, 0));
        QCOMPARE(s.text(0, u"**TANKA"_s, 0), u"1,234.5"_s);
        QCOMPARE(s.text(0, u"**SU"_s, 1), u"2.5"_s);
        QVERIFY(s.empty(0, u"**TANKA"_s, 1));
        QVERIFY(s.empty(0, u"**KEI"_s, 1));
        QCOMPARE(s.text(0, u"**SU"_s, 2), u"1,234"_s);
        QCOMPARE(s.text(0, u"**KEI"_s, 2), u"2,000"_s);
        QCOMPARE(s.text(0, u"**TANI"_s, 2), u"式"_s);
        QVERIFY(!s.empty(0, u"**MEISAI_DATE"_s, 2));
        QCOMPARE(s.text(0, u"**HINMEI"_s, 3), u"【小　　　　　計】"_s);
        QCOMPARE(s.text(0, u"**KEI"_s, 3), u"3,000"_s);
        QVERIFY(bold(s, 0, u"**HINMEI"_s, 3));
        QVERIFY(s.empty(0, u"**MEISAI_DATE"_s, 3));
        // With 改行 an empty row follows each subtotal. The body then runs subtotal at 3, blank 4,
        // subtotal 5, blank 6 and item 7; in the other two modes it is 3, 4 and 5.
        const int second = blank ? 5 : 4;
        if (blank) {
            QVERIFY(s.empty(0, u"**HINMEI"_s, 4));
            QVERIFY(s.empty(0, u"**KEI"_s, 4));
        }
        // A subtotal right after another one has nothing to sum.
        QCOMPARE(s.text(0, u"**HINMEI"_s, second), u"【小　　　　　計】"_s);
        // The sum starts again after every subtotal, so this one is 0. It prints as "0", while an
        // item line with amount 0 prints nothing.
        QCOMPARE(s.text(0, u"**KEI"_s, second), u"0"_s);
        const int last = blank ? second + 2 : second + 1;
        QCOMPARE(s.text(0, u"**HINMEI"_s, last), u"品目6"_s);
        QCOMPARE(s.text(0, u"**KEI"_s, last), u"5"_s);
        // No blank row after the closing rows; no tax-rate text when switched off.
        QCOMPARE(s.text(0, u"**HINMEI"_s, last + 1), u"【請　求　金　額】"_s);
        QCOMPARE(s.text(0, u"**HINMEI"_s, last + 2), u"【消　　費　　税】"_s);
        QCOMPARE(s.text(0, u"**HINMEI"_s, last + 3), u"【税　込　合　計】"_s);
        QVERIFY(s.empty(0, u"**TANKA"_s, last + 1));
        QVERIFY(s.empty(0, u"**HINMEI"_s, last + 4));
        // Shading: 122 cells of every subtotal and closing row, nothing else.
        for (int y : {3, second, last + 1, last + 2, last + 3}) {
            QCOMPARE(shaded(s, 0, 0, y), shade);
            QCOMPARE(shaded(s, 0, 121, y), shade);
            QVERIFY(!shaded(s, 0, 122, y));
        }
        QVERIFY(!shaded(s, 0, 0, 2));
        QVERIFY(!shaded(s, 0, 5, last));
        if (shade)
            keepPdf(s, u"i70-seikyusyo-shaded.pdf"_s);
    }

    void taxRateText_data()
    {
        QTest::addColumn<QVariant>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("10") << QVariant(10.0) << u"10% 対象"_s;
        QTest::newRow("8.5") << QVariant(8.5) << u"8.5% 対象"_s;
        // The rate may come as a floating-point number or as Money. Both have to print without
        // needless decimals: 10.0 as "10", 8.5 as it is, and Money 8 as "8".
        QTest::newRow("8 as money") << QVariant::fromValue(Money(8)) << u"8% 対象"_s;
    }
    void taxRateText()
    {
        QFETCH(QVariant, rate);
        QFETCH(QString, text);
        PrintRequest r = generalInvoice({});
        r.record.insert(u"TAX_RITSU"_s, rate);
        const Shot g = printed(r);
        QCOMPARE(g.text(0, u"**TANKA"_s, 0), text);
        QCOMPARE(g.text(0, u"**TANKA"_s, 1), text);
        // The same rate goes through the progress invoice as well, which prints it in two cells of
        // its own, not in the unit price column.
        PrintRequest p = progressInvoice();
        p.record.insert(u"TAX_RITSU"_s, rate);
        const Shot d = printed(p);
        QCOMPARE(d.text(0, u"**TAX_RITSU1"_s), text);
        QCOMPARE(d.text(0, u"**TAX_RITSU2"_s), text);
    }

    // An invoice id that is no number stops the slip with one error box.
    void invoiceIdNoNumber()
    {
        PrintRequest r = generalInvoice({});
        // The printed number is the id as a number, so leading zeros are fine but a letter is not.
        // The failure has to show as an error box and leave no preview open.
        r.record.insert(u"SEIKYU_ID"_s, u"12A"_s);
        const Outcome o = print(r);
        QCOMPARE(o.shots.size(), size_t(0));
        QCOMPARE(o.boxes.size(), 1);
        QCOMPARE(o.boxes.front().icon, Msg::Icon::Critical);
        QVERIFY(!F_preview_vb);
    }

    // ---- 請求書（出来高） --------------------------------------------------------------------------------

    void progress()
    {
        const Shot s = printed(progressInvoice());
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.paper, u"A4 210 x 297 mm"_s);
        QCOMPARE(s.text(0, u"**SEIKYU_NO"_s), u"123 - 1"_s);
        QCOMPARE(s.text(0, u"**S_SAKI1"_s), u"東西建設株式会社　御中"_s);
        // The billed total appears twice on this slip: here in the heading and below in the
        // closing block. Both come from the one total in the record.
        QCOMPARE(s.number(0, u"**S_GOKEI2"_s), std::optional<double>(110000));
        QCOMPARE(s.text(0, u"**LINE1"_s), u"第2回出来高"_s);
        QCOMPARE(s.text(0, u"**TORIKIME_KIN"_s), u"5,000,000"_s);
        QCOMPARE(s.text(0, u"**DEKIDAKA"_s), u"2,000,000"_s);
        QCOMPARE(s.text(0, u"**PERCENT"_s), u"上 記 の 45.5 ％"_s);
        QCOMPARE(s.text(0, u"**DEKIDAKA_PER_KIN"_s), u"910,000"_s);
        QCOMPARE(s.text(0, u"**KISYU_KIN"_s), u"810,000"_s);
        QCOMPARE(s.text(0, u"**SASHIHIKI_KIN"_s), u"100,000"_s);
        QCOMPARE(s.text(0, u"**S_SYOKEI"_s), u"100,000"_s);
        QCOMPARE(s.text(0, u"**S_TAX"_s), u"10,000"_s);
        QCOMPARE(s.text(0, u"**S_GOKEI"_s), u"110,000"_s);
        QCOMPARE(s.text(0, u"**BIKOU"_s), u"\nABC"_s);
        QCOMPARE(s.text(0, u"**TAX_RITSU1"_s), u"10% 対象"_s);
        keepPdf(s, u"i70-seikyusyo-dekidaka.pdf"_s);
    }

    // Issue 95: the own company's text as the sample company keeps it printed 「…FAX」 and its number
    // on separate lines, broken at the space before the number. Each line stays whole, shrunk to fit.
    void progressOwnCompanyLines()
    {
        PrintRequest r = progressInvoice();
        r.record.insert(u"JISYA_DATA"_s, u"株式会社 東雲ヶ丘建設\r\n〒350-0901 埼玉県東雲ヶ丘市本町2-5-8\r\n"
                                         "TEL 049-000-1200　FAX 049-000-1201"_s);
        const Shot s = printed(r);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"dekidaka.pdf"_s);
        exportPdf(s.report, pdf, 1, 1);
        QProcess text;
        // With -layout, pdftotext keeps what stands on one printed line together on one line of
        // text. A break before the number would thus show as two lines.
        text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished(60000));
        int seen = 0;
        for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split(u'\n'))
            if (line.contains(u"FAX"_s) || line.contains(u"049-000-1201"_s)) {
                ++seen;
                QVERIFY2(line.contains(u"TEL 049-000-1200"_s) && line.contains(u"FAX 049-000-1201"_s), qPrintable(line));
            }
        // Without this count the test would also pass if the text were missing from the PDF, since
        // the loop would then check nothing. More than one hit would mean the line was broken.
        QCOMPARE(seen, 1);
    }

    void progressValues_data()
    {
        QTest::addColumn<QVariant>("contract");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QVariant>("percent");
        QTest::addColumn<QString>("contractText");
        QTest::addColumn<QString>("percentText");
        // A contract of 0 is replaced by the company's words, or by nothing when there are none.
        // Any other amount prints as a number and the words are ignored.
        QTest::newRow("contract 0") << QVariant::fromValue(Money(0)) << u"別途協議"_s << QVariant(45.5) << u"別途協議"_s
                                    << u"上 記 の 45.5 ％"_s;
        QTest::newRow("contract 0, no words") << QVariant::fromValue(Money(0)) << QString() << QVariant(100.0) << QString()
                                              << u"上 記 の 100 ％"_s;
        // A missing percentage leaves the sentence standing with both its spaces, so the expected
        // text has two in a row.
        QTest::newRow("no percentage") << QVariant::fromValue(Money(1234)) << u"別途協議"_s << QVariant() << u"1,234"_s
                                       << u"上 記 の  ％"_s;
    }
    void progressValues()
    {
        QFETCH(QVariant, contract);
        QFETCH(QString, words);
        QFETCH(QVariant, percent);
        QFETCH(QString, contractText);
        QFETCH(QString, percentText);
        PrintRequest r = progressInvoice();
        r.record.insert(u"TORIKIME_KIN"_s, contract);
        r.record.insert(u"DEKIDAKA_PER"_s, percent);
        // Unlike a contract of 0, a missing amount has no words to replace it and leaves its cell
        // empty.
        r.record.insert(u"DEKIDAKA"_s, QVariant());
        r.record.insert(u"BIKOU1"_s, QVariant());
        r.flags.insert(u"SEIKYU_SYUTYU"_s, words);
        // The header still holds a rate of 10, so the empty rate cells show that the flag alone
        // suppresses the text.
        r.flags.insert(u"SeikyuTaxRitsuOutFlg"_s, u"False"_s);
        const Shot s = printed(r);
        QCOMPARE(s.text(0, u"**TORIKIME_KIN"_s), contractText);
        QCOMPARE(s.text(0, u"**PERCENT"_s), percentText);
        QVERIFY(s.empty(0, u"**DEKIDAKA"_s));
        QCOMPARE(s.text(0, u"**BIKOU"_s), u"\n"_s);
        QVERIFY(s.empty(0, u"**TAX_RITSU1"_s));
        QVERIFY(s.empty(0, u"**TAX_RITSU2"_s));
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here, after the class, for its slots to be found and run.
VELNA_TEST_MAIN(tst_ledgerprint)
#include "tst_ledgerprint.moc"
