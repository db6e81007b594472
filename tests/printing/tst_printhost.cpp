// The print hosts on lists built in memory, read from the pages of the preview they show: the page
// loop and its total rows, the cells each list writes, the value formatting, the paper rule, and the
// one error path (a template lacking a placeholder, a report name nobody knows).
#include "HostSamples.h"

#include <printing/Fap_m.h>
#include <printing/Fap_shiire.h>
#include <printing/Fap_uriage.h>
#include <printing/PrintHost.h>
#include <printing/RowReport.h>
#include <printing/ValueFormat.h>
#include <printing/xlsx/PageRenderer.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <platform/Money.h>
#include <platform/Settings.h>

#include <QApplication>
#include <QLocale>
#include <QtTest>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace hostsample;
using FT = FieldType;

namespace {

// Compared as a whole with the label cell, so the wide spaces inside it count. Lists that bring
// their total row in their data carry a different label.
const QString Total = u"合　　　計"_s;

// A list as a screen hands it over.
PrintRequest requestOf(const QString& name, ClientDataSet& ds, const QString& param1 = {})
{
    // REPORT_NAME picks the host and its template. param1 is the period text of the schedule lists
    // and the uncollected list. The other lists leave it empty.
    PrintRequest r;
    r.REPORT_NAME = name;
    r.PARAM_1 = param1;
    r.takeValues(ds);
    return r;
}

// Row i carries the code K followed by four digits and an amount of 1000 * i, so three rows add up
// to 6000, a sum no single row holds. withDate = false leaves K_DATE null in every row. n = 0
// gives the empty list, which still prints one page with its total row.
std::unique_ptr<ClientDataSet> contracts(int n, bool withDate = true)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{u"K%1"_s.arg(i, 4, 10, QLatin1Char('0')), withDate ? day(2026, 4, 1) : QVariant(), u"顧客%1"_s.arg(i),
                             u"新築"_s, u"工事%1"_s.arg(i), u"契約%1"_s.arg(i), 1000.0 * i, u"備考"_s};
    // Row values are matched to these columns by position, so a column added here needs its value
    // at the same place in the rows above.
    return list({{u"KOJI_CD"_s}, {u"K_DATE"_s, FT::Timestamp}, {u"CUST_NAME_S"_s}, {u"K_KUBUN"_s}, {u"KOJI_NAME_S"_s}, {u"K_NAME"_s},
                 {u"K_MONEY"_s, FT::Money}, {u"K_BIKOU"_s}},
                rows, {u"SUM_K_MONEY"_s});
}

// Amounts are 500 * i, so two rows add up to 1500. withYear = false makes both the year and the
// month null, and the note holds a CR LF for the cases that check line breaks. The id is padded
// with zeros to ten digits.
std::unique_ptr<ClientDataSet> kessai(int n, bool withYear = true)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{u"%1"_s.arg(i, 10, 10, QLatin1Char('0')), day(2026, 5, 10), withYear ? QVariant(2026) : QVariant(),
                             withYear ? QVariant(4) : QVariant(), u"仕入先%1"_s.arg(i), u"手形"_s, u"T-%1"_s.arg(i), day(2026, 8, 31),
                             500.0 * i, u"一行目\r\n二行目"_s};
    return list({{u"KES_GROUP_ID"_s}, {u"KESSAI_DATE"_s, FT::Timestamp}, {u"DENPYO_Y"_s, FT::Int32}, {u"DENPYO_M"_s, FT::Int32},
                 {u"GYOSYA_NAME_S"_s}, {u"KES_KUBUN"_s}, {u"TEGATA_NO"_s}, {u"TEGATA_KIJITSU"_s, FT::Timestamp},
                 {u"KESSAI_KOMI"_s, FT::Money}, {u"BIKOU"_s}},
                rows, {u"SUM_KESSAI_KOMI"_s});
}

// The amounts of a row agree with each other: 100 * i net, 10 * i tax, 110 * i with tax, so three
// slips total 660. SHIMEGO_FLG is "1" on odd slips and "0" on even ones, which puts both states
// into any list of two or more.
std::unique_ptr<ClientDataSet> slips(int n)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{u"%1"_s.arg(i, 10, 10, QLatin1Char('0')), day(2026, 6, 1), 2026, 6, u"仕入先%1"_s.arg(i), 100.0 * i,
                             10.0 * i, 110.0 * i, 3, i % 2 ? u"1"_s : u"0"_s};
    return list({{u"DENPYO_GROUP_ID"_s}, {u"DENPYO_DATE"_s, FT::Timestamp}, {u"DENPYO_Y"_s, FT::Int32}, {u"DENPYO_M"_s, FT::Int32},
                 {u"GYOSYA_NAME_S"_s}, {u"KINGAKU"_s, FT::Money}, {u"TAX"_s, FT::Money}, {u"KINGAKU_KOMI"_s, FT::Money},
                 {u"REC_COUNT"_s, FT::Int32}, {u"SHIMEGO_FLG"_s}},
                rows, {u"SUM_KINGAKU"_s, u"SUM_TAX"_s, u"SUM_KINGAKU_KOMI"_s});
}

