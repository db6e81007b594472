// The column-wise lists and the man-day tables on lists built in memory, read from the pages of the
// preview they show: the column blocks over the grid's columns, every block walking every row on pages
// of its own, the page breaks, the fixed cells and the total rows coloured across all slots.
#include "HostSamples.h"

#include <printing/ColumnBlockPrinter.h>
#include <printing/Fap_shiire.h>
#include <printing/Fap_uriage.h>
#include <printing/PrintHost.h>
#include <printing/ValueFormat.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>

#include <QtTest>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace hostsample;
using FT = FieldType;

namespace {

// Builds small datasets with predictable contents, prints them, and compares cells of the caught
// preview with what the inputs imply. A builder such as receipts or manDayRows returns a Sample
// that holds a dataset and the grid over it; request() turns that into a PrintRequest, run or
// printed sends it through the opener, and the resulting Shot is read by page, placeholder and
// offset. Row names, captions and many amounts carry their row or column number, so a value from
// the wrong record or block is noticed. valueForms alone sets up a ColumnBlockPrinter and a host
// itself. The total-row colour checks rely on the colour set in initTestCase.
GridColumn gridColumn(const QString& field, const QString& caption)
{
    GridColumn c;
    c.fieldName = field;
    c.caption = caption;
    return c;
}

// A list and the grid a screen shows over it.
struct Sample {
    // The dataset may have fields the grid leaves out, such as SORT_ID or a marker id: the report
    // still reads them, but they don't count as columns when blocks are worked out.
    std::unique_ptr<ClientDataSet> ds;
    QList<GridColumn> grid;

    // PARAM_3 stays unset here; manDayValues fills it in afterwards. Tests that alter the dataset
    // do so before this call, since this is where its values are taken; tests that need an odd
    // printed value change r.values in the returned request.
    PrintRequest request(const QString& name, PaperSize printSize = PaperSize::A4, const QString& param1 = {},
                         const QString& param2 = {}) const
    {
        PrintRequest r;
        r.REPORT_NAME = name;
        r.PARAM_1 = param1;
        r.PARAM_2 = param2;
        r.PRINT_GRID = grid;
        r.PrintSize = printSize;
        // Works from a const Sample because a const unique_ptr still gives access to a non-const
        // dataset.
        r.takeValues(*ds);
        return r;
    }
};

// Receipts with `kinds` amount columns and the 合計 column; the screen's total row (SORT_ID 1) last
// unless told otherwise.
Sample receipts(int n, int kinds, bool total = true)
{
    // The grid gets three fixed columns, `kinds` amounts and 合計, so it has kinds + 4 columns;
    // blocks() takes that 4 off again. SORT_ID is in the dataset only.
    QList<Column> fields{{u"SORT_ID"_s, FT::Int32}, {u"N_GROUP_ID"_s}, {u"NYUKIN_DATE"_s, FT::Timestamp}, {u"CUST_NAME_S"_s}};
    Sample s;
    s.grid = {gridColumn(u"N_GROUP_ID"_s, u"No"_s), gridColumn(u"NYUKIN_DATE"_s, u"入金日"_s),
              gridColumn(u"CUST_NAME_S"_s, u"顧客名"_s)};
    for (int k = 1; k <= kinds; ++k) {
        fields << Column{u"K%1"_s.arg(k), FT::Money};
        s.grid << gridColumn(u"K%1"_s.arg(k), u"区分%1"_s.arg(k));
    }
    fields << Column{u"GOKEI"_s, FT::Money};
    s.grid << gridColumn(u"GOKEI"_s, u"合計"_s);
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i) {
        // The id is zero-padded to ten digits ("0000000002"), yet the report is expected to print
        // it as the number 2. i % 28 + 1 keeps the day within 1 to 28, so any row count gives a
        // valid date.
        QVariantList r{0, u"%1"_s.arg(i, 10, 10, QLatin1Char('0')), day(2026, 4, i % 28 + 1), u"顧客%1"_s.arg(i)};
        for (int k = 1; k <= kinds; ++k)
            r << 100.0 * k + i;
        // Amounts tell both row and column: kind 3 of receipt 2 is 302, and its 合計 is 2000.
        r << 1000.0 * i;
        rows << r;
    }
    if (total) {
        // The id is a full-width space and the date an invalid QVariant, which list() skips, so
        // the field stays null. The amounts are deliberately not the sums of the rows above: a 合計
        // of 99999 on the page can only have come from this record, not from an addition in the
        // report.
        QVariantList r{1, u"　"_s, QVariant(), u"合　　　　 計"_s};
        for (int k = 1; k <= kinds; ++k)
            r << 1000.0 * k;
        r << 99999.0;
        rows << r;
    }
    s.ds = list(fields, rows);
    return s;
}

// Payments: No, 支払日, 年, 月, 仕入先, then `kinds` amount columns; the screen's total row last.
Sample payments(int n, int kinds)
{
    // Five fixed columns come before the amounts, so the grid has kinds + 5 columns. Year and
    // month are separate integer fields because the report prints each in a cell of its own.
    QList<Column> fields{{u"SORT_ID"_s, FT::Int32}, {u"KES_GROUP_ID"_s}, {u"KESSAI_DATE"_s, FT::Timestamp},
                         {u"DENPYO_Y"_s, FT::Int32}, {u"DENPYO_M"_s, FT::Int32}, {u"GYOSYA_NAME_S"_s}};
    Sample s;
    s.grid = {gridColumn(u"KES_GROUP_ID"_s, u"No"_s), gridColumn(u"KESSAI_DATE"_s, u"支払日"_s), gridColumn(u"DENPYO_Y"_s, u"年"_s),
              gridColumn(u"DENPYO_M"_s, u"月"_s), gridColumn(u"GYOSYA_NAME_S"_s, u"仕入先"_s)};
    for (int k = 1; k <= kinds; ++k) {
        fields << Column{u"K%1"_s.arg(k), FT::Money};
        s.grid << gridColumn(u"K%1"_s.arg(k), u"種別%1"_s.arg(k));
    }
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i) {
        QVariantList r{0, u"%1"_s.arg(i, 10, 10, QLatin1Char('0')), day(2026, 5, i % 28 + 1), 2026, 5, u"仕入先%1"_s.arg(i)};
        for (int k = 1; k <= kinds; ++k)
            r << 10.0 * k + i;
        rows << r;
    }
    // Date, year and month are left null; payments() checks that year and month are then printed
    // empty rather than as 0.
    QVariantList t{1, u"　"_s, QVariant(), QVariant(), QVariant(), u"合　　　　 計"_s};
    for (int k = 1; k <= kinds; ++k)
        t << 500.0 * k;
    rows << t;
    s.ds = list(fields, rows);
    return s;
}

