// The construction ledger printed by the totals host from what the ledger screen hands over, read
// from the pages of the preview it shows: which sheets a print choice selects and in which order, the
// paper, the basic-information sheet's two lists paged apart under the header, the column blocks of
// the monthly and billing sheets with their page texts, totals and rounding, and the cost detail with
// its total row; a failing sheet and an empty print; and the whole page model and saved workbook of
// a ledger with a few pages of every sheet, against what they were when the filling was last changed.
#include "HostSamples.h"

#include <printing/Fap_syukei.h>
#include <printing/PrintHost.h>
#include <printing/xlsx/CellText.h>
#include <printing/xlsx/PageRenderer.h>
#include <printing/xlsx/XlsxZip.h>

#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <platform/Money.h>
#include <platform/Settings.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace hostsample;
using Sheet = PrintRequest::Sheet;

namespace {

// Goes into K_CD of the summary rows that contracts() and basicValues() build, and into one
// SAIMOKU_NAME of longLedger(). basicValues() expects the contract row that carries it to have a
// bold label and the plain row above it not to.
const QString Summary = u"黑黑黑黑黑"_s;

// The values of each row must stand in the order of fields, as nothing here checks that they line
// up. columns stays empty for the list datasets and is filled for the grids, whose captions become
// the column titles.
Sheet sheetOf(const QStringList& fields, const QList<QVariantList>& rows, const QList<GridColumn>& columns = {})
{
    Sheet s;
    s.fieldNames = fields;
    s.values = rows;
    s.columns = columns;
    return s;
}

// The text a cell shows on its page (its value under its number format).
QString shown(const Shot& s, int p, const QString& placeholder, int y = 0)
{
    // Only the row offset y can be moved; the column offset is fixed at 0. The result may be empty
    // although the cell holds a number: a stored 0 in an amount cell of 基本情報 is expected to read
    // as an empty text here, which is why basicValues() checks both number() and shown().
    return xlsx::formatCell(s.cell(p, placeholder, 0, y).value, s.style(p, placeholder, 0, y)).text;
}

// A semicolon in a caption stands for a line break in the printed title: blocks() expects
// "2026年;01月" to be printed as two lines.
GridColumn column(const QString& field, const QString& caption)
{
    GridColumn c;
    c.fieldName = field;
    c.caption = caption;
    return c;
}

// The ledger header, with fields set over the defaults.
Sheet header(const QVariantMap& set = {})
{
    // These defaults make a complete header row, so a test names just the fields it is about.
    // KOKI_E is null on purpose, which gives basicValues() its case of a date that must leave the
    // cell empty.
    QVariantMap m = {{u"TAX_FLG"_s, u"【税抜き】"_s}, {u"KOJI_CD"_s, u"26003"_s}, {u"JYUTYU_KUBUN"_s, u"受注"_s},
                     {u"HAIFU_FLG"_s, u"1"_s}, {u"KOJI_NAME_STR"_s, u"港北倉庫新築工事"_s}, {u"KOJI_BASYO_STR"_s, u"横浜市"_s},
                     {u"CUST_NAME_S"_s, u"港北物流"_s}, {u"KOJI_KUBUN_NAME1"_s, u"建築"_s},
                     {u"TYUMONSYA_KUBUN_NAME"_s, u"民間"_s}, {u"EIGYO_NAME"_s, u"営業一"_s}, {u"TANTO_NAME"_s, u"担当一"_s},
                     {u"GIJYUTSUSYA_NAME"_s, u"技術一"_s}, {u"KANSEI"_s, u"未成"_s}, {u"KOKI_S"_s, day(2026, 4, 1)},
                     {u"KOKI_E"_s, QVariant()}, {u"JV"_s, QString()}, {u"KOJI_BIKOU"_s, QString()},
                     {u"MEISAI_KINGAKU"_s, 0.0}, {u"MEISAI_TAX"_s, 0.0}, {u"MEISAI_KINGAKU_KOMI"_s, 0.0}};
    // Each amount is set twice, 1000 under its plain name and 1100 under the name with _KOMI, so a
    // print that reads the wrong one of the pair gives a different number.
    for (const QString& a : {u"KEIYAKU"_s, u"SEIKYU"_s, u"NYUKIN"_s, u"NEBIKI"_s, u"YOSAN"_s, u"GENKA"_s, u"K_RIEKI"_s,
                             u"S_RIEKI"_s, u"MISYU"_s, u"MISEIKYU"_s, u"K_RIEKI_RITSU"_s, u"S_RIEKI_RITSU"_s}) {
        m.insert(a, 1000.0);
        m.insert(a + u"_KOMI"_s, 1100.0);
    }
    // Applied after the defaults and the amounts, so the caller's value wins over both. A key the
    // defaults lack is added as a further field of the dataset.
    for (auto it = set.begin(); it != set.end(); ++it)
        m.insert(it.key(), it.value());
    QVariantList row;
    // A QVariantMap gives its keys in ascending order, so the values collected here line up with
    // the field names returned by the second m.keys() below. Adding to m between the two would
    // break that.
    for (const QString& k : m.keys())
        row << m.value(k);
    return sheetOf(m.keys(), {row});
}

// n contract rows, the last of them summary rows when summaries is set.
Sheet contracts(int n, int summaries = 0)
{
    // The amounts have plain field names only. A print with KOMI_SUFFIX set needs lists with the
    // suffixed fields, as basicValues() builds them. NEBIKI is null in every row, to keep a cell
    // without a value in the ordinary data.
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i) {
        // Counts the summary rows from the end: contracts(13, 2) makes rows 12 and 13 summaries,
        // as 12 > 11, and leaves 契約1 to 契約11 as plain rows. With summaries 0 the test is false for
        // every row.
        const bool sum = i > n - summaries;
        rows << QVariantList{sum ? Summary : u"K%1"_s.arg(i), sum ? u"小　　　　 計"_s : u"契約%1"_s.arg(i), u"本体"_s,
                             100.0 * i, 90.0 * i, 80.0, QVariant(), 10.0, 20.0, u"備考%1"_s.arg(i)};
    }
    return sheetOf({u"K_CD"_s, u"K_NAME"_s, u"K_KUBUN"_s, u"KEIYAKU"_s, u"SEIKYU"_s, u"NYUKIN"_s, u"NEBIKI"_s, u"MI_SEIKYU"_s,
                    u"MI_NYUKIN"_s, u"K_BIKOU"_s},
                   rows);
}

// The four cost fields add up to GENKA, 100 + 200 + 300 + 400 = 1000. YOSAN_HI is held as a
// percentage, 12.3456, and not as a fraction.
Sheet workTypes(int n, int summaries = 0)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i) {
        const bool sum = i > n - summaries;
        // SORT_ID marks the summary rows of this list, where contracts() uses K_CD. The value 1 is
        // not made here; basicValues() adds such a row by hand and expects its label to stay
        // plain.
        rows << QVariantList{sum ? 2 : 0, u"契約1"_s, sum ? u"小　　　　 計"_s : u"工種%1"_s.arg(i), 1000.0, 100.0, 200.0, 300.0,
                             400.0, 1000.0, 12.3456};
    }
    return sheetOf({u"SORT_ID"_s, u"K_NAME"_s, u"KOSYU_NAME"_s, u"YOSAN"_s, u"G410"_s, u"G420"_s, u"G430"_s, u"G450"_s,
                    u"GENKA"_s, u"YOSAN_HI"_s},
                   rows);
}

// A monthly grid: the name column, then columns-1 value columns; rows of (name, sort, value).
struct Row {
    // Goes into the name field of the grid: the field passed to monthly(), or K_NAME in billing(),
    // which also builds the remark from it.
    QString name;
    // Becomes SORT_ID, from which a sheet tells its total rows. The value that counts as a total
    // differs by sheet, see totals_data(). From 3 on, billing() also leaves the date null.
    int sort = 0;
    // Repeated in every value column of the row, so a test can look at whichever slot it likes. A
    // null QVariant gives a row of empty cells.
    QVariant value = 1.0;
    // Becomes TANI_SORT_ID. Only monthly() writes it; billing() has no such field and ignores it.
    int taniSort = 0;
};
// columns counts the name column too, so monthly(..., 14, ...) has 13 value columns, M1 to M13.
// Tests that reckon with blocks must take off that one. Each row must have the same number of
// values as there are fields.
Sheet monthly(const QString& nameField, int columns, const QList<Row>& rows)
{
    QList<GridColumn> cols{column(nameField, u"摘要"_s)};
    // The two sort fields are in the dataset but get no GridColumn, so they steer the look of a
    // row without being one of the printed columns.
    QStringList fields{nameField, u"SORT_ID"_s, u"TANI_SORT_ID"_s};
    for (int c = 1; c < columns; ++c) {
        cols << column(u"M%1"_s.arg(c), u"2026年;%1月"_s.arg(c, 2, 10, QLatin1Char('0')));
        fields << u"M%1"_s.arg(c);
    }
    QList<QVariantList> values;
    for (const Row& r : rows) {
        QVariantList v{r.name, r.sort, r.taniSort};
        for (int c = 1; c < columns; ++c)
            v << r.value;
        values << v;
    }
    return sheetOf(fields, values, cols);
}

