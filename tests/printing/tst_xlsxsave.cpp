// Saved reports read back straight from the zip with pugixml, not through the control's own reader:
// sheet names, typed values, formats, merges, page setup, page texts and drawings as written; a failed
// save leaves no file. With LibreOffice installed the workbook also converts to CSV and PDF, and a
// template re-saved by it keeps its placeholders.
#include <printing/xlsx/TXlsReport.h>
#include <printing/xlsx/XlsxPackageWriter.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <pugixml.hpp>
#include <zip.h>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// The directory macro has to expand to a string literal, because the file name is joined to it by
// literal concatenation at compile time.
QString probeTemplate() { return QStringLiteral(VELNA_PRINT_TEST_DIR "/probe.xlsx"); }

// A cell as the XML holds it. Numbers stay as their written text, so the tests compare strings
// such as "1234.5" and no parsing can hide a difference. numFmt is empty when the style index lies
// outside cellXfs.
struct SavedCell {
    QString value;
    bool text = false;
    QString numFmt;
    int style = 0;
};

// One worksheet, with cells keyed by their A1 reference. A cell the file does not hold has no key,
// so at() throws for it; where a cell may be absent, the tests ask count() first.
struct SavedSheet {
    QString name;
    std::map<QString, SavedCell> cells;
    QStringList merges;
    std::map<QString, QString> pageSetup;
    QString header, footer;
    QString drawingPart;
    std::map<int, std::pair<double, bool>> columns;  // 0-based: width, hidden
};

