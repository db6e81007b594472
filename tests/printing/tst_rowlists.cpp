// The lists whose lines take two template rows, the stock reports and the daily-report host, on lists
// built in memory, read from the pages of the preview: where lines, subtotals and the total band land,
// which cells a row writes, the amount gate of the daily reports and the names the hosts refuse.
#include "HostSamples.h"

#include <printing/xlsx/CellText.h>
#include <printing/Fap_nippo.h>
#include <printing/Fap_shiire.h>
#include <printing/xlsx/PageRenderer.h>
#include <printing/PrintHost.h>
#include <printing/RowReport.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>

#include <QLocale>
#include <QtTest>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace hostsample;
using FT = FieldType;

namespace {

// Label expected in the total band of the two searches, the daily list and the daily line search.
// It is compared whole, so the full-width spaces inside it count.
const QString Sum = u"合　　　計"_s;
// Label of the total band in the two check lists, whose total is bracketed like their subtotals.
const QString BracketSum = u"【合　　計】"_s;
// Key under which daily() stores the amount flag in the request; the daily reports print money
// columns or leave them blank by its value.
const QString Kin = u"NIPPO_KIN_FLG"_s;

// Builds the request from the report name and the dataset's values. Callers set PARAM_1 to PARAM_3
// and the paper size afterwards, and keep the dataset in a local until the print is done.
PrintRequest requestOf(const QString& name, ClientDataSet& ds)
{
    PrintRequest r;
    r.REPORT_NAME = name;
    r.takeValues(ds);
    return r;
}

// Pads to ten digits with zeros, so 7 becomes "0000000007". The reports print such an id as a
// plain number, which is why the tests read it back with number() and expect 7, not the padded
// text.
QString id10(int i) { return u"%1"_s.arg(i, 10, 10, QLatin1Char('0')); }

// Lines of the open purchase slip; a subtotal line carries SYOKEI_FLG "1" and its sums.
std::unique_ptr<ClientDataSet> slipLines(const QList<QVariantList>& rows)
{
    // The column order fixes the meaning of each position in a row: 0 is CHK_FLG, 1 SYOKEI_FLG, 2
    // the date, 12 TAX, 19 SYOKEI and 20 SYOKEI_TAX. Tests that patch single cells by index depend
    // on it, so a new column belongs at the end or those indexes must move too.
    return list({{u"CHK_FLG"_s}, {u"SYOKEI_FLG"_s}, {u"NOHIN_DATE"_s, FT::Timestamp}, {u"KAMOKU_NAME"_s}, {u"HOJO_KAMOKU_NAME"_s},
                 {u"SAIMOKU_CD"_s}, {u"SAIMOKU_NAME"_s}, {u"DENPYO_BIKOU"_s}, {u"SU"_s, FT::Double}, {u"TANI"_s}, {u"TANKA"_s, FT::Money},
                 {u"KINGAKU"_s, FT::Money}, {u"TAX"_s, FT::Money}, {u"KOJI_CD"_s}, {u"KOJI_NAME_S"_s}, {u"KOSYU_CD"_s}, {u"KOSYU_NAME"_s},
                 {u"NOHINSAKI_CD"_s}, {u"NOHINSAKI_NAME"_s}, {u"SYOKEI"_s, FT::Money}, {u"SYOKEI_TAX"_s, FT::Money}},
                rows, {u"SUM_KINGAKU"_s, u"SUM_TAX"_s});
}

// Amount and tax stay 1000 and 100 whatever quantity and price are passed, so a list of n lines
// totals 1000n and 100n. An invalid QVariant for either argument gives a null cell. The day is 1 +
// i % 28, which keeps any non-negative i inside June: 27 gives the 28th, 28 gives the 1st again.
QVariantList slipLine(int i, QVariant su = 2.0, QVariant tanka = 500.0)
{
    return {QVariant(), QVariant(), day(2026, 6, 1 + i % 28), u"材料費"_s, u"鋼材"_s, u"S%1"_s.arg(i), u"鉄筋%1"_s.arg(i), u"備考%1"_s.arg(i),
            su, u"本"_s, tanka, 1000.0, 100.0, u"K001"_s, u"倉庫新築"_s, u"01"_s, u"躯体"_s, u"N1"_s, u"現場"_s, QVariant(), QVariant()};
}

std::unique_ptr<ClientDataSet> slipLines(int n)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows << slipLine(i);
    return slipLines(rows);
}

// Found purchase lines (仕入検索) or stock issues (出庫検索): the same columns serve both.
std::unique_ptr<ClientDataSet> foundLines(int n, const QList<QVariantList>& extra = {})
{
    // Each generated line has amount 100, tax 10 and 110 with tax, which makes the expected totals
    // simple multiples of n.
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{id10(i), QVariant(), QVariant(), QVariant(), day(2026, 6, 2), u"鉄鋼商事"_s, u"材料費"_s, u"鋼材"_s,
                             u"鉄筋"_s, 1.0, u"本"_s, 100.0, 100.0, 10.0, 10.0, 110.0, u"倉庫新築"_s, u"躯体"_s, u"山田建設"_s,
                             u"現場"_s, u"備考"_s};
    // The extra rows follow the generated ones; with n = 0 they are the whole list and start at
    // the top of page 1.
    rows << extra;
    return list({{u"DENPYO_GROUP_ID"_s}, {u"KES_GROUP_ID"_s}, {u"SHIMEGO_FLG"_s}, {u"CHK_FLG"_s}, {u"NOHIN_DATE"_s, FT::Timestamp},
                 {u"GYOSYA_NAME_S"_s}, {u"KAMOKU_NAME"_s}, {u"HOJO_KAMOKU_NAME"_s}, {u"SAIMOKU_NAME"_s}, {u"SU"_s, FT::Double},
                 {u"TANI"_s}, {u"TANKA"_s, FT::Money}, {u"KINGAKU"_s, FT::Money}, {u"TAX_RITSU"_s, FT::Double}, {u"TAX"_s, FT::Money},
                 {u"KINGAKU_KOMI"_s, FT::Money}, {u"KOJI_NAME_S"_s}, {u"KOSYU_NAME"_s}, {u"CUST_NAME_S"_s}, {u"NOHINSAKI_NAME"_s},
                 {u"DENPYO_BIKOU"_s}},
                rows, {u"SUM_KINGAKU"_s, u"SUM_TAX"_s, u"SUM_KINGAKU_KOMI"_s});
}

// Rows of the stock list as its subtotal pass leaves them (SORT_ID2 1 subtotal, 2 grand total).
std::unique_ptr<ClientDataSet> stockRows(const QList<QVariantList>& rows)
{
    // No sum fields are declared here, unlike in the other list builders with totals: subtotal and
    // grand total arrive as ordinary rows marked by SORT_ID2.
    return list({{u"SORT_ID2"_s, FT::Int32}, {u"NOHIN_DATE"_s, FT::Timestamp}, {u"SAIMOKU_NAME"_s}, {u"DENPYO_BIKOU"_s},
                 {u"SU"_s, FT::Double}, {u"KINGAKU"_s, FT::Money}, {u"SYUKKO_SU"_s, FT::Double}, {u"SYUKKO_KINGAKU"_s, FT::Money},
                 {u"ZAIKO_SU"_s, FT::Double}, {u"TANI"_s}, {u"ZAIKO_TANKA"_s, FT::Money}, {u"ZAIKO_KINGAKU"_s, FT::Money},
                 {u"NOHINSAKI_NAME"_s}},
                rows);
}

// The issued quantity is a QVariant so that a test can tell null from zero: null must leave the
// cell blank while 0.0 must print "0". The default sort2 of 0 makes an ordinary line.
QVariantList stockRow(int i, const QVariant& issued = 1.0, const QString& remark = {}, int sort2 = 0)
{
    return {sort2, day(2026, 5, 1 + i % 28), u"鉄筋"_s, remark, 10.0, 10000.0, issued, 1000.0, 9.0, u"本"_s, 1000.0, 9000.0, u"倉庫"_s};
}