QList<Row> plainRows(int n)
{
    // Rows 行1 to 行n, each with the sort fields at 0 and the value 1.0, which no sheet takes for a
    // total. The number in the name lets blockPaging() tell which row opens a page. n = 0 gives an
    // empty grid.
    QList<Row> rows;
    for (int i = 1; i <= n; ++i)
        rows << Row{u"行%1"_s.arg(i)};
    return rows;
}

// The billing grid: date, contract, kind, then slotted amount columns, the remark last when asked.
Sheet billing(int slotted, const QList<Row>& rows, bool remark = false)
{
    // The first three columns are fixed on each page and take no slot, so a billing grid of 10
    // columns has 7 slotted ones.
    QList<GridColumn> cols{column(u"SEIKYU_DATE"_s, u"日付"_s), column(u"K_NAME"_s, u"契約"_s), column(u"K_KUBUN"_s, u"区分"_s)};
    QStringList fields{u"SEIKYU_DATE"_s, u"K_NAME"_s, u"K_KUBUN"_s, u"SORT_ID"_s, u"K_BIKOU"_s};
    // slotted includes the remark, so billing(8, rows, true) makes seven amounts, A1 to A7, and
    // the remark as the eighth. The caption starts with a semicolon, which gives a title with an
    // empty first line: "\n金額1" in billingRows().
    for (int c = 1; c <= slotted - (remark ? 1 : 0); ++c) {
        cols << column(u"A%1"_s.arg(c), u";金額%1"_s.arg(c));
        fields << u"A%1"_s.arg(c);
    }
    // The K_BIKOU field is in the dataset either way; this decides only whether the grid has a
    // column for it. Coming last, it lands in the slot after the final amount.
    if (remark)
        cols << column(u"K_BIKOU"_s, u"備考"_s);
    QList<QVariantList> values;
    for (const Row& r : rows) {
        // Rows with sort 3 or more have no date, as fits a total. The values follow the order of
        // fields above, the amounts being appended next, so a new field has to be put in at the
        // same place in both.
        QVariantList v{r.sort >= 3 ? QVariant() : day(2026, 5, 31), r.name, u"本体"_s, r.sort, u"備考"_s + r.name};
        for (int c = 1; c <= slotted - (remark ? 1 : 0); ++c)
            v << r.value;
        values << v;
    }
    return sheetOf(fields, values, cols);
}

Sheet costLines(int n, const QVariantMap& set = {})
{
    // This list fixes the dataset. A key in set that is not named here goes into the map but not
    // into the rows, unlike in header(), where it would become a new field.
    QStringList fields{u"HAIFU_FLG"_s, u"NOHIN_DATE"_s, u"GYOSYA_NAME_S"_s, u"KAMOKU_NAME"_s, u"HOJO_KAMOKU_NAME"_s,
                       u"SAIMOKU_NAME"_s, u"SU"_s, u"TANI"_s, u"TANKA"_s, u"KINGAKU"_s, u"TAX"_s, u"KINGAKU_KOMI"_s,
                       u"KOSYU_NAME"_s, u"NOHINSAKI_NAME"_s, u"DENPYO_BIKOU"_s};
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i) {
        // The day is i % 28 + 1, which gives 2 for the first line, 28 for the 27th and 1 for the
        // 28th, so it stays a valid date however many lines are asked for.
        QVariantMap m = {{u"HAIFU_FLG"_s, QString()}, {u"NOHIN_DATE"_s, day(2026, 5, i % 28 + 1)},
                         {u"GYOSYA_NAME_S"_s, u"仕入先%1"_s.arg(i)}, {u"KAMOKU_NAME"_s, u"外注費"_s},
                         {u"HOJO_KAMOKU_NAME"_s, u"外注"_s}, {u"SAIMOKU_NAME"_s, u"摘要%1"_s.arg(i)}, {u"SU"_s, 1.0},
                         {u"TANI"_s, u"式"_s}, {u"TANKA"_s, 100.0}, {u"KINGAKU"_s, 100.0}, {u"TAX"_s, 10.0},
                         {u"KINGAKU_KOMI"_s, 110.0}, {u"KOSYU_NAME"_s, u"躯体"_s}, {u"NOHINSAKI_NAME"_s, u"現場"_s},
                         {u"DENPYO_BIKOU"_s, QString()}};
        // The same override goes into each of the n lines. longLedger() wants values that differ
        // by line and therefore changes the rows after they are built.
        for (auto it = set.begin(); it != set.end(); ++it)
            m.insert(it.key(), it.value());
        QVariantList v;
        // The map is sorted by key while fields has an order of its own, so the values are picked
        // by name and not by walking the map.
        for (const QString& f : fields)
            v << m.value(f);
        rows << v;
    }
    return sheetOf(fields, rows);
}

// A ledger print with one or a few rows on every sheet, the choice of all six sheets on A4.
PrintRequest ledger()
{
    // The base of the requests in this file: a test takes it, or only(), and replaces the grids,
    // flags or papers it is about. Every dataset is filled, so a sheet left out of a print was
    // left out by the choice and not for want of data.
    PrintRequest r;
    r.REPORT_NAME = u"工事台帳"_s;
    r.COMMAND = u"A_KOJI_DAITYO"_s;
    // The tests compare PARAM_1 with the heading of 科目別原価推移, PARAM_3 with that of 材料集計 and PARAM_4
    // with that of 原価明細.
    r.PARAM_1 = u"26003　港北倉庫新築工事　　工種：　<すべて>　納品先：　<すべて>"_s;
    r.PARAM_2 = u"26003　港北倉庫新築工事　　工種：　<すべて>"_s;
    r.PARAM_3 = u"26003　港北倉庫新築工事　　工種：　<すべて>　納品先：　<すべて>"_s;
    r.PARAM_4 = u"26003　港北倉庫新築工事　　"_s;
    r.flags = {{u"DAITYO_ALL_FLG"_s, u"True"_s}};
    // Only the four grid sheets have a paper key. 基本情報 and 原価明細 are given none here, and their
    // tests expect A4.
    for (const char* k : {"PrintSize_daityo_k", "PrintSize_daityo_g", "PrintSize_daityo_z", "PrintSize_daityo_n"})
        r.papers.insert(QString::fromLatin1(k), PaperSize::A4);
    r.grids.insert(u"CDS_DAITYO"_s, header());
    // One contract or work type and one summary row each, which keeps 基本情報 on a single page.
    r.grids.insert(u"CDS_KOJI_SEIKYU"_s, contracts(2, 1));
    r.grids.insert(u"CDS_KOSYU_GENKA"_s, workTypes(2, 1));
    r.grids.insert(u"CDS_GENKA_MEISAI"_s, costLines(3));
    r.grids.insert(u"DAITYO_GRID_K"_s, monthly(u"SAIMOKU_NAME"_s, 3, plainRows(2)));
    r.grids.insert(u"DAITYO_GRID_G"_s, monthly(u"GYOSYA_NAME_S"_s, 3, plainRows(2)));
    r.grids.insert(u"DAITYO_GRID_Z"_s, monthly(u"SAIMOKU_NAME"_s, 3, plainRows(2)));
    r.grids.insert(u"DAITYO_GRID_N"_s, billing(2, plainRows(2)));
    return r;
}

// Only the one sheet chosen.
PrintRequest only(const QString& flag)
{
    // The ledger's flag for all sheets has to be turned to "False", or it would win over the
    // single flags. The data of the other sheets stays in the request, so a test can add a second
    // flag, as paperOfTheLastSheet() does.
    PrintRequest r = ledger();
    r.flags.insert(u"DAITYO_ALL_FLG"_s, u"False"_s);
    r.flags.insert(flag, u"True"_s);
    return r;
}

QString footer(const Shot& s, int page)
{
    // The raw footer text with its codes, to be compared with blockText(), and not the text as it
    // is drawn.
    return s.report.page(page).pageSetup().oddFooter;
}

QString blockText(int b, int m)
{
    return u"&C%1　/　%2"_s.arg(b).arg(m);
}

// The sheets of the pages in order, each once per run of pages.
QStringList sheetsOf(const Shot& s)
{
    // Pages named A, A, B give A, B, while A, B, A would give three entries. A sheet whose pages
    // were split up by another sheet would therefore show in the comparison.
    QStringList out;
    for (int p = 0; p < s.pages(); ++p)
        if (const QString& n = s.report.page(p).sheet->name; out.isEmpty() || out.last() != n)
            out << n;
    return out;
}

bool bold(const Shot& s, int p, const QString& ph, int x, int y)
{
    // x is an offset in columns and y one in rows from the placeholder's cell. The tests ask it
    // for labels, where bold is what sets a summary row apart.
    return s.style(p, ph, x, y).font.bold;
}