// Vendors or customers with amount columns only in the grid; the marker row where `markerAt` says.
Sample partners(const QString& idField, const QString& nameField, int n, int columns, int markerAt)
{
    // The id and the name are dataset fields only. The grid starts directly with the amounts, so
    // `columns` is the full grid width and the first printed column has index 0.
    QList<Column> fields{{idField}, {nameField}};
    Sample s;
    for (int k = 1; k <= columns; ++k) {
        fields << Column{u"K%1"_s.arg(k), FT::Money};
        s.grid << gridColumn(u"K%1"_s.arg(k), u"列%1"_s.arg(k));
    }
    QList<QVariantList> rows;
    for (int i = 0; i < n; ++i) {
        // Any markerAt outside 0 to n - 1 gives a list without a total row; callers pass -1 for
        // that. The marker replaces one of the n records instead of adding one, so the row count
        // stays n.
        const bool marker = i == markerAt;
        // What makes a row a total is printvalue::summaryMarker() in its id field, not its name or
        // position. There is no SORT_ID here, unlike in the receipts and payments.
        QVariantList r{marker ? printvalue::summaryMarker() : u"%1"_s.arg(i + 1, 10, 10, QLatin1Char('0')),
                       marker ? u"合　　　計"_s : u"取引先%1"_s.arg(i + 1)};
        for (int k = 1; k <= columns; ++k)
            r << 10.0 * k;
        rows << r;
    }
    s.ds = list(fields, rows);
    return s;
}

// Monthly purchase totals: 年, 月, then amount columns; the 計 row last.
Sample months(int n, int columns)
{
    // Two fixed columns, year and month, so the grid has columns + 2 columns.
    QList<Column> fields{{u"SORT_ID"_s, FT::Int32}, {u"DENPYO_Y"_s, FT::Int32}, {u"DENPYO_M"_s, FT::Int32}};
    Sample s;
    s.grid = {gridColumn(u"DENPYO_Y"_s, u"年"_s), gridColumn(u"DENPYO_M"_s, u"月"_s)};
    for (int k = 1; k <= columns; ++k) {
        fields << Column{u"K%1"_s.arg(k), FT::Money};
        s.grid << gridColumn(u"K%1"_s.arg(k), u"列%1"_s.arg(k));
    }
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i) {
        QVariantList r{0, 2026, i};
        for (int k = 1; k <= columns; ++k)
            r << 100.0 * k;
        rows << r;
    }
    // The total row carries a real year and the month 99, neither of which may reach the page:
    // monthly() expects 計 as the month and an empty year. Its amounts are true sums, for example
    // 100 × 1 × 3 = 300 in the first column for three months.
    QVariantList t{1, 2026, 99};
    for (int k = 1; k <= columns; ++k)
        t << 100.0 * k * n;
    rows << t;
    s.ds = list(fields, rows);
    return s;
}

// Man-day rows: SAIMOKU_NAME under the level title, then `values` value columns V1.. (列1..); one row
// per SORT_ID given, named 行1.., each value 1.5.
Sample manDayRows(const QString& level, int values, const QList<int>& sorts)
{
    // The level is only the caption of the row-name column here; tests that need it in PARAM_2 as
    // well pass it to request(). The values are all 1.5, so row names and captions are what tell
    // rows and blocks apart.
    QList<Column> fields{{u"SORT_ID"_s, FT::Int32}, {u"SAIMOKU_NAME"_s}};
    Sample s;
    s.grid = {gridColumn(u"SAIMOKU_NAME"_s, level)};
    for (int k = 1; k <= values; ++k) {
        fields << Column{u"V%1"_s.arg(k), FT::Money};
        s.grid << gridColumn(u"V%1"_s.arg(k), u"列%1"_s.arg(k));
    }
    QList<QVariantList> rows;
    // Row names follow the position in `sorts`, not the SORT_ID: {0, 0, 3, 4, 5} gives 行1 to 行5,
    // with 行3 being the row of SORT_ID 3.
    for (int i = 0; i < sorts.size(); ++i) {
        QVariantList r{sorts[i], u"行%1"_s.arg(i + 1)};
        for (int k = 1; k <= values; ++k)
            r << 1.5;
        rows << r;
    }
    s.ds = list(fields, rows);
    return s;
}

// A4 and B4 layouts are separate template sheets with different names, so the sheet name tells
// which layout was used.
QString sheetOf(const Shot& s, int page)
{
    return s.report.page(page).sheet->name;
}

}  // namespace

class tst_columns : public QObject {
    Q_OBJECT

    using Run = OpenerRun;
    // Use run when no preview, an empty one or a message box is an expected result. printed goes
    // through printedOnce, which aborts the test program unless exactly one preview came up.
    static Run run(const PrintRequest& request) { return printThroughOpener(request); }
    static Shot printed(const PrintRequest& request) { return printedOnce(request); }

private slots:
    // Shot::coloured compares fills with palette entry 41, so the total rows must be printed in
    // that colour. With another setting each positive check of a total row would fail, while the
    // negative ones would pass without proving anything.
    void initTestCase() { ScreenContext::settings().TyohyoTotalColor = 41; }

