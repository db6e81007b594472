// The two monthly cost statements through the totals host, on statements built in memory as the
// screens hold them, read from the pages of the preview: project columns in blocks of 10 (A4) or 13
// (B4) after the label column, every block a pass over every row, the page breaks, whole-yen amounts
// and the total rows coloured across every slot, also the empty ones of a short last block.
#include "HostSamples.h"

#include <printing/Fap_syukei.h>
#include <printing/PrintHost.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>

#include <QtTest>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace hostsample;
using FT = FieldType;

namespace {

const QString kMonthly = u"月別工事原価内訳書"_s;
const QString kVendors = u"原価配分内訳書"_s;

GridColumn statementColumn(const QString& field, const QString& caption)
{
    GridColumn c;
    c.fieldName = field;
    c.caption = caption;
    return c;
}

QString projectField(int p) { return u"KOJI%1"_s.arg(p, 10, 10, QLatin1Char('0')); }
QString projectTitle(int p) { return u"K-%1;工事%1"_s.arg(p); }

// A statement as the screens show it: the label column, one column per project (code and name on two
// lines) and 合計. Row i has the label 行i+1, the given mark and the amount i + p / 100 in project p.
struct Statement {
    std::unique_ptr<ClientDataSet> ds;
    QList<GridColumn> grid;

    PrintRequest request(const QString& name, PaperSize printSize = PaperSize::A4) const
    {
        PrintRequest r;
        r.REPORT_NAME = name;
        r.PARAM_1 = name == kMonthly ? u"【2015年3月】"_s : u"【2015/03/01～2015/03/31】"_s;
        r.PARAM_2 = u"【税抜き】"_s;
        r.PRINT_GRID = grid;
        r.PrintSize = printSize;
        r.takeValues(*ds);
        return r;
    }
};

// marks: SORT_ID per row (monthly) or GYOSYA_ID per row (vendors).
Statement statement(const QString& report, int projects, const QVariantList& marks)
{
    const bool monthly = report == kMonthly;
    const QString label = monthly ? u"SAIMOKU_NAME"_s : u"GYOSYA_NAME_S"_s;
    QList<Column> fields{monthly ? Column{u"SORT_ID"_s, FT::Int32} : Column{u"GYOSYA_ID"_s}, {label}};
    Statement s;
    s.grid = {statementColumn(label, monthly ? u"摘要"_s : u"仕入先"_s)};
    for (int p = 1; p <= projects; ++p) {
        fields << Column{projectField(p), FT::Double};
        s.grid << statementColumn(projectField(p), projectTitle(p));
    }
    fields << Column{u"KEI"_s, FT::Double};
    s.grid << statementColumn(u"KEI"_s, u"合計"_s);
    QList<QVariantList> rows;
    for (int i = 0; i < marks.size(); ++i) {
        QVariantList r{marks[i], u"行%1"_s.arg(i + 1)};
        for (int p = 1; p <= projects; ++p)
            r << (i + 1) * 1000.0 + p;
        r << 99000.0 + i;
        rows << r;
    }
    s.ds = list(fields, rows);
    return s;
}

QVariantList plainRows(const QString& report, int n)
{
    QVariantList marks;
    for (int i = 0; i < n; ++i)
        marks << (report == kMonthly ? QVariant(0) : QVariant(u"%1"_s.arg(i + 1, 10, 10, QLatin1Char('0'))));
    return marks;
}

}  // namespace

class tst_statementprint : public QObject {
    Q_OBJECT

    using Run = OpenerRun;
    static Run run(const PrintRequest& request) { return printThroughOpener(request); }
    static Shot printed(const PrintRequest& request) { return printedOnce(request); }

private slots:
    void initTestCase() { ScreenContext::settings().TyohyoTotalColor = 41; }