// A ledger of a few pages on every sheet, with the values that take each way of writing a cell: line
// breaks, fractions, nulls, summary rows, a remark column among the amounts, two column blocks.
PrintRequest longLedger()
{
    // The papers stay those of ledger(), A4 for the grid sheets. The expected model file depends
    // on every value set here, so a change to this data needs that file written anew, see
    // pageModelAndWorkbook().
    PrintRequest r = ledger();
    // The remark holds both kinds of line break, \r\n and a lone \r. NEBIKI is 0 and
    // MEISAI_KINGAKU has a fraction, so a written zero and an unrounded amount are in the model
    // too.
    r.grids.insert(u"CDS_DAITYO"_s, header({{u"KOJI_BIKOU"_s, u"一行目\r\n二行目\r三行目"_s}, {u"JV"_s, u"JV"_s},
                                            {u"KOKI_E"_s, day(2027, 3, 31)}, {u"NEBIKI"_s, 0.0},
                                            {u"K_RIEKI_RITSU_KOMI"_s, 12.345}, {u"MEISAI_KINGAKU"_s, 123456.5}}));
    // 13 contracts pass the 11 that fit on a page and 19 work types pass the 17, so both lists run
    // on to a second page and their summary rows stand there.
    r.grids.insert(u"CDS_KOJI_SEIKYU"_s, contracts(13, 2));
    r.grids.insert(u"CDS_KOSYU_GENKA"_s, workTypes(19, 1));
    // 80 lines and the total row make 81 entries, which at 17 a page take five pages.
    Sheet lines = costLines(80);
    // Pairs of field name and value, each put into one cost line: quantities with many decimals, a
    // negative price, nulls, a line break in the remark.
    const QList<QVariantList> odd = {
        {u"SU"_s, 1.125}, {u"SU"_s, 12345.6789}, {u"SU"_s, QVariant()}, {u"TANKA"_s, 0.005}, {u"TANKA"_s, -1500.5},
        {u"KINGAKU"_s, -0.5}, {u"TAX"_s, QVariant()}, {u"NOHIN_DATE"_s, QVariant()}, {u"DENPYO_BIKOU"_s, u"備考\n改行"_s},
        {u"HAIFU_FLG"_s, u"配賦"_s}, {u"SAIMOKU_NAME"_s, Summary}};
    for (int i = 0; i < odd.size(); ++i)
        lines.values[i * 2][lines.fieldIndex(odd[i][0].toString())] = odd[i][1];
    r.grids.insert(u"CDS_GENKA_MEISAI"_s, lines);
    QList<Row> rows = plainRows(30);
    // One value to be rounded, one null, and one that rounds to 0, so that the monthly sheets
    // leave it empty while the billing sheet keeps -0.4.
    rows[5].value = 1234.5678;
    rows[6].value = QVariant();
    rows[7].value = -0.4;
    // The last three rows differ in how they mark a total. By the rules in totals_data(), sort 3
    // is one on 科目別 and 請求, sort 2 is one on 仕入先別 but not on 科目別, and taniSort 1 alone is one on
    // 材料.
    rows[29].sort = 3;
    rows[28].sort = 2;
    rows[27].taniSort = 1;
    // Nine value columns fill blocks of 7 and 2. The next two grids have 8 and 7 value columns and
    // fill exactly one block each; the billing grid has 8 slots, 6 and 2, so its remark stands in
    // the second block.
    r.grids.insert(u"DAITYO_GRID_K"_s, monthly(u"SAIMOKU_NAME"_s, 10, rows));
    r.grids.insert(u"DAITYO_GRID_G"_s, monthly(u"GYOSYA_NAME_S"_s, 9, rows));
    r.grids.insert(u"DAITYO_GRID_Z"_s, monthly(u"SAIMOKU_NAME"_s, 8, rows));
    r.grids.insert(u"DAITYO_GRID_N"_s, billing(8, rows, true));
    return r;
}

// What a report holds, one line a page, merge and written cell (value and the look of its style).
QStringList pageModel(const TXlsReport& report)
{
    // The lines are compared as text with a stored file, so their order and form are part of the
    // test. Enumerations go in as their integer values and styles also by index, so renumbering
    // either changes the model as well.
    QStringList out;
    const auto colour = [](const xlsx::Color& c) {
        return u"%1/%2/%3/%4"_s.arg(int(c.kind)).arg(c.argb, 0, 16).arg(c.index).arg(c.tint);
    };
    for (int p = 0; p < report.pageCount(); ++p) {
        const xlsx::Page& page = report.page(p);
        const xlsx::PageSetup& s = page.pageSetup();
        // Each arg() call fills the lowest-numbered marker still left, so the calls have to stand
        // in the order of the numbers. The page number is written from 1, while report.page()
        // counts from 0.
        out << u"page %1 %2 paper %3 orientation %4 scale %5 fit %6 %7x%8 margins %9 %10 %11 %12 %13 %14"_s.arg(p + 1)
                   .arg(page.sheet->name)
                   .arg(s.paperSize)
                   .arg(int(s.orientation))
                   .arg(s.scale)
                   .arg(s.fitToPage)
                   .arg(s.fitToWidth)
                   .arg(s.fitToHeight)
                   .arg(s.margins.left)
                   .arg(s.margins.right)
                   .arg(s.margins.top)
                   .arg(s.margins.bottom)
                   .arg(s.margins.header)
                   .arg(s.margins.footer)
            << u"  header [%1] footer [%2] drawings %3"_s.arg(s.oddHeader, s.oddFooter).arg(page.drawings.size());
        for (const xlsx::CellRange& m : page.effectiveMerges())
            out << u"  merge "_s + m.toString();
        // The keys are collected and sorted so that the cells come out in one fixed order,
        // whatever order the container walks them in. Otherwise equal pages could give different
        // models.
        std::vector<quint64> keys;
        for (const auto& [key, cell] : page.cells)
            keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        for (quint64 key : keys) {
            const xlsx::Cell& c = page.cells.at(key);
            const xlsx::CellStyle& st = report.style(c.style);
            // 17 significant digits are enough to tell any two doubles apart, so even a difference
            // in the last bit shows. Texts have their line feeds written as \n, because the stored
            // file is split at line feeds and a cell must stay one line.
            const QString value = c.value.type == xlsx::CellValue::Type::Number
                                      ? QString::number(c.value.number, 'g', 17)
                                      : u"[%1]"_s.arg(c.value.text).replace(u'\n', u"\\n"_s);
            out << u"  %1 %2 %3 s%4 %5 %6%7 %8 fill %9 %10 align %11 %12 wrap %13 indent %14"_s
                       .arg(xlsx::cellName(xlsx::keyRow(key), xlsx::keyCol(key)))
                       .arg(int(c.value.type))
                       .arg(value)
                       .arg(c.style)
                       .arg(st.numFmt)
                       .arg(st.font.name)
                       .arg(st.font.bold ? u" bold"_s : QString())
                       .arg(st.font.size)
                       .arg(st.fill.pattern, colour(st.fill.fg))
                       .arg(st.alignment.horizontal, st.alignment.vertical)
                       .arg(st.alignment.wrap)
                       .arg(st.alignment.indent);
        }
    }
    return out;
}

// The parts of a saved workbook by their SHA-256, compressed however the writer chose.
QStringList workbookParts(const QString& path, int pages)
{
    // The hash is taken over the unpacked content of each part, and only the parts named here are
    // looked at. Their order is fixed by the list and does not depend on the order in the archive.
    QStringList out;
    const xlsx::ZipReader zip(path);
    std::vector<std::string> names = {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                      "xl/styles.xml", "xl/theme/theme1.xml", "xl/sharedStrings.xml"};
    // The worksheets are looked up as sheet1.xml onwards, one for each page of the report, since a
    // page is saved as a worksheet of its own.
    for (int n = 1; n <= pages; ++n)
        names.push_back("xl/worksheets/sheet" + std::to_string(n) + ".xml");
    for (const std::string& name : names) {
        // A part that is not in the archive gives no line instead of an error. If the stored list
        // has it, the comparison then fails, either at the line where the two lists part or on
        // their length.
        if (!zip.contains(name))
            continue;
        const std::string data = zip.read(name);
        out << QString::fromStdString(name) + u' ' +
                   QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(data.data(), qsizetype(data.size())),
                                                                QCryptographicHash::Sha256)
                                           .toHex());
    }
    return out;
}

}  // namespace

// Most tests follow one path: a request from only() or ledger(), a changed grid, mustPrint(), then
// reads of the caught preview by page, placeholder and offset. A slot ending in _data supplies the
// rows for the test of the same name. boxes_ holds the messages of the latest print only, so a
// test must look at it before it prints again.
class tst_daityoprint : public QObject {
    Q_OBJECT

    QStringList boxes_;

    // Runs the request through the opener, as the ledger's print command does; the preview caught.
    std::optional<Shot> printed(const PrintRequest& request)
    {
        // The catcher and the recorder have to exist before print() runs, as they collect what it
        // brings up. The messages are copied to boxes_ before the early return, so a failed print
        // can still be examined.
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        PrintHosts opener;
        opener.print(nullptr, request);
        boxes_ = boxes.texts();
        // Exactly one preview counts as printed. None, as after a failing sheet, and more than one
        // both give nullopt. The shot is moved out because the catcher that owns it ends with this
        // call.
        if (catcher.shots.size() != 1)
            return std::nullopt;
        return std::move(catcher.shots.front());
    }
    Shot mustPrint(const PrintRequest& request)
    {
        // For tests that need a preview. It warns and returns an empty Shot when there is none,
        // because the QVERIFY family returns without a value and so cannot be used in a function
        // that returns one. Messages shown beside a good preview are only logged; a test that
        // wants silence compares boxes_ itself.
        std::optional<Shot> s = printed(request);
        if (!s) {
            qWarning() << "no preview; messages:" << boxes_;
            return Shot{};
        }
        if (!boxes_.isEmpty())
            qWarning() << "messages:" << boxes_;
        return std::move(*s);
    }

private slots:
    void initTestCase()
    {
        // Qt Test runs this slot once before all the others. The settings are shared by the whole
        // process, so each print in this class runs with the same value.
        ScreenContext::settings().TyohyoTotalColor = 41;
    }