// Vendors of the payment schedule and the screen's own total row last.
std::unique_ptr<ClientDataSet> schedule(int vendors)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= vendors; ++i)
        rows << QVariantList{0, day(2026, 7, 25), u"仕入先%1"_s.arg(i), u"20"_s, u"翌月25日"_s, 2026, 6, 1000.0, 0.0, 500.0, 500.0,
                             QVariant(), 500.0};
    // SORT_ID 1 tells this row from the vendors, which have 0. Its sums are worked out here (27
    // vendors give 27000 in SEIKYU), and no SUM_ fields are named below. TEGATA stays null while
    // KURIKOSHI is a real zero, so the two can be told apart on the page.
    rows << QVariantList{1, QVariant(), u"税　込　合　計"_s, QString(), QString(), QVariant(), QVariant(), 1000.0 * vendors, 0.0,
                         500.0 * vendors, 500.0 * vendors, QVariant(), 500.0 * vendors};
    return list({{u"SORT_ID"_s, FT::Int32}, {u"KESSAI_DATE"_s, FT::Timestamp}, {u"GYOSYA_NAME_S"_s}, {u"SHIMEBI"_s}, {u"OUT_KESSAIBI"_s},
                 {u"DENPYO_Y"_s, FT::Int32}, {u"DENPYO_M"_s, FT::Int32}, {u"SEIKYU"_s, FT::Money}, {u"KURIKOSHI"_s, FT::Money},
                 {u"KESSAI"_s, FT::Money}, {u"SYOKEI"_s, FT::Money}, {u"TEGATA"_s, FT::Money}, {u"GOKEI"_s, FT::Money}},
                rows);
}

using Maker = std::function<std::unique_ptr<ClientDataSet>(int)>;

}  // namespace

// Cases find cells by the placeholder of the template. text, number and empty take the page, the
// placeholder and the row counted down from it; style and coloured take a column offset to the
// right before the row. Pages, rows and columns count from 0, so row 2 is the third record, or the
// total below two records.
class tst_printhost : public QObject {
    Q_OBJECT