// The workbook as its XML parts state it.
class Saved {
public:
    // Shared strings and styles are read before the sheets, because cells refer to both by index.
    // When the archive does not open, z_ stays null and sheets stays empty, which isOpen() tells
    // the caller.
    explicit Saved(const QString& path)
    {
        int err = 0;
        z_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!z_)
            return;
        std::vector<QString> strings;
        pugi::xml_document sst;
        // The extra flag keeps a text made only of spaces; with the default flags pugixml drops it
        // and the string would read back empty.
        sst.load_string(part("xl/sharedStrings.xml").c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        // Each si gets an entry, even one without a direct t child, which reads as empty. Skipping
        // it would shift the index of the strings after it.
        for (pugi::xml_node si : sst.child("sst").children("si"))
            strings.push_back(QString::fromUtf8(si.child("t").child_value()));
        pugi::xml_document styles;
        styles.load_string(part("xl/styles.xml").c_str());
        // Built-in number formats have no numFmt element in the file, so the ones these tests need
        // are put in by hand. An id found neither here nor in the file gives an empty code.
        std::map<int, QString> codes{{0, u"General"_s}, {3, u"#,##0"_s}, {4, u"#,##0.00"_s}};
        for (pugi::xml_node f : styles.child("styleSheet").child("numFmts").children("numFmt"))
            codes[f.attribute("numFmtId").as_int()] = QString::fromUtf8(f.attribute("formatCode").value());
        // The position in this list is the number that a cell's s attribute holds.
        std::vector<QString> xfFormats;
        for (pugi::xml_node xf : styles.child("styleSheet").child("cellXfs").children("xf"))
            xfFormats.push_back(codes[xf.attribute("numFmtId").as_int()]);
        pugi::xml_document book, rels;
        book.load_string(part("xl/workbook.xml").c_str());
        rels.load_string(part("xl/_rels/workbook.xml.rels").c_str());
        for (pugi::xml_node s : book.child("workbook").child("sheets").children("sheet")) {
            SavedSheet sheet;
            sheet.name = QString::fromUtf8(s.attribute("name").value());
            // The sheet element carries only a relationship id; the rels part turns it into a path
            // relative to xl/. For example, worksheets/sheet1.xml becomes
            // xl/worksheets/sheet1.xml.
            const std::string target =
                rels.child("Relationships").find_child_by_attribute("Id", s.attribute("r:id").value()).attribute("Target").value();
            const std::string sheetPart = "xl/" + target;
            pugi::xml_document ws;
            // A part that is absent or does not parse leaves its sheet out, so the sheets after it
            // move up; comparing names() or the sheet count shows that.
            if (!ws.load_string(part(sheetPart).c_str()))
                continue;
            const pugi::xml_node root = ws.child("worksheet");
            for (pugi::xml_node row : root.child("sheetData").children("row"))
                for (pugi::xml_node c : row.children("c")) {
                    SavedCell cell;
                    // A cell without an s attribute gets 0, the first entry of cellXfs.
                    cell.style = c.attribute("s").as_int();
                    // The cast turns a negative index into a huge one, so a single comparison
                    // covers both ends of the range.
                    cell.numFmt = size_t(cell.style) < xfFormats.size() ? xfFormats[size_t(cell.style)] : QString();
                    const QString v = QString::fromUtf8(c.child("v").child_value());
                    cell.text = std::string(c.attribute("t").value()) == "s";
                    // For t="s" the v element is an index into the shared strings, not the text
                    // itself. at() throws when the index lies beyond the table, which fails the
                    // test instead of reading foreign memory.
                    cell.value = cell.text ? strings.at(v.toULongLong()) : v;
                    sheet.cells[QString::fromUtf8(c.attribute("r").value())] = cell;
                }
            // One col element covers a 1-based range with both ends included. With min 6 and max
            // 8, k runs over 5, 6 and 7.
            for (pugi::xml_node c : root.child("cols").children("col"))
                for (int k = c.attribute("min").as_int() - 1; k < c.attribute("max").as_int(); ++k)
                    sheet.columns[k] = {c.attribute("width").as_double(), c.attribute("hidden").as_bool()};
            for (pugi::xml_node m : root.child("mergeCells").children("mergeCell"))
                sheet.merges << QString::fromUtf8(m.attribute("ref").value());
            for (pugi::xml_attribute a : root.child("pageSetup").attributes())
                sheet.pageSetup[QString::fromUtf8(a.name())] = QString::fromUtf8(a.value());
            sheet.header = QString::fromUtf8(root.child("headerFooter").child("oddHeader").child_value());
            sheet.footer = QString::fromUtf8(root.child("headerFooter").child("oddFooter").child_value());
            // The sheet's rels part lies in a _rels folder beside it and is named after the sheet
            // file. Only its first relationship is read, and just the file name of the target is
            // kept, so ../drawings/drawing1.xml becomes xl/drawings/drawing1.xml.
            if (root.child("drawing")) {
                pugi::xml_document sr;
                const std::string relsPart = "xl/worksheets/_rels/" + target.substr(target.rfind('/') + 1) + ".rels";
                sr.load_string(part(relsPart).c_str());
                const std::string t = sr.child("Relationships").child("Relationship").attribute("Target").value();
                sheet.drawingPart = QString::fromStdString("xl/drawings/" + t.substr(t.rfind('/') + 1));
            }
            sheets.push_back(sheet);
        }
    }
    // zip_discard closes the archive without writing anything back.
    ~Saved()
    {
        if (z_)
            zip_discard(z_);
    }
    bool isOpen() const { return z_ != nullptr; }
    // Gives the uncompressed bytes of one entry, or an empty string when the archive is not open
    // or has no such entry. Loading that empty string leaves an empty document, on which pugixml
    // lookups give empty values instead of failing.
    std::string part(const std::string& name) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (!z_ || zip_stat(z_, name.c_str(), 0, &st) != 0)
            return {};
        zip_file_t* f = zip_fopen(z_, name.c_str(), 0);
        // The size from zip_stat is the uncompressed one, so a single read can take the whole
        // entry.
        std::string s(size_t(st.size), '\0');
        zip_fread(f, s.data(), st.size);
        zip_fclose(f);
        return s;
    }
    QStringList names() const
    {
        QStringList n;
        for (const SavedSheet& s : sheets)
            n << s.name;
        return n;
    }
    std::vector<SavedSheet> sheets;