    // The host's table names all seven reports, and each has its routine.
    void hostTable()
    {
        // The names are compared as a list, so their order in the table counts and an eighth entry
        // for this host would fail the test too. The second loop then asks for each name whether
        // it is built.
        QStringList names;
        for (const PrintHost::Template& t : PrintHost::templateTable())
            if (qstrcmp(t.host, "TF_ap_syukei") == 0)
                names << t.name;
        QCOMPARE(names, (QStringList{u"年度別集計表"_s, u"顧客別集計表"_s, u"完成工事集計表"_s, u"未成工事集計表"_s, u"工事台帳"_s,
                                     u"月別工事原価内訳書"_s, u"原価配分内訳書"_s}));
        for (const QString& name : names)
            QVERIFY2(PrintHosts::built(name), qPrintable(name));
    }

    // Which sheets a print choice selects, always in the ledger's order, and the paper shown.
    void choice_data()
    {
        QTest::addColumn<QString>("all");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("sheets");
        // The ledger's order, used as the expected result whenever all sheets print. The shorter
        // expected lists below keep to the same order.
        const QStringList six{u"基本情報"_s, u"科目別原価推移"_s, u"仕入先別原価推移"_s, u"材料集計"_s, u"原価明細"_s, u"請求・入金明細"_s};
        QTest::newRow("True, no flags") << u"True"_s << QStringList{} << QString() << six;
        QTest::newRow("True, flags False") << u"True"_s << QStringList{u"DAITYO_B_FLG"_s} << u"TabSheet2"_s << six;
        // The flags are named N first and K second, yet 科目別原価推移 is expected before 請求・入金明細: the
        // order comes from the ledger and not from the flags.
        QTest::newRow("False, N and K") << u"False"_s << QStringList{u"DAITYO_N_FLG"_s, u"DAITYO_K_FLG"_s} << QString()
                                        << QStringList{u"科目別原価推移"_s, u"請求・入金明細"_s};
        QTest::newRow("False, M and B") << u"False"_s << QStringList{u"DAITYO_M_FLG"_s, u"DAITYO_B_FLG"_s} << QString()
                                        << QStringList{u"基本情報"_s, u"原価明細"_s};
        // With "This" the tab on show decides alone. The K flag is set here and must have no
        // effect.
        QTest::newRow("This, TabSheet2") << u"This"_s << QStringList{u"DAITYO_K_FLG"_s} << u"TabSheet2"_s
                                         << QStringList{u"請求・入金明細"_s};
        QTest::newRow("This, TabSheet6") << u"This"_s << QStringList{} << u"TabSheet6"_s << QStringList{u"原価明細"_s};
        // The value is compared with its case, so "true" is not "True" and selects nothing. The
        // next two rows expect the same of "False" without a flag and of no value at all.
        QTest::newRow("true") << u"true"_s << QStringList{} << QString() << QStringList{};
        QTest::newRow("False, nothing") << u"False"_s << QStringList{} << QString() << QStringList{};
        QTest::newRow("missing") << QString() << QStringList{} << QString() << QStringList{};
    }
    void choice()
    {
        QFETCH(QString, all);
        QFETCH(QStringList, flags);
        QFETCH(QString, tab);
        QFETCH(QStringList, sheets);
        PrintRequest r = ledger();
        // ledger() sets this flag, so it has to go first. An empty value is then not inserted,
        // which is how the row "missing" tests a request without the flag.
        r.flags.remove(u"DAITYO_ALL_FLG"_s);
        if (!all.isEmpty())
            r.flags.insert(u"DAITYO_ALL_FLG"_s, all);
        // Each sheet gets its flag written out as "True" or "False", so the sheets that are not
        // chosen are tested with an explicit "False" and not merely with an absent key.
        for (const TF_ap_syukei::DaityoSheet& s : TF_ap_syukei::daityoSheets())
            r.flags.insert(s.flag, flags.contains(s.flag) ? u"True"_s : u"False"_s);
        r.DAITYO_SHEET = tab;
        // The selection is checked twice, first as the bare function and then through a whole
        // print, so a failure shows whether the choice or the printing went wrong.
        QCOMPARE(TF_ap_syukei::chosenSheets(r.flags, tab), sheets);
        const std::optional<Shot> s = printed(r);
        QVERIFY(s);
        QCOMPARE(boxes_, QStringList());
        if (sheets.isEmpty()) {
            // No sheet chosen: the preview of a report without pages, nothing said.
            QCOMPARE(s->pages(), 0);
            QCOMPARE(s->pageCount, 0);
            QCOMPARE(s->title, u"工事台帳"_s);
            QVERIFY(!F_preview_vb);
            return;
        }
        QCOMPARE(sheetsOf(*s), sheets);
        QCOMPARE(s->title, u"工事台帳"_s);
        QCOMPARE(s->pageCount, s->pages());
        QVERIFY(!F_preview_vb);
    }

    // 基本情報 is A4, 科目別原価推移 on B4 after it: each page keeps its sheet's paper, and the
    // preview's caption says the paper of the page on show (issue 95: B4 over the A4 first page).
    void paperOfTheLastSheet()
    {
        PrintRequest r = only(u"DAITYO_B_FLG"_s);
        r.flags.insert(u"DAITYO_K_FLG"_s, u"True"_s);
        r.papers.insert(u"PrintSize_daityo_k"_s, PaperSize::B4);
        const Shot s = mustPrint(r);
        QCOMPARE(sheetsOf(s), (QStringList{u"基本情報"_s, u"科目別原価推移(B4)"_s}));
        // The shot's own paper is expected to be that of the last sheet, B4, although the first
        // page is A4. The renderer's paperName() is asked page by page and has to give each page
        // its own.
        QCOMPARE(s.paper, u"B4 257 x 364 mm"_s);
        const PageRenderer pages(s.report);
        QCOMPARE(pages.paperName(0), u"A4 210 x 297 mm"_s);
        QCOMPARE(pages.paperName(s.pages() - 1), u"B4 257 x 364 mm"_s);
        // A sheet whose paper the screen did not name prints on B4.
        PrintRequest k = only(u"DAITYO_K_FLG"_s);
        k.papers.remove(u"PrintSize_daityo_k"_s);
        const Shot b4 = mustPrint(k);
        QCOMPARE(sheetsOf(b4), QStringList{u"科目別原価推移(B4)"_s});
        QCOMPARE(b4.paper, u"B4 257 x 364 mm"_s);
    }