    // Blocks m = ⌈(C − first) / slots⌉, each a pass over every row on a page of its own.
    void blocks_data()
    {
        // The counts lie on either side of a block's limit. Receipts have 3 fixed columns and 11
        // slots: 14 columns leave 11 amounts and one block, 15 leave 12 and need a second.
        // Payments have 5 and 12, so 17 fits and 18 does not. Receivables have 0 and 13, so 26
        // fills two blocks and 27 starts a third.
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("blocks");
        QTest::newRow("receipts with every kind") << u"入金一覧表"_s << 15 << 2;
        QTest::newRow("receipts fixed and total only") << u"入金一覧表"_s << 4 << 1;
        QTest::newRow("receipts eleven amounts") << u"入金一覧表"_s << 14 << 1;
        QTest::newRow("payments 17") << u"支払一覧表"_s << 17 << 1;
        QTest::newRow("payments 18") << u"支払一覧表"_s << 18 << 2;
        QTest::newRow("receivables 26") << u"売掛金一覧表"_s << 26 << 2;
        QTest::newRow("receivables 27") << u"売掛金一覧表"_s << 27 << 3;
        QTest::newRow("unpaid 14") << u"未払金一覧表"_s << 14 << 1;
        QTest::newRow("unpaid 15") << u"未払金一覧表"_s << 15 << 2;
        QTest::newRow("trend 13") << u"仕入推移表"_s << 13 << 1;
        QTest::newRow("trend 14") << u"仕入推移表"_s << 14 << 2;
        QTest::newRow("monthly 15") << u"月別仕入集計表"_s << 15 << 1;
        QTest::newRow("monthly 16") << u"月別仕入集計表"_s << 16 << 2;
    }
    void blocks()
    {
        QFETCH(QString, report);
        QFETCH(int, columns);
        QFETCH(int, blocks);
        Sample s;
        // Each builder gets the width less its own fixed columns (and, for receipts, less 合計), so
        // that the grid ends up with exactly `columns`. The last branch serves both 未払金一覧表 and
        // 仕入推移表, which take the same vendor fields.
        if (report == u"入金一覧表")
            s = receipts(3, columns - 4);
        else if (report == u"支払一覧表")
            s = ::payments(3, columns - 5);
        else if (report == u"売掛金一覧表")
            s = partners(u"CUST_ID"_s, u"CUST_NAME_S"_s, 3, columns, 2);
        else if (report == u"月別仕入集計表")
            s = months(2, columns - 2);
        else
            s = partners(u"GYOSYA_ID"_s, u"GYOSYA_NAME_S"_s, 3, columns, 2);
        // Guards the subtractions above: if a builder gains or loses a fixed column, the test
        // fails here and not with a puzzling page count.
        QCOMPARE(int(s.grid.size()), columns);
        const Shot shot = printed(s.request(report));
        QCOMPARE(shot.pages(), blocks);
        // The count the preview reports is kept apart from the pages the report really holds; both
        // must agree.
        QCOMPARE(shot.pageCount, blocks);
        // Taken from the dataset because the builders differ: receipts(3, …) has 4 records,
        // months(2, …) has 3 and partners(…, 3, …) has 3. All of them fit on one page, which is
        // why pages and blocks can be compared directly.
        const int rows = s.ds->recordCount();
        for (int p = 0; p < blocks; ++p) {
            // The placeholder read must be one written on each row. In 月別仕入集計表 the vendor name
            // stands once in the heading, so the month takes its place.
            QCOMPARE(sheetOf(shot, p), report);
            // Every row in every block, the total row included, each from row 0.
            const QString name = report == u"月別仕入集計表" ? u"**S_M"_s
                                 : report == u"入金一覧表" || report == u"売掛金一覧表" ? u"**CUST_NAME"_s
                                                                                         : u"**GYOSYA_NAME"_s;
            QVERIFY2(!shot.empty(p, name, 0), qPrintable(name));
            QVERIFY(!shot.empty(p, name, rows - 1));
            QVERIFY(shot.empty(p, name, rows));
        }
    }

    // 入金一覧表 with twelve amount columns: the second block holds the twelfth at offset 0, leaves the
    // other ten unset and still colours all 11 amount cells of its total row.
    void receiptSecondBlock()
    {
        // 11 kinds and 合計 make 12 amounts for 11 slots, so page 1 holds 区分1 to 区分11 and page 2
        // only 合計. Rows 0 and 1 are the receipts, row 2 the total.
        const Sample s = receipts(2, 11);
        const Shot shot = printed(s.request(u"入金一覧表"_s));
        keepPdf(shot, u"i71-nyukin-blocks.pdf"_s);
        QCOMPARE(shot.pages(), 2);
        QCOMPARE(shot.text(0, u"**TITLE"_s), u"区分1"_s);
        QCOMPARE(shot.text(1, u"**TITLE"_s), u"合計"_s);
        QCOMPARE(shot.cell(1, u"**TITLE"_s, 1, 0).value.isEmpty(), true);
        QCOMPARE(shot.number(1, u"**KIN"_s, 0), std::optional<double>(1000));
        QCOMPARE(shot.number(1, u"**KIN"_s, 2), std::optional<double>(99999));
        // The slots after the only value must stay empty, which shows that nothing of the first
        // block is carried over or written again.
        for (int k = 1; k < 11; ++k)
            QVERIFY(shot.cell(1, u"**KIN"_s, k, 0).value.isEmpty());
        for (int k = 0; k < 11; ++k) {
            QVERIFY2(shot.coloured(1, u"**KIN"_s, k, 2), qPrintable(QString::number(k)));
            QVERIFY(!shot.coloured(1, u"**KIN"_s, k, 1));
        }
        // Offset 11 is the first cell after the slots: the colour has to stop at the block's edge.
        QVERIFY(!shot.coloured(1, u"**KIN"_s, 11, 2));
        for (const QString& p : {u"**ID"_s, u"**N_DATE"_s, u"**CUST_NAME"_s})
            QVERIFY(shot.coloured(1, p, 0, 2));
        // The total row is set in bold as well as coloured, and its fixed cells are painted in the
        // second block too.
        QVERIFY(shot.style(1, u"**CUST_NAME"_s, 0, 2).font.bold);
        // The fixed cells: the id as a number, the date, the name; the total row's id is no number and stays empty.
        QCOMPARE(shot.number(0, u"**ID"_s, 1), std::optional<double>(2));
        // Dates reach the sheet as numbers, not as text, so the cell type is what can be checked
        // here.
        QVERIFY(shot.cell(0, u"**N_DATE"_s, 0, 0).value.type == xlsx::CellValue::Type::Number);
        QVERIFY(shot.empty(0, u"**ID"_s, 2));
        QVERIFY(shot.empty(0, u"**N_DATE"_s, 2));
        QCOMPARE(shot.text(0, u"**CUST_NAME"_s, 2), u"合　　　　 計"_s);
    }

    // The total row is the row the screen appended (SORT_ID 1), not whatever comes last.
    void totalBySortId()
    {
        // With 0 kinds the grid is the three fixed columns and 合計, which makes one block. The last
        // of the three rows has SORT_ID 0 and must look like the two before it, its id 3 included.
        const Sample s = receipts(3, 0, false);
        const Shot shot = printed(s.request(u"入金一覧表"_s));
        for (int y = 0; y < 3; ++y) {
            QVERIFY(!shot.coloured(0, u"**CUST_NAME"_s, 0, y));
            QVERIFY(!shot.coloured(0, u"**KIN"_s, 0, y));
        }
        QCOMPARE(shot.number(0, u"**ID"_s, 2), std::optional<double>(3));
    }