    // Project columns from grid column 1 on in blocks of P; the last block holds the rest with 合計
    // and leaves its other slots without title or amount, yet coloured on total rows.
    void blocks_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<PaperSize>("printSize");
        QTest::addColumn<int>("projects");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("paper");
        const QString a4 = u"A4 210 x 297 mm"_s, b4 = u"B4 257 x 364 mm"_s;
        QTest::newRow("monthly A4 25 projects") << kMonthly << PaperSize::A4 << 25 << 10 << QList<int>{10, 10, 6} << kMonthly << a4;
        QTest::newRow("monthly B4 12 projects") << kMonthly << PaperSize::B4 << 12 << 13 << QList<int>{13} << kMonthly + u"(B4)"_s << b4;
        QTest::newRow("monthly A4 9 projects") << kMonthly << PaperSize::A4 << 9 << 10 << QList<int>{10} << kMonthly << a4;
        QTest::newRow("monthly the screen's B4") << kMonthly << PaperSize::B4 << 13 << 13 << QList<int>{13, 1} << kMonthly + u"(B4)"_s << b4;
        QTest::newRow("vendors A4 25 projects") << kVendors << PaperSize::A4 << 25 << 10 << QList<int>{10, 10, 6} << kVendors << a4;
        QTest::newRow("vendors the screen's A4") << kVendors << PaperSize::A4 << 10 << 10 << QList<int>{10, 1} << kVendors << a4;
        QTest::newRow("vendors a4 in lower case") << kVendors << PaperSize::B4 << 12 << 13 << QList<int>{13} << kVendors + u"(B4)"_s << b4;
        QTest::newRow("vendors A4 and a blank") << kVendors << PaperSize::B4 << 12 << 13 << QList<int>{13} << kVendors + u"(B4)"_s << b4;
    }
    void blocks()
    {
        QFETCH(QString, report);
        QFETCH(PaperSize, printSize);
        QFETCH(int, projects);
        QFETCH(int, width);
        QFETCH(QList<int>, filled);
        QFETCH(QString, sheet);
        QFETCH(QString, paper);
        // Three rows, the last a total row.
        QVariantList marks = plainRows(report, 2);
        marks << (report == kMonthly ? QVariant(5) : QVariant(u"9999999999"_s));
        const Statement s = statement(report, projects, marks);
        QCOMPARE(int(s.grid.size()), 1 + projects + 1);
        const Shot shot = printed(s.request(report, printSize));
        QCOMPARE(shot.title, report);
        QCOMPARE(shot.paper, paper);
        QCOMPARE(shot.pages(), int(filled.size()));
        QCOMPARE(shot.pageCount, shot.pages());
        int column = 1;
        for (int b = 0; b < filled.size(); ++b) {
            QCOMPARE(shot.report.page(b).sheet->name, sheet);
            QCOMPARE(shot.text(b, u"**KIKAN"_s), s.request(report).PARAM_1);
            QCOMPARE(shot.text(b, u"**TAX"_s), u"【税抜き】"_s);
            for (int y = 0; y < 3; ++y)
                QCOMPARE(shot.text(b, u"**HIN_NAME"_s, y), u"行%1"_s.arg(y + 1));
            for (int k = 0; k < width; ++k) {
                const xlsx::Cell title = shot.cell(b, u"**TITLE"_s, 9 * k, 0);
                const xlsx::Cell amount = shot.cell(b, u"**KIN"_s, 9 * k, 1);
                if (k < filled[b]) {
                    QString caption = s.grid[column + k].caption;
                    QCOMPARE(title.value.text, caption.replace(u';', u'\n'));
                    QVERIFY(amount.value.type == xlsx::CellValue::Type::Number);
                } else {
                    QVERIFY2(title.value.isEmpty(), qPrintable(u"block %1 slot %2"_s.arg(b).arg(k)));
                    QVERIFY(amount.value.isEmpty());
                }
                QVERIFY2(shot.coloured(b, u"**KIN"_s, 9 * k, 2), qPrintable(u"block %1 slot %2"_s.arg(b).arg(k)));
                QVERIFY(!shot.coloured(b, u"**KIN"_s, 9 * k, 1));
            }
            // Nothing beyond the page's slots.
            QVERIFY(!shot.coloured(b, u"**KIN"_s, 9 * width, 2));
            column += filled[b];
        }
        QCOMPARE(column, int(s.grid.size()));
        // 合計 in the last block, after the last project.
        QCOMPARE(shot.cell(shot.pages() - 1, u"**TITLE"_s, 9 * (filled.last() - 1), 0).value.text, u"合計"_s);
        QCOMPARE(shot.cell(shot.pages() - 1, u"**KIN"_s, 9 * (filled.last() - 1), 0).value.number, 99000.0);
        QCOMPARE(shot.cell(0, u"**KIN"_s, 9 * 1, 1).value.number, 2002.0);
    }

    // 27 rows on A4 in two blocks: rows 1–26 on the first page of a block, row 27 at the top of a
    // second with the headings and the block's titles repeated; four pages, block by block.
    void pageBreaks()
    {
        const Statement s = statement(kMonthly, 12, plainRows(kMonthly, 27));
        const Shot shot = printed(s.request(kMonthly));
        QCOMPARE(shot.pages(), 4);
        const QStringList firstTitles{u"K-1\n工事1"_s, u"K-1\n工事1"_s, u"K-11\n工事11"_s, u"K-11\n工事11"_s};
        for (int p = 0; p < 4; ++p) {
            QCOMPARE(shot.report.page(p).sheet->name, kMonthly);
            QCOMPARE(shot.text(p, u"**KIKAN"_s), u"【2015年3月】"_s);
            QCOMPARE(shot.text(p, u"**TAX"_s), u"【税抜き】"_s);
            QCOMPARE(shot.text(p, u"**TITLE"_s), firstTitles[p]);
        }
        for (int p : {0, 2}) {
            QCOMPARE(shot.text(p, u"**HIN_NAME"_s, 0), u"行1"_s);
            QCOMPARE(shot.text(p, u"**HIN_NAME"_s, 25), u"行26"_s);
            QVERIFY(shot.empty(p, u"**HIN_NAME"_s, 26));
            QCOMPARE(shot.text(p + 1, u"**HIN_NAME"_s, 0), u"行27"_s);
            QVERIFY(shot.empty(p + 1, u"**HIN_NAME"_s, 1));
        }
        // Block 2 on the second page: project 11 of row 27, then 12 and 合計.
        QCOMPARE(shot.number(3, u"**KIN"_s, 0), std::optional<double>(27011));
        QCOMPARE(shot.cell(3, u"**TITLE"_s, 18, 0).value.text, u"合計"_s);
        QVERIFY(shot.cell(3, u"**TITLE"_s, 27, 0).value.isEmpty());
    }

    // Whole yen by Roundoff, halves away from zero; what rounds to 0 and an empty amount stay unwritten.
    void wholeYen_data()
    {
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QVariant>("printed");
        QTest::newRow("1234.5") << QVariant(1234.5) << QVariant(1235.0);
        QTest::newRow("-1234.5") << QVariant(-1234.5) << QVariant(-1235.0);
        QTest::newRow("2.5 not to even") << QVariant(2.5) << QVariant(3.0);
        QTest::newRow("1234.4") << QVariant(1234.4) << QVariant(1234.0);
        QTest::newRow("0.4") << QVariant(0.4) << QVariant();
        QTest::newRow("-0.4") << QVariant(-0.4) << QVariant();
        QTest::newRow("0") << QVariant(0.0) << QVariant();
        QTest::newRow("0.5") << QVariant(0.5) << QVariant(1.0);
        QTest::newRow("empty") << QVariant() << QVariant();
    }
    void wholeYen()
    {
        QFETCH(QVariant, amount);
        QFETCH(QVariant, printed);
        for (const QString& report : {kMonthly, kVendors}) {
            const Statement s = statement(report, 2, plainRows(report, 1));
            PrintRequest r = s.request(report);
            r.values[0][r.fieldIndex(projectField(2))] = amount;
            const Shot shot = this->printed(r);
            const xlsx::Cell c = shot.cell(0, u"**KIN"_s, 9, 0);
            if (!printed.isValid()) {
                QVERIFY2(c.value.isEmpty(), qPrintable(report));
            } else {
                QVERIFY(c.value.type == xlsx::CellValue::Type::Number);
                QCOMPARE(c.value.number, printed.toDouble());
            }
        }
    }

    // The monthly statement's total rows are SORT_ID 3 and above: their label bold and coloured, every
    // slot coloured; line items (0) and payment discounts (1) plain.
    void monthlyTotals()
    {
        const QList<int> sorts{0, 1, 3, 0, 4, 5, 6, 7};
        QVariantList marks;
        for (int id : sorts)
            marks << id;
        const Statement s = statement(kMonthly, 3, marks);
        const Shot shot = printed(s.request(kMonthly));
        keepPdf(shot, u"tsuki-genka-totals.pdf"_s);
        for (int y = 0; y < sorts.size(); ++y) {
            const bool total = sorts[y] >= 3;
            const QByteArray at = QByteArray::number(y);
            QCOMPARE(shot.coloured(0, u"**HIN_NAME"_s, 0, y), total);
            QVERIFY2(shot.style(0, u"**HIN_NAME"_s, 0, y).font.bold == total, at.constData());
            for (int k = 0; k < 10; ++k)
                QVERIFY2(shot.coloured(0, u"**KIN"_s, 9 * k, y) == total, (at + " slot " + QByteArray::number(k)).constData());
        }
    }

    // 原価配分内訳書: the row with the summary vendor id is the total, wherever it stands; a vendor
    // named like the total row is a vendor.
    void vendorTotal()
    {
        const Statement s = statement(kVendors, 2,
                                      {u"0000000001"_s, u"9999999999"_s, u"0000000003"_s, u"999999999"_s, u"9999999999"_s});
        s.ds->first();
        s.ds->next();
        s.ds->next();
        s.ds->edit();
        s.ds->fieldByName(u"GYOSYA_NAME_S"_s).setValue(u"合　　　　計"_s);
        s.ds->post();
        const Shot shot = printed(s.request(kVendors));
        keepPdf(shot, u"genka-haibun-total.pdf"_s);
        const QList<bool> totals{false, true, false, false, true};
        QCOMPARE(shot.text(0, u"**HIN_NAME"_s, 2), u"合　　　　計"_s);
        for (int y = 0; y < totals.size(); ++y) {
            QCOMPARE(shot.coloured(0, u"**HIN_NAME"_s, 0, y), totals[y]);
            QCOMPARE(shot.style(0, u"**HIN_NAME"_s, 0, y).font.bold, totals[y]);
            for (int k = 0; k < 10; ++k)
                QCOMPARE(shot.coloured(0, u"**KIN"_s, 9 * k, y), totals[y]);
        }
    }

    // A grid of the label column alone has no block: the preview opens on no page, nothing said.
    void noProjectColumn()
    {
        for (const QString& report : {kMonthly, kVendors}) {
            Statement s = statement(report, 0, plainRows(report, 2));
            s.grid = s.grid.mid(0, 1);
            const Run r = run(s.request(report));
            QVERIFY(r.shown);
            QCOMPARE(r.shots.size(), size_t(1));
            QCOMPARE(r.shots.front().pages(), 0);
            QCOMPARE(r.messages, QStringList());
            QVERIFY(!F_preview_vb);
        }
    }

    // A printed column, the label or the total mark the rows lack: the error, and no preview.
    void missingField_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("field");
        QTest::newRow("monthly project column") << kMonthly << projectField(2);
        QTest::newRow("monthly label") << kMonthly << u"SAIMOKU_NAME"_s;
        QTest::newRow("monthly SORT_ID") << kMonthly << u"SORT_ID"_s;
        QTest::newRow("vendors total column") << kVendors << u"KEI"_s;
        QTest::newRow("vendors GYOSYA_ID") << kVendors << u"GYOSYA_ID"_s;
    }
    void missingField()
    {
        QFETCH(QString, report);
        QFETCH(QString, field);
        const Statement s = statement(report, 3, plainRows(report, 2));
        PrintRequest r = s.request(report);
        const int i = r.fieldIndex(field);
        QVERIFY(i >= 0);
        r.fieldNames[i] = u"OTHER"_s;
        const Run run = this->run(r);
        QVERIFY(!run.shown);
        QCOMPARE(run.shots.size(), size_t(0));
        QCOMPARE(run.messages.size(), 1);
        QVERIFY2(run.messages.first().contains(field), qPrintable(run.messages.first()));
        QVERIFY(!F_preview_vb);
    }
};

VELNA_TEST_MAIN(tst_statementprint)
#include "tst_statementprint.moc"