private:
    zip_t* z_ = nullptr;
};

// The three pages of the saved report: two of the list sheet, one of its B4 variant.
void fillThreePages(TXlsReport& r)
{
    // The template is named before beginReport, and cells are written only between openPage and
    // closePage.
    r.setFileName(probeTemplate());
    r.beginReport();
    for (int p = 0; p < 2; ++p) {
        r.openPage(u"明細"_s);
        // The first text comes back at the left of the header, the second in the centre of the
        // footer and the third at the right of the header. &D must stay a header code and not be
        // escaped as plain text.
        r.setPageTexts(u"明細"_s, u"%1　/　3"_s.arg(p + 1), u"&D 作成"_s);
        // The ampersand and angle brackets have to be escaped in the XML and come back unchanged.
        r.cell(u"**TITLE"_s).setValue(u"売上一覧 & 明細 <2024>"_s);
        r.cell(u"**DATE"_s).setValue(QDate(2024, 4, 1));
        for (int row = 0; row < 3; ++row) {
            // The last two arguments are a column and a row offset from the placeholder's cell, so
            // the three names land in A7, A8 and A9.
            r.cell(u"**NAME"_s, 0, row).setValue(u"顧客%1-%2"_s.arg(p).arg(row));
            // Amounts differ by page and row, so a mixed-up page shows: page 1, row 2 gives 1234.5
            // + 1000 + 2 = 2236.5.
            r.cell(u"**KIN"_s, 0, row).setValue(Money(1234.5 + 1000 * p + row));
            r.cell(u"**NOTE"_s, 0, row).setValue(u"a\nb"_s);
        }
        // Row offset 3 from B7 is B10, below the written amounts. threePagesReadBack expects the
        // fill FFC0C0C0 there.
        r.cell(u"**KIN"_s, 0, 3).setColor(22);
        // Column, row, column, row, counted from 0: columns 0 to 2 of row 10 are A11:C11.
        r.range(0, 10, 2, 10).setMerged(true);
        r.closePage();
    }
    // This page comes from another sheet of the template and sets no page texts, so the report
    // mixes two layouts.
    r.openPage(u"明細(B4)"_s);
    r.cell(u"**NAME"_s).setValue(u"Ｂ４の顧客"_s);
    r.cell(u"**KIN"_s).setValue(-42);
    r.closePage();
}

// Empty when soffice is not on the search path; libreOfficeReadsTheReport skips itself then.
QString soffice() { return QStandardPaths::findExecutable(u"soffice"_s); }

// Runs LibreOffice without a window on its own profile; false with the output when it fails.
bool runOffice(const QStringList& args, const QString& profile, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice(), QStringList{u"-env:UserInstallation=file://"_s + profile, u"--headless"_s, u"--norestore"_s} + args);
    // Waits up to four minutes. The result is also false when the program could not be started.
    const bool done = p.waitForFinished(240000);
    *output = QString::fromLocal8Bit(p.readAll());
    if (!done)
        p.kill();
    // The exit status and code mean something only once the process has finished, so done is
    // tested first.
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