    // A sheet that fails (a field its dataset lacks) shows one error box; no later sheet, no preview.
    void failingSheet()
    {
        PrintRequest r = ledger();
        Sheet broken = contracts(2);
        // The value stays in place and only its name changes, so a lookup of K_CD finds nothing.
        // The message must name K_CD, the field that was sought. The other datasets are sound, so
        // the absence of a preview shows that one failing sheet stops the whole print.
        broken.fieldNames[0] = u"K_CODE"_s;
        r.grids.insert(u"CDS_KOJI_SEIKYU"_s, broken);
        QVERIFY(!printed(r));
        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_.front().contains(u"K_CD"_s), qPrintable(boxes_.front()));
        QVERIFY(!F_preview_vb);
    }

    // The basic-information sheet: pages = the longer of the two lists, each paged on its own.
    void basicPages_data()
    {
        // A page takes 11 contracts and 17 work types, and the list that needs more pages decides.
        // 12 + 5 needs 2 and 1, so 2 pages; 11 + 18 needs 1 and 2, so 2; 0 + 35 needs 17 + 17 + 1,
        // so 3.
        QTest::addColumn<int>("contractRows");
        QTest::addColumn<int>("workTypeRows");
        QTest::addColumn<int>("pages");
        QTest::newRow("12 + 5") << 12 << 5 << 2;
        QTest::newRow("11 + 17") << 11 << 17 << 1;
        QTest::newRow("11 + 18") << 11 << 18 << 2;
        QTest::newRow("0 + 35") << 0 << 35 << 3;
        QTest::newRow("1 + 0") << 1 << 0 << 1;
    }
    void basicPages()
    {
        QFETCH(int, contractRows);
        QFETCH(int, workTypeRows);
        QFETCH(int, pages);
        PrintRequest r = only(u"DAITYO_B_FLG"_s);
        r.grids.insert(u"CDS_KOJI_SEIKYU"_s, contracts(contractRows));
        r.grids.insert(u"CDS_KOSYU_GENKA"_s, workTypes(workTypeRows));
        const Shot s = mustPrint(r);
        QCOMPARE(s.pages(), pages);
        QCOMPARE(s.paper, u"A4 210 x 297 mm"_s);
        for (int p = 0; p < pages; ++p) {
            QCOMPARE(footer(s, p), blockText(p + 1, pages));
            QVERIFY(s.report.page(p).pageSetup().oddHeader.contains(u"基本情報"_s));
            // The header on every page.
            QCOMPARE(s.text(p, u"**KOJI_CD"_s), u"26003"_s);
            QCOMPARE(s.text(p, u"**KOJI_NAME_STR"_s), u"港北倉庫新築工事"_s);
            // Each list goes on from where it stopped and then stays empty.
            for (int y = 0; y < 11; ++y) {
                // The dataset row expected at list row y of page p. With 12 contracts the second
                // page starts at 1 * 11 + 0 = 11, which is 契約12, and its other ten rows must be
                // empty.
                const int row = p * 11 + y;
                QCOMPARE(s.text(p, u"**K_NAME_K"_s, y), row < contractRows ? u"契約%1"_s.arg(row + 1) : QString());
                // Each contract's remark is one cell under its heading, no border across its text.
                const xlsx::Page& page = s.report.page(p);
                // The key of the placeholder's cell in the template holds row and column together;
                // keyRow() and keyCol() take them apart. Moving the row by y gives the remark cell
                // of each list row, and its merge must span two columns, in the unused rows of the
                // list as well.
                const quint64 at = page.sheet->placeholders.value(u"**K_BIKOU"_s);
                const int r = xlsx::keyRow(at) + y, c = xlsx::keyCol(at);
                const std::vector<xlsx::CellRange> merges = page.effectiveMerges();
                QVERIFY2(std::any_of(merges.begin(), merges.end(),
                                     [&](const xlsx::CellRange& m) { return m == xlsx::CellRange{r, c, r, c + 1}; }),
                         qPrintable(u"remark of list row %1"_s.arg(y)));
            }
            for (int y = 0; y < 17; ++y) {
                const int row = p * 17 + y;
                QCOMPARE(s.text(p, u"**KOSYU_NAME_S"_s, y), row < workTypeRows ? u"工種%1"_s.arg(row + 1) : QString());
            }
        }
    }

    // Header and list values: the tax suffix, ratios, empty values and the summary labels.
    void basicValues()
    {
        PrintRequest r = only(u"DAITYO_B_FLG"_s);
        // With the suffix set, the amounts must come from the _KOMI fields. KEIYAKU is 5000 and
        // KEIYAKU_KOMI 5500, and the page has to show 5,500.
        r.KOMI_SUFFIX = u"_KOMI"_s;
        r.grids.insert(u"CDS_DAITYO"_s, header({{u"KEIYAKU"_s, 5000.0}, {u"KEIYAKU_KOMI"_s, 5500.0}, {u"SEIKYU_KOMI"_s, QVariant()},
                                                {u"K_RIEKI_RITSU_KOMI"_s, 12.3456}, {u"S_RIEKI_RITSU_KOMI"_s, 12.345},
                                                {u"NYUKIN_KOMI"_s, 0.0}}));
        r.grids.insert(u"CDS_KOJI_SEIKYU"_s, sheetOf({u"K_CD"_s, u"K_NAME"_s, u"K_KUBUN"_s, u"KEIYAKU_KOMI"_s, u"SEIKYU_KOMI"_s,
                                                       u"NYUKIN_KOMI"_s, u"NEBIKI_KOMI"_s, u"MI_SEIKYU_KOMI"_s, u"MI_NYUKIN_KOMI"_s,
                                                       u"K_BIKOU"_s},
                                                      {{u"K1"_s, u"契約1"_s, u"本体"_s, 1234.5, 0.0, QVariant(), 1.0, 2.0, 3.0, u"備考"_s},
                                                       {Summary, u"小　　　　 計"_s, QString(), 1234.5, 0.0, 0.0, 1.0, 2.0, 3.0, QString()}}));
        // Four rows for four cases: a plain one, SORT_ID 1 with null budget and ratio, SORT_ID 2
        // as the summary, and one with every figure 0, read below at row offset 3.
        r.grids.insert(u"CDS_KOSYU_GENKA"_s, sheetOf({u"SORT_ID"_s, u"K_NAME"_s, u"KOSYU_NAME"_s, u"YOSAN_KOMI"_s, u"G410_KOMI"_s,
                                                       u"G420_KOMI"_s, u"G430_KOMI"_s, u"G450_KOMI"_s, u"GENKA_KOMI"_s, u"YOSAN_HI_KOMI"_s},
                                                      {{0, u"契約1"_s, u"躯体"_s, 100.0, 1.0, 2.0, 3.0, 4.0, 10.0, 12.3456},
                                                       {1, QString(), u"（工種なし）"_s, QVariant(), 1.0, 2.0, 3.0, 4.0, 10.0, QVariant()},
                                                       {2, QString(), u"小　　　　 計"_s, 100.0, 2.0, 4.0, 6.0, 8.0, 20.0, 20.0},
                                                       {0, u"契約1"_s, u"土工"_s, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}}));
        const Shot s = mustPrint(r);
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.number(0, u"**KEIYAKU"_s), 5500.0);
        QVERIFY(s.empty(0, u"**SEIKYU"_s));   // null with tax, whatever SEIKYU holds
        // A figure the field holds is written, 0 included, and a 0 shows blank as on screen.
        QCOMPARE(s.number(0, u"**NYUKIN"_s), 0.0);
        QCOMPARE(shown(s, 0, u"**NYUKIN"_s), QString());
        QCOMPARE(shown(s, 0, u"**KEIYAKU"_s), u"5,500"_s);
        QCOMPARE(shown(s, 0, u"**K_RIEKI_RITSU"_s), u"12.4%"_s);
        // The field holds a percentage and the cell a fraction rounded to four decimals: 12.3456
        // becomes 0.123456 and then 0.1235, which the cell's format shows as 12.4%.
        QCOMPARE(s.number(0, u"**K_RIEKI_RITSU"_s), 0.1235);
        QCOMPARE(s.number(0, u"**S_RIEKI_RITSU"_s), 0.1234);  // halves to even
        QCOMPARE(s.text(0, u"**TAX_KUBUN"_s), u"【税抜き】"_s);
        QCOMPARE(s.text(0, u"**KOJI_FLG"_s), u"受注"_s);
        // A date is written as a number, as workbooks keep dates, and not as text. The billing
        // sheet differs: billingRows() reads its date as the text 2026/05/31.
        QVERIFY(s.cell(0, u"**KOKI_S"_s).value.type == xlsx::CellValue::Type::Number);
        QVERIFY(s.empty(0, u"**KOKI_E"_s));
        // Lists: amounts as held, 0 included (shown blank, as the screen shows it); null not written.
        QCOMPARE(s.number(0, u"**KEIYAKU_K"_s), 1234.5);
        QCOMPARE(s.number(0, u"**SEIKYU_K"_s), 0.0);
        QCOMPARE(shown(s, 0, u"**SEIKYU_K"_s), QString());
        QVERIFY(s.empty(0, u"**NYUKIN_K"_s));
        for (const QString& f : {u"**YOSAN_S"_s, u"**G410_S"_s, u"**GENKA_S"_s, u"**YOSAN_HI_S"_s}) {
            QCOMPARE(s.number(0, f, 3), 0.0);
            QVERIFY2(shown(s, 0, f, 3).isEmpty(), qPrintable(f));
        }
        QCOMPARE(shown(s, 0, u"**YOSAN_HI_S"_s), u"12.4%"_s);
        QCOMPARE(shown(s, 0, u"**MI_NYUKIN_K"_s, 1), u"3"_s);
        QCOMPARE(s.text(0, u"**K_BIKOU"_s), u"備考"_s);
        QCOMPARE(s.number(0, u"**YOSAN_HI_S"_s), 0.1235);
        QVERIFY(s.empty(0, u"**YOSAN_HI_S"_s, 1));
        QCOMPARE(s.number(0, u"**YOSAN_HI_S"_s, 2), 0.2);
        // Summary labels only are set apart.
        QVERIFY(!bold(s, 0, u"**K_NAME_K"_s, 0, 0));
        QVERIFY(bold(s, 0, u"**K_NAME_K"_s, 0, 1));
        QVERIFY(!bold(s, 0, u"**KOSYU_NAME_S"_s, 0, 1));
        QVERIFY(bold(s, 0, u"**KOSYU_NAME_S"_s, 0, 2));
    }

    // Both lists empty: no page of 基本情報; the other sheets still print.
    void basicEmpty()
    {
        PrintRequest r = ledger();
        // Two empty lists need no page, so the sheet drops out and five are left. 原価明细 differs:
        // without lines it still prints one page for its total, see costDetailPages_data().
        r.grids.insert(u"CDS_KOJI_SEIKYU"_s, contracts(0));
        r.grids.insert(u"CDS_KOSYU_GENKA"_s, workTypes(0));
        const Shot s = mustPrint(r);
        QCOMPARE(sheetsOf(s).first(), u"科目別原価推移"_s);
        QCOMPARE(sheetsOf(s).size(), 5);
    }

    // Column blocks: how many slots each block fills on each paper, the titles and the block text.
    void blocks_data()
    {
        // columns counts the fixed columns as well, one on the monthly sheets and three on 請求. 14
        // columns on A4 leave 13, filling 7 and 6; 17 leave 16, filling 7, 7 and 2. Where only the
        // fixed columns exist there is no block, hence the empty lists.
        QTest::addColumn<QString>("flag");
        QTest::addColumn<PaperSize>("size");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<int>("slotCount");
        QTest::newRow("科目別 A4 14") << u"K"_s << PaperSize::A4 << 14 << QList<int>{7, 6} << 7;
        QTest::newRow("科目別 B4 14") << u"K"_s << PaperSize::B4 << 14 << QList<int>{13} << 15;
        QTest::newRow("科目別 1") << u"K"_s << PaperSize::A4 << 1 << QList<int>{} << 7;
        QTest::newRow("仕入先別 A4 16") << u"G"_s << PaperSize::A4 << 16 << QList<int>{8, 7} << 8;
        QTest::newRow("仕入先別 B4 16") << u"G"_s << PaperSize::B4 << 16 << QList<int>{15} << 15;
        QTest::newRow("材料 A4 17") << u"Z"_s << PaperSize::A4 << 17 << QList<int>{7, 7, 2} << 7;
        QTest::newRow("材料 B4 17") << u"Z"_s << PaperSize::B4 << 17 << QList<int>{15, 1} << 15;
        QTest::newRow("請求 A4 3") << u"N"_s << PaperSize::A4 << 3 << QList<int>{} << 6;
        QTest::newRow("請求 A4 10") << u"N"_s << PaperSize::A4 << 10 << QList<int>{6, 1} << 6;
        QTest::newRow("請求 B4 10") << u"N"_s << PaperSize::B4 << 10 << QList<int>{7} << 14;
    }
    void blocks()
    {
        QFETCH(QString, flag);
        QFETCH(PaperSize, size);
        QFETCH(int, columns);
        QFETCH(QList<int>, filled);
        QFETCH(int, slotCount);
        PrintRequest r = only(u"DAITYO_%1_FLG"_s.arg(flag));
        r.papers.insert(u"PrintSize_daityo_"_s + flag.toLower(), size);
        Sheet g = flag == u"N" ? billing(columns - 3, plainRows(3))
                               : monthly(flag == u"G" ? u"GYOSYA_NAME_S"_s : u"SAIMOKU_NAME"_s, columns, plainRows(3));
        r.grids.insert(u"DAITYO_GRID_"_s + flag, g);
        if (filled.isEmpty()) {
            // The one sheet chosen has no block: the preview opens on no page.
            const std::optional<Shot> none = printed(r);
            QVERIFY(none);
            QCOMPARE(none->pages(), 0);
            QCOMPARE(boxes_, QStringList());
            return;
        }
        const Shot s = mustPrint(r);
        QCOMPARE(s.pages(), filled.size());
        QCOMPARE(s.paper, size == PaperSize::A4 ? u"A4 210 x 297 mm"_s : u"B4 257 x 364 mm"_s);
        const int first = flag == u"N" ? 3 : 1;
        // Runs on across the blocks without being reset, so the titles of the second block must
        // continue where the first one stopped. It starts after the fixed columns.
        int column = first;
        for (int b = 0; b < filled.size(); ++b) {
            QCOMPARE(footer(s, b), blockText(b + 1, int(filled.size())));
            for (int slot = 0; slot < slotCount; ++slot) {
                // Slots stand eight columns apart, so slot * 8 leads from the first title to the
                // others. The same step applies to the amounts under **KIN.
                const xlsx::CellValue t = s.cell(b, u"**TITLE"_s, slot * 8).value;
                if (slot < filled[b]) {
                    QCOMPARE(t.text, QString(g.columns[column].caption).replace(u';', u'\n'));
                    ++column;
                } else {
                    QVERIFY(t.isEmpty());
                }
            }
        }
        // Every column of the grid has been met once in order, so none was dropped at the end of a
        // block.
        QCOMPARE(column, columns);
    }

    // Issue 93: the page headers name the sheet in the workbook's default font (Calibri), whose Japanese
    // fell to Noto CJK: a PDF of the ledger gave 科⽬別原価推移(B4), 仕⼊先別…, 請求‧⼊⾦明細 when searched
    // or copied. Each sheet's header and footer read back as printed.
    void pageTextsAsPrinted_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<PaperSize>("size");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("科目別 B4") << u"K"_s << PaperSize::B4 << u"科目別原価推移(B4)"_s;
        QTest::newRow("仕入先別 B4") << u"G"_s << PaperSize::B4 << u"仕入先別原価推移(B4)"_s;
        QTest::newRow("請求・入金 B4") << u"N"_s << PaperSize::B4 << u"請求・入金明細(B4)"_s;
        QTest::newRow("材料 A4") << u"Z"_s << PaperSize::A4 << u"材料集計"_s;
    }
    void pageTextsAsPrinted()
    {
        QFETCH(QString, flag);
        QFETCH(PaperSize, size);
        QFETCH(QString, sheet);
        PrintRequest r = only(u"DAITYO_%1_FLG"_s.arg(flag));
        r.papers.insert(u"PrintSize_daityo_"_s + flag.toLower(), size);
        const Shot s = mustPrint(r);
        QCOMPARE(sheetsOf(s), QStringList{sheet});
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ledger.pdf"_s);
        exportPdf(s.report, path, 1, 1);
        QProcess poppler;
        // -layout keeps the arrangement of the page and the final "-" sends the text to standard
        // output, where it is read below. If the program cannot be started, waitForFinished()
        // returns false and the check names the package it comes from.
        poppler.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        QVERIFY2(poppler.waitForFinished(60000) && poppler.exitCode() == 0, "scripts/install-deps.sh installs poppler-utils");
        QStringList lines;
        // simplified() trims a line and turns each run of white space into one blank, so the gap
        // between the left and right parts of the header becomes a single space. Blank lines are
        // dropped, which makes the first and last lines left the header and the footer.
        for (const QString& line : QString::fromUtf8(poppler.readAllStandardOutput()).split(u'\n'))
            if (!line.simplified().isEmpty())
                lines << line.simplified();
        QVERIFY(lines.size() > 2);
        // The header: the sheet left, the date of printing right; the footer: the page of the block
        // (poppler gives ideographic spaces as plain ones).
        QCOMPARE(lines.first(), u"%1 %2 作成"_s.arg(sheet, QDate::currentDate().toString(u"yyyy/MM/dd"_s)));
        QCOMPARE(lines.last(), u"1 / 1"_s);
    }

    // Total rows by each sheet's rule: the label set apart and coloured, the colour across every slot
    // of the block, the unfilled ones of the last block too.
    void totals_data()
    {
        // Each sheet has its own rule. 科目別 and 請求 take SORT_ID 3 as a total and not 2, 仕入先別 takes
        // 2 and not 1, and on 材料 either sort field suffices when it is not 0.
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("sort");
        QTest::addColumn<int>("taniSort");
        QTest::addColumn<bool>("total");
        QTest::newRow("科目別 3") << u"K"_s << 3 << 0 << true;
        QTest::newRow("科目別 2") << u"K"_s << 2 << 0 << false;
        QTest::newRow("仕入先別 2") << u"G"_s << 2 << 0 << true;
        QTest::newRow("仕入先別 1") << u"G"_s << 1 << 0 << false;
        QTest::newRow("材料 0/1") << u"Z"_s << 0 << 1 << true;
        QTest::newRow("材料 1/0") << u"Z"_s << 1 << 0 << true;
        QTest::newRow("材料 0/0") << u"Z"_s << 0 << 0 << false;
        QTest::newRow("請求 3") << u"N"_s << 3 << 0 << true;
        QTest::newRow("請求 2") << u"N"_s << 2 << 0 << false;
    }
    void totals()
    {
        QFETCH(QString, flag);
        QFETCH(int, sort);
        QFETCH(int, taniSort);
        QFETCH(bool, total);
        PrintRequest r = only(u"DAITYO_%1_FLG"_s.arg(flag));
        // The first row is always plain and serves as the counter-check: it must stay uncoloured
        // in every slot, whatever the second row is.
        const QList<Row> rows{Row{u"データ"_s}, Row{u"合計"_s, sort, 5.0, taniSort}};
        // Two blocks whose second is not full: 科目別 8 + 1, 仕入先別 9 + 1, 材料 8 + 1, 請求 6 + 1.
        const int columns = flag == u"G" ? 10 : 9;
        r.grids.insert(u"DAITYO_GRID_"_s + flag, flag == u"N" ? billing(7, rows)
                                                               : monthly(flag == u"G" ? u"GYOSYA_NAME_S"_s : u"SAIMOKU_NAME"_s,
                                                                         columns, rows));
        const Shot s = mustPrint(r);
        QCOMPARE(s.pages(), 2);
        const int slotCount = flag == u"G" ? 8 : flag == u"N" ? 6 : 7;
        // The label's placeholder has a different name on different sheets, so it is chosen by
        // flag here and in no other place of the test.
        const QString label = flag == u"N" ? u"**K_NAME"_s : flag == u"Z" ? u"**SAIMOKU_NAME"_s : u"**HIN_NAME"_s;
        for (int p = 0; p < 2; ++p) {
            QVERIFY(!s.coloured(p, label, 0, 0));
            QCOMPARE(s.coloured(p, label, 0, 1), total);
            QCOMPARE(bold(s, p, label, 0, 1), total);
            // Runs over all slots of the block and not only the filled ones. On the second page
            // just the first slot holds a value, yet the colour must reach the last.
            for (int slot = 0; slot < slotCount; ++slot) {
                QVERIFY(!s.coloured(p, u"**KIN"_s, slot * 8, 0));
                QCOMPARE(s.coloured(p, u"**KIN"_s, slot * 8, 1), total);
            }
            // The value under the colour.
            QCOMPARE(s.number(p, u"**KIN"_s, 1), 5.0);
        }
        if (flag == u"N") {
            QCOMPARE(s.coloured(0, u"**SEIKYU_DATE"_s, 0, 1), total);
            QCOMPARE(s.coloured(0, u"**K_KUBUN"_s, 0, 1), total);
        }
    }

    // A block runs over as many pages as its rows need: 42 rows a page on A4, 35 on B4; every page of
    // a block carries the block's text and the headings again.
    void blockPaging_data()
    {
        QTest::addColumn<PaperSize>("size");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pagesPerBlock");
        QTest::newRow("A4 42") << PaperSize::A4 << 42 << 1;
        QTest::newRow("A4 43") << PaperSize::A4 << 43 << 2;
        QTest::newRow("B4 35") << PaperSize::B4 << 35 << 1;
        QTest::newRow("B4 36") << PaperSize::B4 << 36 << 2;
        QTest::newRow("A4 0") << PaperSize::A4 << 0 << 1;
    }
    void blockPaging()
    {
        QFETCH(PaperSize, size);
        QFETCH(int, rows);
        QFETCH(int, pagesPerBlock);
        PrintRequest r = only(u"DAITYO_K_FLG"_s);
        r.papers.insert(u"PrintSize_daityo_k"_s, size);
        // Two blocks on either paper.
        const int columns = size == PaperSize::A4 ? 14 : 17;
        r.grids.insert(u"DAITYO_GRID_K"_s, monthly(u"SAIMOKU_NAME"_s, columns, plainRows(rows)));
        const Shot s = mustPrint(r);
        QCOMPARE(s.pages(), 2 * pagesPerBlock);
        const int perPage = size == PaperSize::A4 ? 42 : 35;
        for (int p = 0; p < s.pages(); ++p) {
            // All pages of one block come before the next block. With 43 rows on A4, pages 0 and 1
            // belong to block 1 and pages 2 and 3 to block 2, and the footer says 1 / 2 on both of
            // the first pair.
            const int block = p / pagesPerBlock + 1;
            QCOMPARE(footer(s, p), blockText(block, 2));
            QCOMPARE(s.text(p, u"**KOJI_NAME_STR"_s), r.PARAM_1);
            QCOMPARE(s.text(p, u"**TAX_KUBUN"_s), u"【税抜き】"_s);
            QCOMPARE(s.text(p, u"**HIN_TITLE"_s), u"摘要"_s);
            QVERIFY(!s.text(p, u"**TITLE"_s).isEmpty());
            // The row count starts again with each block: for 43 rows, page 1 and page 3 both open
            // with row 42, which is 行43. With no rows the block still has its page with headings,
            // and the name cell must be empty.
            const int firstRow = (p % pagesPerBlock) * perPage;
            if (firstRow < rows)
                QCOMPARE(s.text(p, u"**HIN_NAME"_s), u"行%1"_s.arg(firstRow + 1));
            else
                QVERIFY(s.empty(p, u"**HIN_NAME"_s));
        }
    }

    // Whole amounts on the monthly and materials sheets (halves away from zero, 0 empty), amounts as
    // they are on the billing sheet (0 empty).
    void slotValues_data()
    {
        // The test for 0 follows the rounding: 0.4 and 0.25 become 0 and leave the cell empty,
        // while -0.5 becomes -1 and is written. The billing rows do not round, so 1234.5 stays as
        // it is.
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("K 0.4") << u"K"_s << QVariant(0.4) << QVariant();
        QTest::newRow("K -0.4") << u"K"_s << QVariant(-0.4) << QVariant();
        QTest::newRow("K 0.5") << u"K"_s << QVariant(0.5) << QVariant(1.0);
        QTest::newRow("K -0.5") << u"K"_s << QVariant(-0.5) << QVariant(-1.0);
        QTest::newRow("K 1234.5") << u"K"_s << QVariant(1234.5) << QVariant(1235.0);
        QTest::newRow("K null") << u"K"_s << QVariant() << QVariant();
        QTest::newRow("G 予算比 85.3") << u"G"_s << QVariant(85.3) << QVariant(85.0);
        QTest::newRow("G money") << u"G"_s << QVariant::fromValue(Money(2.5)) << QVariant(3.0);
        QTest::newRow("Z 2.5") << u"Z"_s << QVariant(2.5) << QVariant(3.0);
        QTest::newRow("Z 0.25") << u"Z"_s << QVariant(0.25) << QVariant();
        QTest::newRow("Z 1234.56") << u"Z"_s << QVariant(1234.56) << QVariant(1235.0);
        QTest::newRow("N 1234.5") << u"N"_s << QVariant(1234.5) << QVariant(1234.5);
        QTest::newRow("N 0") << u"N"_s << QVariant(0.0) << QVariant();
        QTest::newRow("N -12.25") << u"N"_s << QVariant(-12.25) << QVariant(-12.25);
    }
    void slotValues()
    {
        QFETCH(QString, flag);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        PrintRequest r = only(u"DAITYO_%1_FLG"_s.arg(flag));
        const QList<Row> rows{Row{u"行"_s, 0, value}};
        // billing(2) and a monthly grid of three columns both give two value slots, so one loop
        // can check either kind of sheet.
        r.grids.insert(u"DAITYO_GRID_"_s + flag, flag == u"N" ? billing(2, rows)
                                                               : monthly(flag == u"G" ? u"GYOSYA_NAME_S"_s : u"SAIMOKU_NAME"_s, 3, rows));
        const Shot s = mustPrint(r);
        for (int slot = 0; slot < 2; ++slot) {
            const xlsx::CellValue v = s.cell(0, u"**KIN"_s, slot * 8).value;
            if (!expected.isValid()) {
                QVERIFY(v.isEmpty());
            } else {
                QCOMPARE(int(v.type), int(xlsx::CellValue::Type::Number));
                QCOMPARE(v.number, expected.toDouble());
            }
        }
    }

    // The unit column of the materials sheet: text, set apart, on every row, empty units too.
    void materialsUnit()
    {
        PrintRequest r = only(u"DAITYO_Z_FLG"_s);
        Sheet g = monthly(u"SAIMOKU_NAME"_s, 4, {Row{u"鉄筋"_s}, Row{u"鉄筋　計"_s, 1}, Row{u"合　　　　　計"_s, 2}});
        // Replaces the second value column by the unit. Grid index 2 is slot 1, since the name
        // column has index 0, and that is why the cells are read at offset 8 below.
        g.columns[2] = column(u"TANI"_s, u"単位"_s);
        // The new field goes to the end of the names, so each row must get its unit at the end as
        // well. M2 stays in the dataset but has no column any more.
        g.fieldNames << u"TANI"_s;
        g.values[0] << u"kg"_s;
        g.values[1] << u"t"_s;
        g.values[2] << QString();
        r.grids.insert(u"DAITYO_GRID_Z"_s, g);
        const Shot s = mustPrint(r);
        QCOMPARE(s.text(0, u"**KOJI_NAME_STR"_s), r.PARAM_3);
        QCOMPARE(s.text(0, u"**SAIMOKU_NAME"_s, 2), u"合　　　　　計"_s);
        const QStringList units{u"kg"_s, u"t"_s, QString()};
        for (int y = 0; y < 3; ++y) {
            const xlsx::Cell c = s.cell(0, u"**KIN"_s, 8, y);
            QCOMPARE(c.value.text, units[y]);
            // An empty unit need not be a text cell, but its cell must still have the bold style.
            // The colour, checked below, goes to the total rows only: row 1 has sort 1 and counts
            // as a total on this sheet.
            QVERIFY(units[y].isEmpty() || c.value.type == xlsx::CellValue::Type::Text);
            QVERIFY(s.report.style(c.style).font.bold);
        }
        QVERIFY(!s.coloured(0, u"**KIN"_s, 8, 0));
        QVERIFY(s.coloured(0, u"**KIN"_s, 8, 1));
    }

    // The billing sheet: the fixed columns, the remark as text on every row, totals included.
    void billingRows()
    {
        PrintRequest r = only(u"DAITYO_N_FLG"_s);
        // Three slots of which the last is the remark, so two amounts stand at offsets 0 and 8 and
        // the remark at 16. The total row has sort 3, so its date is null and its date cell must
        // read as empty.
        r.grids.insert(u"DAITYO_GRID_N"_s, billing(3, {Row{u"契約1"_s, 0, 1234.5}, Row{u"合　計"_s, 3, 2469.0}}, true));
        const Shot s = mustPrint(r);
        QCOMPARE(s.text(0, u"**KOJI_NAME_STR"_s), u"26003　港北倉庫新築工事"_s);
        QCOMPARE(s.text(0, u"**SEIKYU_DATE"_s), u"2026/05/31"_s);
        QCOMPARE(s.text(0, u"**SEIKYU_DATE"_s, 1), QString());
        QCOMPARE(s.text(0, u"**K_KUBUN"_s), u"本体"_s);
        QCOMPARE(s.number(0, u"**KIN"_s), 1234.5);
        for (int y = 0; y < 2; ++y)
            QCOMPARE(s.cell(0, u"**KIN"_s, 16, y).value.text, y == 0 ? u"備考契約1"_s : u"備考合　計"_s);
        QCOMPARE(s.cell(0, u"**TITLE"_s, 0).value.text, u"\n金額1"_s);
    }

    // The cost detail: 17 lines a page two rows apart, the total after the last line.
    void costDetailPages_data()
    {
        // The total takes a place like a line, so pages = lines / 17 + 1 and its place is lines %
        // 17. With 16 lines it is the 17th entry of the page; with 17 it opens a second page
        // alone; 33 gives page 2, place 16.
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("totalIndex");
        QTest::newRow("empty") << 0 << 1 << 0;
        QTest::newRow("16") << 16 << 1 << 16;
        QTest::newRow("17") << 17 << 2 << 0;
        QTest::newRow("33") << 33 << 2 << 16;
        QTest::newRow("34") << 34 << 3 << 0;
    }
    void costDetailPages()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        QFETCH(int, totalIndex);
        PrintRequest r = only(u"DAITYO_M_FLG"_s);
        r.PARAM_4 = u"26003　港北倉庫新築工事　　科目：外注費"_s;
        r.grids.insert(u"CDS_GENKA_MEISAI"_s, costLines(lines));
        // The header's sums are set to what the lines add up to, 100, 10 and 110 for each line, so
        // 33 lines give 3300, 330 and 3630.
        r.grids.insert(u"CDS_DAITYO"_s, header({{u"MEISAI_KINGAKU"_s, 100.0 * lines}, {u"MEISAI_TAX"_s, 10.0 * lines},
                                                {u"MEISAI_KINGAKU_KOMI"_s, 110.0 * lines}}));
        const Shot s = mustPrint(r);
        QCOMPARE(s.pages(), pages);
        QCOMPARE(s.paper, u"A4 210 x 297 mm"_s);
        for (int p = 0; p < pages; ++p) {
            QCOMPARE(footer(s, p), blockText(p + 1, pages));
            QCOMPARE(s.text(p, u"**KOJI_NAME_STR"_s), r.PARAM_4);
        }
        const int last = pages - 1;
        // Each line takes two template rows, so place 16 is row offset 32. The text is looked for
        // in the first row of the pair.
        const int y = 2 * totalIndex;
        QCOMPARE(s.text(last, u"**SAIMOKU"_s, y), u"合　　　　計"_s);
        QVERIFY(bold(s, last, u"**SAIMOKU"_s, 0, y));
        // Here the total is only bold. The colour that marks totals on the grid sheets must not
        // appear.
        QVERIFY(!s.coloured(last, u"**SAIMOKU"_s, 0, y));
        QCOMPARE(s.number(last, u"**KINGAKU"_s, y), 100.0 * lines);
        QCOMPARE(s.number(last, u"**TAX"_s, y), 10.0 * lines);
        QCOMPARE(s.number(last, u"**KINGAKU_KOMI"_s, y), 110.0 * lines);
        QVERIFY(s.empty(last, u"**GYOSYA"_s, y));
        if (lines > 0) {
            QCOMPARE(s.text(0, u"**SAIMOKU"_s, 2), u"摘要2"_s);
            QVERIFY(s.empty(0, u"**SAIMOKU"_s, 1));  // the line's second template row
        }
    }

    // The cells of a cost line.
    void costDetailValues_data()
    {
        // Quantity and unit price are expected as formatted texts, with up to four and two
        // decimals: 2 stays "2" and 12.346 becomes "12.35". The amount is expected as a number,
        // with 0 written and only null left out.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QVariant>("expected");  // a text, a number, or nothing
        QTest::newRow("SU 1234.5") << u"SU"_s << QVariant(1234.5) << u"**SU"_s << QVariant(u"1,234.5"_s);
        QTest::newRow("SU 2") << u"SU"_s << QVariant(2.0) << u"**SU"_s << QVariant(u"2"_s);
        QTest::newRow("SU 4 decimals") << u"SU"_s << QVariant(1.23456) << u"**SU"_s << QVariant(u"1.2346"_s);
        QTest::newRow("SU null") << u"SU"_s << QVariant() << u"**SU"_s << QVariant();
        QTest::newRow("TANKA 1500") << u"TANKA"_s << QVariant(1500.0) << u"**TANKA"_s << QVariant(u"1,500"_s);
        QTest::newRow("TANKA 2 decimals") << u"TANKA"_s << QVariant(12.346) << u"**TANKA"_s << QVariant(u"12.35"_s);
        QTest::newRow("KINGAKU 0") << u"KINGAKU"_s << QVariant(0.0) << u"**KINGAKU"_s << QVariant(0.0);
        QTest::newRow("KINGAKU null") << u"KINGAKU"_s << QVariant() << u"**KINGAKU"_s << QVariant();
        QTest::newRow("KINGAKU 1234.5") << u"KINGAKU"_s << QVariant(1234.5) << u"**KINGAKU"_s << QVariant(1234.5);
        QTest::newRow("HAIFU") << u"HAIFU_FLG"_s << QVariant(u"配賦"_s) << u"**HAIFU_FLG"_s << QVariant(u"配賦"_s);
        QTest::newRow("date null") << u"NOHIN_DATE"_s << QVariant() << u"**D_DATE"_s << QVariant();
        QTest::newRow("work type") << u"KOSYU_NAME"_s << QVariant(u"躯体"_s) << u"**K_NAME"_s << QVariant(u"躯体"_s);
        QTest::newRow("delivery") << u"NOHINSAKI_NAME"_s << QVariant(u"現場"_s) << u"**N_GYOSYA"_s << QVariant(u"現場"_s);
        QTest::newRow("remark") << u"DENPYO_BIKOU"_s << QVariant(u"メモ"_s) << u"**BIKOU"_s << QVariant(u"メモ"_s);
    }
    void costDetailValues()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, placeholder);
        QFETCH(QVariant, expected);
        PrintRequest r = only(u"DAITYO_M_FLG"_s);
        r.grids.insert(u"CDS_GENKA_MEISAI"_s, costLines(1, {{field, value}}));
        const Shot s = mustPrint(r);
        const xlsx::CellValue v = s.cell(0, placeholder).value;
        // The type of the expected value picks the check: an invalid QVariant demands an empty
        // cell, a string compares the text, and anything else compares the number.
        if (!expected.isValid())
            QVERIFY(v.isEmpty());
        else if (expected.typeId() == QMetaType::QString)
            QCOMPARE(v.text, expected.toString());
        else
            QCOMPARE(v.number, expected.toDouble());
    }

    // Every page, cell and style of a ledger of several pages a sheet, and each part of its saved
    // workbook, as they were before the filling and the writer were made faster. With
    // VELNA_WRITE_PRINT_MODEL set the file is written anew instead (after a deliberate change of the
    // ledger's pages).
    void pageModelAndWorkbook()
    {
        const Shot s = mustPrint(longLedger());
        // Guards against a shrunken sample: with few pages the comparison would no longer cover
        // page breaks and second blocks.
        QVERIFY2(s.pages() > 10, qPrintable(QString::number(s.pages())));
        QTemporaryDir dir;
        const QString saved = dir.filePath(u"ledger.xlsx"_s);
        s.report.saveAs(saved);
        // The page lines come first and the hashes of the workbook parts after them, so when both
        // differ the message shows the changed cell and not merely a changed hash.
        const QStringList got = pageModel(s.report) + QStringList{u"workbook"_s} + workbookParts(saved, s.pages());
        QFile file(QStringLiteral(VELNA_TEST_SOURCE_DIR "/printing/daityo-model.txt"));
        // Writing replaces the whole file, and the test then ends as skipped, so such a run does
        // not count as a passed comparison. The file lies in the source tree and not in the build
        // directory.
        if (qEnvironmentVariableIsSet("VELNA_WRITE_PRINT_MODEL")) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write((got.join(u'\n') + u'\n').toUtf8());
            QSKIP("the page model was written");
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // The file ends with a line feed, which would give an empty last entry; skipping empty
        // parts removes it, and no line of the model is empty by itself.
        const QStringList want = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Stops at the first line that differs and shows both versions, which says more than two
        // long lists side by side. If one list is merely the start of the other, this loop finds
        // nothing and the comparison of sizes below fails.
        for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
            if (got[i] != want[i])
                QFAIL(qPrintable(u"line %1:\n  now:    %2\n  before: %3"_s.arg(i + 1).arg(got[i], want[i])));
        QCOMPARE(got.size(), want.size());
    }
};

// The class has Q_OBJECT inside a source file, so its moc output is included below, where the
// class is already complete.
VELNA_TEST_MAIN(tst_daityoprint)
#include "tst_daityoprint.moc"