    // A page holds rows 0..RowsPerPage: 27 on A4, 35 on B4; titles on every page.
    void pageBreaks_data()
    {
        // `receipts` leaves out the total row, which takes a line of its own. On A4, 26 + 1 = 27
        // rows fill the page and the total stands at row 26; 27 + 1 = 28 push it alone to row 0 of
        // page 2. B4 turns over in the same way between 35 and 36 rows.
        QTest::addColumn<PaperSize>("printSize");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("lastRow");
        QTest::newRow("A4 26 + total") << PaperSize::A4 << 26 << 1 << u"入金一覧表"_s << u"A4 210 x 297 mm"_s << 26;
        QTest::newRow("A4 27 + total") << PaperSize::A4 << 27 << 2 << u"入金一覧表"_s << u"A4 210 x 297 mm"_s << 0;
        QTest::newRow("the screen's A4") << PaperSize::A4 << 27 << 2 << u"入金一覧表"_s << u"A4 210 x 297 mm"_s << 0;
        QTest::newRow("B4 34 + total") << PaperSize::B4 << 34 << 1 << u"入金一覧表(B4)"_s << u"B4 257 x 364 mm"_s << 34;
        QTest::newRow("B4 35 + total") << PaperSize::B4 << 35 << 2 << u"入金一覧表(B4)"_s << u"B4 257 x 364 mm"_s << 0;
        QTest::newRow("a4 in lower case") << PaperSize::B4 << 34 << 1 << u"入金一覧表(B4)"_s << u"B4 257 x 364 mm"_s << 34;
    }
    void pageBreaks()
    {
        QFETCH(PaperSize, printSize);
        QFETCH(int, receipts);
        QFETCH(int, pages);
        QFETCH(QString, sheet);
        QFETCH(QString, paper);
        QFETCH(int, lastRow);
        // The `::` is needed: the fetched int named receipts hides the builder.
        const Sample s = ::receipts(receipts, 1);
        const Shot shot = printed(s.request(u"入金一覧表"_s, printSize));
        QCOMPARE(shot.pages(), pages);
        QCOMPARE(shot.paper, paper);
        for (int p = 0; p < pages; ++p) {
            QCOMPARE(sheetOf(shot, p), sheet);
            QCOMPARE(shot.text(p, u"**TITLE"_s), u"区分1"_s);
        }
        QCOMPARE(shot.text(pages - 1, u"**CUST_NAME"_s, lastRow), u"合　　　　 計"_s);
        // Only two of the 11 slots hold amounts here, so offset 10 shows that the painting covers
        // the whole width, also when the total row is alone on its page.
        QVERIFY(shot.coloured(pages - 1, u"**KIN"_s, 10, lastRow));
        if (pages == 2)
            QCOMPARE(shot.text(0, u"**CUST_NAME"_s, 0), u"顧客1"_s);
    }

    // 売掛金一覧表: the period on every page; every marker row coloured, wherever it stands.
    void receivables()
    {
        // 14 columns over 13 slots give two blocks. The first record is a marker, and the last
        // becomes one by its id alone, keeping the name 取引先30, so the colour can only follow from
        // the id.
        Sample s = partners(u"CUST_ID"_s, u"CUST_NAME_S"_s, 30, 14, 0);
        s.ds->last();
        s.ds->edit();
        s.ds->fieldByName(u"CUST_ID"_s).setValue(printvalue::summaryMarker());
        s.ds->post();
        const Shot shot = printed(s.request(u"売掛金一覧表"_s, PaperSize::A4, u"【2026/04/01～2026/04/30】"_s));
        // 2 blocks × 2 pages (30 rows: 27 + 3).
        QCOMPARE(shot.pages(), 4);
        for (int p = 0; p < 4; ++p)
            QCOMPARE(shot.text(p, u"**KIKAN"_s), u"【2026/04/01～2026/04/30】"_s);
        // Pages go block by block: 0 and 1 belong to 列1 to 列13, 2 and 3 to 列14. Page 2 is
        // therefore the first page of the second block.
        QCOMPARE(shot.text(2, u"**TITLE"_s), u"列14"_s);
        for (int k = 0; k < 13; ++k) {
            QVERIFY(shot.coloured(0, u"**KIN"_s, k, 0));
            // The last record has index 29; 27 rows went on the page before, so it stands at row
            // 29 - 27 = 2.
            QVERIFY(shot.coloured(3, u"**KIN"_s, k, 2));
            QVERIFY(!shot.coloured(0, u"**KIN"_s, k, 1));
        }
        QVERIFY(shot.coloured(2, u"**CUST_NAME"_s, 0, 0));
        QVERIFY(shot.style(2, u"**CUST_NAME"_s, 0, 0).font.bold);
        // Row 1 of page 1 is record 29, an ordinary customer between the two markers.
        QVERIFY(!shot.coloured(1, u"**CUST_NAME"_s, 0, 1));
    }

