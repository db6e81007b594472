// Pages as they print: number formats the templates use, the ledger probe drawn onto an image (column
// widths in the spreadsheet's units, fills, borders, the red negative section, picture, text box,
// OCR-B), the paper and scale of a page, and PDF output of a page range in copies read back with
// poppler's pdfinfo and pdftotext.
#include "ReportSamples.h"

#include <printing/xlsx/CellText.h>
#include <printing/xlsx/PageOutput.h>
#include <printing/xlsx/PageRenderer.h>
#include <printing/xlsx/TextLayouts.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <TestMain.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

double serial(QDate d) { return double(QDate(1899, 12, 30).daysTo(d)); }

QString run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& path)
{
    const QString info = run(u"pdfinfo"_s, {path});
    const QRegularExpression re(u"Pages:\\s+(\\d+)"_s);
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of a PDF as poppler extracts it, as a user searching or copying it gets it: never folded.
QString pdfText(const QString& path)
{
    return run(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
}

// Each needle found after the one before it; the first one missing or out of order, else empty. Spaces
// do not count: the layout of the extracted text drops narrow ones.
QString outOfOrder(QString text, const QStringList& needles)
{
    text.remove(u' ');
    qsizetype at = 0;
    for (QString n : needles) {
        n.remove(u' ');
        const qsizetype i = text.indexOf(n, at);
        if (i < 0)
            return n;
        at = i + n.size();
    }
    return {};
}

// Column widths of ledger.json in characters, rows in points: where the spreadsheet puts them.
const double ledgerColumns[] = {11, 28, 10, 11, 14, 9, 14};
double columnLeftMm(int col)
{
    double px = 0;
    for (int c = 0; c < col; ++c)
        px += ledgerColumns[c] * 7 + 5;
    return px * 25.4 / 96;
}
double rowTopMm(int row)  // 0-based
{
    double pt = 0;
    for (int r = 0; r < row; ++r) {
        const int n = r + 1;
        pt += n == 1 ? 42 : n == 2 ? 10 : n <= 4 ? 20 : n == 5 ? 22 : n <= 30 ? 19 : n == 31 ? 22 : n <= 33 ? 14 : n == 34 ? 26 : 14;
    }
    return pt * 25.4 / 72;
}

}  // namespace

class TstPageRender : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(samples::ledgerPath()), "the build makes the ledger probe from tests/printing/ledger.json");
    }

    void numberFormats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("red");
        const double d = serial(QDate(2026, 12, 15));
        QTest::newRow("General whole") << QVariant(1234.0) << u"General"_s << u"1234"_s << false;
        QTest::newRow("General sum of tenths") << QVariant(0.1 + 0.2) << u"General"_s << u"0.3"_s << false;
        QTest::newRow("General third") << QVariant(1.0 / 3) << u"General"_s << u"0.333333333"_s << false;
        QTest::newRow("General negative") << QVariant(-2.5) << u"General"_s << u"-2.5"_s << false;
        QTest::newRow("0 rounds half away") << QVariant(12.5) << u"0"_s << u"13"_s << false;
        QTest::newRow("0 negative") << QVariant(-12.5) << u"0"_s << u"-13"_s << false;
        QTest::newRow("#,##0") << QVariant(1234567.0) << u"#,##0"_s << u"1,234,567"_s << false;
        QTest::newRow("#,##0 negative") << QVariant(-1234567.0) << u"#,##0"_s << u"-1,234,567"_s << false;
        QTest::newRow("#,##0 zero") << QVariant(0.0) << u"#,##0"_s << u"0"_s << false;
        QTest::newRow("#,##0.00") << QVariant(1234.5) << u"#,##0.00"_s << u"1,234.50"_s << false;
        QTest::newRow("#,##0.00 decimal rounding") << QVariant(2.675) << u"#,##0.00"_s << u"2.68"_s << false;
        QTest::newRow("0.0%") << QVariant(0.125) << u"0.0%"_s << u"12.5%"_s << false;
        QTest::newRow("0.0% whole") << QVariant(0.08) << u"0.0%"_s << u"8.0%"_s << false;
        QTest::newRow("yyyy/mm/dd") << QVariant(serial(QDate(2026, 1, 5))) << u"yyyy/mm/dd"_s << u"2026/01/05"_s << false;
        QTest::newRow("yyyy/m/d") << QVariant(serial(QDate(2026, 11, 2))) << u"yyyy/m/d"_s << u"2026/11/2"_s << false;
        QTest::newRow("m/d") << QVariant(serial(QDate(2026, 11, 2))) << u"m/d"_s << u"11/2"_s << false;
        QTest::newRow("Japanese date literals") << QVariant(d) << u"yyyy\"年\"m\"月\"d\"日\""_s << u"2026年12月15日"_s << false;
        QTest::newRow("weekday") << QVariant(d) << u"m/d(aaa)"_s << u"12/15(火)"_s << false;
        QTest::newRow("time") << QVariant(d + 0.5) << u"h:mm"_s << u"12:00"_s << false;
        QTest::newRow("leading literal") << QVariant(5000.0) << u"\"¥\"#,##0"_s << u"¥5,000"_s << false;
        QTest::newRow("trailing literal") << QVariant(5000.0) << u"#,##0\"円\""_s << u"5,000円"_s << false;
        QTest::newRow("escaped literal") << QVariant(42.0) << u"0\\件"_s << u"42件"_s << false;
        QTest::newRow("red negative section") << QVariant(-15000.0) << u"#,##0;[Red]-#,##0"_s << u"-15,000"_s << true;
        QTest::newRow("bracketed negative") << QVariant(-15000.0) << u"#,##0;(#,##0)"_s << u"(15,000)"_s << false;
        QTest::newRow("positive of two sections") << QVariant(15000.0) << u"#,##0;[Red]-#,##0"_s << u"15,000"_s << false;
        QTest::newRow("zero section") << QVariant(0.0) << u"#,##0;-#,##0;\"-\""_s << u"-"_s << false;
        QTest::newRow("text section") << QVariant(u"注"_s) << u"#,##0;-#,##0;0;\"【\"@\"】\""_s << u"【注】"_s << false;
        QTest::newRow("text under a number format") << QVariant(u"見積"_s) << u"#,##0"_s << u"見積"_s << false;
        QTest::newRow("exponent shows General") << QVariant(12345.0) << u"0.00E+00"_s << u"12345"_s << false;
        QTest::newRow("fraction shows General") << QVariant(0.5) << u"# ?/?"_s << u"0.5"_s << false;
        QTest::newRow("condition shows General") << QVariant(5.0) << u"[>=100]0;0"_s << u"5"_s << false;
        QTest::newRow("era shows General") << QVariant(d) << u"ge.m.d"_s << QString::number(qint64(d)) << false;
    }
    void numberFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(bool, red);
        const xlsx::CellValue v = value.typeId() == QMetaType::QString ? xlsx::CellValue::ofText(value.toString())
                                                                         : xlsx::CellValue::ofNumber(value.toDouble());
        const xlsx::CellText t = xlsx::formatValue(v, code);
        QCOMPARE(t.text, shown);
        QCOMPARE(t.color.has_value() && *t.color == QColor(Qt::red), red);
    }

    void builtInDateFormat()
    {
        // A template's built-in date format (id 14) prints as the Japanese short date.
        xlsx::CellStyle s;
        s.builtinFormat = 14;
        QCOMPARE(xlsx::formatCell(xlsx::CellValue::ofNumber(serial(QDate(2026, 3, 4))), s).text, u"2026/3/4"_s);
    }

    void fontsOfTheTemplates()
    {
        QCOMPARE(xlsx::drawingFontFamily(u"OCRB"_s), u"OCR B"_s);
        QVERIFY2(QFontDatabase::families().contains(u"OCR B"_s), "OCR-B is missing: scripts/install-deps.sh installs fonts-ocr-b");
        for (const QString& family : {u"BIZ UDPGothic"_s, u"BIZ UDGothic"_s, u"BIZ UDPMincho"_s, u"BIZ UDMincho"_s})
            QVERIFY2(QFontDatabase::families().contains(family),
                     qPrintable(family + u" is missing: scripts/install-deps.sh installs fonts-morisawa-bizud-*"_s));
        QVERIFY2(QFontDatabase::families().contains(u"Noto Sans CJK JP"_s), "Noto Sans CJK JP is missing (fonts-noto-cjk)");
        QVERIFY(QFontDatabase::families().contains(u"Noto Serif CJK JP"_s));
        QVERIFY2(QFontDatabase::families().contains(u"DejaVu Sans"_s), "DejaVu Sans is missing (fonts-dejavu-core)");
        QCOMPARE(xlsx::missingFontPackages(), QStringList());
    }

    void paperAndScale_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("orientation");  // 800 Paper: 0 as the sheet has it
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("paper");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("contentScale");
        QTest::newRow("A4 upright, fitted to width") << u"明細"_s << 0 << 0 << 0 << QSizeF(210, 297) << -1.0;
        QTest::newRow("B4 landscape at 85 %") << u"明細(B4)"_s << 0 << 0 << 0 << QSizeF(364, 257) << 0.85;
        QTest::newRow("turned to landscape at 50 %") << u"明細(B4)"_s << 1 << 50 << 9 << QSizeF(297, 210) << 0.5;
    }
    void paperAndScale()
    {
        QFETCH(QString, sheet);
        QFETCH(int, orientation);
        QFETCH(int, scale);
        QFETCH(int, paper);
        QFETCH(QSizeF, size);
        QFETCH(double, contentScale);
        TXlsReport r;
        r.setFileName(samples::probePath());
        r.beginReport();
        r.openPage(sheet);
        r.cell(u"**NAME"_s).setValue(u"鉄筋"_s);
        if (scale > 0)
            r.setPaper(orientation, scale, paper);
        r.closePage();
        const PageRenderer renderer(r);
        QCOMPARE(renderer.paperSize(0), size);
        const QSizeF layout = renderer.pageLayout(0).fullRect(QPageLayout::Millimeter).size();
        QVERIFY2(std::abs(layout.width() - size.width()) < 1 && std::abs(layout.height() - size.height()) < 1,
                 qPrintable(u"%1 x %2"_s.arg(layout.width()).arg(layout.height())));
        const QRectF content = renderer.contentRect(0);
        const xlsx::PageMargins m = r.page(0).pageSetup().margins;
        // Whatever the scale, the content stays within the margins.
        QVERIFY(content.left() >= m.left - 0.01 && content.top() >= m.top - 0.01);
        QVERIFY(content.right() <= size.width() - m.right + 0.01);
        QVERIFY(content.bottom() <= size.height() - m.bottom + 0.01);
        if (contentScale > 0)
            QCOMPARE(renderer.contentScale(0), contentScale);
        else  // fitted: as wide as the printable width, or narrower at 100 %
            QVERIFY(renderer.contentScale(0) <= 1.0);
    }

    // Columns a page hides print at no width: the page ends where its last shown column ends, their
    // texts are not drawn (not even running over), the merged title narrows with them; the next page
    // of the same sheet prints them again.
    void hiddenColumnsLeaveThePage_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("the last three") << 5 << 7;
        QTest::newRow("one inside") << 2 << 2;
        QTest::newRow("past the print area") << 9 << 11;
    }
    void hiddenColumnsLeaveThePage()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        TXlsReport hidden;
        hidden.setFileName(samples::probePath());
        hidden.beginReport();
        for (int p = 0; p < 2; ++p) {
            hidden.openPage(u"明細"_s);
            hidden.cell(u"**TITLE"_s).setValue(samples::pageTitle(p + 1));
            if (p == 0)
                hidden.range(first, 0, last, 0).setColumnsHidden(true);
            hidden.closePage();
        }
        const PageRenderer renderer(hidden);
        const auto widthAt100 = [&renderer](int page) { return renderer.contentRect(page).width() / renderer.contentScale(page); };
        const xlsx::SheetTemplate& sheet = *hidden.page(0).sheet;
        double gone = 0;
        for (int c = first; c <= std::min(last, 7); ++c) {  // the print area ends at H
            double chars = sheet.defaultColumnWidth;
            for (const xlsx::ColumnSpan& span : sheet.columns)
                if (c >= span.first && c <= span.last)
                    chars = span.width;
            gone += std::round(chars * 7) * 25.4 / 96;
        }
        QVERIFY(std::abs(widthAt100(1) - widthAt100(0) - gone) < 0.01);
        const PageModel shown = renderer.model(1), narrowed = renderer.model(0);
        // The heading row 6 (0-based 5) has a text in every column A..F.
        for (int c = 0; c <= 5; ++c) {
            QVERIFY(shown.at(5, c));
            QCOMPARE(narrowed.at(5, c) != nullptr, c < first || c > last);
        }
        // The title merged over A1:F1 is centred over what is left of it.
        const PageModel::Text* title = narrowed.at(0, 0);
        QVERIFY(title);
        double right = 0;
        for (int c = 0; c <= 5; ++c)
            if (const PageModel::Text* t = narrowed.at(5, c))
                right = std::max(right, t->cell.right());
        QVERIFY(std::abs(title->cell.right() - right) < 0.01);
    }

    void ledgerDrawn()
    {
        TXlsReport r;
        samples::fillLedger(r);
        const PageRenderer renderer(r);
        constexpr double ppm = 6;  // pixels per millimetre
        QImage image(int(210 * ppm), int(297 * ppm), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            renderer.render(p, 0, ppm);
        }
        const QRectF content = renderer.contentRect(0);
        const double s = renderer.contentScale(0);
        // The content is as wide as the columns are in the spreadsheet's units.
        QVERIFY2(std::abs(content.width() - columnLeftMm(7) * s) < 0.01, qPrintable(QString::number(content.width())));
        const auto at = [&](int col, double fx, int row, double fy) {
            const double xmm = columnLeftMm(col) + (columnLeftMm(col + 1) - columnLeftMm(col)) * fx;
            const double ymm = rowTopMm(row) + (rowTopMm(row + 1) - rowTopMm(row)) * fy;
            return QPoint(int((content.left() + xmm * s) * ppm), int((content.top() + ymm * s) * ppm));
        };
        const auto colour = [&](QPoint p) { return QColor(image.pixel(p)); };
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
        };
        // The total row (row 31) in the 25 % grey of palette 22, an empty data cell white.
        QVERIFY2(near(colour(at(3, 0.5, 30, 0.5)), QColor(0xC0, 0xC0, 0xC0)), qPrintable(colour(at(3, 0.5, 30, 0.5)).name()));
        QVERIFY(near(colour(at(2, 0.5, 20, 0.5)), Qt::white));
        // The header's fill beside its text.
        QVERIFY2(near(colour(at(1, 0.15, 4, 0.5)), QColor(0xDD, 0xEB, 0xF7)), qPrintable(colour(at(1, 0.15, 4, 0.5)).name()));
        // The thick left border of the data rows and the thin line between columns: dark pixels on
        // the column edge, white ones a little inside the cell.
        const auto darkAcross = [&](QPoint p, int dx) {
            for (int i = -dx; i <= dx; ++i)
                if (qGray(image.pixel(p + QPoint(i, 0))) < 100)
                    return true;
            return false;
        };
        QVERIFY(darkAcross(at(0, 0, 20, 0.5), 2));
        QVERIFY(darkAcross(at(2, 0, 20, 0.5), 2));
        QVERIFY(!darkAcross(at(2, 0.5, 20, 0.5), 2));
        // The negative amount of the last row prints in red.
        int red = 0;
        const QPoint a = at(4, 0.05, 8, 0.1), b = at(4, 0.95, 8, 0.9);
        for (int y = a.y(); y <= b.y(); ++y)
            for (int x = a.x(); x <= b.x(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
            }
        QVERIFY2(red > 10, "the negative section's [Red] is not drawn");
        // The picture (the stamp's red centre) and the text box: its lines only, no frame round them.
        const xlsx::Page& page = r.page(0);
        QCOMPARE(int(page.drawings.size()), 3);
        const auto drawingAt = [&](const xlsx::Drawing& d, double fx, double fy) {
            const double xmm = columnLeftMm(d.col) + d.x + d.width * fx;
            const double ymm = rowTopMm(d.row) + d.y + d.height * fy;
            return QPoint(int((content.left() + xmm * s) * ppm), int((content.top() + ymm * s) * ppm));
        };
        const QColor stamp = colour(drawingAt(page.drawings[0], 0.5, 0.5));
        QVERIFY2(stamp.red() > 150 && stamp.green() < 80, qPrintable(stamp.name()));
        QVERIFY(!darkAcross(drawingAt(page.drawings[1], 0, 0.9), 2));
        QVERIFY(near(colour(drawingAt(page.drawings[1], 0.95, 0.9)), Qt::white));
    }

    void pdfRange()
    {
        QTemporaryDir dir;
        TXlsReport r;
        samples::fillProbe(r, 5);
        const QString path = dir.filePath(u"range.pdf"_s);
        exportPdf(r, path, 2, 3);
        QCOMPARE(pdfPages(path), 2);
        const QString text = pdfText(path);
        QVERIFY2(outOfOrder(text, {samples::pageTitle(2), samples::pageTitle(3)}).isEmpty(), qPrintable(text));
        QVERIFY(!text.contains(samples::pageTitle(1)));
        QVERIFY(run(u"pdfinfo"_s, {path}).contains(u"595 x 842 pts (A4)"_s));
    }

    void pdfRefusals()
    {
        QTemporaryDir dir;
        TXlsReport r;
        samples::fillProbe(r, 2);
        QVERIFY_THROWS_EXCEPTION(XlsReportError, exportPdf(r, dir.filePath(u"no/such/folder/x.pdf"_s), 1, 2));
        QVERIFY_THROWS_EXCEPTION(XlsReportError, exportPdf(r, dir.filePath(u"none.pdf"_s), 3, 9));
    }

    void copiesInTurn()
    {
        QTemporaryDir dir;
        TXlsReport r;
        samples::fillProbe(r, 5);
        const QString path = dir.filePath(u"copies.pdf"_s);
        QList<std::pair<int, int>> heard;
        {
            QPdfWriter writer(path);
            const PrintOutcome out = printPages(r, writer, 2, 3, 2, [&](int done, int total) {
                heard << std::pair(done, total);
                return true;
            });
            QCOMPARE(out.pages, 4);
            QVERIFY(!out.stopped && !out.failed);
        }
        QCOMPARE(heard, (QList<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
        QCOMPARE(pdfPages(path), 4);
        const QString text = pdfText(path);
        QVERIFY2(outOfOrder(text, {samples::pageTitle(2), samples::pageTitle(3), samples::pageTitle(2), samples::pageTitle(3)}).isEmpty(),
                 qPrintable(text));

        const QString stopped = dir.filePath(u"stopped.pdf"_s);
        {
            QPdfWriter writer(stopped);
            const PrintOutcome out = printPages(r, writer, 1, 5, 1, [](int done, int) { return done < 2; });
            QCOMPARE(out.pages, 2);
            QVERIFY(out.stopped);
        }
        QCOMPARE(pdfPages(stopped), 2);
    }

    void ledgerText()
    {
        QTemporaryDir dir;
        TXlsReport r;
        samples::fillLedger(r);
        const QString path = dir.filePath(u"ledger.pdf"_s);
        exportPdf(r, path, 1, 1);
        if (const QString keep = qEnvironmentVariable("VELNA_PROBE_PDF"); !keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(path, keep);
        }
        const QString text = pdfText(path);
        QVERIFY2(!text.isEmpty(), "pdftotext gave nothing: scripts/install-deps.sh installs poppler-utils");
        const QString missing = outOfOrder(
            text, {u"工事台帳"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s), u"工事台帳"_s, u"（原価明細）"_s, u"工事名"_s, u"港北倉庫新築工事"_s, u"作成日"_s,
                   u"2026/12/15"_s, u"期間：2026/11/01～2026/11/30"_s, u"日付"_s, u"摘要"_s, u"数量"_s, u"単価"_s, u"金額"_s,
                   u"率"_s, u"備考"_s, u"11/2"_s, u"生コンクリート打設"_s, u"12.50"_s, u"18,000"_s, u"225,000"_s, u"10.0%"_s,
                   u"基礎"_s, u"11/9"_s, u"鉄筋加工"_s, u"組立"_s, u"3.25"_s, u"96,000"_s, u"312,000"_s, u"8.0%"_s, u"11/16"_s,
                   u"型枠工事"_s, u"40.00"_s, u"4,200"_s, u"168,000"_s, u"外注"_s, u"11/30"_s, u"値引き"_s, u"-15,000"_s,
                   u"-15,000"_s, u"0.0%"_s, u"調整"_s, u"合"_s, u"計"_s, u"690,000"_s, u"備考：検収済み"_s, u"1234567890"_s, u"担当 山田"_s,
                   u"1 / 1"_s});
        QVERIFY2(missing.isEmpty(), qPrintable(u"\"%1\" missing or out of order in:\n%2"_s.arg(missing, text)));
    }

    // Issue 86: Noto CJK's character map gives the Kangxi radicals the glyphs of the ideographs and draws
    // proportional digits through glyphs of no code point; Qt's PDF text map then gave ⼯ for 工 and
    // dropped the digits of "AB12345". The text a user searches or copies is exactly what was printed.
    void pdfTextAsPrinted()
    {
        TXlsReport r;
        r.setFileName(samples::probePath());
        r.beginReport();
        r.openPage(u"明細"_s);
        r.cell(u"**TITLE"_s).setValue(u"工事台帳"_s);
        const QStringList names{u"工事"_s, u"金額"_s, u"日付"_s, u"AB12345"_s, u"港北倉庫新築工事"_s, u"かなカナ"_s};
        for (int i = 0; i < names.size(); ++i) {
            r.cell(u"**NAME"_s, 0, i).setValue(names[i]);
            r.cell(u"**KIN"_s, 0, i).setValue(1234567 + i);
        }
        r.closePage();
        QTemporaryDir dir;
        const QString path = dir.filePath(u"exact.pdf"_s);
        exportPdf(r, path, 1, 1);
        const QString text = pdfText(path);
        for (const QString& needle : names + QStringList{u"工事台帳"_s, u"1,234,567"_s, u"1234572"_s})
            QVERIFY2(text.contains(needle), qPrintable(u"「%1」 not in:\n%2"_s.arg(needle, text)));
        for (const QChar c : text)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(u"a radical U+%1 in:\n%2"_s.arg(c.unicode(), 4, 16, QChar(u'0')).arg(text)));
    }

    // Issue 93: Japanese in a Latin face (the workbook's default Calibri of every header and footer, a cell
    // of no Japanese font, a label's line) was left to fontconfig's fallback, Noto CJK, whose character map
    // gave the PDF's text radicals (⼯事台帳, 仕⼊先). It draws in BIZ UD whatever the face; an installed
    // Latin face keeps its letters. The text reads back exactly as printed, from the fonts named alone.
    void latinFacesJapanese_data()
    {
        QTest::addColumn<QString>("face");             // of a text box's line
        QTest::addColumn<QStringList>("embedded");     // the PDF's fonts
        const QString gothic = u"BIZUDPGothic-Regular"_s;
        QTest::newRow("Calibri, not installed") << u"Calibri"_s << QStringList{gothic};
        QTest::newRow("Century, not installed") << u"Century"_s << QStringList{gothic};
        QTest::newRow("installed Latin face") << u"DejaVu Sans"_s << QStringList{gothic, u"DejaVuSans"_s};
        QTest::newRow("OCR-B") << u"OCRB"_s << QStringList{gothic, u"OCRB-Regular"_s};
    }
    void latinFacesJapanese()
    {
        QFETCH(QString, face);
        QFETCH(QStringList, embedded);
        TXlsReport r;
        r.setFileName(samples::probePath());
        r.beginReport();
        r.openPage(u"明細(B4)"_s);
        r.setPageTexts(u"工事台帳 科目別原価推移(B4)"_s, u"仕入先別 &P / &N"_s, u"請求・入金明細"_s);
        XlsCell cell = r.cell(u"**LATIN"_s);
        cell.setValue(u"入金予定 Calibri 2026/12"_s);
        cell.addTextBox(0, 12, 120, 10);
        cell.addText(u"〒123-4567 仕入先 入金"_s, face, 11);
        r.closePage();
        const QString cellFace = r.style(r.page(0).cellAt(cell.row(), cell.column())->style).font.name;
        QCOMPARE(cellFace, u"Calibri"_s);
        QCOMPARE(r.style(0).font.name, u"Calibri"_s);  // the headers' and footers'

        QTemporaryDir dir;
        const QString path = dir.filePath(u"latin.pdf"_s);
        exportPdf(r, path, 1, 1);
        const QString text = pdfText(path);
        const QStringList printed{u"工事台帳 科目別原価推移(B4)"_s, u"請求・入金明細"_s, u"明細（B4）"_s, u"入金予定 Calibri 2026/12"_s,
                                  u"〒123-4567 仕入先 入金"_s, u"仕入先別 1 / 1"_s};
        // Spaces do not count: the layout of the extracted text spaces the parts of a line as it likes.
        const auto bare = [](QString s) { return s.remove(QRegularExpression(u"\\s"_s)); };
        QVERIFY2(bare(text) == bare(printed.join(QString())), qPrintable(text));
        QStringList fonts;
        const QStringList lines = run(u"pdffonts"_s, {path}).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines.mid(2))
            fonts << line.section(u' ', 0, 0);
        fonts.sort();
        QCOMPARE(fonts, embedded);
    }

    // Texts laid out once and drawn from their glyphs land exactly where drawText puts them: each
    // alignment, wrapped and unwrapped, overrunning the box (clipped as drawText clips) or not, lines
    // broken by the text itself, and texts drawText keeps (underlined, tabs). Drawn twice, the second
    // time from the kept layout, at the renderer's scale (a hundredth of a millimetre a unit).
    void textLaidOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QSizeF>("box");  // millimetres
        QTest::addColumn<bool>("underline");
        const int left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignBottom;
        const int centre = Qt::AlignHCenter | Qt::AlignVCenter, wrap = Qt::TextWordWrap;
        const QString name = u"港北倉庫新築工事（第二期）"_s;
        QTest::newRow("left") << name << left << QSizeF(60, 6) << false;
        QTest::newRow("amount right") << u"-1,234,567"_s << right << QSizeF(25, 5) << false;
        QTest::newRow("date centred") << u"2026/11/30"_s << centre << QSizeF(20, 5) << false;
        QTest::newRow("top") << u"摘要 Abc"_s << int(Qt::AlignLeft | Qt::AlignTop) << QSizeF(30, 8) << false;
        QTest::newRow("overruns: clipped") << name << right << QSizeF(18, 5) << false;
        QTest::newRow("wrapped") << name + name << (centre | wrap) << QSizeF(35, 20) << false;
        QTest::newRow("wrapped past the bottom") << name + name + name << (int(Qt::AlignLeft | Qt::AlignBottom) | wrap)
                                                 << QSizeF(30, 7) << false;
        QTest::newRow("own lines") << u"月別工事原価\n港北倉庫新築工事\n（株式会社天城総合建設）"_s << centre
                                   << QSizeF(50, 15) << false;
        QTest::newRow("trailing spaces, right") << u"備考  "_s << right << QSizeF(20, 5) << false;
        QTest::newRow("underlined: drawText's") << name << left << QSizeF(60, 6) << true;
        QTest::newRow("tab: drawText's") << u"a\tb"_s << left << QSizeF(30, 6) << false;
    }
    void textLaidOnce()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(QSizeF, box);
        QFETCH(bool, underline);
        constexpr double U = 100;
        QFont font;
        font.setFamilies(xlsx::drawingFontFamilies(u"ＭＳ Ｐゴシック"_s));
        font.setPixelSize(388);  // 11 points
        font.setUnderline(underline);
        font.setHintingPreference(QFont::PreferNoHinting);
        // As printed (16 pixels a millimetre) and as the preview shows a page (4).
        for (const double ppm : {16.0, 4.0}) {
            const QSize size(int((box.width() + 10) * ppm), int((box.height() * 2 + 15) * ppm));
            const auto drawn = [&](bool kept) {
                QImage image(size, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter p(&image);
                p.setRenderHint(QPainter::TextAntialiasing, true);
                p.scale(ppm / U, ppm / U);
                p.setFont(font);
                p.setPen(Qt::black);
                TextLayouts layouts;
                for (int i = 0; i < 2; ++i) {
                    const QRectF r(5 * U, (5 + i * (box.height() + 5)) * U, box.width() * U, box.height() * U);
                    if (kept)
                        layouts.draw(p, r, flags, text);
                    else
                        p.drawText(r, flags, text);
                }
                return image;
            };
            const QImage expected = drawn(false), actual = drawn(true);
            int dark = 0, differing = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    dark += qGray(expected.pixel(x, y)) < 128;
                    differing += std::abs(qGray(expected.pixel(x, y)) - qGray(actual.pixel(x, y))) > 8;
                }
            QVERIFY2(dark > 10, "the text is drawn");
            QVERIFY2(differing == 0, qPrintable(u"%1 of %2 dark pixels differ at %3 pixels a millimetre"_s.arg(differing).arg(dark).arg(ppm)));
        }
        QFontMetricsF m(font);
        TextLayouts layouts;
        QCOMPARE(layouts.advance(font, text), m.horizontalAdvance(text));
        QCOMPARE(layouts.advance(font, text), m.horizontalAdvance(text));
    }

    // A whole page drawn with its texts laid out once (on the renderer's own thread) and as drawText
    // draws each (any other thread): the same pixels, on an image and on a PDF read back by poppler
    // (where texts inside their cells go without a clip of their own), on the ledger probe and on a page
    // whose texts run on, shrink, wrap and are cut at their cell.
    void pageDrawnAlike()
    {
        const QString thirty = u"市立第三小学校体育館耐震補強工事及び外構整備工事一式（第二期）"_s;
        for (const bool ledger : {true, false}) {
            TXlsReport r;
            if (ledger) {
                samples::fillLedger(r);
            } else {
                r.setFileName(samples::fitPath());
                r.beginReport();
                r.openPage(u"収まり"_s);
                r.cell(u"**NEXT"_s).setValue(u"隣"_s);
                r.cell(u"**TAKEN"_s).setValue(u"駅前マンション鉄筋工事天城"_s);
                r.cell(u"**RUN"_s).setValue(u"駅前マンション鉄筋工事天城"_s);
                r.cell(u"**SHORTROW"_s).setValue(thirty);
                r.cell(u"**TALL"_s).setValue(thirty);
                r.cell(u"**NUM"_s).setValue(12345678901234.0);
                r.closePage();
            }
            const PageRenderer renderer(r);
            constexpr double ppm = 8;
            const auto drawn = [&] {
                QImage image(int(210 * ppm), int(297 * ppm), QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter p(&image);
                renderer.render(p, 0, ppm, QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
                return image;
            };
            const QImage laidOnce = drawn();
            QImage each;
            std::thread([&] { each = drawn(); }).join();
            int differing = 0;
            for (int y = 0; y < each.height(); ++y)
                for (int x = 0; x < each.width(); ++x)
                    differing += std::abs(qGray(laidOnce.pixel(x, y)) - qGray(each.pixel(x, y))) > 8;
            QVERIFY2(differing == 0, qPrintable(u"%1 pixels differ (%2)"_s.arg(differing).arg(ledger ? u"ledger" : u"fit")));

            QTemporaryDir dir;
            const auto pdf = [&](const QString& name) {
                const QString path = dir.filePath(name);
                QPdfWriter writer(path);
                writer.setResolution(600);
                writer.setPageLayout(renderer.pageLayout(0));
                QPainter p(&writer);
                renderer.render(p, 0, writer.logicalDpiX() / 25.4, QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
                return path;
            };
            const QString once = pdf(u"once.pdf"_s);
            QString eachPdf;
            std::thread([&] { eachPdf = pdf(u"each.pdf"_s); }).join();
            const auto pixels = [&](const QString& path) {
                const QString stem = path + u".page"_s;
                run(u"pdftoppm"_s, {u"-r"_s, u"150"_s, u"-gray"_s, u"-singlefile"_s, path, stem});
                QFile f(stem + u".pgm"_s);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            };
            const QByteArray a = pixels(once), b = pixels(eachPdf);
            QVERIFY2(a.size() > 1000, "pdftoppm drew the page: scripts/install-deps.sh installs poppler-utils");
            QVERIFY2(a == b, ledger ? "the ledger's PDF" : "the fitted texts' PDF");
            QCOMPARE(pdfText(once), pdfText(eachPdf));
            QVERIFY(QFileInfo(once).size() < QFileInfo(eachPdf).size());
        }
    }

    // Text too wide for its cell: run on over empty neighbours at its own size, but never across a
    // ruled line between cells (issue 95: the border crossed 事 of the 売上帳's project name); else drawn
    // smaller down to the legible minimum; else wrapped where the row is tall enough for two lines;
    // else at the minimum, cut. Numbers shrink as far as they must. The page model says which cell
    // draws what at which size.
    void textFitted_data()
    {
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fit");  // "as is", "runs on", "smaller", "wrapped", "minimum"
        const QString twelve = u"駅前マンション鉄筋工事天城"_s;
        const QString thirty = u"市立第三小学校体育館耐震補強工事及び外構整備工事一式（第二期）"_s;
        QTest::newRow("fits") << u"**TAKEN"_s << u"港北倉庫新築"_s << u"as is"_s;
        QTest::newRow("neighbour taken: smaller") << u"**TAKEN"_s << twelve << u"smaller"_s;
        QTest::newRow("empty neighbours: runs on") << u"**OPEN"_s << twelve << u"runs on"_s;
        QTest::newRow("empty ruled neighbours: smaller") << u"**RUN"_s << twelve << u"smaller"_s;
        QTest::newRow("project name of the sales ledger") << u"**RUN"_s << u"駅前マンション 鉄筋工事（天城総合建設） （本体工事）"_s
                                                          << u"within"_s;
        QTest::newRow("short row: the minimum") << u"**SHORTROW"_s << thirty << u"minimum"_s;
        QTest::newRow("tall row: wrapped") << u"**TALL"_s << thirty << u"wrapped"_s;
        QTest::newRow("number: smaller") << u"**NUM"_s << QString() << u"number"_s;
        QTest::newRow("three-line heading: off the borders") << u"**HEAD"_s << u"月別工事原価\n港北倉庫新築工事\n（株式会社天城総合建設）"_s
                                                             << u"lines"_s;
    }
    void textFitted()
    {
        QFETCH(QString, placeholder);
        QFETCH(QString, text);
        QFETCH(QString, fit);
        TXlsReport r;
        r.setFileName(samples::fitPath());
        r.beginReport();
        r.openPage(u"収まり"_s);
        for (const QString& next : {u"**NEXT"_s, u"**NEXT3"_s, u"**NEXT4"_s, u"**NEXT5"_s, u"**NEXT6"_s})
            r.cell(next).setValue(u"隣"_s);
        XlsCell cell = r.cell(placeholder);
        if (fit == u"number")
            cell.setValue(12345678901234.0);
        else
            cell.setValue(text);
        const int row = cell.row(), col = cell.column();
        r.closePage();
        const PageModel model = PageRenderer(r).model(0);
        const PageModel::Text* t = model.at(row, col);
        QVERIFY(t);
        const auto near = [](double a, double b) { return std::abs(a - b) < 0.05; };
        QVERIFY(near(t->templatePoints, 11));
        const double min = PageRenderer::MinTextPoints - 0.05;
        if (fit == u"as is") {
            QVERIFY(near(t->points, 11));
            QVERIFY(!t->wrapped);
        } else if (fit == u"runs on") {
            QVERIFY(near(t->points, 11));
            QVERIFY2(t->box.width() > t->cell.width(), "drawn over the empty cells beside it");
        } else if (fit == u"smaller") {
            QVERIFY2(t->points < 11 && t->points >= min, qPrintable(QString::number(t->points)));
            QVERIFY(!t->wrapped);
            QVERIFY(t->box.right() <= t->cell.right());
            QVERIFY2(t->box.width() <= t->cell.width(), "kept to its cell");
        } else if (fit == u"within") {
            // Smaller, in lines where it must: inside its cell either way.
            QVERIFY2(t->points < 11 && t->points >= min, qPrintable(QString::number(t->points)));
            QVERIFY(t->box.left() >= t->cell.left() && t->box.right() <= t->cell.right());
        } else if (fit == u"minimum") {
            QVERIFY2(near(t->points, PageRenderer::MinTextPoints), qPrintable(QString::number(t->points)));
            QVERIFY(!t->wrapped);
        } else if (fit == u"wrapped") {
            QVERIFY2(t->wrapped, "the tall row takes the text in lines");
            QVERIFY2(t->points >= min && t->points <= 11, qPrintable(QString::number(t->points)));
        } else if (fit == u"number") {
            QVERIFY2(t->points < 11, qPrintable(QString::number(t->points)));
            QCOMPARE(t->text, u"12,345,678,901,234"_s);
        } else {
            // Three lines in a row of two: smaller, and kept off the top and bottom borders.
            QVERIFY2(t->points < 11 && t->points >= min, qPrintable(QString::number(t->points)));
            QVERIFY(t->box.top() > t->cell.top() && t->box.bottom() < t->cell.bottom());
        }
    }

    // Issue 95: headings that wrap left one character alone (ファクタリン/グ, でんさい・譲/渡, 2015年01/月),
    // so searching the PDF for ファクタリング or 2015年01月 found nothing. A heading is drawn smaller on
    // its line first; it is broken only where a reader accepts it (after 「・」, between words of kana
    // and kanji), never inside a word or a number.
    void headingsBreakWhereAReaderAccepts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");  // the lines it may be drawn in, joined by "|"
        QTest::newRow("katakana word") << u"ファクタリング"_s << QStringList{u"ファクタリング"_s};
        QTest::newRow("year and month") << u"2015年01月"_s << QStringList{u"2015年01月"_s};
        QTest::newRow("two words") << u"でんさい・譲渡"_s << QStringList{u"でんさい・譲渡"_s, u"でんさい・|譲渡"_s};
        QTest::newRow("label and number") << u"TEL 03-1234"_s << QStringList{u"TEL 03-1234"_s};
    }
    void headingsBreakWhereAReaderAccepts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        TXlsReport r;
        r.setFileName(samples::fitPath());
        r.beginReport();
        r.openPage(u"収まり"_s);
        XlsCell cell = r.cell(u"**NARROW"_s);
        cell.setValue(text);
        const int row = cell.row(), col = cell.column();
        r.closePage();
        const PageRenderer renderer(r);
        const PageModel model = renderer.model(0);
        const PageModel::Text* t = model.at(row, col);
        QVERIFY(t);
        QVERIFY2(lines.contains(QString(t->text).replace(u'\n', u'|')), qPrintable(t->text));
        QVERIFY2(t->points >= PageRenderer::MinTextPoints - 0.05 && t->points < 11, qPrintable(QString::number(t->points)));
        // Found whole in the PDF's text.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"heading.pdf"_s);
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageLayout(renderer.pageLayout(0));
        {
            QPainter p(&writer);
            renderer.render(p, 0, writer.logicalDpiX() / 25.4, QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
        }
        const QStringList shown = pdfText(path).remove(u' ').split(u'\n');
        const QString first = QString(t->text).section(u'\n', 0, 0).remove(u' ');
        QVERIFY2(std::any_of(shown.begin(), shown.end(), [&](const QString& l) { return l.contains(first); }),
                 qPrintable(pdfText(path)));
    }
};

VELNA_TEST_MAIN(TstPageRender)
#include "tst_pagerender.moc"
