// The report control on the probe template: addressing by placeholder and address, pages that share
// their sheet, typed values, the format settings the hosts pass by value, merges, drawings on a blank
// workbook, and every refusal naming what it refused.
#include <printing/xlsx/TXlsReport.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using xlsx::CellValue;

namespace {

// The directory macro must expand to a plain string literal: it is joined to the file name by
// literal concatenation, before QStringLiteral makes one constant of it.
QString probe() { return QStringLiteral(VELNA_PRINT_TEST_DIR "/probe.xlsx"); }
QString duplicate() { return QStringLiteral(VELNA_PRINT_TEST_DIR "/duplicate.xlsx"); }

// Resolves the style a page shows at an address such as "B7". The page gives a cell with a style
// index and the report turns the index into the style; an absent cell reads as style 0. The result
// is a reference into the report, so compare it before changing the report further.
const xlsx::CellStyle& styleAt(const TXlsReport& r, int page, const QString& a1)
{
    int row = 0, col = 0;
    // A mistyped address would otherwise read some other cell and could pass by chance, so it ends
    // the run.
    if (!xlsx::parseCellName(a1, row, col))
        qFatal("bad address");
    const auto c = r.page(page).cellAt(row, col);
    return r.style(c ? c->style : 0);
}

// Reads a value through the page rather than through a cell handle, so it shows what the page
// really holds. An absent cell and an empty one both give a default CellValue, and a comparison
// with CellValue{} cannot tell them apart. The address is not checked here: pass a valid one.
CellValue valueAt(const TXlsReport& r, int page, const QString& a1)
{
    int row = 0, col = 0;
    xlsx::parseCellName(a1, row, col);
    const auto c = r.page(page).cellAt(row, col);
    return c ? c->value : CellValue{};
}

// Turns a fill into text that a data row can state: "none" for every pattern but solid, else the
// colour as six upper-case hex digits.
QString fillOf(const xlsx::CellStyle& s)
{
    if (s.fill.pattern != u"solid")
        return u"none"_s;
    // The mask drops the alpha byte, and the padding restores leading zeros: 0xFF00CCFF gives
    // "cff" after masking, then "CFF", then "#00CCFF".
    return u'#' + QString::number(s.fill.fg.argb & 0xFFFFFF, 16).toUpper().rightJustified(6, u'0');
}

}  // namespace