// Qt Test runs each private slot as a test of its own, except sheetNames_data, which supplies the
// rows for sheetNames. The class has no fields, so the tests do not depend on their order.
class TstXlsxSave : public QObject {
    Q_OBJECT

private slots:
    void threePagesReadBack()
    {
        QTemporaryDir dir;
        TXlsReport r;
        fillThreePages(r);
        const QString path = dir.filePath(u"report.xlsx"_s);
        r.saveAs(path);
        const Saved saved(path);
        QVERIFY(saved.isOpen());
        // The suffix counts pages through the whole report and not per template sheet, so the B4
        // page is number 3.
        QCOMPARE(saved.names(), (QStringList{u"明細_1"_s, u"明細_2"_s, u"明細(B4)_3"_s}));
        for (int p = 0; p < 2; ++p) {
            const SavedSheet& s = saved.sheets[size_t(p)];
            QCOMPARE(s.cells.at(u"A1"_s).value, u"売上一覧 & 明細 <2024>"_s);
            // Dates are stored as serial day numbers: 2024-01-01 is 45292, and 91 days later
            // 2024-04-01 is 45383. Only the number format makes it a date.
            QCOMPARE(s.cells.at(u"F3"_s).value, u"45383"_s);
            QCOMPARE(s.cells.at(u"F3"_s).numFmt, u"yyyy/m/d"_s);
            QCOMPARE(s.cells.at(u"E3"_s).value, u"作成日"_s);
            QCOMPARE(s.cells.at(u"A7"_s).value, u"顧客%1-0"_s.arg(p));
            QVERIFY(s.cells.at(u"A7"_s).text);
            // The stored amount keeps its half although its format shows whole numbers; rounding
            // happens at display only.
            QCOMPARE(s.cells.at(u"B7"_s).value, QString::number(1234.5 + 1000 * p));
            QVERIFY(!s.cells.at(u"B7"_s).text);
            QCOMPARE(s.cells.at(u"B7"_s).numFmt, u"#,##0"_s);
            QCOMPARE(s.cells.at(u"B9"_s).value, QString::number(1236.5 + 1000 * p));
            QCOMPARE(s.cells.at(u"D8"_s).value, u"a\nb"_s);
            // Unwritten placeholders are saved empty, with their format.
            QCOMPARE(s.cells.at(u"C7"_s).value, QString());
            QCOMPARE(s.cells.at(u"C7"_s).numFmt, u"#,##0.00"_s);
            QVERIFY(!s.cells.count(u"A5"_s) || s.cells.at(u"A5"_s).value.isEmpty());
            // fillThreePages does not write H2, so this number has to come through from the
            // template.
            QCOMPARE(s.cells.at(u"H2"_s).value, u"100"_s);
            // A1:F1 belongs to the template, while A11:C11 is the range fillThreePages merged.
            QCOMPARE(s.merges, (QStringList{u"A1:F1"_s, u"A11:C11"_s}));
            QCOMPARE(s.pageSetup.at(u"paperSize"_s), u"9"_s);
            QCOMPARE(s.pageSetup.at(u"orientation"_s), u"portrait"_s);
            QCOMPARE(s.header, u"&L明細&R&D 作成"_s);
            QCOMPARE(s.footer, u"&C%1　/　3"_s.arg(p + 1));
            // No placeholder known to the template sheet may be left as a cell value on a saved
            // page.
            const auto& placeholders = r.workbook().sheet(u"明細"_s)->placeholders;
            for (const auto& [at, cell] : s.cells)
                QVERIFY2(!placeholders.contains(cell.value), qPrintable(at));
            // Beginning with two asterisks does not make a text a placeholder: this one is kept as
            // it stands.
            QCOMPARE(s.cells.at(u"G2"_s).value, u"** 注意 **"_s);
        }
        const SavedSheet& b4 = saved.sheets[2];
        QCOMPARE(b4.cells.at(u"A3"_s).value, u"Ｂ４の顧客"_s);
        QCOMPARE(b4.cells.at(u"B3"_s).value, u"-42"_s);
        QCOMPARE(b4.cells.at(u"B3"_s).numFmt, u"#,##0"_s);
        QCOMPARE(b4.pageSetup.at(u"paperSize"_s), u"12"_s);
        QCOMPARE(b4.pageSetup.at(u"orientation"_s), u"landscape"_s);
        QCOMPARE(b4.pageSetup.at(u"scale"_s), u"85"_s);
        // Wrapped text, the total colour and print areas are in the styles and names.
        pugi::xml_document styles;
        // Saved keeps only number formats, so the styles part is parsed again here for alignment
        // and fill.
        styles.load_string(saved.part("xl/styles.xml").c_str());
        std::vector<pugi::xml_node> xfs;
        for (pugi::xml_node xf : styles.child("styleSheet").child("cellXfs").children("xf"))
            xfs.push_back(xf);
        const int noteStyle = saved.sheets[0].cells.at(u"D7"_s).style;
        QVERIFY(xfs.at(size_t(noteStyle)).child("alignment").attribute("wrapText").as_bool());
        // B10 was coloured but given no value, so its style has to be saved even though the cell
        // is empty.
        const int totalStyle = saved.sheets[0].cells.at(u"B10"_s).style;
        std::vector<pugi::xml_node> fills;
        for (pugi::xml_node f : styles.child("styleSheet").child("fills").children("fill"))
            fills.push_back(f);
        // fillId is a position in the fills list, so the list is collected in file order first.
        const pugi::xml_node fill = fills.at(xfs.at(size_t(totalStyle)).attribute("fillId").as_uint());
        QCOMPARE(QString::fromUtf8(fill.child("patternFill").child("fgColor").attribute("rgb").value()), u"FFC0C0C0"_s);
        pugi::xml_document book;
        book.load_string(saved.part("xl/workbook.xml").c_str());
        QStringList areas;
        for (pugi::xml_node n : book.child("workbook").child("definedNames").children("definedName"))
            if (std::string(n.attribute("name").value()) == "_xlnm.Print_Area")
                areas << QString::fromUtf8(n.child_value());
        // The areas carry the saved sheet names with the page numbers, not the template's name.
        // The B4 page has no print area, hence two entries for three sheets.
        QCOMPARE(areas, (QStringList{u"'明細_1'!$A$1:$H$50"_s, u"'明細_2'!$A$1:$H$50"_s}));
    }