    // 支払一覧表: on B4 titles and amounts 8 template columns apart; the total row leaves the id empty
    // and writes empty year and month.
    void payments_data()
    {
        // The pitch is the distance in template columns from one slot to the next. On B4, slot k
        // of a title or amount is read at offset 8k, so the twelfth stands at offset 88.
        QTest::addColumn<PaperSize>("printSize");
        QTest::addColumn<int>("pitch");
        QTest::newRow("A4") << PaperSize::A4 << 1;
        QTest::newRow("B4") << PaperSize::B4 << 8;
    }
    void payments()
    {
        QFETCH(PaperSize, printSize);
        QFETCH(int, pitch);
        // 13 kinds for 12 slots give a second page with 種別13 alone. The `::` picks the builder
        // over this slot of the same name.
        const Sample s = ::payments(2, 13);
        const Shot shot = printed(s.request(u"支払一覧表"_s, printSize));
        if (pitch == 8)
            keepPdf(shot, u"i71-shiharai-b4.pdf"_s);
        QCOMPARE(shot.pages(), 2);
        for (int k = 0; k < 12; ++k) {
            QCOMPARE(shot.cell(0, u"**TITLE"_s, k * pitch, 0).value.text, u"種別%1"_s.arg(k + 1));
            // Row 0 is payment 1, whose amount for kind j is 10j + 1; slot 0 holds 11 and slot 11
            // holds 121.
            QCOMPARE(shot.cell(0, u"**KIN"_s, k * pitch, 0).value.number, 10.0 * (k + 1) + 1);
            QVERIFY(shot.coloured(1, u"**KIN"_s, k * pitch, 2));
        }
        QCOMPARE(shot.cell(1, u"**TITLE"_s, 0, 0).value.text, u"種別13"_s);
        // Year and month are printed as text although the fields are integers, while the id goes
        // the other way, from padded text to a number.
        QCOMPARE(shot.text(0, u"**S_Y"_s, 0), u"2026"_s);
        QCOMPARE(shot.text(0, u"**S_M"_s, 1), u"5"_s);
        QCOMPARE(shot.number(0, u"**ID"_s, 1), std::optional<double>(2));
        // Total row.
        QVERIFY(shot.empty(0, u"**ID"_s, 2));
        QVERIFY(shot.empty(0, u"**S_Y"_s, 2));
        QVERIFY(shot.empty(0, u"**S_M"_s, 2));
        for (const QString& p : {u"**ID"_s, u"**KESSAI_DATE"_s, u"**S_Y"_s, u"**S_M"_s, u"**GYOSYA_NAME"_s}) {
            QVERIFY2(shot.coloured(1, p, 0, 2), qPrintable(p));
            QVERIFY(!shot.coloured(1, p, 0, 1));
        }
        QVERIFY(shot.style(0, u"**GYOSYA_NAME"_s, 0, 2).font.bold);
    }

    // 月別仕入集計表: the total row's month "計", its year untouched; vendor and period on every page.
    void monthly()
    {
        // Three months and the total make rows 0 to 3. The four amounts leave nine of the 13 slots
        // empty; the check at offset 12 reads the last of them and expects it painted.
        const Sample s = months(3, 4);
        const Shot shot = printed(s.request(u"月別仕入集計表"_s, PaperSize::A4, u"仕入先A"_s, u"【2026/01～2026/03】"_s));
        QCOMPARE(shot.text(0, u"**GYOSYA_NAME"_s), u"仕入先A"_s);
        QCOMPARE(shot.text(0, u"**KIKAN"_s), u"【2026/01～2026/03】"_s);
        QCOMPARE(shot.text(0, u"**S_Y"_s, 0), u"2026"_s);
        QCOMPARE(shot.text(0, u"**S_M"_s, 2), u"3"_s);
        QCOMPARE(shot.text(0, u"**S_M"_s, 3), u"計"_s);
        // The year is in the total record but must not be printed, while its cell is still
        // coloured with the rest of the row.
        QVERIFY(shot.empty(0, u"**S_Y"_s, 3));
        QVERIFY(shot.coloured(0, u"**S_Y"_s, 0, 3));
        QVERIFY(shot.coloured(0, u"**S_M"_s, 0, 3));
        QVERIFY(shot.coloured(0, u"**KIN"_s, 12, 3));
        QVERIFY(!shot.coloured(0, u"**KIN"_s, 0, 2));
        QCOMPARE(shot.number(0, u"**KIN"_s, 3), std::optional<double>(300));
    }