std::unique_ptr<ClientDataSet> history(int n)
{
    QList<QVariantList> rows;
    // The opening row has only stock figures, 5 at 1000 making 5000; receipt and issue columns are
    // null and must print blank.
    rows << QVariantList{day(2026, 4, 1), u"【繰越残高】"_s, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                         5.0, 1000.0, 5000.0, QString(), QString(), QString()};
    // Starts at 2 because the carry-over row counts as the first entry, so n is the total number
    // of rows. These rows are receipts: their issue columns stay null.
    for (int i = 2; i <= n; ++i)
        rows << QVariantList{day(2026, 4, 1 + i % 28), u"鉄鋼商事"_s, 1.0, 1000.0, 1000.0, QVariant(), QVariant(), QVariant(),
                             5.0 + i, 1000.0, 1000.0 * (5 + i), QString(), QString(), u"倉庫"_s};
    // The carry-over row is added before n is looked at, so an n of zero or less has to swap in an
    // empty list here.
    return list({{u"NOHIN_DATE"_s, FT::Timestamp}, {u"GYOSYA_NAME_S"_s}, {u"SU"_s, FT::Double}, {u"TANKA"_s, FT::Money},
                 {u"KINGAKU"_s, FT::Money}, {u"SYUKKO_SU"_s, FT::Double}, {u"SYUKKO_TANKA"_s, FT::Money}, {u"SYUKKO_KINGAKU"_s, FT::Money},
                 {u"ZAIKO_SU"_s, FT::Double}, {u"ZAIKO_TANKA"_s, FT::Money}, {u"ZAIKO_KINGAKU"_s, FT::Money}, {u"KOJI_NAME_S"_s},
                 {u"KOSYU_NAME"_s}, {u"NOHINSAKI_NAME"_s}},
                n > 0 ? rows : QList<QVariantList>{});
}

// The daily-report list: one row per report, "なし" for a worker without one.
std::unique_ptr<ClientDataSet> dailyList(int n, const QList<QVariantList>& extra = {})
{
    // Each generated report has 8 hours, 16000 plus 1600 tax, and a REC_COUNT of 2.
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{id10(i), 2026, 6, u"作業者%1"_s.arg(i), 8.0, 16000.0, 1600.0, 17600.0, 2, QVariant()};
    rows << extra;
    // REC_COUNT is not among the sum fields, and the total row is expected to leave that column
    // blank.
    return list({{u"DENPYO_GROUP_ID"_s}, {u"DENPYO_Y"_s, FT::Int32}, {u"DENPYO_M"_s, FT::Int32}, {u"GYOSYA_NAME_S"_s},
                 {u"SU"_s, FT::Double}, {u"KINGAKU"_s, FT::Money}, {u"TAX"_s, FT::Money}, {u"KINGAKU_KOMI"_s, FT::Money},
                 {u"REC_COUNT"_s, FT::Int32}, {u"SHIMEGO_FLG"_s}},
                rows, {u"SUM_SU"_s, u"SUM_KINGAKU"_s, u"SUM_TAX"_s, u"SUM_KINGAKU_KOMI"_s});
}

// The lines of one daily report.
std::unique_ptr<ClientDataSet> dailyLines(int n, const QList<QVariantList>& extra = {})
{
    // NINKU is 1.0 on each generated line, so its total equals the number of lines.
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{day(2026, 6, 1 + i % 28), u"労務費"_s, u"社員"_s, u"R1"_s, u"型枠"_s, u"備考"_s, 8.0, 1.0, 1.0, 2000.0,
                             16000.0, 1600.0, u"K001"_s, u"倉庫新築"_s, u"01"_s, u"躯体"_s};
    rows << extra;
    // The sums cover SU, NINKU, KINGAKU and TAX; the rate NINKU_RITSU and the price TANKA have
    // none, and their cells in the total band must stay empty.
    return list({{u"NOHIN_DATE"_s, FT::Timestamp}, {u"KAMOKU_NAME"_s}, {u"HOJO_KAMOKU_NAME"_s}, {u"SAIMOKU_CD"_s}, {u"SAIMOKU_NAME"_s},
                 {u"DENPYO_BIKOU"_s}, {u"SU"_s, FT::Double}, {u"NINKU_RITSU"_s, FT::Double}, {u"NINKU"_s, FT::Double},
                 {u"TANKA"_s, FT::Money}, {u"KINGAKU"_s, FT::Money}, {u"TAX"_s, FT::Money}, {u"KOJI_CD"_s}, {u"KOJI_NAME_S"_s},
                 {u"KOSYU_CD"_s}, {u"KOSYU_NAME"_s}},
                rows, {u"SUM_SU"_s, u"SUM_NINKU"_s, u"SUM_KINGAKU"_s, u"SUM_TAX"_s});
}

// Found daily-report lines.
std::unique_ptr<ClientDataSet> dailyFound(int n, const QList<QVariantList>& extra = {})
{
    // As in the other builders the figures are constant, so n lines total 8n hours, 16000n, 1600n
    // tax and 17600n with tax.
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{id10(i), QVariant(), day(2026, 6, 3), u"作業者"_s, u"労務費"_s, u"型枠"_s, u"社員"_s, 8.0, 2000.0, 1.0,
                             16000.0, 1600.0, 17600.0, 1.0, u"倉庫新築"_s, u"躯体"_s, u"山田建設"_s, u"備考"_s};
    rows << extra;
    // NINKU_RITSU stands before the amounts and NINKU after them. Rows passed as extra must follow
    // this order, since values are matched to columns by position.
    return list({{u"DENPYO_GROUP_ID"_s}, {u"SHIMEGO_FLG"_s}, {u"NOHIN_DATE"_s, FT::Timestamp}, {u"GYOSYA_NAME_S"_s}, {u"KAMOKU_NAME"_s},
                 {u"SAIMOKU_NAME"_s}, {u"HOJO_KAMOKU_NAME"_s}, {u"SU"_s, FT::Double}, {u"TANKA"_s, FT::Money},
                 {u"NINKU_RITSU"_s, FT::Double}, {u"KINGAKU"_s, FT::Money}, {u"TAX"_s, FT::Money}, {u"KINGAKU_KOMI"_s, FT::Money},
                 {u"NINKU"_s, FT::Double}, {u"KOJI_NAME_S"_s}, {u"KOSYU_NAME"_s}, {u"CUST_NAME_S"_s}, {u"DENPYO_BIKOU"_s}},
                rows, {u"SUM_SU"_s, u"SUM_KINGAKU"_s, u"SUM_TAX"_s, u"SUM_KINGAKU_KOMI"_s, u"SUM_NINKU"_s});
}

// Every coloured cell of the band: x 0..width-1 over rows y..y+height-1, nothing right of it.
bool bandColoured(const Shot& s, int page, const QString& from, int y, int height, int width = 108)
{
    // Samples both edge columns of each row and the first column beyond them. With the default
    // width of 108 that means columns 0 and 107 coloured and column 108 not, counted from the
    // placeholder given in from, which therefore has to be the leftmost cell of the band.
    for (int r = 0; r < height; ++r) {
        if (!s.coloured(page, from, 0, y + r) || !s.coloured(page, from, width - 1, y + r) || s.coloured(page, from, width, y + r))
            return false;
    }
    return true;
}

}  // namespace

// Each test builds a dataset, prints it through printed() and reads the resulting Shot. Positions
// are given as a placeholder name plus a row offset from where the template has it, so line k of a
// page (from 0) sits at offset k for lists of one template row a line and at 2k for lists of two.
class tst_rowlists : public QObject {
    Q_OBJECT

    Shot printed(const PrintRequest& request, QStringList* messages = nullptr)
    {
        // Both catchers must exist before print() runs, because the preview and any message box
        // are raised during that call. They are locals, so each print starts with an empty set of
        // shots and boxes.
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        PrintHosts().print(nullptr, request);
        // A caller that expects a message passes the list and gets the texts. Without the list a
        // message is logged as a warning, so that a failed comparison later on shows its cause in
        // the test output.
        if (messages)
            *messages = boxes.texts();
        else if (!boxes.boxes().isEmpty())
            qWarning() << "message:" << boxes.texts();
        // A print has to raise exactly one preview. None or several gives a default Shot, on which
        // failedDailyReport() relies when it checks that nothing was shown.
        if (catcher.shots.size() != 1)
            return Shot{};
        // The shot belongs to the catcher, which dies on return. An element of a container is not
        // moved out implicitly, so the move is spelled out.
        return std::move(catcher.shots.front());
    }