    void sheetNames_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("last");
        // Twelve pages take the suffix to two digits.
        QTest::newRow("short") << u"明細"_s << 12 << u"明細_12"_s;
        QTest::newRow("long name cut to 31") << u"明細(B4)"_s << 3 << u"明細(B4)_3"_s;
    }
    void sheetNames()
    {
        QFETCH(QString, sheet);
        QFETCH(int, pages);
        QFETCH(QString, last);
        TXlsReport r;
        r.setFileName(probeTemplate());
        r.beginReport();
        for (int i = 0; i < pages; ++i) {
            r.openPage(sheet);
            r.closePage();
        }
        const QStringList names = r.pageSheetNames();
        QCOMPARE(names.size(), pages);
        QCOMPARE(names.last(), last);
        // A set drops duplicates, so an equal size proves that the names are all different.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), pages);
        for (const QString& n : names)
            QVERIFY(n.size() <= 31);
        // A name of 31 characters keeps the page number.
        xlsx::Page p = r.page(0);
        // The page holds its sheet through a shared pointer. Renaming a copy leaves the template
        // inside the report as it was.
        auto longSheet = std::make_shared<xlsx::SheetTemplate>(*p.sheet);
        longSheet->name = QString(31, u'長');
        p.sheet = longSheet;
        const QStringList cut = xlsx::pageSheetNames(std::vector<xlsx::Page>{p, p});
        // The suffix _1 takes two of the 31 characters, so 29 of the sheet name remain.
        QCOMPARE(cut, (QStringList{QString(29, u'長') + u"_1"_s, QString(29, u'長') + u"_2"_s}));
    }

    // Builds a page without a template file and checks the drawing part: a text box with two texts
    // and a picture, each under its own anchor.
    void drawingsOnABlankPage()
    {
        QTemporaryDir dir;
        TXlsReport r;
        r.beginBlank(97);
        r.openPage(u"Sheet1"_s);
        r.setPaper(2, 100, 9);
        r.setMargins(7, 3, 10, 8, 5, 5);
        // Sizes are in millimetres; the width of 62 is checked below as 62 × 36000 = 2232000 EMU.
        r.range(0, 0, 0, 0).addTextBox(4.6, 4, 62, 30);
        // Both texts go into the box just added, as paragraphs in the order of the calls, and add
        // no anchor of their own.
        r.range(0, 0, 0, 0).addText(u"〒100-0001"_s, u"ＭＳ 明朝"_s, 9);
        r.range(0, 0, 0, 0).addText(u"山田 & 太郎　様"_s, u"ＭＳ ゴシック"_s, 14);
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // C5 is column 2 and row 4 counted from 0, which is what the anchor's from element must
        // hold.
        r.cell(u"C5"_s).insertPicture(picture, 0, 0, 30, 15);
        r.closePage();
        const QString path = dir.filePath(u"labels.xlsx"_s);
        r.saveAs(path);
        const Saved saved(path);
        QCOMPARE(saved.names(), QStringList{u"Sheet1_1"_s});
        QCOMPARE(saved.sheets[0].pageSetup.at(u"orientation"_s), u"portrait"_s);
        QCOMPARE(saved.sheets[0].pageSetup.at(u"paperSize"_s), u"9"_s);
        QCOMPARE(saved.sheets[0].drawingPart, u"xl/drawings/drawing1.xml"_s);
        pugi::xml_document d;
        QVERIFY(d.load_string(saved.part("xl/drawings/drawing1.xml").c_str()));
        // pugixml does not resolve namespaces, so the prefix is part of the element name.
        const pugi::xml_node root = d.child("xdr:wsDr");
        std::vector<pugi::xml_node> anchors;
        for (pugi::xml_node a : root.children("xdr:oneCellAnchor"))
            anchors.push_back(a);
        QCOMPARE(anchors.size(), size_t(2));
        QStringList lines, fonts;
        for (pugi::xml_node p : anchors[0].child("xdr:sp").child("xdr:txBody").children("a:p")) {
            lines << QString::fromUtf8(p.child("a:r").child("a:t").child_value());
            // Japanese fonts are read from the East Asian typeface element. Sizes are in
            // hundredths of a point, so 9 points is 900.
            fonts << QString::fromUtf8(p.child("a:r").child("a:rPr").child("a:ea").attribute("typeface").value()) + u' ' +
                         QString::fromUtf8(p.child("a:r").child("a:rPr").attribute("sz").value());
        }
        QCOMPARE(lines, (QStringList{u"〒100-0001"_s, u"山田 & 太郎　様"_s}));
        QCOMPARE(fonts, (QStringList{u"ＭＳ 明朝 900"_s, u"ＭＳ ゴシック 1400"_s}));
        QCOMPARE(anchors[0].child("xdr:ext").attribute("cx").as_llong(), 62LL * 36000);
        QCOMPARE(anchors[1].child("xdr:from").child("xdr:col").text().as_int(), 2);
        QCOMPARE(anchors[1].child("xdr:from").child("xdr:row").text().as_int(), 4);
        QCOMPARE(anchors[1].child("xdr:ext").attribute("cy").as_llong(), 15LL * 36000);
        const std::string png = saved.part("xl/media/image1.png");
        // The image keeps its 40 by 20 pixels; the 30 by 15 millimetres are stated only in the
        // anchor.
        QCOMPARE(QImage::fromData(QByteArray::fromStdString(png), "PNG").size(), QSize(40, 20));
    }

    // Columns a page hides are hidden in its sheet of the workbook, the others keep the template's
    // widths; another page of the same template keeps every column.
    void hiddenColumnsSaved()
    {
        QTemporaryDir dir;
        TXlsReport r;
        r.setFileName(probeTemplate());
        r.beginReport();
        for (int p = 0; p < 2; ++p) {
            r.openPage(u"明細"_s);
            r.cell(u"**NAME"_s).setValue(u"鉄筋"_s);
            if (p == 0) {
                // Columns 5 to 7 and column 9 are hidden, so column 8 between them shows whether a
                // neighbour is hidden by mistake.
                r.range(5, 0, 7, 3).setColumnsHidden(true);
                r.range(9, 0, 9, 0).setColumnsHidden(true);
            }
            r.closePage();
        }
        const QString path = dir.filePath(u"hidden.xlsx"_s);
        r.saveAs(path);
        const Saved saved(path);
        QCOMPARE(saved.sheets.size(), size_t(2));
        // The template gives widths as spans with both ends included; they are spread out to one
        // entry per column for the comparison.
        std::map<int, double> widths;
        for (const xlsx::ColumnSpan& span : r.page(0).sheet->columns)
            for (int c = span.first; c <= span.last; ++c)
                widths[c] = span.width;
        for (int c = 0; c <= 9; ++c) {
            const bool hide = (c >= 5 && c <= 7) || c == 9;
            const auto it = saved.sheets[0].columns.find(c);
            // A hidden column needs an entry in cols, since without one it would be shown at the
            // default width.
            QVERIFY2(!hide || (it != saved.sheets[0].columns.end() && it->second.second), qPrintable(QString::number(c)));
            if (!hide && widths.count(c)) {
                QVERIFY(it != saved.sheets[0].columns.end());
                QVERIFY(!it->second.second);
                QCOMPARE(it->second.first, widths[c]);
            }
            // On the second page a column may have no entry at all, but no entry may be marked
            // hidden.
            const auto kept = saved.sheets[1].columns.find(c);
            QVERIFY(kept == saved.sheets[1].columns.end() || !kept->second.second);
        }
    }

    void failedSaveLeavesNoFile()
    {
        QTemporaryDir dir;
        TXlsReport r;
        fillThreePages(r);
        // The target is a folder: the archive is written beside it and cannot take its place.
        const QString target = dir.filePath(u"taken"_s);
        QVERIFY(QDir(dir.path()).mkdir(u"taken"_s));
        QVERIFY_THROWS_EXCEPTION(XlsReportError, r.saveAs(target));
        // Hidden files are listed too, so a leftover temporary file would show. The folder "taken"
        // is left out by the Files filter.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY_THROWS_EXCEPTION(XlsReportError, r.saveAs(dir.filePath(u"missing/report.xlsx"_s)));
        // An existing file is replaced whole.
        const QString path = dir.filePath(u"report.xlsx"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        r.saveAs(path);
        QCOMPARE(Saved(path).names().size(), 3);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u"report.xlsx"_s});
        // A report with no template and no pages has nothing to save and must throw too.
        TXlsReport empty;
        QVERIFY_THROWS_EXCEPTION(XlsReportError, empty.saveAs(dir.filePath(u"none.xlsx"_s)));
    }

    void reopensWhatItSaved()
    {
        // A saved report is itself a template: its pages' placeholders are gone, their texts stay.
        QTemporaryDir dir;
        TXlsReport r;
        fillThreePages(r);
        const QString path = dir.filePath(u"report.xlsx"_s);
        r.saveAs(path);
        TXlsReport again;
        again.setFileName(path);
        again.beginReport();
        QCOMPARE(int(again.workbook().sheets.size()), 3);
        QVERIFY(again.workbook().sheets[0]->placeholders.isEmpty());
        // The sheet is opened by its saved name, page number included, since that is what the
        // reopened file calls it.
        again.openPage(u"明細_2"_s);
        QCOMPARE(again.cell(u"A7"_s).value(), xlsx::CellValue::ofText(u"顧客1-0"_s));
        // Page 2 was filled with p = 1, so its first amount is 1234.5 + 1000 = 2234.5.
        QCOMPARE(again.cell(u"B7"_s).value(), xlsx::CellValue::ofNumber(2234.5));
        QCOMPARE(again.page(0).pageSetup().oddFooter, u"&C2　/　3"_s);
        QCOMPARE(again.page(0).sheet->merges.size(), size_t(2));
    }

    void libreOfficeReadsTheReport()
    {
        if (soffice().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: the conversions are not checked");
        QTemporaryDir dir;
        // The LibreOffice runs below share this profile, which goes away with the temporary
        // folder.
        const QString profile = dir.filePath(u"profile"_s);
        TXlsReport r;
        fillThreePages(r);
        const QString path = dir.filePath(u"report.xlsx"_s);
        r.saveAs(path);
        QString output;
        // Every sheet to its own CSV file in UTF-8 (comma, quotes, UTF-8, values as shown, all sheets).
        QVERIFY2(runOffice({u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):44,34,76,1,,1041,false,true,true,false,false,-1"_s,
                            u"--outdir"_s, dir.filePath(u"csv"_s), path},
                           profile, &output),
                 qPrintable(output));
        const Saved saved(path);
        for (const SavedSheet& s : saved.sheets) {
            // With all sheets exported, LibreOffice names each file after the workbook and the
            // sheet, joined by a hyphen.
            QFile csv(dir.filePath(u"csv/report-%1.csv"_s.arg(s.name)));
            QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(csv.fileName() + u"\n"_s + output));
            const QString text = QString::fromUtf8(csv.readAll());
            for (const auto& [at, cell] : s.cells) {
                // Numbers are left out because the CSV holds them as shown, for example 1,235 for
                // a stored 1234.5.
                if (cell.value.isEmpty() || !cell.text)
                    continue;
                // CSV doubles a quote inside a field, so the expected text is doubled the same
                // way.
                QVERIFY2(text.contains(QString(cell.value).replace(u'"', u"\"\""_s)), qPrintable(s.name + u' ' + at));
            }
        }
        QFile first(dir.filePath(u"csv/report-明細_1.csv"_s));
        QVERIFY(first.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = first.readAll().split('\n');
        QVERIFY(lines.size() > 9);
        // Index 6 is row 7, provided no cell above it holds a line break. The amount is quoted
        // because of its comma, the empty field is C7, and the break inside the note ends the line
        // after "a".
        QVERIFY2(lines[6].startsWith("顧客0-0,\"1,235\",,\"a\nb\"") || lines[6].startsWith("顧客0-0,\"1,235\",,\"a"),
                 lines[6].constData());
        QVERIFY2(lines[2].contains("2024/4/1"), lines[2].constData());

        QVERIFY2(runOffice({u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, dir.filePath(u"pdf"_s), path}, profile, &output),
                 qPrintable(output));
        QFile pdf(dir.filePath(u"pdf/report.pdf"_s));
        QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(output));
        QVERIFY(pdf.read(5) == "%PDF-");

        // The probe template re-saved by LibreOffice loads with the same placeholders.
        QVERIFY2(runOffice({u"--convert-to"_s, u"xlsx:Calc MS Excel 2007 XML"_s, u"--outdir"_s, dir.filePath(u"resaved"_s),
                            probeTemplate()},
                           profile, &output),
                 qPrintable(output));
        TXlsReport original, resaved;
        original.setFileName(probeTemplate());
        original.beginReport();
        resaved.setFileName(dir.filePath(u"resaved/probe.xlsx"_s));
        resaved.beginReport();
        QCOMPARE(resaved.workbook().sheets.size(), original.workbook().sheets.size());
        for (size_t i = 0; i < original.workbook().sheets.size(); ++i) {
            const auto& a = *original.workbook().sheets[i];
            const auto& b = *resaved.workbook().sheets[i];
            QCOMPARE(b.name, a.name);
            QCOMPARE(b.placeholders, a.placeholders);
        }
        resaved.openPage(u"明細"_s);
        resaved.cell(u"**KIN"_s).setValue(Money(1234.5));
        // Row 6 and column 1 counted from 0 are B7, where the amount must still find the
        // template's number format after the round trip.
        QCOMPARE(resaved.style(resaved.page(0).cellAt(6, 1)->style).numFmt, u"#,##0"_s);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file.
VELNA_TEST_MAIN(TstXlsxSave)
#include "tst_xlsxsave.moc"