    // Runs the request through the installed opener, as a screen's print command does.
    Shot printed(const PrintRequest& request)
    {
        // The catcher and the recorder have to exist before print runs, because they collect the
        // preview and the message boxes it raises.
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        PrintHosts opener;
        opener.print(nullptr, request);
        // A box does not fail the case here. It is only logged, so that the reason stands beside
        // the comparison that fails afterwards in the caller.
        if (!boxes.boxes().isEmpty())
            qWarning() << "message:" << boxes.texts();
        // No preview, or more than one, gives back a default Shot, so the caller's own checks have
        // to notice it.
        if (catcher.shots.size() != 1)
            return Shot{};
        // The catcher ends with this function, so the shot is moved out of it first.
        return std::move(catcher.shots.front());
    }

private slots:
    void initTestCase()
    {
        // The settings are shared by the whole application and no case resets this value, so it
        // holds for every list printed after it.
        ScreenContext::settings().TyohyoTotalColor = 41;
        // Separators stay "," and "." whatever the locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // The default locale is German by now and would write 1.234,5. The expected texts with "," for
    // thousands and "." for decimals therefore also show that the formatter does not follow the
    // default locale.
    void formatting_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("4 decimals") << QVariant(1234.5) << u",0.####"_s << u"1,234.5"_s;
        // Each # is an optional digit: a whole number loses its decimals and the point with them.
        QTest::newRow("4 decimals whole") << QVariant(3) << u",0.####"_s << u"3"_s;
        QTest::newRow("4 decimals rounded") << QVariant(0.123456) << u",0.####"_s << u"0.1235"_s;
        QTest::newRow("2 decimals") << QVariant(1500.25) << u",0.##"_s << u"1,500.25"_s;
        QTest::newRow("2 decimals money") << QVariant::fromValue(Money(1234567.5)) << u"#,0.##"_s << u"1,234,567.5"_s;
        QTest::newRow("whole") << QVariant(1234567.891) << u",0"_s << u"1,234,568"_s;
        QTest::newRow("whole hash") << QVariant(-1234) << u"#,0"_s << u"-1,234"_s;
        // Rounded to four decimals the value is zero, and the minus sign has to go with the
        // digits: "0", not "-0".
        QTest::newRow("hash 4") << QVariant(-0.00001) << u"#,0.####"_s << u"0"_s;
        QTest::newRow("null") << QVariant() << u",0"_s << QString();
        // This variant is valid and holds a null Money, unlike the empty QVariant of the row
        // above. Both have to print as nothing rather than as 0.
        QTest::newRow("null money") << QVariant::fromValue(Money()) << u",0.##"_s << QString();
    }
    void formatting()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(printvalue::formatNumber(value, pattern), expected);
    }

    void valueText()
    {
        QCOMPARE(printvalue::plainDecimal(1500.25), u"1500.25"_s);
        QCOMPARE(printvalue::plainDecimal(QVariant::fromValue(Money(3))), u"3"_s);
        QCOMPARE(printvalue::plainDecimal(-0.5), u"-0.5"_s);
        // In binary floating point the sum is 0.30000000000000004, so general has to drop the
        // digits that are only noise. The next line sets the other bound: fifteen digits stay
        // complete, with no exponent.
        QCOMPARE(printvalue::general(0.1 + 0.2), u"0.3"_s);
        QCOMPARE(printvalue::general(123456789012345.0), u"123456789012345"_s);
        // The leading zeros go, and the result is optional so that a text that is no number, or is
        // empty, cannot be mistaken for id 0.
        QCOMPARE(printvalue::idNumber(u"0000000123"_s), std::optional<qint64>(123));
        QCOMPARE(printvalue::idNumber(u"12A"_s), std::nullopt);
        QCOMPARE(printvalue::idNumber(QString()), std::nullopt);
        // CR LF, a lone CR and a lone LF are each removed, with no space put in their place.
        QCOMPARE(printvalue::oneLine(u"一\r\n二\r三\n四"_s), u"一二三四"_s);
        QCOMPARE(printvalue::semicolonLines(u"一;二"_s), u"一\n二"_s);
        QCOMPARE(printvalue::summaryMarker(), u"黑黑黑黑黑"_s);
        QVERIFY(printvalue::isSummaryMarker(u"黑黑黑黑黑"_s));
    }

    // The paper's sheet and text; which paper a setting's text names is Settings::isA4's rule (exactly
    // "A4"; nothing, "a4" and the rest are B4), read by ReportWindow::paper.
    void paperRule_data()
    {
        QTest::addColumn<PaperSize>("printSize");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("paper");
        QTest::newRow("A4") << PaperSize::A4 << u"入金一覧表"_s << u"A4 210 x 297 mm"_s;
        QTest::newRow("B4") << PaperSize::B4 << u"入金一覧表(B4)"_s << u"B4 257 x 364 mm"_s;
    }
    void paperRule()
    {
        QFETCH(PaperSize, printSize);
        QFETCH(QString, sheet);
        QFETCH(QString, paper);
        // paper gets the plain sheet name. A4 uses it as it is and B4 adds "(B4)", so a template
        // serving both papers needs two sheets named that way.
        const PrintHost::Paper p = PrintHost::paper(printSize, u"入金一覧表"_s);
        QCOMPARE(p.sheet, sheet);
        QCOMPARE(p.name, paper);
    }

    void templateTable()
    {
        // The three hosts of the lists hold 29 names (other hosts add their own).
        QCOMPARE(std::count_if(PrintHost::templateTable().begin(), PrintHost::templateTable().end(),
                               [](const PrintHost::Template& t) {
                                   // host is a C string, so its characters are compared and not
                                   // its address.
                                   return qstrcmp(t.host, "TF_ap_m") == 0 || qstrcmp(t.host, "TF_ap_uriage") == 0 ||
                                          qstrcmp(t.host, "TF_ap_shiire") == 0;
                               }),
                 29);
        // The title is the part before the "・"; what follows only tells variants of the report
        // apart.
        QCOMPARE(PrintHost::titleOf(u"工事経歴書・2008"_s), u"工事経歴書"_s);
        // Every list declared has its workbook, its sheet and a row of the table.
        for (const RowReport& r : RowReport::all()) {
            const auto it = std::find_if(PrintHost::templateTable().begin(), PrintHost::templateTable().end(),
                                         [&](const PrintHost::Template& t) { return t.name == r.name; });
            // QVERIFY2 leaves the function when it fails, so the iterator is not read below when
            // it is the end of the table.
            QVERIFY2(it != PrintHost::templateTable().end(), qPrintable(r.name));
            QVERIFY2(PrintHosts::built(r.name), qPrintable(r.name));
            // Opens the real workbook and asks for each declared cell over a full page of rows,
            // with no data set and no preview. Nothing is compared after the loop: the case rests
            // on these calls failing when a file, a sheet or a placeholder is absent.
            TXlsReport x;
            x.setFileName(PrintHost::templateFile(it->file));
            x.beginReport();
            x.openPage(r.sheet);
            for (const RowReport::Cell& c : r.cells)
                x.cell(c.placeholder, 0, it->rowsPerPage);
        }
    }

    // The page loop with an appended total row: where the total lands for n rows.
    void appendedTotal_data()
    {
        // totalY is the row of the total on the last page, and width is the number of coloured
        // columns counted from the anchor. The anchor is the first coloured column, which is not
        // always the column of the label.
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("totalY");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<int>("width");
        const QString ukeoi = u"請負一覧表"_s, shite = u"債務管理表"_s, denpyo = u"仕入伝票一覧表"_s;
        // A list without rows still prints one page, with the total in its first row.
        QTest::newRow("請負 0") << ukeoi << 0 << 1 << 0 << u"**CUST_NAME"_s << u"**K_DATE"_s << 108;
        // These pages hold 27 rows. With 26 records the total takes the last row, index 26; with
        // 27 it opens page 2 at row 0; with 28 one record goes over and the total follows at row
        // 1.
        QTest::newRow("請負 26") << ukeoi << 26 << 1 << 26 << u"**CUST_NAME"_s << u"**K_DATE"_s << 108;
        QTest::newRow("請負 27") << ukeoi << 27 << 2 << 0 << u"**CUST_NAME"_s << u"**K_DATE"_s << 108;
        QTest::newRow("請負 28") << ukeoi << 28 << 2 << 1 << u"**CUST_NAME"_s << u"**K_DATE"_s << 108;
        QTest::newRow("債務 0") << shite << 0 << 1 << 0 << u"**TEGATA_NO"_s << u"**ID"_s << 108;
        QTest::newRow("債務 26") << shite << 26 << 1 << 26 << u"**TEGATA_NO"_s << u"**ID"_s << 108;
        QTest::newRow("債務 27") << shite << 27 << 2 << 0 << u"**TEGATA_NO"_s << u"**ID"_s << 108;
        QTest::newRow("債務 28") << shite << 28 << 2 << 1 << u"**TEGATA_NO"_s << u"**ID"_s << 108;
        QTest::newRow("仕入伝票 0") << denpyo << 0 << 1 << 0 << u"**GYOSYA_NAME"_s << u"**ID"_s << 76;
        // The slip list holds 42 rows a page, so 42 records fill the first page and the total
        // stands alone on the second.
        QTest::newRow("仕入伝票 42") << denpyo << 42 << 2 << 0 << u"**GYOSYA_NAME"_s << u"**ID"_s << 76;
    }
    void appendedTotal()
    {
        QFETCH(QString, report);
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, totalY);
        QFETCH(QString, label);
        QFETCH(QString, anchor);
        QFETCH(int, width);
        // A report that is neither of the first two falls through to slips, so a new list in the
        // data needs its own branch. The lambdas are needed because contracts and kessai have a
        // second, defaulted parameter that a Maker cannot pass, and each is wrapped in Maker to
        // give the conditional one type.
        const Maker make = report == u"請負一覧表" ? Maker([](int n) { return contracts(n); })
                           : report == u"債務管理表" ? Maker([](int n) { return kessai(n); })
                                                     : Maker([](int n) { return slips(n); });
        auto ds = make(rows);
        const Shot s = printed(requestOf(report, *ds));
        QCOMPARE(s.shown, 1);
        QCOMPARE(s.title, report);
        QCOMPARE(s.paper, u"A4 210 x 297 mm"_s);
        QCOMPARE(s.pages(), pages);
        QCOMPARE(s.pageCount, pages);
        const int last = pages - 1;
        QCOMPARE(s.text(last, label, totalY), Total);
        // The first and the last column of the band are coloured and the one just past it is not,
        // which pins its width exactly.
        QVERIFY(s.coloured(last, anchor, 0, totalY));
        QVERIFY(s.coloured(last, anchor, width - 1, totalY));
        QVERIFY(!s.coloured(last, anchor, width, totalY));
        // The colour must not spread to the neighbouring row. That is the row above, or the row
        // below when the total is in row 0.
        QVERIFY(!s.coloured(last, anchor, 0, totalY == 0 ? 1 : totalY - 1));
        // The last row printed stands right above the total, or opens the last page.
        if (rows > 0 && totalY > 0)
            QVERIFY(!s.empty(last, u"**ID"_s, totalY - 1));
        // When the total opens the page, no record may follow it.
        if (totalY == 0 && pages > 1)
            QVERIFY(s.empty(last, u"**ID"_s, 1));
    }

    void contractList()
    {
        {
            // Without rows the label is still written in bold, but the sum stays empty instead of
            // showing 0.
            auto ds = contracts(0);
            const Shot s = printed(requestOf(u"請負一覧表"_s, *ds));
            QVERIFY(s.empty(0, u"**NUKI"_s, 0));  // no amount without rows
            QVERIFY(s.style(0, u"**CUST_NAME"_s, 0, 0).font.bold);
        }
        auto ds = contracts(3, false);
        const Shot s = printed(requestOf(u"請負一覧表"_s, *ds));
        // A null date leaves its cell empty and does not disturb the rest of the row.
        QVERIFY(s.empty(0, u"**K_DATE"_s, 0));
        QCOMPARE(s.text(0, u"**ID"_s, 2), u"K0003"_s);
        QCOMPARE(s.number(0, u"**NUKI"_s, 2), std::optional<double>(3000));
        // Row 3 is the total below three records: 1000 + 2000 + 3000.
        QCOMPARE(s.number(0, u"**NUKI"_s, 3), std::optional<double>(6000));
        auto many = contracts(28);
        keepPdf(printed(requestOf(u"請負一覧表"_s, *many)), u"i68-ukeoi-28.pdf"_s);
    }

    void partnerList()
    {
        // The first record has gaps (no postal code, no ADDRESS4, no FAX), line breaks in its note
        // and a long TEL. The second is mostly null.
        auto ds = list({{u"CUST_CD"_s}, {u"CUST_NAME_S"_s}, {u"SYOZOKU_NAME"_s}, {u"YUBIN"_s}, {u"ADDRESS1"_s}, {u"ADDRESS2"_s},
                        {u"ADDRESS3"_s}, {u"ADDRESS4"_s}, {u"ADDRESS5"_s}, {u"TEL"_s}, {u"FAX"_s}, {u"SHIMEBI"_s}, {u"CUST_BIKOU"_s}},
                       {{u"0001"_s, u"山田建設"_s, u"元請"_s, QVariant(), u"東京都"_s, u"港区"_s, u"芝1-2"_s, QVariant(), u"3F"_s,
                         u"03-1111-2222（代表）内線 123"_s, QVariant(), u"20"_s, u"一行目\r\n二行目\n三行目"_s},
                        {u"0002"_s, u"川田工務店"_s, u"下請"_s, u"105-0011"_s, u"東京都"_s, QVariant(), QVariant(), QVariant(), QVariant(),
                         QVariant(), QVariant(), u"末日"_s, QVariant()}});
        const Shot s = printed(requestOf(u"顧客一覧表"_s, *ds));
        QCOMPARE(s.pages(), 1);
        // The cell is the postal code, a space, then the five address parts joined without
        // separators. A null postal code leaves the space in front, and the null ADDRESS4 adds
        // nothing, so "芝1-2" and "3F" meet as "芝1-23F".
        QCOMPARE(s.text(0, u"**ADDRESS"_s, 0), u" 東京都港区芝1-23F"_s);
        QCOMPARE(s.text(0, u"**ADDRESS"_s, 1), u"105-0011 東京都"_s);
        QCOMPARE(s.text(0, u"**BIKOU"_s, 0), u"一行目二行目三行目"_s);
        QCOMPARE(s.text(0, u"**SHIMEBI"_s, 1), u"末日"_s);
        // A TEL wider than its cell stays inside its rules (it ran on into the empty FAX cell beside it).
        {
            const PageModel model = PageRenderer(s.report).model(0);
            // The key packs the row and the column of the placeholder into one value. That place
            // is also the cell of the first record, the one with the long TEL.
            const auto key = s.report.page(0).sheet->placeholders.value(u"**TEL"_s);
            const PageModel::Text* tel = model.at(xlsx::keyRow(key), xlsx::keyCol(key));
            QVERIFY(tel);
            QCOMPARE(tel->text, u"03-1111-2222（代表）内線 123"_s);
            QVERIFY2(tel->box.left() >= tel->cell.left() && tel->box.right() <= tel->cell.right(),
                     "the TEL keeps to its own cell");
            // The text fits because its font was made smaller than the template's, not because it
            // was cut; the whole text is compared above.
            QVERIFY(tel->points < tel->templatePoints);
            // at gives null where nothing is drawn. The FAX cell must be empty here, since only
            // then is there free space to the right for a long TEL to run into.
            QVERIFY(!model.at(xlsx::keyRow(key), xlsx::keyCol(key) + 1));
        }
        // No total row on the partner lists.
        QVERIFY(s.empty(0, u"**CD"_s, 2));
        QVERIFY(!s.coloured(0, u"**CD"_s, 0, 2));
    }

    void invoiceList()
    {
        auto ds = list({{u"SEIKYU_ID"_s}, {u"SEIKYU_DATE"_s, FT::Timestamp}, {u"CUST_NAME_S"_s}, {u"KOJI_NAME_S"_s}, {u"K_NAME"_s},
                        {u"S_KUBUN"_s}, {u"S_SYOKEI"_s, FT::Money}, {u"S_TAX"_s, FT::Money}, {u"S_GOKEI"_s, FT::Money}, {u"BIKOU2"_s}},
                       {{u"0000000123"_s, day(2026, 3, 31), u"山田建設"_s, u"倉庫"_s, u"本体"_s, QString(), 1000.0, 100.0, 1100.0,
                         u"上\r\n下"_s},
                        {u"0000000124"_s, QVariant(), u"山田建設"_s, u"倉庫"_s, u"追加"_s, u"出来高"_s, 2000.0, 200.0, 2200.0, QVariant()}},
                       {u"SUM_S_SYOKEI"_s, u"SUM_S_TAX"_s, u"SUM_S_GOKEI"_s});
        const Shot s = printed(requestOf(u"請求一覧表"_s, *ds));
        // The ten digit id is written as a number, so its leading zeros are gone.
        QCOMPARE(s.number(0, u"**ID"_s, 0), std::optional<double>(123));
        QVERIFY(s.empty(0, u"**S_KUBUN"_s, 0));
        QCOMPARE(s.text(0, u"**S_KUBUN"_s, 1), u"出来高"_s);
        QVERIFY(s.empty(0, u"**S_DATE"_s, 1));
        QCOMPARE(s.text(0, u"**BIKOU"_s, 0), u"上下"_s);
        QCOMPARE(s.text(0, u"**K_NAME"_s, 2), Total);
        // The style is read at the label cell of row 2, the total below two records. Here the
        // label is centred as well as bold.
        const xlsx::CellStyle& label = s.style(0, u"**K_NAME"_s, 0, 2);
        QVERIFY(label.font.bold);
        QCOMPARE(label.alignment.horizontal, u"center"_s);
        // The totals are the sums of the two invoices: 1000 + 2000 net, 100 + 200 tax, 1100 + 2200
        // with tax.
        QCOMPARE(s.number(0, u"**NUKI"_s, 2), std::optional<double>(3000));
        QCOMPARE(s.number(0, u"**TAX"_s, 2), std::optional<double>(300));
        QCOMPARE(s.number(0, u"**KOMI"_s, 2), std::optional<double>(3300));
        QVERIFY(s.coloured(0, u"**ID"_s, 107, 2));
    }

    void receiptsByProject()
    {
        auto ds = list({{u"N_GROUP_ID"_s}, {u"NYUKIN_DATE"_s, FT::Timestamp}, {u"CUST_NAME_S"_s}, {u"KOJI_NAME_S"_s}, {u"K_NAME"_s},
                        {u"N_KUBUN"_s}, {u"NYUKIN"_s, FT::Money}, {u"TAX"_s, FT::Money}, {u"NYUKIN_KOMI"_s, FT::Money}},
                       {{u"0000000001"_s, day(2026, 4, 30), u"山田建設"_s, u"倉庫"_s, u"本体"_s, u"振込"_s, QVariant(), 50.0, 550.0},
                        {u"0000000002"_s, day(2026, 5, 31), u"山田建設"_s, u"倉庫"_s, u"本体"_s, u"現金"_s, 1000.0, 100.0, 1100.0}},
                       {u"SUM_NYUKIN"_s, u"SUM_TAX"_s, u"SUM_NYUKIN_KOMI"_s});
        const Shot s = printed(requestOf(u"工事別入金表"_s, *ds));
        // A null amount stays empty in its own row while the tax and the sum beside it are
        // printed.
        QVERIFY(s.empty(0, u"**NUKI"_s, 0));
        QCOMPARE(s.number(0, u"**TAX"_s, 0), std::optional<double>(50));
        QCOMPARE(s.number(0, u"**KOMI"_s, 0), std::optional<double>(550));
        QCOMPARE(s.text(0, u"**K_NAME"_s, 2), Total);
        // The null amount counts as nothing in the total, which leaves the 1000 of the second
        // receipt. The other two columns add both: 50 + 100 and 550 + 1100.
        QCOMPARE(s.number(0, u"**NUKI"_s, 2), std::optional<double>(1000));
        QCOMPARE(s.number(0, u"**TAX"_s, 2), std::optional<double>(150));
        QCOMPARE(s.number(0, u"**KOMI"_s, 2), std::optional<double>(1650));
    }

    // Lists whose total rows are the screen's own (SORT_ID 1): coloured from their first cell, the
    // period on every page.
    void totalsInData()
    {
        // 27 records fill the first page exactly, so the total row, the 28th, has to open the
        // second.
        QList<QVariantList> rows;
        for (int i = 1; i <= 27; ++i)
            rows << QVariantList{0, day(2026, 4, 30), u"顧客%1"_s.arg(i), u"20"_s, u"翌月末"_s, 2015, 3, 1000.0, 0.0, 500.0, 500.0, 0.0, 500.0};
        // This total row does have a date, so the empty date cell checked below comes from the row
        // being a total and not from a null value.
        rows << QVariantList{1, day(2026, 4, 30), u"税　込　合　計"_s, QString(), QString(), QVariant(), QVariant(), 27000.0, 0.0, 0.0,
                             0.0, 0.0, 13500.0};
        auto ds = list({{u"SORT_ID"_s, FT::Int32}, {u"NYUKIN_DATE"_s, FT::Timestamp}, {u"CUST_NAME_S"_s}, {u"SHIMEBI"_s}, {u"OUT_NYUKINBI"_s},
                        {u"SEIKYU_Y"_s, FT::Int32}, {u"SEIKYU_M"_s, FT::Int32}, {u"SEIKYU"_s, FT::Money}, {u"KURIKOSHI"_s, FT::Money},
                        {u"NYUKIN"_s, FT::Money}, {u"SYOKEI"_s, FT::Money}, {u"TEGATA"_s, FT::Money}, {u"GOKEI"_s, FT::Money}},
                       rows);
        const QString period = u"【2026/04/01～2026/04/30】"_s;
        const Shot s = printed(requestOf(u"入金予定表"_s, *ds, period));
        QCOMPARE(s.pages(), 2);
        QCOMPARE(s.text(0, u"**KIKAN"_s), period);
        QCOMPARE(s.text(1, u"**KIKAN"_s), period);
        // Year and month are compared as text, unlike the amounts.
        QCOMPARE(s.text(0, u"**S_Y"_s, 0), u"2015"_s);
        QCOMPARE(s.text(0, u"**S_M"_s, 0), u"3"_s);
        QVERIFY(!s.empty(0, u"**NYUKIN_DATE"_s, 26));
        // The total row: coloured from the date cell, which it leaves empty.
        QCOMPARE(s.text(1, u"**CUST_NAME"_s, 0), u"税　込　合　計"_s);
        QVERIFY(s.empty(1, u"**NYUKIN_DATE"_s, 0));
        QVERIFY(s.coloured(1, u"**NYUKIN_DATE"_s, 0, 0));
        QVERIFY(s.coloured(1, u"**NYUKIN_DATE"_s, 107, 0));
        QVERIFY(s.style(1, u"**CUST_NAME"_s, 0, 0).font.bold);
        QCOMPARE(s.number(1, u"**GOKEI"_s, 0), std::optional<double>(13500));
        // The last customer row ends the first page and must not take the colour of the total that
        // follows it in the data.
        QVERIFY(!s.coloured(0, u"**NYUKIN_DATE"_s, 0, 26));

        // The smallest list with a total in its data: one record and its total on the same page.
        // Both dates are null and have to leave their cells empty. The colour starts at KOJI_NAME
        // and is checked through its 108th column.
        auto misyu = list({{u"SORT_ID"_s, FT::Int32}, {u"CUST_NAME_S"_s}, {u"KOJI_NAME_S"_s}, {u"K_NAME"_s}, {u"KANSEI"_s},
                           {u"KOKI_S"_s, FT::Timestamp}, {u"KOKI_E"_s, FT::Timestamp}, {u"MINYU"_s, FT::Money}},
                          {{0, u"山田建設"_s, u"倉庫"_s, u"本体"_s, u"完成"_s, QVariant(), QVariant(), 100.0},
                           {1, u"税　込　合　計"_s, QString(), QString(), QString(), QVariant(), QVariant(), 100.0}});
        const Shot m = printed(requestOf(u"工事別未収入金一覧表"_s, *misyu, u"【2026/04/30】"_s));
        QVERIFY(m.empty(0, u"**KOKI_S"_s, 0));
        QVERIFY(m.empty(0, u"**KOKI_E"_s, 0));
        QVERIFY(!m.coloured(0, u"**KOJI_NAME"_s, 0, 0));
        QVERIFY(m.coloured(0, u"**KOJI_NAME"_s, 0, 1));
        QVERIFY(m.coloured(0, u"**KOJI_NAME"_s, 107, 1));
        QCOMPARE(m.number(0, u"**MINYUKIN"_s, 1), std::optional<double>(100));
    }

    void paymentSchedule()
    {
        // 27 vendors and the total make 28 rows, so the total stands alone on page 2. Its null
        // date leaves the cell empty, yet the colour still starts there.
        auto ds = schedule(27);
        const QString period = u"【2026/07/01～2026/07/31】"_s;
        const Shot s = printed(requestOf(u"支払予定表"_s, *ds, period));
        QCOMPARE(s.pages(), 2);
        QCOMPARE(s.text(1, u"**KIKAN"_s), period);
        QCOMPARE(s.text(1, u"**GYOSYA_NAME"_s, 0), u"税　込　合　計"_s);
        QVERIFY(s.empty(1, u"**KESSAI_DATE"_s, 0));
        QVERIFY(s.coloured(1, u"**KESSAI_DATE"_s, 0, 0));
        QVERIFY(s.empty(1, u"**TEGATA"_s, 0));        // null stays as the template has it
        QCOMPARE(s.number(1, u"**KURIKOSHI"_s, 0), std::optional<double>(0));  // zero is written
        QCOMPARE(s.text(0, u"**KESSAIBI"_s, 0), u"翌月25日"_s);
        // The total from the data is the last row: no second one is appended below it.
        QVERIFY(s.empty(1, u"**GYOSYA_NAME"_s, 1));
        keepPdf(s, u"i68-shiharai-yotei-27.pdf"_s);
    }

    void slipList()
    {
        auto ds = slips(3);
        const Shot s = printed(requestOf(u"仕入伝票一覧表"_s, *ds));
        // The mark is printed for flag "1" only. Slip 1 has it and slip 2, with "0", leaves the
        // cell empty.
        QCOMPARE(s.text(0, u"**SHIMEGO"_s, 0), u"●"_s);
        QVERIFY(s.empty(0, u"**SHIMEGO"_s, 1));
        QCOMPARE(s.number(0, u"**ID"_s, 2), std::optional<double>(3));
        QCOMPARE(s.number(0, u"**SU"_s, 0), std::optional<double>(3));
        QCOMPARE(s.text(0, u"**S_Y"_s, 0), u"2026"_s);
        // Row 3 is the appended total below three slips: 110 + 220 + 330.
        QCOMPARE(s.number(0, u"**KINGAKU_KOMI"_s, 3), std::optional<double>(660));
    }

    void paymentsByKind()
    {
        auto ds = kessai(2, false);
        const Shot s = printed(requestOf(u"区分別支払表"_s, *ds));
        // In this list a null year or month prints as 0, while a null date in the contract list
        // leaves its cell empty.
        QCOMPARE(s.number(0, u"**S_Y"_s, 0), std::optional<double>(0));
        QCOMPARE(s.number(0, u"**S_M"_s, 0), std::optional<double>(0));
        QCOMPARE(s.text(0, u"**BIKOU"_s, 0), u"一行目二行目"_s);
        // 500 + 1000, in the total below two payments. Unlike the total of the contract list, this
        // one is not bold.
        QCOMPARE(s.number(0, u"**KOMI"_s, 2), std::optional<double>(1500));
        QVERIFY(!s.style(0, u"**TEGATA_NO"_s, 0, 2).font.bold);
    }

    // A template that lacks a placeholder: one error box with the control's message, no preview.
    void failedReport()
    {
        // Points the hosts at a folder of templates made for this case. The folder is shared by
        // all hosts, so Restore puts it back when the function ends, also when a failed check
        // returns early.
        PrintHost::setProgramFolder(QStringLiteral(VELNA_PRINT_TEST_DIR "/broken"));
        struct Restore {
            ~Restore() { PrintHost::setProgramFolder({}); }
        } restore;
        auto ds = contracts(2);
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        PrintHosts().print(nullptr, requestOf(u"請負一覧表"_s, *ds));
        QCOMPARE(catcher.shots.size(), size_t(0));
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes().front().icon, Msg::Icon::Critical);
        // The message has to name the placeholder, so that the user can tell which cell of the
        // template is wrong.
        QVERIFY2(boxes.boxes().front().text.contains(u"**BIKOU"), qPrintable(boxes.boxes().front().text));
        // Both globals have to be null again after the error, so that nothing of the failed run is
        // left for the next one.
        QVERIFY(!F_preview_vb);
        QVERIFY(!F_ap_m);
    }

    void unknownNames()
    {
        // One catcher spans the three blocks, and the check at the end covers them all: a refused
        // name shows no preview.
        PreviewCatcher catcher;
        {
            // A name no host has built: the placeholder's message.
            Msg::Recorder boxes;
            PrintRequest r;
            r.REPORT_NAME = u"未登録の帳票"_s;
            // print reports the refusal by its return value as well as by the box.
            QVERIFY(!PrintHosts().print(nullptr, r));
            QCOMPARE(boxes.texts(), QStringList{u"印刷はまだ利用できません。"_s});
        }
        {
            // A screen that asks for its own print options first hears it before the options, and
            // only for a report not built.
            PrintHosts hosts;
            // ready is asked without a host in hand, so hosts has to be installed before the calls
            // below.
            PrintHostOpener::install(&hosts);
            Msg::Recorder boxes;
            QVERIFY(PrintHostOpener::ready(nullptr, u"請負一覧表"_s));
            QVERIFY(boxes.texts().isEmpty());
            QVERIFY(!PrintHostOpener::ready(nullptr, u"未登録の帳票"_s));
            QCOMPARE(boxes.texts(), QStringList{u"印刷はまだ利用できません。"_s});
            PrintHostOpener::install(nullptr);
        }
        {
            // A host asked for a name its table does not hold refuses it before anything starts.
            Msg::Recorder boxes;
            // Goes to the host directly, past the name check of PrintHosts. The name differs from
            // a real one only by its missing last character, so the lookup has to match the whole
            // name.
            TF_ap_m host(nullptr);
            host.REPORT_NAME = u"請負一覧"_s;
            host.A_UKEOIExecute();
            QCOMPARE(boxes.boxes().size(), 1);
            QVERIFY(boxes.boxes().front().text.contains(u"請負一覧"));
            QVERIFY(!F_preview_vb);
        }
        QCOMPARE(catcher.shots.size(), size_t(0));
    }
};

VELNA_TEST_MAIN(tst_printhost)
#include "tst_printhost.moc"