    // 未払金一覧表 and 仕入推移表: only the marker row is coloured, across 14 and 13 slots; a vendor
    // row sorting last is a vendor row.
    void vendorLists_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("width");
        QTest::newRow("unpaid") << u"未払金一覧表"_s << 14;
        QTest::newRow("trend") << u"仕入推移表"_s << 13;
    }
    void vendorLists()
    {
        QFETCH(QString, report);
        QFETCH(int, width);
        // The marker is the second of four records, so a rule that takes the last row for the
        // total would colour row 3 and miss row 1.
        const Sample s = partners(u"GYOSYA_ID"_s, u"GYOSYA_NAME_S"_s, 4, 3, 1);
        const Shot shot = printed(s.request(report, PaperSize::A4, u"【期間】"_s));
        QCOMPARE(shot.text(0, u"**KIKAN"_s), u"【期間】"_s);
        for (int k = 0; k < width; ++k)
            QVERIFY(shot.coloured(0, u"**KIN"_s, k, 1));
        // The two lists differ only in their slot count; the first cell past it must keep its own
        // look.
        QVERIFY(!shot.coloured(0, u"**KIN"_s, width, 1));
        for (int y : {0, 2, 3}) {
            QVERIFY(!shot.coloured(0, u"**GYOSYA_NAME"_s, 0, y));
            QVERIFY(!shot.coloured(0, u"**KIN"_s, 0, y));
        }
        QVERIFY(shot.coloured(0, u"**GYOSYA_NAME"_s, 0, 1));
        QVERIFY(shot.style(0, u"**GYOSYA_NAME"_s, 0, 1).font.bold);
    }

    // A4, 28 records: 1–27 on page 1, 28 on page 2 at row 0, headings and titles on both.
    void twentyEight()
    {
        // With -1 there is no marker row, so all 28 are plain records, and two amount columns fit
        // in one block. Both pages thus come from the row limit alone.
        const Sample s = partners(u"GYOSYA_ID"_s, u"GYOSYA_NAME_S"_s, 28, 2, -1);
        const Shot shot = printed(s.request(u"未払金一覧表"_s, PaperSize::A4, u"【期間】"_s));
        QCOMPARE(shot.pages(), 2);
        QCOMPARE(shot.text(0, u"**GYOSYA_NAME"_s, 26), u"取引先27"_s);
        QCOMPARE(shot.text(1, u"**GYOSYA_NAME"_s, 0), u"取引先28"_s);
        QVERIFY(shot.empty(1, u"**GYOSYA_NAME"_s, 1));
        for (int p = 0; p < 2; ++p) {
            QCOMPARE(shot.text(p, u"**KIKAN"_s), u"【期間】"_s);
            QCOMPARE(shot.text(p, u"**TITLE"_s), u"列1"_s);
        }
    }

    // No column from the first printed one on: no page, and the preview opens on it all the same.
    void noBlock_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("columns");
        QTest::newRow("receipts, fixed columns only") << u"入金一覧表"_s << 3;
        QTest::newRow("payments, fixed columns only") << u"支払一覧表"_s << 5;
        QTest::newRow("unpaid, no column") << u"未払金一覧表"_s << 0;
    }
    void noBlock()
    {
        QFETCH(QString, report);
        QFETCH(int, columns);
        // The grid has 3 + 2 + 1 = 6 columns and is cut to the number of columns the report treats
        // as fixed. It stays a receipts list even under the other report names; only the number of
        // columns matters where no page is filled.
        Sample s = receipts(2, 2);
        s.grid = s.grid.mid(0, columns);
        const Run r = run(s.request(report));
        // An empty report still counts as shown: one preview with 0 pages, no message box, and the
        // global preview pointer clear again afterwards.
        QVERIFY(r.shown);
        QCOMPARE(r.shots.size(), size_t(1));
        QCOMPARE(r.shots.front().pages(), 0);
        QCOMPARE(r.shots.front().pageCount, 0);
        QCOMPARE(r.messages, QStringList());
        QVERIFY(!F_preview_vb);
    }

    // The printer's own forms on one sheet: titles with ";" as lines and a marked total column, whole
    // numbers by Roundoff with 0 unwritten, a number format on each written cell, display texts,
    // fixed cells replaced or skipped on total rows.
    void valueForms()
    {
        const Sample s = partners(u"CUST_ID"_s, u"CUST_NAME_S"_s, 2, 3, 1);
        PrintRequest r = s.request(u"売掛金一覧表"_s);
        r.PRINT_GRID[0].caption = u"a;b;c"_s;
        // values is indexed by dataset field, which includes the id and the name that the grid
        // lacks, so the position comes from fieldIndex. The display texts in r.rows follow the
        // grid's columns instead.
        const int k2 = r.fieldIndex(u"K2"_s);
        const int k3 = r.fieldIndex(u"K3"_s);
        // Rounded to whole numbers, 0.4 becomes 0 and is not written, -0.5 becomes -1 and 1234.5
        // becomes 1235: halves go away from zero.
        r.values[0][k2] = 0.4;
        r.values[1][k2] = -0.5;
        r.values[0][k3] = 1234.5;
        r.rows = {QStringList{u"x"_s, u"1,000"_s, u"y"_s}, QStringList{QString(), QString(), QString()}};

        ColumnBlockPrinter p;
        // The two triples stand for A4 and B4 and agree with the limits seen in the other tests:
        // last row index 26 or 34, 13 slots, one template column apart.
        p.choose(PaperSize::A4, u"売掛金一覧表"_s, {26, 13, 1}, {34, 13, 1});
        p.titleLines = true;
        // Called with a title's cell and its grid column, so one heading can be marked by field
        // name; the checks below find the colour on K3 and not on K2.
        p.titleFormat = [](XlsCell& c, const GridColumn& g) {
            if (g.fieldName == u"K3")
                c.setColor(41);
        };
        p.value = ColumnBlockPrinter::Value::WholeNumber;
        p.numberFormat = u"#,##0"_s;
        ColumnBlockPrinter::Fixed name;
        name.placeholder = u"**CUST_NAME"_s;
        name.field = u"CUST_NAME_S"_s;
        name.onTotal = ColumnBlockPrinter::Fixed::OnTotal::Text;
        name.totalText = u"計"_s;
        p.fixed = {name};
        // Decides by the marker in CUST_ID which rows are totals. Here that is the second record.
        p.isTotal = ColumnBlockPrinter::markerIn(u"CUST_ID"_s);

        PreviewCatcher catcher;
        TF_ap_uriage host(nullptr);
        host.setRequest(r);
        // fill runs inside the host's run, which shows the preview afterwards. The lambda refers
        // to p and the host, so both must live until run returns.
        QVERIFY(host.run([&] { p.fill(host); }));
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& shot = catcher.shots.front();
        QCOMPARE(shot.text(0, u"**TITLE"_s), u"a\nb\nc"_s);
        QVERIFY(shot.coloured(0, u"**TITLE"_s, 2, 0));
        QVERIFY(!shot.coloured(0, u"**TITLE"_s, 1, 0));
        QVERIFY(shot.cell(0, u"**KIN"_s, 1, 0).value.isEmpty());
        QCOMPARE(shot.cell(0, u"**KIN"_s, 1, 1).value.number, -1.0);
        QCOMPARE(shot.cell(0, u"**KIN"_s, 2, 0).value.number, 1235.0);
        QCOMPARE(shot.style(0, u"**KIN"_s, 2, 0).numFmt, u"#,##0"_s);
        QCOMPARE(shot.text(0, u"**CUST_NAME"_s, 1), u"計"_s);
        QCOMPARE(shot.text(0, u"**CUST_NAME"_s, 0), u"取引先1"_s);

        // Display texts as the screen shows them; an empty text writes nothing.
        p.value = ColumnBlockPrinter::Value::DisplayText;
        p.numberFormat.clear();
        // The second catcher takes over the preview sink, so the new preview goes into again.shots
        // and the reference `shot` into the first catcher's list stays valid.
        PreviewCatcher again;
        TF_ap_uriage second(nullptr);
        second.setRequest(r);
        QVERIFY(second.run([&] { p.fill(second); }));
        const Shot& texts = again.shots.front();
        // The text comes from r.rows and not from the value: K2 holds 0.4 in this row but prints
        // as 1,000.
        QCOMPARE(texts.cell(0, u"**KIN"_s, 1, 0).value.text, u"1,000"_s);
        QVERIFY(texts.cell(0, u"**KIN"_s, 0, 1).value.isEmpty());
    }

    // A value that is no number stops the report with the message box; no preview.
    void notANumber()
    {
        const Sample s = partners(u"CUST_ID"_s, u"CUST_NAME_S"_s, 2, 1, -1);
        PrintRequest r = s.request(u"売掛金一覧表"_s);
        // K1 is a money field, so the text is put into the request after the values were taken
        // from the dataset.
        r.values[0][r.fieldIndex(u"K1"_s)] = u"abc"_s;
        // this-> is needed because the new variable hides the method. run is used since printed
        // would abort the program when no preview appears.
        const Run run = this->run(r);
        QCOMPARE(run.shots.size(), size_t(0));
        QCOMPARE(run.messages.size(), 1);
        QVERIFY(run.messages.front().contains(u"abc"));
    }

    // The man-day tables: their layout by report and paper, blocks of value columns after the
    // row-name column, every block over every row.
    void manDayBlocks_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<PaperSize>("printSize");
        QTest::addColumn<int>("values");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pitch");
        // Slots and pitch change with both report and paper. 30 values over 10 slots give 3
        // blocks, 23 over 13 give 2 and 13 over 13 exactly 1.
        QTest::newRow("人工表 A4 30") << u"人工表"_s << PaperSize::A4 << 30 << u"人工表"_s << 10 << 9;
        QTest::newRow("人工表 B4 23") << u"人工表"_s << PaperSize::B4 << 23 << u"人工表(B4)"_s << 13 << 9;
        QTest::newRow("人工配分表 A4 11") << u"人工配分表"_s << PaperSize::A4 << 11 << u"人工配分表"_s << 10 << 9;
        QTest::newRow("人工配分表 B4 13") << u"人工配分表"_s << PaperSize::B4 << 13 << u"人工配分表(B4)"_s << 13 << 9;
        QTest::newRow("人工推移表 A4 19") << u"人工推移表"_s << PaperSize::A4 << 19 << u"人工推移表"_s << 18 << 5;
        QTest::newRow("人工推移表 B4 23") << u"人工推移表"_s << PaperSize::B4 << 23 << u"人工推移表(B4)"_s << 23 << 5;
        QTest::newRow("金額 A4 11") << u"人工推移表（金額）"_s << PaperSize::A4 << 11 << u"人工推移表（金額）"_s << 10 << 9;
        QTest::newRow("金額 B4 14") << u"人工推移表（金額）"_s << PaperSize::B4 << 14 << u"人工推移表（金額）(B4)"_s << 13 << 9;
    }
    void manDayBlocks()
    {
        QFETCH(QString, report);
        QFETCH(PaperSize, printSize);
        QFETCH(int, values);
        QFETCH(QString, sheet);
        QFETCH(int, width);
        QFETCH(int, pitch);
        const Sample s = manDayRows(u"摘要"_s, values, {0, 0, 3, 4, 5});
        const Shot shot = printed(s.request(report, printSize, u"工事A"_s, u"【摘要】"_s));
        // Rounds the division up: (23 + 13 - 1) / 13 = 2. The row-name column is not among the
        // values.
        const int blocks = (values + width - 1) / width;
        QCOMPARE(shot.pages(), blocks);
        // The amounts version of 人工推移表 has sheets of its own, but its preview goes by the plain
        // title.
        QCOMPARE(shot.title, report == u"人工推移表（金額）" ? u"人工推移表"_s : report);
        for (int b = 0; b < blocks; ++b) {
            QCOMPARE(sheetOf(shot, b), sheet);
            // The last block may be short: 23 values over 13 slots leave 23 - 13 = 10 titles in
            // the second block, and the remaining 3 slots must be empty.
            const int filled = std::min(width, values - b * width);
            for (int k = 0; k < width; ++k) {
                const xlsx::CellValue t = shot.cell(b, u"**TITLE"_s, k * pitch, 0).value;
                if (k < filled)
                    QCOMPARE(t.text, u"列%1"_s.arg(b * width + k + 1));
                else
                    QVERIFY(t.isEmpty());
                // Summary rows painted across every slot, also those the block leaves empty.
                QVERIFY(shot.coloured(b, u"**KIN"_s, k * pitch, 4));
                QVERIFY(!shot.coloured(b, u"**KIN"_s, k * pitch, 1));
            }
            // width × pitch is the offset where a further slot would begin; the painting must end
            // before it.
            QVERIFY(!shot.coloured(b, u"**KIN"_s, width * pitch, 4));
            QCOMPARE(shot.text(b, u"**HIN_NAME"_s, 4), u"行5"_s);
            // PARAM_1 is printed under a different placeholder in 人工配分表 than in the other man-day
            // tables.
            QCOMPARE(shot.text(b, report == u"人工配分表" ? u"**KUBUN"_s : u"**KOJI_NAME"_s), u"工事A"_s);
            QCOMPARE(shot.text(b, u"**LEVEL"_s), u"【摘要】"_s);
            QCOMPARE(shot.text(b, u"**HIN_TITLE"_s), u"摘要"_s);
        }
    }

    // 60 rows on A4: pages of 26, 26 and 8 rows in each block, all pages of block 1 first.
    void manDayPages()
    {
        QList<int> sorts(60, 0);
        const Sample s = manDayRows(u"摘要"_s, 12, sorts);
        // 12 values over 10 slots give two blocks of three pages each, so page p of block b is b ×
        // 3 + p. These tables hold 26 rows a page on A4, one fewer than the column lists.
        const Shot shot = printed(s.request(u"人工表"_s, PaperSize::A4, u"工事A"_s, u"【摘要】"_s));
        QCOMPARE(shot.pages(), 6);
        for (int b = 0; b < 2; ++b) {
            QCOMPARE(shot.text(b * 3, u"**HIN_NAME"_s, 0), u"行1"_s);
            QCOMPARE(shot.text(b * 3, u"**HIN_NAME"_s, 25), u"行26"_s);
            QVERIFY(shot.empty(b * 3, u"**HIN_NAME"_s, 26));
            QCOMPARE(shot.text(b * 3 + 1, u"**HIN_NAME"_s, 0), u"行27"_s);
            QCOMPARE(shot.text(b * 3 + 2, u"**HIN_NAME"_s, 7), u"行60"_s);
            QVERIFY(shot.empty(b * 3 + 2, u"**HIN_NAME"_s, 8));
            // The headings are written again on each page of a block: 列1 on the first three pages,
            // 列11 on the last three.
            for (int p = 0; p < 3; ++p)
                QCOMPARE(shot.text(b * 3 + p, u"**TITLE"_s), u"列%1"_s.arg(b * 10 + 1));
        }
    }

    // The summary rows by level: 摘要 paints SORT_ID 3, 4, 5; 補助科目 only 4 and 5.
    void manDayLevels_data()
    {
        // The flags follow the rows SORT_ID 0, 1, 3, 4, 5 in that order; 3 is the only one for
        // which the two levels differ.
        QTest::addColumn<QString>("level");
        QTest::addColumn<QList<bool>>("painted");
        QTest::newRow("摘要") << u"摘要"_s << QList<bool>{false, false, true, true, true};
        QTest::newRow("補助科目") << u"補助科目"_s << QList<bool>{false, false, false, true, true};
    }
    void manDayLevels()
    {
        QFETCH(QString, level);
        QFETCH(QList<bool>, painted);
        const Sample s = manDayRows(level, 2, {0, 1, 3, 4, 5});
        const Shot shot = printed(s.request(u"人工表"_s, PaperSize::A4, u"工事A"_s, u"【%1】"_s.arg(level)));
        for (int y = 0; y < 5; ++y) {
            QCOMPARE(shot.coloured(0, u"**HIN_NAME"_s, 0, y), painted[y]);
            // Offset 9 is the second slot on A4, the last one filled with two value columns.
            QCOMPARE(shot.coloured(0, u"**KIN"_s, 9, y), painted[y]);
            QCOMPARE(shot.style(0, u"**HIN_NAME"_s, 0, y).font.bold, painted[y]);
        }
    }

    // Values: zero or null writes neither value nor format; "金額" formats each non-zero cell of
    // 人工表 and 人工配分表, "人工" none, and 人工推移表 never.
    void manDayValues_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("formatted");
        QTest::newRow("人工表 金額") << u"人工表"_s << u"金額"_s << true;
        QTest::newRow("人工表 人工") << u"人工表"_s << u"人工"_s << false;
        QTest::newRow("人工配分表 金額") << u"人工配分表"_s << u"金額"_s << true;
        QTest::newRow("人工推移表 金額") << u"人工推移表"_s << u"金額"_s << false;
        QTest::newRow("人工推移表（金額）") << u"人工推移表（金額）"_s << u"金額"_s << false;
    }
    void manDayValues()
    {
        QFETCH(QString, report);
        QFETCH(QString, kind);
        QFETCH(bool, formatted);
        // Row 0 becomes 1.5, 0 and 0.00001, row 1 becomes 1234.5, null and 1.5. V2 thus covers
        // zero and null, and V3 in row 0 a value so small that it has to count as zero.
        Sample s = manDayRows(u"摘要"_s, 3, {0, 0});
        s.ds->first();
        s.ds->edit();
        s.ds->fieldByName(u"V2"_s).setValue(0.0);
        s.ds->fieldByName(u"V3"_s).setValue(0.00001);
        s.ds->post();
        s.ds->next();
        s.ds->edit();
        s.ds->fieldByName(u"V2"_s).clear();
        s.ds->fieldByName(u"V1"_s).setValue(1234.5);
        s.ds->post();
        PrintRequest r = s.request(report, PaperSize::A4, u"工事A"_s, u"【摘要】"_s);
        r.PARAM_3 = kind;
        const Shot shot = printed(r);
        const int pitch = report == u"人工推移表" ? 5 : 9;
        // The sheet's own format of a cell nobody wrote.
        const QString sheetFormat = shot.style(0, u"**KIN"_s, 0, 10).numFmt;
        QCOMPARE(shot.cell(0, u"**KIN"_s, 0, 1).value.number, 1234.5);
        QCOMPARE(shot.style(0, u"**KIN"_s, 0, 1).numFmt, formatted ? u"#,##0"_s : sheetFormat);
        QCOMPARE(shot.style(0, u"**KIN"_s, 0, 0).numFmt, formatted ? u"#,##0"_s : sheetFormat);
        for (int y = 0; y < 2; ++y) {
            QVERIFY(shot.cell(0, u"**KIN"_s, pitch, y).value.isEmpty());
            QCOMPARE(shot.style(0, u"**KIN"_s, pitch, y).numFmt, sheetFormat);
        }
        QVERIFY(shot.cell(0, u"**KIN"_s, 2 * pitch, 0).value.isEmpty());
    }

    // Headings of total columns marked (bold, 615 = 1) — KEI in all three, the worker totals not in
    // 人工配分表; ";" splits a slot title into lines, the row-name title stays as given.
    void manDayTitles_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("workerTotals");
        QTest::newRow("人工表") << u"人工表"_s << true;
        QTest::newRow("人工配分表") << u"人工配分表"_s << false;
        QTest::newRow("人工推移表") << u"人工推移表"_s << true;
    }
    void manDayTitles()
    {
        QFETCH(QString, report);
        QFETCH(bool, workerTotals);
        // The level "a;b" becomes the caption of the row-name column, which must keep its
        // semicolon, while "a;b;c" in the first value column has to turn into three lines.
        Sample s = manDayRows(u"a;b"_s, 4, {0});
        s.grid[1].caption = u"a;b;c"_s;
        // Only the grid's field names change; the captions stay 列2 to 列4. A bold heading therefore
        // shows that total columns are recognised by field name. The dataset keeps V2 to V4, so
        // this test reads headings only, not amounts.
        s.grid[2].fieldName = u"GYOSYA_KEI"_s;
        s.grid[3].fieldName = u"SYAIN_KEI"_s;
        s.grid[4].fieldName = u"KEI"_s;
        const Shot shot = printed(s.request(report, PaperSize::A4, u"工事A"_s, u"【摘要】"_s));
        const int pitch = report == u"人工推移表" ? 5 : 9;
        QCOMPARE(shot.text(0, u"**TITLE"_s), u"a\nb\nc"_s);
        QCOMPARE(shot.text(0, u"**HIN_TITLE"_s), u"a;b"_s);
        QVERIFY(!shot.style(0, u"**TITLE"_s, 0, 0).font.bold);
        QCOMPARE(shot.style(0, u"**TITLE"_s, pitch, 0).font.bold, workerTotals);
        QCOMPARE(shot.style(0, u"**TITLE"_s, 2 * pitch, 0).font.bold, workerTotals);
        QVERIFY(shot.style(0, u"**TITLE"_s, 3 * pitch, 0).font.bold);
    }

    // Only the row-name column: no page, and the preview opens all the same.
    void manDayNoBlock()
    {
        for (const QString& report : {u"人工表"_s, u"人工配分表"_s, u"人工推移表"_s}) {
            Sample s = manDayRows(u"摘要"_s, 2, {0});
            // Keeps the row-name column alone, which leaves no values to put into blocks.
            s.grid = s.grid.mid(0, 1);
            const Run r = run(s.request(report, PaperSize::A4));
            QVERIFY(r.shown);
            QCOMPARE(r.shots.size(), size_t(1));
            QCOMPARE(r.shots.front().pages(), 0);
            QCOMPARE(r.shots.front().title, report);
            QCOMPARE(r.messages, QStringList());
        }
    }
};

VELNA_TEST_MAIN(tst_columns)
#include "tst_columns.moc"