    // Keeps "flag absent" apart from "flag empty": an invalid QVariant inserts nothing, while
    // QVariant(QString()) is valid and inserts an empty string. dailyListGate() tests both.
    PrintRequest daily(const QString& name, ClientDataSet& ds, const QVariant& flag)
    {
        PrintRequest r = requestOf(name, ds);
        if (flag.isValid())
            r.flags.insert(Kin, flag.toString());
        return r;
    }

private slots:
    void initTestCase()
    {
        // Has to be set before the first print, since the tests for total bands and subtotal rows
        // look for coloured cells.
        ScreenContext::settings().TyohyoTotalColor = 41;
        // German writes 1.234,5 where the reports must write 1,234.5. With this default locale,
        // any number formatted by the user's locale instead of the report's own pattern fails the
        // text comparisons.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // The slip check list: 18 lines a page at two template rows each, the total band after them.
    void slipCheckListPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("totalSlot");
        QTest::newRow("empty") << 0 << 1 << 0;
        QTest::newRow("17") << 17 << 1 << 17;
        QTest::newRow("18") << 18 << 2 << 0;
        QTest::newRow("19") << 19 << 2 << 1;
    }
    void slipCheckListPages()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, totalSlot);
        auto ds = slipLines(rows);
        PrintRequest r = requestOf(u"仕入伝票チェックリスト"_s, *ds);
        r.PARAM_1 = u"伝票No. 0000000042"_s;
        r.PARAM_2 = u"0001 鉄鋼商事"_s;
        r.PARAM_3 = u"2026年6月分　（2026/06/01～2026/06/30）"_s;
        const Shot s = printed(r);
        QCOMPARE(s.title, u"仕入伝票チェックリスト"_s);
        QCOMPARE(s.paper, PrintHost::A4Paper());
        QCOMPARE(s.pages(), pages);
        QCOMPARE(s.pageCount, pages);
        const int last = pages - 1;
        // The three header values must be repeated on each page, not only on the first.
        for (int p = 0; p < pages; ++p) {
            QCOMPARE(s.text(p, u"**DENPYO_NO"_s), r.PARAM_1);
            QCOMPARE(s.text(p, u"**GYOSYA_NAME"_s), r.PARAM_2);
            QCOMPARE(s.text(p, u"**KIKAN"_s), r.PARAM_3);
        }
        // Turns the slot into a template row: slot 17 is row 34.
        const int y = totalSlot * 2;
        QCOMPARE(s.text(last, u"**BIKOU"_s, y), BracketSum);
        QVERIFY(s.style(last, u"**BIKOU"_s, 0, y).font.bold);
        QVERIFY(bandColoured(s, last, u"**D_DATE"_s, y, 2));
        // The row right below the band must be plain, which pins the band's height to exactly two
        // rows.
        QVERIFY(!s.coloured(last, u"**D_DATE"_s, 0, y + 2));
        if (rows == 0) {
            // An empty list still prints its labelled, coloured band, but the sums are blank
            // rather than 0.
            QVERIFY(s.empty(0, u"**KINGAKU"_s, 0));
            QVERIFY(s.empty(0, u"**TAX"_s, 0));
        } else {
            // The total covers the whole list, not just the lines of the last page: 19 lines give
            // 19000 and 1900 although page 2 holds only one of them.
            QCOMPARE(s.number(last, u"**KINGAKU"_s, y), std::optional<double>(1000.0 * rows));
            QCOMPARE(s.number(last, u"**TAX"_s, y), std::optional<double>(100.0 * rows));
        }
        if (totalSlot > 0)
            QCOMPARE(s.text(last, u"**SAIMOKU_NAME"_s, y - 2), u"鉄筋%1"_s.arg(rows));
        if (rows == 18) {
            QCOMPARE(s.text(0, u"**SAIMOKU_NAME"_s, 34), u"鉄筋18"_s);
            keepPdf(s, u"i69-denpyo-chk-list.pdf"_s);
            QVERIFY(!s.coloured(0, u"**D_DATE"_s, 0, 34));
        }
    }

    // What a line and a subtotal line write; numbers as text in their patterns.
    void slipCheckListCells()
    {
        // Starts from a full line on purpose. Its item, quantity, price and site are filled, so
        // the blank cells checked below show that the report skips them on a subtotal line and not
        // that there was nothing to print.
        QVariantList subtotal = slipLine(9);
        subtotal[0] = u"1"_s;
        subtotal[1] = u"1"_s;
        // Positions 19 and 20 are SYOKEI and SYOKEI_TAX. They differ from the line's own 1000 and
        // 100, so the test can tell which pair was printed.
        subtotal[19] = 3000.0;
        subtotal[20] = 300.0;
        // A line with null quantity, price, date (2) and tax (12) that still has its amount of
        // 1000.
        QVariantList bare = slipLine(3, QVariant(), QVariant());
        bare[2] = QVariant();
        bare[12] = QVariant();
        // The four lines land at rows 0, 2, 4 and 6, the offsets used in the checks below.
        auto ds = slipLines({slipLine(1, 1234.5, 1000.0), slipLine(2, 3.0, 12.345), subtotal, bare});
        PrintRequest r = requestOf(u"仕入伝票チェックリスト"_s, *ds);
        const Shot s = printed(r);
        // The patterns group thousands and show decimals only where there are some: 1234.5 gives
        // "1,234.5", 3 gives "3" with no trailing point, and the price 12.345 is rounded to two
        // places as "12.35".
        QCOMPARE(s.text(0, u"**SU"_s, 0), u"1,234.5"_s);
        QCOMPARE(s.text(0, u"**TANKA"_s, 0), u"1,000"_s);
        QCOMPARE(s.text(0, u"**SU"_s, 2), u"3"_s);
        QCOMPARE(s.text(0, u"**TANKA"_s, 2), u"12.35"_s);
        QCOMPARE(s.text(0, u"**KOJI_NAME"_s, 0), u"倉庫新築"_s);
        QCOMPARE(s.text(0, u"**N_SAKI"_s, 0), u"現場"_s);
        QVERIFY(s.empty(0, u"**CHK"_s, 0));
        QVERIFY(!s.style(0, u"**BIKOU"_s, 0, 0).font.bold);
        // The subtotal: its label in bold, its sums and the tick; nothing of the line.
        const int y = 4;
        QCOMPARE(s.text(0, u"**BIKOU"_s, y), u"【小　　計】"_s);
        QVERIFY(s.style(0, u"**BIKOU"_s, 0, y).font.bold);
        // 3000 and 300 come from the subtotal fields; 1000 and 100 here would mean the line's own
        // amount was printed.
        QCOMPARE(s.number(0, u"**KINGAKU"_s, y), std::optional<double>(3000));
        QCOMPARE(s.number(0, u"**TAX"_s, y), std::optional<double>(300));
        QCOMPARE(s.text(0, u"**CHK"_s, y), u"●"_s);
        for (const char* p : {"**D_DATE", "**SAIMOKU_NAME", "**SU", "**TANKA", "**TANI", "**KOJI_NAME", "**KAMOKU_NAME"})
            QVERIFY2(s.empty(0, QString::fromLatin1(p), y), p);
        // A subtotal is bold but not coloured in this report, in contrast to the stock list, where
        // subtotal rows get the band colour.
        QVERIFY(!s.coloured(0, u"**D_DATE"_s, 0, y));
        // A line without date, quantity, price and tax leaves those cells alone.
        for (const char* p : {"**D_DATE", "**SU", "**TANKA", "**TAX"})
            QVERIFY2(s.empty(0, QString::fromLatin1(p), 6), p);
        // The missing quantity and price do not suppress the amount, which is printed from its own
        // field.
        QCOMPARE(s.number(0, u"**KINGAKU"_s, 6), std::optional<double>(1000));
    }

    // The slip-line search: 17 lines a page at two rows; the issue search 27 at one row.
    void searchPages_data()
    {
        // As in the check list the band needs a slot. The purchase search has 17 slots of two
        // rows: 16 lines put the band at row 32, 17 lines push it to page 2. The issue search has
        // 27 slots of one row: 26 lines put it at row 26, 27 lines push it over. The label column
        // gives the placeholder that carries the total's caption, which differs between the two
        // templates.
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("totalY");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("label");
        QTest::newRow("仕入 0") << u"仕入検索"_s << 0 << 1 << 0 << 2 << u"**SAIMOKU_NAME"_s;
        QTest::newRow("仕入 16") << u"仕入検索"_s << 16 << 1 << 32 << 2 << u"**SAIMOKU_NAME"_s;
        QTest::newRow("仕入 17") << u"仕入検索"_s << 17 << 2 << 0 << 2 << u"**SAIMOKU_NAME"_s;
        QTest::newRow("出庫 26") << u"出庫検索"_s << 26 << 1 << 26 << 1 << u"**SAIMOKU"_s;
        QTest::newRow("出庫 27") << u"出庫検索"_s << 27 << 2 << 0 << 1 << u"**SAIMOKU"_s;
    }
    void searchPages()
    {
        QFETCH(QString, report);
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, totalY);
        QFETCH(int, height);
        QFETCH(QString, label);
        auto ds = foundLines(rows);
        const Shot s = printed(requestOf(report, *ds));
        QCOMPARE(s.title, report);
        QCOMPARE(s.paper, PrintHost::A4Paper());
        QCOMPARE(s.pages(), pages);
        const int last = pages - 1;
        QCOMPARE(s.text(last, label, totalY), Sum);
        QVERIFY(s.style(last, label, 0, totalY).font.bold);
        // The band is as high as a line of its report, two rows or one, and ends there.
        QVERIFY(bandColoured(s, last, u"**ID"_s, totalY, height));
        QVERIFY(!s.coloured(last, u"**ID"_s, 0, totalY + height));
        if (rows == 0) {
            QVERIFY(s.empty(0, u"**KINGAKU"_s, 0));
        } else {
            QCOMPARE(s.number(last, u"**KINGAKU"_s, totalY), std::optional<double>(100.0 * rows));
            // The id is stored as "0000000001" and printed as the number 1.
            QCOMPARE(s.number(0, u"**ID"_s, 0), std::optional<double>(1));
        }
        // Tax and the amount with tax are compared only for the purchase search; 16 lines give 160
        // and 1760.
        if (report == u"仕入検索" && rows > 0) {
            QCOMPARE(s.number(last, u"**TAX"_s, totalY), std::optional<double>(10.0 * rows));
            QCOMPARE(s.number(last, u"**KINGAKU_KOMI"_s, totalY), std::optional<double>(110.0 * rows));
        }
    }

    void searchCells()
    {
        // The first line has its fields filled, the second has nulls, empty strings and a "0" flag
        // where the first has marks. They print at rows 0 and 2.
        auto ds = foundLines(0, {{id10(123), id10(7), u"1"_s, u"1"_s, day(2026, 6, 2), u"鉄鋼商事"_s, u"材料費"_s, u"鋼材"_s, u"鉄筋"_s,
                                  2.5, u"本"_s, 1234.567, 3086.0, 10.0, 308.0, 3394.0, u"倉庫新築"_s, u"躯体"_s, u"山田建設"_s,
                                  u"現場"_s, u"備考"_s},
                                 {id10(124), QString(), u"0"_s, QVariant(), QVariant(), u"鉄鋼商事"_s, u"材料費"_s, u"鋼材"_s, u"鉄筋"_s,
                                  10000.0, u"本"_s, QVariant(), 100.0, QVariant(), QVariant(), QVariant(), QString(), QString(),
                                  QString(), QString(), QString()}});
        const Shot s = printed(requestOf(u"仕入検索"_s, *ds));
        QCOMPARE(s.number(0, u"**ID"_s, 0), std::optional<double>(123));
        // Any group id in KES_GROUP_ID is shown as this mark and not as its number; the second
        // line's empty string leaves the cell blank.
        QCOMPARE(s.text(0, u"**KESSAI"_s, 0), u"同"_s);
        QCOMPARE(s.text(0, u"**SHIMEGO"_s, 0), u"●"_s);
        QCOMPARE(s.text(0, u"**CHK"_s, 0), u"●"_s);
        QCOMPARE(s.text(0, u"**SU"_s, 0), u"2.5"_s);
        // 1234.567 is rounded to two decimals and grouped.
        QCOMPARE(s.text(0, u"**TANKA"_s, 0), u"1,234.57"_s);
        QCOMPARE(s.number(0, u"**TAX_RITSU"_s, 0), std::optional<double>(10));
        {
            // Issue 86: the rate prints as the screen shows it, "10", not "10." after the template's
            // format; the page model draws it in its cell.
            const xlsx::Page& page = s.report.page(0);
            // The placeholder's position is a single key holding row and column; keyRow and keyCol
            // split it again to find the same cell in the page model.
            const auto at = page.sheet->placeholders.value(u"**TAX_RITSU"_s);
            const PageModel model = PageRenderer(s.report).model(0);
            const PageModel::Text* rate = model.at(xlsx::keyRow(at), xlsx::keyCol(at));
            // at() returns a pointer, so a missing text has to stop the test here before it is
            // read on the next line.
            QVERIFY(rate);
            QCOMPARE(rate->text, u"10"_s);
            // The same cell style has to serve whole and fractional rates: 8 prints without a
            // point, 8.5 keeps its decimal.
            xlsx::CellStyle style = s.style(0, u"**TAX_RITSU"_s, 0, 0);
            QCOMPARE(xlsx::formatCell(xlsx::CellValue::ofNumber(8), style).text, u"8"_s);
            QCOMPARE(xlsx::formatCell(xlsx::CellValue::ofNumber(8.5), style).text, u"8.5"_s);
        }
        QCOMPARE(s.text(0, u"**CUST_NAME"_s, 0), u"山田建設"_s);
        QCOMPARE(s.text(0, u"**BIKOU"_s, 0), u"備考"_s);
        QCOMPARE(s.text(0, u"**SU"_s, 2), u"10,000"_s);
        keepPdf(s, u"i69-denpyo-serch.pdf"_s);
        // Null values, the empty KES_GROUP_ID and the SHIMEGO_FLG of "0" all end as blank cells;
        // the flag must be "1" for a tick.
        for (const char* p : {"**KESSAI", "**SHIMEGO", "**CHK", "**D_DATE", "**TANKA", "**TAX", "**KINGAKU_KOMI", "**TAX_RITSU"})
            QVERIFY2(s.empty(0, QString::fromLatin1(p), 2), p);
        // The issue search writes its line item under its own placeholder.
        auto issues = foundLines(1);
        const Shot t = printed(requestOf(u"出庫検索"_s, *issues));
        QCOMPARE(t.text(0, u"**SAIMOKU"_s, 0), u"鉄筋"_s);
        // This placeholder takes NOHINSAKI_NAME. The line's GYOSYA_NAME_S is 鉄鋼商事, so mixing up
        // the two fields would show.
        QCOMPARE(t.text(0, u"**N_GYOSYA"_s, 0), u"現場"_s);
    }

    // The stock list: 27 rows a page, no total row of its own; the rows its subtotal pass added are
    // coloured, a receipt whose remark reads "計" is not.
    void stockList()
    {
        QList<QVariantList> rows;
        // Exactly 27 rows must fit on one page, the last at offset 26. The issue search needs a
        // second page for the same number because its total takes a slot; this list adds none.
        for (int i = 1; i <= 27; ++i)
            rows << stockRow(i);
        {
            auto ds = stockRows(rows);
            PrintRequest r = requestOf(u"在庫一覧表"_s, *ds);
            r.PARAM_1 = u"【2026/06/30】"_s;
            r.PARAM_2 = u"【税抜き】"_s;
            const Shot s = printed(r);
            QCOMPARE(s.pages(), 1);
            QCOMPARE(s.paper, PrintHost::A4Paper());
            QCOMPARE(s.text(0, u"**KIKAN"_s), r.PARAM_1);
            QCOMPARE(s.text(0, u"**TAX"_s), r.PARAM_2);
            QCOMPARE(s.text(0, u"**SAIMOKU"_s, 26), u"鉄筋"_s);
        }
        // Row 28 is the first that does not fit and opens page 2.
        rows << stockRow(28);
        // The first rows are replaced by special cases; index i lands at offset i of page 1. Here
        // the issued quantity is null, in the next row it is zero.
        rows[0] = stockRow(1, QVariant());
        rows[1] = stockRow(2, 0.0);
        // This row and the next have the same remark, "計", and differ in SORT_ID2. Only the second
        // may be coloured and bold, so the report has to decide by the field and not by the text.
        rows[2] = stockRow(3, 2.0, u"計"_s);
        rows[3] = stockRow(4, QVariant(), u"計"_s, 1);
        rows[4] = stockRow(5, QVariant(), u"合　　 　　　計"_s, 2);
        rows[5] = stockRow(6, 1234.5);
        auto ds = stockRows(rows);
        PrintRequest r = requestOf(u"在庫一覧表"_s, *ds);
        r.PARAM_1 = u"【2026/06/30】"_s;
        const Shot s = printed(r);
        QCOMPARE(s.pages(), 2);
        QCOMPARE(s.text(1, u"**KIKAN"_s), r.PARAM_1);
        QCOMPARE(s.text(1, u"**SAIMOKU"_s, 0), u"鉄筋"_s);
        // Page 2 holds row 28 alone, with nothing added after it.
        QVERIFY(s.empty(1, u"**SAIMOKU"_s, 1));
        // Null prints blank and zero prints "0": the two must not be treated alike in this column.
        QVERIFY(s.empty(0, u"**SYUKKO_SU"_s, 0));
        QCOMPARE(s.text(0, u"**SYUKKO_SU"_s, 1), u"0"_s);
        QCOMPARE(s.text(0, u"**SYUKKO_SU"_s, 5), u"1,234.5"_s);
        QCOMPARE(s.text(0, u"**ZAIKO_TANKA"_s, 0), u"1,000"_s);
        QCOMPARE(s.number(0, u"**ZAIKO_KINGAKU"_s, 0), std::optional<double>(9000));
        // A receipt line whose remark is "計" prints plain.
        QCOMPARE(s.text(0, u"**BIKOU"_s, 2), u"計"_s);
        QVERIFY(!s.coloured(0, u"**D_DATE"_s, 0, 2));
        QVERIFY(!s.style(0, u"**BIKOU"_s, 0, 2).font.bold);
        // The subtotal and the grand total: coloured across the band, label bold, values written.
        for (int y : {3, 4}) {
            QVERIFY(bandColoured(s, 0, u"**D_DATE"_s, y, 1));
            QVERIFY(s.style(0, u"**BIKOU"_s, 0, y).font.bold);
            // Unlike the subtotal of the slip check list, these rows print the ordinary value
            // columns, since their sums already stand there.
            QCOMPARE(s.number(0, u"**ZAIKO_KINGAKU"_s, y), std::optional<double>(9000));
        }
        // The row after the grand total is plain again, so the colour does not run on into the
        // following lines.
        QVERIFY(!s.coloured(0, u"**D_DATE"_s, 0, 5));
        keepPdf(s, u"i69-zaiko-ichiran.pdf"_s);
    }

    void stockListEmpty()
    {
        // An empty stock list still gives one page with its header, but no coloured row, because
        // totals exist only as rows of the data.
        auto ds = stockRows({});
        PrintRequest r = requestOf(u"在庫一覧表"_s, *ds);
        r.PARAM_1 = u"【2026/06/30】"_s;
        const Shot s = printed(r);
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, u"**KIKAN"_s), r.PARAM_1);
        QVERIFY(s.empty(0, u"**SAIMOKU"_s, 0));
        QVERIFY(!s.coloured(0, u"**D_DATE"_s, 0, 0));
    }

    // The stock history: A4 at two template rows an entry, anything else the B4 sheet at one.
    void stockHistory_data()
    {
        // Each case has one entry more than fits, so page 2 gets exactly one. The A4 sheet holds
        // 17 entries at two rows, the B4 sheet 34 at one; both take up 34 template rows.
        QTest::addColumn<PaperSize>("printSize");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("pitch");
        QTest::newRow("A4 18") << PaperSize::A4 << 18 << u"入出庫履歴"_s << PrintHost::A4Paper() << 17 << 2;
        QTest::newRow("none 35") << PaperSize::B4 << 35 << u"入出庫履歴(B4)"_s << PrintHost::B4Paper() << 34 << 1;
        QTest::newRow("B4 35") << PaperSize::B4 << 35 << u"入出庫履歴(B4)"_s << PrintHost::B4Paper() << 34 << 1;
    }
    void stockHistory()
    {
        QFETCH(PaperSize, printSize);
        QFETCH(int, rows);
        QFETCH(QString, sheet);
        QFETCH(QString, paper);
        QFETCH(int, perPage);
        QFETCH(int, pitch);
        auto ds = history(rows);
        PrintRequest r = requestOf(u"入出庫履歴"_s, *ds);
        r.PARAM_1 = u"鉄筋 D13 (本)"_s;
        r.PARAM_2 = u"【2026/04/01～2026/06/30】"_s;
        r.PrintSize = printSize;
        const Shot s = printed(r);
        QCOMPARE(s.pages(), 2);
        QCOMPARE(s.paper, paper);
        // Both pages must come from the sheet chosen by the paper size, the second one included.
        QCOMPARE(s.report.page(0).sheet->name, sheet);
        QCOMPARE(s.report.page(1).sheet->name, sheet);
        for (int p = 0; p < 2; ++p) {
            QCOMPARE(s.text(p, u"**HIN_NAME"_s), r.PARAM_1);
            QCOMPARE(s.text(p, u"**KIKAN"_s), r.PARAM_2);
        }
        // Entries at 0, pitch, …; the last entry of page 1 and the one that opens page 2.
        QCOMPARE(s.text(0, u"**GYOSYA_NAME"_s, 0), u"【繰越残高】"_s);
        // Starts at 1 because entry 0 is the carry-over row. On A4 the entries lie at rows 2, 4 up
        // to 32, on B4 at rows 1 to 33.
        for (int k = 1; k < perPage; ++k)
            QCOMPARE(s.text(0, u"**GYOSYA_NAME"_s, k * pitch), u"鉄鋼商事"_s);
        if (pitch == 2)
            QVERIFY(s.empty(0, u"**GYOSYA_NAME"_s, 1));
        // The first row past the last slot, 34 on either sheet, must be empty: an entry too many
        // on the page would show here.
        QVERIFY(s.empty(0, u"**GYOSYA_NAME"_s, perPage * pitch));
        QCOMPARE(s.text(1, u"**GYOSYA_NAME"_s, 0), u"鉄鋼商事"_s);
        QVERIFY(s.empty(1, u"**GYOSYA_NAME"_s, pitch));
        // Only the list's first row is bold.
        QVERIFY(s.style(0, u"**GYOSYA_NAME"_s, 0, 0).font.bold);
        // The bold belongs to the list's first entry, not to the first line of each page, so the
        // line opening page 2 is checked as well.
        QVERIFY(!s.style(0, u"**GYOSYA_NAME"_s, 0, pitch).font.bold);
        QVERIFY(!s.style(1, u"**GYOSYA_NAME"_s, 0, 0).font.bold);
        // The carry-over row has no receipt: its cells stay as the template has them.
        QVERIFY(s.empty(0, u"**SU"_s, 0));
        QCOMPARE(s.text(0, u"**ZAIKO_SU"_s, 0), u"5"_s);
        QCOMPARE(s.text(0, u"**ZAIKO_TANKA"_s, 0), u"1,000"_s);
        QCOMPARE(s.text(0, u"**TANKA"_s, pitch), u"1,000"_s);
        QCOMPARE(s.number(0, u"**KINGAKU"_s, pitch), std::optional<double>(1000));
        // The second entry is a receipt, so its issue cells stay blank while the receipt cells are
        // filled.
        QVERIFY(s.empty(0, u"**SYUKKO_SU"_s, pitch));
        if (printSize == PaperSize::A4)
            keepPdf(s, u"i69-zaiko-rireki-a4.pdf"_s);
    }

    // The daily-report list: the amounts only under NIPPO_KIN_FLG "1", the total's ten cells coloured
    // whatever it says.
    void dailyListGate_data()
    {
        // Only the exact value "1" opens the amounts. "0", an empty string and a missing flag all
        // keep them hidden, so a caller that forgets the flag shows no money.
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<bool>("amounts");
        QTest::newRow("1") << QVariant(u"1"_s) << true;
        QTest::newRow("0") << QVariant(u"0"_s) << false;
        QTest::newRow("empty") << QVariant(QString()) << false;
        QTest::newRow("absent") << QVariant() << false;
    }
    void dailyListGate()
    {
        QFETCH(QVariant, flag);
        QFETCH(bool, amounts);
        // Behind two ordinary reports come a worker without one, at row 2, and a report with
        // SHIMEGO_FLG "1" and null hours, at row 3. The total follows at row 4.
        auto ds = dailyList(2, {{u"なし"_s, 2026, 6, u"未提出者"_s, 0.0, 0.0, 0.0, 0.0, 0, QVariant()},
                                {id10(123), 2026, 6, u"締後"_s, QVariant(), 100.0, 10.0, 110.0, 1, u"1"_s}});
        const Shot s = printed(daily(u"日報一覧表"_s, *ds, flag));
        QCOMPARE(s.title, u"日報一覧表"_s);
        QCOMPARE(s.paper, PrintHost::A4Paper());
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.number(0, u"**ID"_s, 0), std::optional<double>(1));
        QCOMPARE(s.text(0, u"**S_Y"_s, 0), u"2026"_s);
        QCOMPARE(s.text(0, u"**S_M"_s, 0), u"6"_s);
        // The placeholders do not match the field names here: the hours in SU go to JIKAN, while
        // the SU cell takes REC_COUNT.
        QCOMPARE(s.number(0, u"**JIKAN"_s, 0), std::optional<double>(8));
        QCOMPARE(s.number(0, u"**SU"_s, 0), std::optional<double>(2));
        QVERIFY(s.empty(0, u"**SHIMEGO"_s, 0));
        // "なし": no number, the rest as usual.
        QVERIFY(s.empty(0, u"**ID"_s, 2));
        QCOMPARE(s.text(0, u"**GYOSYA_NAME"_s, 2), u"未提出者"_s);
        // A REC_COUNT of zero is printed as 0, whereas the null hours of the next row stay blank.
        QCOMPARE(s.number(0, u"**SU"_s, 2), std::optional<double>(0));
        QCOMPARE(s.number(0, u"**ID"_s, 3), std::optional<double>(123));
        QCOMPARE(s.text(0, u"**SHIMEGO"_s, 3), u"●"_s);
        QVERIFY(s.empty(0, u"**JIKAN"_s, 3));
        // The total row.
        const int y = 4;
        QCOMPARE(s.text(0, u"**GYOSYA_NAME"_s, y), Sum);
        QVERIFY(s.style(0, u"**GYOSYA_NAME"_s, 0, y).font.bold);
        // The colour goes to all ten cells, including REC_COUNT, which has no total, and the
        // amounts when they are hidden.
        for (const char* c : {"**ID", "**S_Y", "**S_M", "**GYOSYA_NAME", "**JIKAN", "**KINGAKU", "**TAX", "**KINGAKU_KOMI", "**SU", "**SHIMEGO"})
            QVERIFY2(s.coloured(0, QString::fromLatin1(c), 0, y), c);
        QVERIFY(!s.coloured(0, u"**ID"_s, 0, y - 1));
        // 8 + 8 + 0 and a null give 16: a null among the hours does not blank the sum.
        QCOMPARE(s.number(0, u"**JIKAN"_s, y), std::optional<double>(16));
        QVERIFY(s.empty(0, u"**SU"_s, y));
        for (const char* c : {"**KINGAKU", "**TAX", "**KINGAKU_KOMI"}) {
            const QString p = QString::fromLatin1(c);
            for (int row = 0; row <= y; ++row) {
                // Row 2 is left out because its amounts are zero and the test asks nothing of them
                // when the flag is "1". With the amounts hidden, the loop further down includes
                // row 2 too.
                if (row == 2 || !amounts)
                    continue;
                QVERIFY2(!s.empty(0, p, row), c);
            }
            if (!amounts)
                for (int row = 0; row <= y; ++row)
                    QVERIFY2(s.empty(0, p, row), c);
        }
        if (amounts) {
            QCOMPARE(s.number(0, u"**KINGAKU"_s, 0), std::optional<double>(16000));
            // Two reports of 17600, the worker without a report at 0, and 110 from the last one
            // make 35310.
            QCOMPARE(s.number(0, u"**KINGAKU_KOMI"_s, y), std::optional<double>(2 * 17600 + 110));
            keepPdf(s, u"i69-nippo-ichiran.pdf"_s);
        }
    }

    void dailyListPages_data()
    {
        QTest::addColumn<int>("rows");
        // A page has 42 slots of one row. 41 reports leave the last one, offset 41, for the total;
        // 42 reports fill the page and the total opens page 2.
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("totalY");
        QTest::newRow("empty") << 0 << 1 << 0;
        QTest::newRow("41") << 41 << 1 << 41;
        QTest::newRow("42") << 42 << 2 << 0;
    }
    void dailyListPages()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, totalY);
        auto ds = dailyList(rows);
        const Shot s = printed(daily(u"日報一覧表"_s, *ds, u"1"_s));
        QCOMPARE(s.pages(), pages);
        QCOMPARE(s.pageCount, pages);
        const int last = pages - 1;
        QCOMPARE(s.text(last, u"**GYOSYA_NAME"_s, totalY), Sum);
        QVERIFY(s.coloured(last, u"**SHIMEGO"_s, 0, totalY));
        if (rows == 0) {
            // The flag is "1" here, so the blank sums come from the empty list and not from the
            // amount gate.
            for (const char* c : {"**JIKAN", "**KINGAKU", "**TAX", "**KINGAKU_KOMI"})
                QVERIFY2(s.empty(0, QString::fromLatin1(c), 0), c);
        } else {
            QCOMPARE(s.number(last, u"**KINGAKU"_s, totalY), std::optional<double>(16000.0 * rows));
        }
        if (pages == 2) {
            // Report 42 takes the last slot of page 1, and page 2 has nothing below the total at
            // its top.
            QCOMPARE(s.text(0, u"**GYOSYA_NAME"_s, 41), u"作業者42"_s);
            QVERIFY(s.empty(1, u"**GYOSYA_NAME"_s, 1));
        }
    }

    // The check list of one daily report: 18 lines a page under the three page headers.
    void dailyCheckList()
    {
        // 18 lines fill page 1 exactly, so the total band stands alone at the top of page 2 and
        // the headers must still be printed there.
        auto ds = dailyLines(18);
        PrintRequest r = daily(u"日報チェックリスト"_s, *ds, u"1"_s);
        r.PARAM_1 = u"日報No. 0000000042"_s;
        r.PARAM_2 = u"0007 山田太郎"_s;
        r.PARAM_3 = u"2026年6月分　（2026/06/01～2026/06/30）"_s;
        const Shot s = printed(r);
        QCOMPARE(s.title, u"日報チェックリスト"_s);
        QCOMPARE(s.pages(), 2);
        for (int p = 0; p < 2; ++p) {
            QCOMPARE(s.text(p, u"**DENPYO_NO"_s), r.PARAM_1);
            QCOMPARE(s.text(p, u"**GYOSYA_NAME"_s), r.PARAM_2);
            QCOMPARE(s.text(p, u"**KIKAN"_s), r.PARAM_3);
        }
        QCOMPARE(s.text(0, u"**KOSYU_NAME"_s, 34), u"躯体"_s);
        QCOMPARE(s.text(1, u"**BIKOU"_s, 0), BracketSum);
        QVERIFY(s.style(1, u"**BIKOU"_s, 0, 0).font.bold);
        QVERIFY(bandColoured(s, 1, u"**D_DATE"_s, 0, 2));
        QVERIFY(s.empty(1, u"**KAMOKU"_s, 2));
        // 18 lines of 8 hours give 144; the amounts below come to 288000 and 28800.
        QCOMPARE(s.number(1, u"**SU"_s, 0), std::optional<double>(8 * 18));
        QCOMPARE(s.number(1, u"**NINKU"_s, 0), std::optional<double>(18));
        QCOMPARE(s.number(1, u"**KINGAKU"_s, 0), std::optional<double>(16000 * 18));
        QCOMPARE(s.number(1, u"**TAX"_s, 0), std::optional<double>(1600 * 18));
        // A rate and a unit price have no meaningful sum, so these two cells of the band stay
        // blank.
        QVERIFY(s.empty(1, u"**NINKU_RITSU"_s, 0));
        QVERIFY(s.empty(1, u"**TANKA"_s, 0));
        keepPdf(s, u"i69-nippo-chk-list.pdf"_s);
    }

    void dailyCheckListCells_data()
    {
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<bool>("amounts");
        QTest::newRow("1") << QVariant(u"1"_s) << true;
        QTest::newRow("0") << QVariant(u"0"_s) << false;
    }
    void dailyCheckListCells()
    {
        QFETCH(QVariant, flag);
        QFETCH(bool, amounts);
        // The first line has no date, hours, rate or NINKU but does have money; the second is the
        // other way round, with null amount and tax. The total lands at row 4.
        auto ds = dailyLines(0, {{QVariant(), u"労務費"_s, QString(), u"R1"_s, u"型枠"_s, QString(), QVariant(), QVariant(), QVariant(),
                                  1234.5, 1000.0, 100.0, u"K001"_s, u"倉庫新築"_s, u"01"_s, u"躯体"_s},
                                 {day(2026, 6, 2), u"労務費"_s, QString(), u"R1"_s, u"型枠"_s, QString(), 7.5, 1.5, 1.25, 1000.0,
                                  QVariant(), QVariant(), u"K001"_s, u"倉庫新築"_s, u"01"_s, u"躯体"_s}});
        const Shot s = printed(daily(u"日報チェックリスト"_s, *ds, flag));
        QVERIFY(s.empty(0, u"**D_DATE"_s, 0));
        QCOMPARE(s.text(0, u"**SAIMOKU_NAME"_s, 0), u"型枠"_s);
        // This report prints null hours, rate and NINKU as 0. The slip check list leaves a null
        // quantity blank, and the daily search does so for these hours and NINKU, so the reports
        // must not be given one common rule.
        for (const char* c : {"**SU", "**NINKU_RITSU", "**NINKU"})
            QCOMPARE(s.number(0, QString::fromLatin1(c), 0), std::optional<double>(0));
        QCOMPARE(s.number(0, u"**NINKU_RITSU"_s, 2), std::optional<double>(1.5));
        QCOMPARE(s.number(0, u"**NINKU"_s, 2), std::optional<double>(1.25));
        if (amounts) {
            QCOMPARE(s.text(0, u"**TANKA"_s, 0), u"1,234.5"_s);
            QCOMPARE(s.text(0, u"**TANKA"_s, 2), u"1,000"_s);
            QCOMPARE(s.number(0, u"**KINGAKU"_s, 0), std::optional<double>(1000));
            // A null amount stays blank even when amounts are allowed, and the total is then the
            // first line's 1000 alone.
            QVERIFY(s.empty(0, u"**KINGAKU"_s, 2));
            QCOMPARE(s.number(0, u"**KINGAKU"_s, 4), std::optional<double>(1000));
        } else {
            // The gate covers unit price, amount and tax on both lines and in the total band.
            for (const char* c : {"**TANKA", "**KINGAKU", "**TAX"})
                for (int y : {0, 2, 4})
                    QVERIFY2(s.empty(0, QString::fromLatin1(c), y), c);
        }
        // The total of the hours does not depend on the flag: null and 7.5 give 7.5 in both cases.
        QCOMPARE(s.number(0, u"**SU"_s, 4), std::optional<double>(7.5));
    }

    // The daily line search: 17 lines a page at two rows; amounts as the screen shows them.
    void dailySearch_data()
    {
        // 17 slots of two rows: 17 lines fill page 1 and the total opens page 2; with 18, the last
        // line takes row 0 of page 2 and the total row 2.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("totalY");
        QTest::newRow("empty") << 0 << 1 << 0;
        QTest::newRow("17") << 17 << 2 << 0;
        QTest::newRow("18") << 18 << 2 << 2;
    }
    void dailySearch()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, totalY);
        auto ds = dailyFound(rows);
        // The flag is "0" and yet the amounts are expected below: this search is not subject to
        // the gate of the list and the check list.
        const Shot s = printed(daily(u"日報検索"_s, *ds, u"0"_s));
        QCOMPARE(s.title, u"日報検索"_s);
        QCOMPARE(s.paper, PrintHost::A4Paper());
        QCOMPARE(s.pages(), pages);
        const int last = pages - 1;
        QCOMPARE(s.text(last, u"**SAIMOKU_NAME"_s, totalY), Sum);
        QVERIFY(s.style(last, u"**SAIMOKU_NAME"_s, 0, totalY).font.bold);
        QVERIFY(bandColoured(s, last, u"**ID"_s, totalY, 2));
        if (rows == 0) {
            for (const char* c : {"**SU", "**KINGAKU", "**TAX", "**KINGAKU_KOMI", "**NINKU"})
                QVERIFY2(s.empty(0, QString::fromLatin1(c), 0), c);
            // The checks that follow expect sums, which an empty list leaves blank.
            return;
        }
        QCOMPARE(s.number(last, u"**SU"_s, totalY), std::optional<double>(8.0 * rows));
        QCOMPARE(s.number(last, u"**KINGAKU"_s, totalY), std::optional<double>(16000.0 * rows));
        QCOMPARE(s.number(last, u"**KINGAKU_KOMI"_s, totalY), std::optional<double>(17600.0 * rows));
        QCOMPARE(s.number(last, u"**NINKU"_s, totalY), std::optional<double>(rows));
        // Row 32 is slot 16, the 17th and last line of page 1.
        QCOMPARE(s.number(0, u"**KINGAKU"_s, 32), std::optional<double>(16000));
        if (rows == 18)
            QCOMPARE(s.number(1, u"**ID"_s, 0), std::optional<double>(18));
        if (rows == 18)
            keepPdf(s, u"i69-nippo-serch.pdf"_s);
    }

    void dailySearchCells()
    {
        // The first line is closed and mostly null but has a price of zero and a rate of 1.5; the
        // second is complete. The request has no amount flag at all, and the amounts still print.
        auto ds = dailyFound(0, {{id10(123), u"1"_s, QVariant(), u"作業者"_s, u"労務費"_s, u"型枠"_s, u"社員"_s, QVariant(), 0.0, 1.5,
                                  QVariant(), QVariant(), QVariant(), QVariant(), u"倉庫新築"_s, u"躯体"_s, u"山田建設"_s, u"備考"_s},
                                 {id10(124), QVariant(), day(2026, 6, 4), u"作業者"_s, u"労務費"_s, u"型枠"_s, u"社員"_s, 8.0, 1200.0,
                                  1.0, 9600.0, 960.0, 10560.0, 1.0, u"倉庫新築"_s, u"躯体"_s, u"山田建設"_s, u"備考"_s}});
        const Shot s = printed(daily(u"日報検索"_s, *ds, QVariant()));
        QCOMPARE(s.number(0, u"**ID"_s, 0), std::optional<double>(123));
        QCOMPARE(s.text(0, u"**SHIMEGO"_s, 0), u"●"_s);
        // A zero price prints as "0", while the null values checked below leave their cells blank.
        QCOMPARE(s.text(0, u"**TANKA"_s, 0), u"0"_s);
        QCOMPARE(s.text(0, u"**NINKU_RITSU"_s, 0), u"1.5"_s);
        for (const char* c : {"**D_DATE", "**SU", "**KINGAKU", "**TAX", "**KINGAKU_KOMI", "**NINKU"})
            QVERIFY2(s.empty(0, QString::fromLatin1(c), 0), c);
        QCOMPARE(s.text(0, u"**TANKA"_s, 2), u"1,200"_s);
        QCOMPARE(s.text(0, u"**NINKU_RITSU"_s, 2), u"1"_s);
        QVERIFY(s.empty(0, u"**SHIMEGO"_s, 2));
        QCOMPARE(s.number(0, u"**KINGAKU"_s, 2), std::optional<double>(9600));
        QCOMPARE(s.text(0, u"**CUST_NAME"_s, 2), u"山田建設"_s);
        // K_NAME is filled from KOSYU_NAME.
        QCOMPARE(s.text(0, u"**K_NAME"_s, 2), u"躯体"_s);
    }

    // The labour cost difference: one page, the month rows and the totals in cells of their own, none
    // for a column blank in every month.
    void labourCostDifference()
    {
        // Six columns for a year of months; the four sum fields go to placeholders of their own
        // rather than into a total band after the last row.
        const QList<Column> columns = {{u"NEN"_s, FT::Int32}, {u"TSUKI"_s, FT::Int32}, {u"NYURYOKU"_s, FT::Money},
                                       {u"SHIHARAI"_s, FT::Money}, {u"SYOYO"_s, FT::Money}, {u"SAGAKU"_s, FT::Money}};
        const QStringList sums = {u"SUM_NYURYOKU"_s, u"SUM_SHIHARAI"_s, u"SUM_SYOYO"_s, u"SUM_SAGAKU"_s};
        {
            // Without any month the sheet still prints as one page, with month cells and sums
            // blank.
            auto ds = list(columns, {}, sums);
            const Shot s = printed(requestOf(u"労務費差額表"_s, *ds));
            QCOMPARE(s.pages(), 1);
            QCOMPARE(s.paper, PrintHost::A4Paper());
            for (const char* c : {"**S_Y", "**S_M", "**SUM_NYURYOKU", "**SUM_SHIHARAI", "**SUM_SYOYO", "**SUM_SAGAKU"})
                QVERIFY2(s.empty(0, QString::fromLatin1(c), 0), c);
        }
        QList<QVariantList> rows;
        // Runs from April to March: m = 0 gives (0 + 3) % 12 + 1 = 4 in 2026, m = 8 gives
        // December, m = 9 gives January 2027 and m = 11 gives March.
        for (int m = 0; m < 12; ++m)
            rows << QVariantList{m < 9 ? 2026 : 2027, (m + 3) % 12 + 1, 100000.0, 90000.0, QVariant(), 10000.0};
        // May has a payment but no entered amount, so its difference is negative and one of its
        // cells is blank.
        rows[1] = QVariantList{2026, 5, QVariant(), 250000.0, QVariant(), -250000.0};
        auto ds = list(columns, rows, sums, true);
        const Shot s = printed(requestOf(u"労務費差額表"_s, *ds));
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, u"**S_Y"_s, 0), u"2026"_s);
        QCOMPARE(s.text(0, u"**S_M"_s, 0), u"4"_s);
        QCOMPARE(s.text(0, u"**S_Y"_s, 11), u"2027"_s);
        QCOMPARE(s.text(0, u"**S_M"_s, 11), u"3"_s);
        QVERIFY(s.empty(0, u"**NYURYOKU"_s, 1));
        QVERIFY(s.empty(0, u"**SYOYO"_s, 1));
        QCOMPARE(s.number(0, u"**SHIHARAI"_s, 1), std::optional<double>(250000));
        QCOMPARE(s.number(0, u"**SAGAKU"_s, 1), std::optional<double>(-250000));
        // Eleven months of 100000; the null in May is passed over and does not blank the sum as a
        // column with no value at all does.
        QCOMPARE(s.number(0, u"**SUM_NYURYOKU"_s), std::optional<double>(1100000));
        QCOMPARE(s.number(0, u"**SUM_SHIHARAI"_s), std::optional<double>(90000 * 11 + 250000));
        QVERIFY(s.empty(0, u"**SUM_SYOYO"_s, 0));  // no bonus in any month
        // 110000 less 250000 gives -140000, so the total must keep its sign.
        QCOMPARE(s.number(0, u"**SUM_SAGAKU"_s), std::optional<double>(10000 * 11 - 250000));
        // The row after the twelve months has no band colour.
        QVERIFY(!s.coloured(0, u"**S_Y"_s, 0, 12));
        keepPdf(s, u"i69-roumu-sagaku.pdf"_s);
    }

    // The daily host's table: the seven reports by name as written, the man-day trend in amounts
    // sharing the trend's workbook and title; a name that differs in width is refused by name.
    void nippoTable()
    {
        // Expected workbook and title for each report name; the last two entries share both and
        // differ only by name.
        struct Row {
            QString name, file, title;
        };
        const QList<Row> rows = {{u"日報一覧表"_s, u"nippo_ichiran"_s, u"日報一覧表"_s},
                                 {u"日報チェックリスト"_s, u"nippo_chk_list"_s, u"日報チェックリスト"_s},
                                 {u"日報検索"_s, u"nippo_serch"_s, u"日報検索"_s},
                                 {u"労務費差額表"_s, u"roumu_sagaku"_s, u"労務費差額表"_s},
                                 {u"人工表"_s, u"ninku"_s, u"人工表"_s},
                                 {u"人工配分表"_s, u"ninku_haibun"_s, u"人工配分表"_s},
                                 {u"人工推移表"_s, u"ninku_suii"_s, u"人工推移表"_s},
                                 {u"人工推移表（金額）"_s, u"ninku_suii"_s, u"人工推移表"_s}};
        for (const Row& r : rows) {
            TF_ap_nippo host(nullptr);
            host.REPORT_NAME = r.name;
            // Null for an unknown name, so it is checked before the file is read from it.
            const PrintHost::Template* t = host.entry();
            QVERIFY2(t, qPrintable(r.name));
            QVERIFY2(PrintHost::templateFile(t->file).endsWith(u"/print/"_s + r.file + u".xlsx"_s), qPrintable(t->file));
            QCOMPARE(PrintHost::titleOf(r.name), r.title);
        }
        PreviewCatcher catcher;
        // The first name has half-width brackets where the table has full-width ones, the second
        // is a known name cut short. Both must miss, so the lookup may neither normalise widths
        // nor accept a prefix.
        for (const QString& name : {u"人工推移表(金額)"_s, u"日報一覧"_s}) {
            Msg::Recorder boxes;
            TF_ap_nippo host(nullptr);
            host.REPORT_NAME = name;
            QVERIFY(!host.entry());
            bool ran = false;
            // run() has to refuse before it calls the function that fills the pages; ran shows
            // whether it was called.
            QVERIFY(!host.run([&] { ran = true; }));
            QVERIFY(!ran);
            // Exactly one critical box, and its text contains the name as it was asked for.
            QCOMPARE(boxes.boxes().size(), 1);
            QCOMPARE(boxes.boxes().front().icon, Msg::Icon::Critical);
            QVERIFY2(boxes.boxes().front().text.contains(name), qPrintable(boxes.boxes().front().text));
            QVERIFY(!F_preview_vb);
        }
        // The catcher spans both refused names, so one check is enough to show that neither raised
        // a preview.
        QCOMPARE(catcher.shots.size(), size_t(0));
        QVERIFY(!F_ap_nippo);
    }

    // A failure while the pages are filled: its message, no preview, the host gone with the print.
    void failedDailyReport()
    {
        // Points the hosts at a test folder whose contents make this print fail.
        PrintHost::setProgramFolder(QStringLiteral(VELNA_PRINT_TEST_DIR "/broken"));
        // A failing QCOMPARE returns from the test at once. The destructor resets the folder on
        // that path as well, so the setting cannot leak into another test.
        struct Restore {
            ~Restore() { PrintHost::setProgramFolder({}); }
        } restore;
        auto ds = dailyList(2);
        QStringList messages;
        // The message is expected, so it is collected instead of being logged as a warning.
        const Shot s = printed(daily(u"日報一覧表"_s, *ds, u"1"_s), &messages);
        // With no preview caught, printed() returned a default Shot, and its shown count is 0.
        QCOMPARE(s.shown, 0);
        QCOMPARE(messages.size(), 1);
        QVERIFY(!F_preview_vb);
        // The global host pointer must be null again after the failure, or a later print would
        // find a host that is gone.
        QVERIFY(!F_ap_nippo);
    }
};

// The moc file has to be included after this because the Q_OBJECT class is defined in a source
// file and not in a header.
VELNA_TEST_MAIN(tst_rowlists)
#include "tst_rowlists.moc"