// The report tests each build their own TXlsReport in a fixed order: file name, beginReport,
// openPage, then writes through cell or range handles. Pages are read back by a zero-based index,
// also while they are still open. A slot ending in _data supplies the rows for the slot it is
// named after, which runs once per row.
class TstTXlsReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test runs this slot first and skips the test slots when it fails, so a template that
        // was not built shows up as one clear message instead of a failure in each test.
        QVERIFY2(QFile::exists(probe()), "the build makes the probe template from tests/printing/probe.json");
    }

    // x counts columns and y counts rows from the named cell. **KIN stands in B7, so 3 and 2 lead
    // to E9, and -1 and 0 lead to A7.
    void addressing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("address");
        QTest::newRow("placeholder itself") << u"**KIN"_s << 0 << 0 << u"B7"_s;
        QTest::newRow("right and below") << u"**KIN"_s << 3 << 2 << u"E9"_s;
        QTest::newRow("left of it") << u"**KIN"_s << -1 << 0 << u"A7"_s;
        QTest::newRow("address") << u"G5"_s << 0 << 0 << u"G5"_s;
        QTest::newRow("absolute address with offset") << u"$C$3"_s << 1 << 1 << u"D4"_s;
        // **NAME stands in A7. Column index 120 is DQ, since D is 4 and Q is 17 and 4 * 26 + 17 =
        // 121 counted from one; row 7 + 4000 is 4007.
        QTest::newRow("beyond the used range") << u"**NAME"_s << 120 << 4000 << u"DQ4007"_s;
    }
    void addressing()
    {
        QFETCH(QString, name);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, address);
        TXlsReport r;
        r.setFileName(probe());
        r.beginReport();
        r.openPage(u"明細"_s, u"1"_s);
        XlsCell c = r.cell(name, x, y);
        // The handle must report the resolved position, not the name it was asked for.
        QCOMPARE(c.address(), address);
        c.setValue(u"書いた"_s);
        // Read back by address while the page is still open: a write is visible at once and does
        // not wait for closePage.
        QCOMPARE(valueAt(r, 0, address), CellValue::ofText(u"書いた"_s));
        r.closePage();
        QCOMPARE(r.pageCount(), 1);
    }

    // Writes the same title on both pages but moves the name and amount down by the page number,
    // then compares the pages cell by cell. Whatever differs outside the written cells would be a
    // leak from one page to the other.
    void pagesDifferOnlyInTheirWrites()
    {
        TXlsReport r;
        r.setFileName(probe());
        r.beginReport();
        for (int p = 0; p < 2; ++p) {
            r.openPage(u"明細"_s);
            r.cell(u"**TITLE"_s).setValue(u"売上一覧"_s);
            // The row offset is the page number: page 0 writes A7 and B7, page 1 writes A8 and B8.
            r.cell(u"**NAME"_s, 0, p).setValue(u"顧客%1"_s.arg(p));
            r.cell(u"**KIN"_s, 0, p).setValue(1000 + p);
            r.closePage();
        }
        QCOMPARE(r.pageCount(), 2);
        const xlsx::Page& a = r.page(0);
        const xlsx::Page& b = r.page(1);
        // Compares the pointers, not the contents: both pages must refer to one sheet object.
        QCOMPARE(a.sheet.get(), b.sheet.get());
        // The title cell is left out on purpose. Both pages write the same text there, so it must
        // compare equal like an untouched cell.
        const QSet<QString> written{u"A7"_s, u"B7"_s, u"A8"_s, u"B8"_s};
        for (int row = 0; row < 60; ++row)
            for (int col = 0; col < 10; ++col) {
                const QString at = xlsx::cellName(row, col);
                const auto ca = a.cellAt(row, col), cb = b.cellAt(row, col);
                // A cell must exist on both pages or on neither, so even a cell written on one
                // page only needs a counterpart from the template on the other.
                QCOMPARE(bool(ca), bool(cb));
                if (!ca)
                    continue;
                // Compares the resolved styles, not their indexes, and does so for the written
                // cells too: a write changes the value and leaves the look alone.
                QCOMPARE(r.style(ca->style), r.style(cb->style));
                if (!written.contains(at))
                    QVERIFY2(ca->value == cb->value, qPrintable(at));
            }
        QCOMPARE(valueAt(r, 0, u"A7"_s), CellValue::ofText(u"顧客0"_s));
        QCOMPARE(valueAt(r, 1, u"A7"_s), CellValue{});  // its write went to A8
        QCOMPARE(valueAt(r, 1, u"A8"_s), CellValue::ofText(u"顧客1"_s));
        // The sheet's borders, fonts and merges are on every page.
        for (int p = 0; p < 2; ++p) {
            QCOMPARE(styleAt(r, p, u"B7"_s).border.bottom.style, u"thin"_s);
            QCOMPARE(styleAt(r, p, u"B7"_s).font.name, u"ＭＳ Ｐゴシック"_s);
            QCOMPARE(styleAt(r, p, u"A7"_s).font.name, u"ＭＳ 明朝"_s);
            QCOMPARE(styleAt(r, p, u"A6"_s).border.top.style, u"medium"_s);
            QVERIFY(styleAt(r, p, u"A1"_s).font.bold);
            QCOMPARE(r.page(p).effectiveMerges(), std::vector<xlsx::CellRange>{*xlsx::CellRange::parse(u"A1:F1")});
            QCOMPARE(valueAt(r, p, u"A6"_s), CellValue::ofText(u"名称"_s));
        }
    }

    // Guards the memory cost of long prints: a page may hold only its own writes, so a thousand
    // pages must not mean a thousand copies of the template's cells.
    void thousandPagesShareTheirSheet()
    {
        TXlsReport r;
        r.setFileName(probe());
        r.beginReport();
        for (int p = 0; p < 1000; ++p) {
            r.openPage(u"明細"_s);
            r.cell(u"**KIN"_s).setValue(p);
            r.closePage();
        }
        QCOMPARE(r.pageCount(), 1000);
        // Each page holds its one write; the template's cells are held once.
        for (const xlsx::Page& p : r.pages()) {
            QCOMPARE(p.cells.size(), size_t(1));
            QCOMPARE(p.sheet.get(), r.pages().front().sheet.get());
            // No setup call was made, so the page has no setup of its own and relies on the one of
            // its sheet.
            QVERIFY(!p.setup);
        }
        QCOMPARE(valueAt(r, 999, u"B7"_s), CellValue::ofNumber(999));
    }

    // A placeholder nobody fills must not print its name. The cell reads as empty but keeps the
    // number format and borders of the template.
    void unwrittenPlaceholderIsEmptyAndKeepsItsFormat()
    {
        TXlsReport r;
        r.setFileName(probe());
        r.beginReport();
        r.openPage(u"明細"_s);
        r.closePage();
        QCOMPARE(valueAt(r, 0, u"B7"_s), CellValue{});
        QCOMPARE(styleAt(r, 0, u"B7"_s).numFmt, u"#,##0"_s);
        QCOMPARE(styleAt(r, 0, u"B7"_s).border.left.style, u"thin"_s);
        // A colour on an unwritten placeholder leaves it empty too.
        r.openPage(u"明細"_s);
        // Colouring touches the cell without giving it a value, which must not bring the
        // placeholder's text back.
        r.cell(u"**SURYO"_s).setColor(22);
        QCOMPARE(valueAt(r, 1, u"C7"_s), CellValue{});
        // Text that is not a placeholder stays, also when it starts with asterisks.
        QCOMPARE(valueAt(r, 1, u"E3"_s), CellValue::ofText(u"作成日"_s));
        QCOMPARE(valueAt(r, 1, u"G2"_s), CellValue::ofText(u"** 注意 **"_s));
        // The text surrounded by asterisks must not be registered as a placeholder either, or it
        // would be blanked like an unwritten one.
        QVERIFY(!r.page(1).sheet->placeholders.contains(u"** 注意 **"_s));
    }

    // Each row gives a value, the cell it goes into, and the stored type, number, text, number
    // format and wrapping expected afterwards. The type travels as an int, so the enum needs no
    // registration as a Qt metatype.
    void values_data()
    {
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("numFmt");
        QTest::addColumn<bool>("wrap");
        using T = CellValue::Type;
        QTest::newRow("money keeps its fraction and the cell's format")
            << u"**KIN"_s << QVariant::fromValue(Money(1234.5)) << int(T::Number) << 1234.5 << QString() << u"#,##0"_s << false;
        // A null amount leaves the cell empty rather than showing 0, and the format stays for the
        // cell.
        QTest::newRow("null money empties") << u"**KIN"_s << QVariant::fromValue(Money()) << int(T::Empty) << 0.0
                                            << QString() << u"#,##0"_s << false;
        QTest::newRow("integer") << u"**SURYO"_s << QVariant(42) << int(T::Number) << 42.0 << QString() << u"#,##0.00"_s << false;
        QTest::newRow("double") << u"**SURYO"_s << QVariant(2.25) << int(T::Number) << 2.25 << QString() << u"#,##0.00"_s
                                << false;
        // Dates are stored as spreadsheet day numbers: 2024-01-01 is 45292, and 91 days later
        // 2024-04-01 is 45383. The cell already has a date format, which is kept.
        QTest::newRow("date into a date cell") << u"**DATE"_s << QVariant(QDate(2024, 4, 1)) << int(T::Number) << 45383.0
                                               << QString() << u"yyyy/m/d"_s << false;
        // 1900-03-01 is day 61, not 60, because the spreadsheet calendar counts a 29 February 1900
        // that never existed. A General cell would show the bare number, so the write also sets a
        // date format.
        QTest::newRow("date into a general cell gets a date format")
            << u"**HIZUKE"_s << QVariant(QDate(1900, 3, 1)) << int(T::Number) << 61.0 << QString() << u"yyyy/m/d"_s << false;
        // Writing a line break switches wrapping on in the cell's style; without it the text would
        // be laid out on one line.
        QTest::newRow("line break wraps") << u"**NOTE"_s << QVariant(u"a\nb"_s) << int(T::Text) << 0.0 << u"a\nb"_s
                                          << u"General"_s << true;
        QTest::newRow("CR LF is one break") << u"**NOTE"_s << QVariant(u"a\r\nb"_s) << int(T::Text) << 0.0 << u"a\nb"_s
                                            << u"General"_s << true;
        QTest::newRow("one line does not wrap") << u"**NAME"_s << QVariant(u"株式会社①"_s) << int(T::Text) << 0.0
                                                << u"株式会社①"_s << u"General"_s << false;
        // An empty string is stored as type Empty, not as a Text value of length zero.
        QTest::newRow("empty text empties") << u"**NAME"_s << QVariant(QString()) << int(T::Empty) << 0.0 << QString()
                                            << u"General"_s << false;
    }
    void values()
    {
        QFETCH(QString, placeholder);
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(double, number);
        QFETCH(QString, text);
        QFETCH(QString, numFmt);
        QFETCH(bool, wrap);
        TXlsReport r;
        r.setFileName(probe());
        r.beginReport();
        r.openPage(u"明細"_s);
        XlsCell c = r.cell(placeholder);
        c.setValue(value);
        const CellValue v = c.value();
        QCOMPARE(int(v.type), type);
        // The number counts only for numeric cells. The text is compared in every case, so a
        // numeric cell must also carry no text.
        if (v.type == CellValue::Type::Number)
            QCOMPARE(v.number, number);
        QCOMPARE(v.text, text);
        // The handle's own row and column are used, so the row data need not repeat where each
        // placeholder stands.
        const auto cell = r.page(0).cellAt(c.row(), c.column());
        QVERIFY(cell);
        QCOMPARE(r.style(cell->style).numFmt, numFmt);
        QCOMPARE(r.style(cell->style).alignment.wrap, wrap);
        // left(0) gives an empty string and left(4) the whole "thin": the **DATE cell is expected
        // to have no left border style, the other cells a thin one.
        QCOMPARE(r.style(cell->style).border.left.style, u"thin"_s.left(placeholder == u"**DATE" ? 0 : 4));
    }

    // The property number selects the setter in formats(), and the value is passed to it
    // unchanged. The target cell is right-aligned in the template, so "right" in a row means the
    // alignment was not touched; "none" means no solid fill.
    void formats_data()
    {
        QTest::addColumn<int>("property");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("horizontal");
        QTest::addColumn<int>("indent");
        QTest::newRow("613 22") << 613 << qint64(22) << u"#C0C0C0"_s << false << u"right"_s << 0;
        QTest::newRow("613 23") << 613 << qint64(23) << u"#808080"_s << false << u"right"_s << 0;
        QTest::newRow("613 26") << 613 << qint64(26) << u"#FFFFCC"_s << false << u"right"_s << 0;
        QTest::newRow("613 31") << 613 << qint64(31) << u"#CCCCFF"_s << false << u"right"_s << 0;
        QTest::newRow("613 41") << 613 << qint64(41) << u"#CCFFFF"_s << false << u"right"_s << 0;
        QTest::newRow("613 42") << 613 << qint64(42) << u"#CCFFCC"_s << false << u"right"_s << 0;
        // Values without a colour, here 0 and 5, must leave the cell unpainted and must not be
        // refused.
        QTest::newRow("613 0 paints nothing") << 613 << qint64(0) << u"none"_s << false << u"right"_s << 0;
        QTest::newRow("613 5 paints nothing") << 613 << qint64(5) << u"none"_s << false << u"right"_s << 0;
        QTest::newRow("612 light grey") << 612 << qint64(0x11000000) << u"#D9D9D9"_s << false << u"right"_s << 0;
        QTest::newRow("612 0") << 612 << qint64(0) << u"none"_s << false << u"right"_s << 0;
        QTest::newRow("614 22 bold centred") << 614 << qint64(22) << u"none"_s << true << u"center"_s << 0;
        QTest::newRow("614 23 bold") << 614 << qint64(23) << u"none"_s << true << u"right"_s << 0;
        // The indent comes on top of the template's alignment: the cell stays right-aligned and
        // gets indent 1.
        QTest::newRow("614 1 indented") << 614 << qint64(1) << u"none"_s << false << u"right"_s << 1;
        QTest::newRow("614 other") << 614 << qint64(7) << u"none"_s << false << u"right"_s << 0;
        QTest::newRow("615 1 bold") << 615 << qint64(1) << u"none"_s << true << u"right"_s << 0;
    }
    void formats()
    {
        QFETCH(int, property);
        QFETCH(qint64, value);
        QFETCH(QString, fill);
        QFETCH(bool, bold);
        QFETCH(QString, horizontal);
        QFETCH(int, indent);
        TXlsReport r;
        r.setFileName(probe());
        r.beginReport();
        r.openPage(u"明細"_s);
        XlsCell c = r.cell(u"**KIN"_s);
        // The value goes in before the setting, so the checks below also prove that a format call
        // does not disturb a value already there.
        c.setValue(Money(500));
        switch (property) {
        // This setter receives the full 64-bit value; the other three get it narrowed to int.
        case 612: c.setSetting612(value); break;
        case 613: c.setColor(int(value)); break;
        case 614: c.setSetting614(int(value)); break;
        case 615: c.setSetting615(int(value)); break;
        }
        const xlsx::CellStyle& s = styleAt(r, 0, u"B7"_s);
        QCOMPARE(fillOf(s), fill);
        QCOMPARE(s.font.bold, bold);
        QCOMPARE(s.alignment.horizontal, horizontal);
        QCOMPARE(s.alignment.indent, indent);
        // The cell's number format and borders stay; the value too.
        QCOMPARE(s.numFmt, u"#,##0"_s);
        QCOMPARE(s.border.top.style, u"thin"_s);
        QCOMPARE(valueAt(r, 0, u"B7"_s), CellValue::ofNumber(500));
        // The template's sheet is untouched: the next page starts from it.
        r.openPage(u"明細"_s);
        // The earlier style reference is no longer read from here on; only the fresh page's style
        // is compared.
        const xlsx::CellStyle& next = styleAt(r, 1, u"B7"_s);
        QCOMPARE(fillOf(next), u"none"_s);
        QVERIFY(!next.font.bold);
        QCOMPARE(next.alignment.horizontal, u"right"_s);
        QCOMPARE(next.alignment.indent, 0);
    }

    // Formats cells that never get a value, including cells the template does not have, and checks
    // that the cells next to them stay as they were.
    void numberFormatAndRangeColour()
    {
        TXlsReport r;
        r.setFileName(probe());
        r.beginReport();
        r.openPage(u"明細"_s);
        // Offset 0, 1 from B7 is B8. The format applies although nothing is written there.
        r.cell(u"**KIN"_s, 0, 1).setNumberFormat(u"#,##0.0;[Red]-#,##0.0"_s);
        QCOMPARE(styleAt(r, 0, u"B8"_s).numFmt, u"#,##0.0;[Red]-#,##0.0"_s);
        // A total row coloured over 108 cells from the first column: cells beyond the used range too.
        for (int x = 0; x < 108; ++x)
            r.cell(u"**NAME"_s, x, 5).setColor(41);
        QCOMPARE(fillOf(styleAt(r, 0, u"A12"_s)), u"#CCFFFF"_s);
        // The loop ends at column index 107, which is DD: 4 * 26 + 4 = 108 counted from one. Row 7
        // + 5 is 12.
        QCOMPARE(fillOf(styleAt(r, 0, u"DD12"_s)), u"#CCFFFF"_s);
        QCOMPARE(styleAt(r, 0, u"A12"_s).border.bottom.style, u"thin"_s);
        // The row below the coloured one must stay unpainted.
        QCOMPARE(fillOf(styleAt(r, 0, u"A13"_s)), u"none"_s);
        // range takes first column, first row, last column, last row, all from zero and inclusive:
        // 0, 12, 2, 12 is A13:C13. D13 is therefore the first cell outside.
        r.range(0, 12, 2, 12).setColor(22);
        QCOMPARE(fillOf(styleAt(r, 0, u"C13"_s)), u"#C0C0C0"_s);
        QCOMPARE(fillOf(styleAt(r, 0, u"D13"_s)), u"none"_s);
    }

    // Merges on a page start as the template's and are then changed for that page alone. A new
    // merge displaces one it overlaps, and an unmerge removes whatever merge its range touches.
    void merges()
    {
        TXlsReport r;
        r.setFileName(probe());
        r.beginReport();
        r.openPage(u"明細"_s);
        r.range(3, 8, 5, 9).setMerged(true);  // D9:F10
        r.range(0, 0, 1, 0).setMerged(true);  // A1:B1 replaces the title's A1:F1
        auto m = r.page(0).effectiveMerges();
        // Sorted by their text so that the test does not depend on the order in which the page
        // lists its merges.
        std::sort(m.begin(), m.end(), [](auto& a, auto& b) { return a.toString() < b.toString(); });
        QCOMPARE(m.size(), size_t(2));
        QCOMPARE(m[0].toString(), u"A1:B1"_s);
        QCOMPARE(m[1].toString(), u"D9:F10"_s);
        // The range is the single cell D10, inside D9:F10: touching a merge anywhere dissolves it
        // whole.
        r.range(3, 9, 3, 9).setMerged(false);
        QCOMPARE(r.page(0).effectiveMerges().size(), size_t(1));
        // Undone, then merged again: the new merge stands.
        r.range(2, 0, 0, 0).setMerged(false);
        QVERIFY(r.page(0).effectiveMerges().empty());
        r.range(0, 0, 2, 0).setMerged(true);
        QCOMPARE(r.page(0).effectiveMerges(), std::vector<xlsx::CellRange>{*xlsx::CellRange::parse(u"A1:C1")});
        // The next page has the template's merge again.
        r.openPage(u"明細"_s);
        QCOMPARE(r.page(1).effectiveMerges().front().toString(), u"A1:F1"_s);
    }

    // Reads the setup taken from the template, overrides it on the open page, then checks that
    // neither another sheet's page nor the template's own sheet has changed.
    void pageSetup()
    {
        TXlsReport r;
        r.setFileName(probe());
        r.beginReport();
        r.openPage(u"明細"_s);
        const xlsx::PageSetup& t = r.page(0).pageSetup();
        QCOMPARE(t.paperSize, 9);
        QCOMPARE(t.orientation, xlsx::Orientation::Portrait);
        QVERIFY(t.fitToPage);
        QCOMPARE(t.fitToWidth, 1);
        QCOMPARE(t.fitToHeight, 0);
        QVERIFY(qAbs(t.margins.left - 15) < 1e-6);
        QVERIFY(qAbs(t.margins.footer - 8) < 1e-6);
        QCOMPARE(t.oddHeader, u"&L明細&R&D"_s);
        QCOMPARE(r.page(0).sheet->printAreas, std::vector<QString>{u"$A$1:$H$50"_s});
        // The arguments come back as orientation, scale and paper size; the 2 gives portrait here.
        r.setPaper(2, 100, 12);
        // Zero turns fitting to the page off. While fitting is on, a spreadsheet ignores the
        // scale, so the 100 set above takes effect only now.
        r.setFitToWidth(0);
        r.setMargins(7, 8, 10, 11, 5, 5);
        // The first text becomes the left header, the third the right header and the second the
        // centred footer. In header codes a lone & starts a command, so the one in "A&B" is
        // doubled to print as itself, while &D is kept as the date code.
        r.setPageTexts(u"明細"_s, u"2　/　3"_s, u"&D 作成 A&B"_s);
        const xlsx::PageSetup& p = r.page(0).pageSetup();
        QCOMPARE(p.paperSize, 12);
        QCOMPARE(p.orientation, xlsx::Orientation::Portrait);
        QVERIFY(!p.fitToPage);
        QCOMPARE(p.scale, 100);
        QCOMPARE(p.margins, (xlsx::PageMargins{7, 8, 10, 11, 5, 5}));
        QCOMPARE(p.oddHeader, u"&L明細&R&D 作成 A&&B"_s);
        QCOMPARE(p.oddFooter, u"&C2　/　3"_s);
        r.openPage(u"明細(B4)"_s);
        // This page starts from the setup of its own sheet: landscape at 85, nothing carried over
        // from the calls made for the page before.
        QCOMPARE(r.page(1).pageSetup().paperSize, 12);
        QCOMPARE(r.page(1).pageSetup().orientation, xlsx::Orientation::Landscape);
        QCOMPARE(r.page(1).pageSetup().scale, 85);
        // The template's sheet is unchanged by a page's setup.
        QCOMPARE(r.page(1).sheet->setup.paperSize, 12);
        QCOMPARE(r.workbook().sheet(u"明細"_s)->setup.paperSize, 9);
    }

    // A report without a template: beginBlank takes the place of setFileName and beginReport, and
    // a page is drawn on instead of filled in.
    void blankWorkbookDrawings()
    {
        TXlsReport r;
        r.beginBlank(97);
        r.openPage(u"Sheet1"_s);
        r.setPaper(2, 100, 9);
        r.setFitToWidth(0);
        r.setMargins(7, 3, 10, 8, 5, 5);
        XlsRange area = r.range(0, 0, 0, 0);
        // Opens the box that the following addText calls add their lines to. Without a box addText
        // is refused, as the "textline" case in refusals() shows.
        area.addTextBox(0.6 + 4, 4, 62, 30);
        area.addText(u"〒100-0001"_s, u"ＭＳ 明朝"_s, 9);
        area.addText(u"山田　太郎　様"_s, u"ＭＳ ゴシック"_s, 14);
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        r.cell(u"C5"_s).insertPicture(picture, 0, 0, 30, 15);
        r.cell(u"G5"_s).addOval(0, 0, 10.5, 5.5);
        r.closePage();
        const xlsx::Page& p = r.page(0);
        QCOMPARE(p.sheet->name, u"Sheet1"_s);
        QCOMPARE(p.pageSetup().orientation, xlsx::Orientation::Portrait);
        // Three drawings, not five: the two texts are lines of the box. They are kept in the order
        // in which they were added.
        QCOMPARE(p.drawings.size(), size_t(3));
        QCOMPARE(p.drawings[0].kind, xlsx::Drawing::Kind::TextBox);
        QCOMPARE(p.drawings[0].lines.size(), size_t(2));
        QCOMPARE(p.drawings[0].lines[1].font, u"ＭＳ ゴシック"_s);
        QCOMPARE(p.drawings[0].lines[1].size, 14.0);
        QCOMPARE(p.drawings[1].kind, xlsx::Drawing::Kind::Picture);
        // Positions count from zero, so C5 is row 4, column 2.
        QCOMPARE(p.drawings[1].row, 4);
        QCOMPARE(p.drawings[1].col, 2);
        // The picture is stored as PNG at its own 40 x 20 pixels; the 30 and 15 passed to
        // insertPicture do not resample it.
        QVERIFY(QImage::fromData(p.drawings[1].png, "PNG").size() == QSize(40, 20));
        QCOMPARE(p.drawings[2].kind, xlsx::Drawing::Kind::Oval);
    }

    // The expected list is in order of preference, each family covering for the one before it. The
    // look of the font is kept where possible: proportional or fixed width, gothic or mincho.
    void fontsMappedForDrawing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("families");
        const QString sans = u"Noto Sans CJK JP"_s;
        QTest::newRow("proportional gothic") << u"ＭＳ Ｐゴシック"_s << QStringList{u"BIZ UDPGothic"_s, sans};
        QTest::newRow("gothic") << u"ＭＳ ゴシック"_s << QStringList{u"BIZ UDGothic"_s, sans};
        QTest::newRow("mincho") << u"ＭＳ 明朝"_s << QStringList{u"BIZ UDMincho"_s, u"Noto Serif CJK JP"_s};
        QTest::newRow("proportional mincho") << u"ＭＳ Ｐ明朝"_s << QStringList{u"BIZ UDPMincho"_s, u"Noto Serif CJK JP"_s};
        QTest::newRow("latin name") << u"MS PGothic"_s << QStringList{u"BIZ UDPGothic"_s, sans};
        QTest::newRow("modern gothic") << u"メイリオ"_s << QStringList{u"BIZ UDPGothic"_s, sans};
        // An empty name is treated like the proportional gothic.
        QTest::newRow("template default") << QString() << QStringList{u"BIZ UDPGothic"_s, sans};
        // A Latin face keeps its letters; Japanese in it draws in BIZ UD.
        QTest::newRow("latin face") << u"Calibri"_s << QStringList{u"Calibri"_s, u"BIZ UDPGothic"_s, sans};
        QTest::newRow("OCR-B") << u"ＯＣＲ－Ｂ"_s << QStringList{u"OCR B"_s, u"BIZ UDPGothic"_s, sans};
    }
    void fontsMappedForDrawing()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, families);
        QCOMPARE(xlsx::drawingFontFamilies(name), families);
    }

    // step selects the mistake refusals() makes; named lists what the message must contain, so
    // that whoever reads it can find the file, sheet, placeholder or cell concerned.
    void refusals_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("unknown sheet") << u"sheet"_s << QStringList{u"probe.xlsx"_s, u"請求書"_s};
        QTest::newRow("unknown placeholder") << u"placeholder"_s << QStringList{u"probe.xlsx"_s, u"明細"_s, u"**KINGAKU"_s};
        QTest::newRow("neither placeholder nor address") << u"name"_s << QStringList{u"probe.xlsx"_s, u"明細"_s, u"KIN"_s};
        // Both positions of the doubled placeholder must be named, since either of them may be the
        // wrong one.
        QTest::newRow("duplicated placeholder") << u"duplicate"_s
                                                << QStringList{u"duplicate.xlsx"_s, u"重複"_s, u"**KIN"_s, u"B7"_s, u"D9"_s};
        QTest::newRow("write with no page open") << u"closed"_s << QStringList{u"**KIN"_s, u"probe.xlsx"_s};
        QTest::newRow("handle of a closed page") << u"stale"_s << QStringList{u"**KIN"_s, u"probe.xlsx"_s};
        QTest::newRow("text box line without box") << u"textline"_s << QStringList{u"probe.xlsx"_s, u"明細"_s};
        QTest::newRow("missing file") << u"missing"_s << QStringList{u"nothere.xlsx"_s};
        QTest::newRow("no file name") << u"nofile"_s << QStringList{u"テンプレートファイル"_s};
        QTest::newRow("not a zip") << u"garbage"_s << QStringList{u"garbage.xlsx"_s};
        QTest::newRow("damaged sheet XML") << u"badxml"_s << QStringList{u"badxml.xlsx"_s, u"xl/worksheets/sheet1.xml"_s};
        // **KIN is in column index 1, so an offset of -5 would land at -4.
        QTest::newRow("offset outside the sheet") << u"outside"_s << QStringList{u"probe.xlsx"_s, u"**KIN"_s};
    }
    // Makes one mistake per run. The steps up to "badxml" prepare the file before beginReport; the
    // others go wrong on a good template afterwards. Any refusal must arrive as XlsReportError.
    void refusals()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, named);
        QTemporaryDir dir;
        TXlsReport r;
        r.setFileName(probe());
        QString message;
        try {
            if (step == u"duplicate") {
                r.setFileName(duplicate());
            } else if (step == u"missing") {
                r.setFileName(dir.filePath(u"nothere.xlsx"_s));
            } else if (step == u"nofile") {
                r.setFileName(QString());
            } else if (step == u"garbage") {
                QFile f(dir.filePath(u"garbage.xlsx"_s));
                QVERIFY(f.open(QIODevice::WriteOnly));
                // Starts with the signature of a real zip entry, so a check of the first bytes
                // alone would let it through.
                f.write("PK\x03\x04 this is no archive");
                f.close();
                r.setFileName(f.fileName());
            } else if (step == u"badxml") {
                const QString path = dir.filePath(u"badxml.xlsx"_s);
                QVERIFY(QFile::copy(probe(), path));
                // The copy takes over the permissions of the template, which may be read-only, and
                // libzip has to rewrite it.
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                int err = 0;
                zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &err);
                QVERIFY(z);
                // The c element is never closed, so the XML is not well-formed although the
                // archive around it is intact. The buffer is static because libzip reads it only
                // in zip_close and, with the last argument 0 below, does not free it.
                static const char broken[] = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"></row></worksheet>";
                zip_source_t* src = zip_source_buffer(z, broken, sizeof broken - 1, 0);
                // Replaces the sheet's entry under the same name. Once this succeeds the archive
                // owns the source, so it is not freed here.
                QVERIFY(zip_file_add(z, "xl/worksheets/sheet1.xml", src, ZIP_FL_OVERWRITE) >= 0);
                QCOMPARE(zip_close(z), 0);
                r.setFileName(path);
            }
            r.beginReport();
            if (step == u"sheet")
                r.openPage(u"請求書"_s);
            r.openPage(u"明細"_s);
            if (step == u"placeholder")
                r.cell(u"**KINGAKU"_s).setValue(1);
            else if (step == u"name")
                r.cell(u"KIN"_s).setValue(1);
            else if (step == u"closed") {
                r.closePage();
                r.cell(u"**KIN"_s).setValue(1);
            } else if (step == u"stale") {
                // The handle is taken while the page is open and used after it is closed: the
                // write itself has to check the page, not only the lookup.
                XlsCell c = r.cell(u"**KIN"_s);
                r.closePage();
                c.setValue(1);
            } else if (step == u"textline")
                r.range(0, 0, 0, 0).addText(u"x"_s, u"ＭＳ 明朝"_s, 10);
            else if (step == u"outside")
                r.cell(u"**KIN"_s, -5, 0).setValue(1);
            // Reached only when no step threw. It ends the test here, so the empty message is
            // never examined.
            QFAIL("not refused");
        } catch (const XlsReportError& e) {
            message = e.message();
        }
        // Checked after the catch, one word at a time, so a failure shows the whole message and
        // the word it lacks.
        for (const QString& n : named)
            QVERIFY2(message.contains(n), qPrintable(message + u" lacks "_s + n));
    }
};

VELNA_TEST_MAIN(TstTXlsReport)
#include "tst_txlsreport.moc"
