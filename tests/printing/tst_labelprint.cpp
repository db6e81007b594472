// The address labels and the construction track-record statement of the master print host, on requests
// built in memory as the screens hand them over, read from the pages of the preview they show: the label
// sheet's geometry, pages and lines; the era calendar; the statement's records, runs, subtotals, page and
// section totals, tax basis and the page of kinds without record.
#include "HostSamples.h"

#include <printing/Keirekisyo.h>
#include <printing/LabelPrint.h>
#include <printing/PrintHost.h>
#include <printing/xlsx/PageOutput.h>
#include <printing/xlsx/PageRenderer.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace hostsample;

namespace {

// A partner list as the customer or vendor list hands it over.
PrintRequest partners(const QString& report, int n, const QString& nameField = u"CUST_NAME"_s)
{
    // Callers overwrite single values by position, as labelLines() does with 0, 5 and 7, so the
    // order of the names here and of the values below has to stay the same.
    PrintRequest r;
    r.REPORT_NAME = report;
    r.fieldNames = {u"YUBIN"_s, u"ADDRESS1"_s, u"ADDRESS2"_s, u"ADDRESS3"_s, u"ADDRESS4"_s, u"ADDRESS5"_s, nameField, u"KEISYO"_s};
    // Numbering starts at 1 while rows count from 0: row 2 holds 取引先3 with the postal code
    // 100-0003. The expected names in labelPages() rest on this shift.
    for (int i = 1; i <= n; ++i)
        r.values << QVariantList{u"100-%1"_s.arg(i, 4, 10, QLatin1Char('0')), u"東京都"_s, u"千代田区"_s, u"丸の内"_s,
                                 u"%1-1"_s.arg(i), u"ビル%1階"_s.arg(i), u"取引先%1"_s.arg(i), u"様"_s};
    return r;
}

QVariantMap sheet(int cols, int rows, double left = 7.6, double top = 10, int writeLeft = 4, int writeTop = 3)
{
    // The labels share 190 × 270 mm of the A4 sheet without gaps, so any grid fits: 2 × 12 gives
    // labels of 95 × 22.5 mm, ending 197.6 mm from the left edge (7.6 + 190) and 280 mm from the
    // top (10 + 270).
    return {{u"LABEL_SIZE"_s, u"A4"_s}, {u"LABEL_COL"_s, cols}, {u"LABEL_ROW"_s, rows},
            {u"LABEL_WIDTH"_s, 190.0 / cols}, {u"LABEL_HEIGHT"_s, 270.0 / rows}, {u"TOP_MARGIN"_s, top},
            {u"LEFT_MARGIN"_s, left}, {u"MIDDLE_MARGIN"_s, 0.0}, {u"WRITE_LEFT"_s, writeLeft},
            {u"WRITE_TOP"_s, writeTop}, {u"FONT_SIZE"_s, 10}};
}

Shot printed(const PrintRequest& request, QStringList* messages = nullptr)
{
    // Catcher and recorder have to exist before print() runs, because they take the preview and
    // the message boxes that would otherwise wait for a user.
    PreviewCatcher catcher;
    Msg::Recorder boxes;
    PrintHosts opener;
    opener.print(nullptr, request);
    // A caller that expects messages gets them back to check; for the others an unexpected box
    // goes to the test log, where it explains the empty Shot that usually follows.
    if (messages)
        *messages = boxes.texts();
    else if (!boxes.boxes().isEmpty())
        qWarning() << "message:" << boxes.texts();
    // Anything but exactly one preview counts as no print at all. The empty Shot has shown == 0,
    // which is how labelsWithoutColumns() recognises a refusal.
    if (catcher.shots.size() != 1)
        return Shot{};
    // The catcher ends with this function, so the report is moved out of it and the caller owns
    // what it reads.
    return std::move(catcher.shots.front());
}

QStringList textsOf(const xlsx::Drawing& d)
{
    QStringList t;
    for (const auto& l : d.lines)
        t << l.text;
    return t;
}

// One project of the track-record list.
struct Project {
    // The tests fill projects positionally, as in {kind, orderer, mark, motouke, total}. A new
    // member belongs at the end, or those lists shift without a compiler error where the types
    // happen to match.
    QString kind;
    QString orderer;
    QString mark;  // "○" or ""
    QString motouke = u"元請"_s;
    // In yen and without tax; statement() adds the amount with tax, and the printed form shows
    // thousands, so this default appears as 1000.
    double total = 1000000;
    QString name = {};
    // The default period straddles the change of era: its start prints as 平成31.4 and its end, one
    // day later, as 令和1.5.
    QVariant start = day(2019, 4, 30);
    QVariant end = day(2019, 5, 1);
};

// The value list in statement() follows this order position by position. Tests that change one
// value look its place up with indexOf().
const QStringList kStatementFields = {
    u"KOJI_ID"_s, u"KOJI_KUBUN_ID"_s, u"TYUMONSYA_KUBUN_ID"_s, u"IKKATSU"_s, u"MOTOUKE"_s, u"CUST_NAME_S"_s,
    u"KOJI_NAME1"_s, u"KOJI_NAME2"_s, u"KOJI_NAME_S"_s, u"JV"_s, u"KOJI_BASYO1"_s, u"KOJI_BASYO2"_s,
    u"GIJYUTSUSYA_NAME"_s, u"GIJYUTSUSYA_FLG"_s, u"KOKI_S"_s, u"KOKI_E"_s, u"UKEOI_TOTAL"_s, u"UKEOI_TOTAL_KOMI"_s};

// Kinds 010 建築一式 (建築), 020 土木一式 (土木), 030 大工工事 (大) permitted, 040 左官工事 not; orderer
// kinds 01 官公庁計, 02 民間計, 03 without a label.
PrintRequest statement(const QList<Project>& projects, int tax = 0, bool jisseki = true)
{
    // Builds the request of the track-record screen: one row per project in the given order, the
    // options as flags, and the master lists and accounting period in the record.
    PrintRequest r;
    r.REPORT_NAME = u"工事経歴書・2008"_s;
    r.fieldNames = kStatementFields;
    int i = 0;
    for (const Project& p : projects) {
        ++i;
        // The number in an automatic name is the project's place in the input, counted from 1, so
        // a test can tell after sorting which project landed on a line.
        const QString name = p.name.isEmpty() ? u"工事%1"_s.arg(i) : p.name;
        // An empty mark goes in as a null value, as an unmarked project has it. The last two
        // amounts are the total without tax and the same total times 1.1.
        r.values << QVariantList{u"%1"_s.arg(i, 10, 10, QLatin1Char('0')), p.kind, p.orderer,
                                 p.mark.isEmpty() ? QVariant() : QVariant(p.mark), p.motouke, u"顧客%1"_s.arg(i),
                                 name, name + u"（二期）"_s, u"略%1"_s.arg(i), QVariant(), u"東京都"_s, u"港区"_s,
                                 u"技術者%1"_s.arg(i), u"主任技術者"_s, p.start, p.end, p.total, p.total * 1.1};
    }
    // Options travel as the texts "True" and "False", the tax choice as a number in text form.
    // With JISSEKI_FLG on, a further page names the permitted kinds that have no project; most
    // tests turn it off to count pages of projects alone.
    r.flags = {{u"GIJYUTSUSYA_FLG"_s, u"True"_s}, {u"ACCOUNT_FLG"_s, u"True"_s},
               {u"JISSEKI_FLG"_s, jisseki ? u"True"_s : u"False"_s}, {u"TAX_FLG"_s, QString::number(tax)}};
    const auto kind = [](const char* id, const QString& n1, const QString& n2, const QVariant& permit) {
        return QVariantMap{{u"KOJI_KUBUN_ID1"_s, QString::fromLatin1(id)}, {u"KOJI_KUBUN_NAME1"_s, n1},
                           {u"KOJI_KUBUN_NAME2"_s, n2}, {u"KYOKA_KUBUN"_s, permit}};
    };
    // 020 stands before 010 on purpose of the checks: sections and the list of missing kinds must
    // come out by id, not in this order. The null permit of 040 keeps it out of that list.
    r.record.insert(u"KOJI_KUBUN"_s, QVariantList{kind("020", u"土木一式"_s, u"土木"_s, u"特定"_s),
                                                  kind("010", u"建築一式"_s, u"建築"_s, u"一般"_s),
                                                  kind("030", u"大工工事"_s, u"大"_s, u"一般"_s),
                                                  kind("040", u"左官工事"_s, u"左"_s, QVariant())});
    // The null label of 03 leads to the general 小計 in the subtotal line, where 01 and 02 print
    // their own names.
    r.record.insert(u"TYUMONSYA_KUBUN"_s,
                    QVariantList{QVariantMap{{u"TYUMONSYA_KUBUN_ID"_s, u"01"_s}, {u"NAME_KEI"_s, u"官公庁計"_s}},
                                 QVariantMap{{u"TYUMONSYA_KUBUN_ID"_s, u"02"_s}, {u"NAME_KEI"_s, u"民間計"_s}},
                                 QVariantMap{{u"TYUMONSYA_KUBUN_ID"_s, u"03"_s}, {u"NAME_KEI"_s, QVariant()}}});
    // This period prints as 6.4～7.3, since a Reiwa year is the calendar year less 2018: 2024 gives
    // 6 and 2025 gives 7.
    r.record.insert(u"KISYU"_s, day(2024, 4, 1));
    r.record.insert(u"KIMATSU"_s, day(2025, 3, 31));
    return r;
}

// Unmarked prime contracts of 1,000,000 yen each, so n projects add up to n × 1000 in the printed
// thousands.
QList<Project> many(int n, const QString& kind = u"010"_s, const QString& orderer = u"01"_s)
{
    QList<Project> list;
    for (int i = 0; i < n; ++i)
        list << Project{kind, orderer, {}};
    return list;
}

// A cell without a number reads as -1. No amount or count expected here is negative, so an empty
// cell cannot pass for a printed 0.
double num(const Shot& s, int page, const QString& placeholder, int y = 0)
{
    return s.number(page, placeholder, y).value_or(-1);
}

}  // namespace

// Lets a project list be a column of test data. The macro specialises a Qt template and therefore
// stands outside the unnamed namespace, ahead of the first addColumn() that needs it.
Q_DECLARE_METATYPE(QList<Project>)

class tst_labelprint : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The settings are shared by the whole process, so the value
    // holds for every print below.
    void initTestCase() { ScreenContext::settings().TyohyoTotalColor = 41; }

    // ---- the era calendar

    void eras_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("era");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        // The rows come in neighbouring days around a change of era, because the year number
        // depends on the exact day: 1989 is Showa 64 (1989 - 1925) up to 7 January and Heisei 1
        // (1989 - 1988) from the 8th.
        QTest::newRow("last day of Showa") << QDate(1989, 1, 7) << u"昭和"_s << u"64"_s << u"1"_s;
        QTest::newRow("first day of Heisei") << QDate(1989, 1, 8) << u"平成"_s << u"1"_s << u"1"_s;
        // The same calendar year under two eras: 2019 - 1988 gives 31, and a day later 2019 - 2018
        // gives 1.
        QTest::newRow("last day of Heisei") << QDate(2019, 4, 30) << u"平成"_s << u"31"_s << u"4"_s;
        QTest::newRow("first day of Reiwa") << QDate(2019, 5, 1) << u"令和"_s << u"1"_s << u"5"_s;
        QTest::newRow("Taisho starts") << QDate(1912, 7, 30) << u"大正"_s << u"1"_s << u"7"_s;
        // Meiji counts from 1867, so 1912 - 1867 gives 45; the row above is the next day and
        // already Taisho 1.
        QTest::newRow("Meiji's last day") << QDate(1912, 7, 29) << u"明治"_s << u"45"_s << u"7"_s;
        // December covers a month of two digits, while the other rows show that one digit gets no
        // leading zero.
        QTest::newRow("Reiwa, two digits") << QDate(2024, 12, 5) << u"令和"_s << u"6"_s << u"12"_s;
    }
    void eras()
    {
        QFETCH(QDate, date);
        QFETCH(QString, era);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QCOMPARE(Keirekisyo::formatDate(date, u"gg"_s), era);
        QCOMPARE(Keirekisyo::formatDate(date, u"e"_s), year);
        QCOMPARE(Keirekisyo::formatDate(date, u"m"_s), month);
        // The quoted dot is literal text between two fields: 5 December 2024 becomes "6.12". The
        // accounting period on the statement has the same form.
        QCOMPARE(Keirekisyo::formatDate(date, u"e\".\"m"_s), year + u"."_s + month);
        // An invalid date gives an empty text and no era, which suits projects without a start or
        // completion date.
        QCOMPARE(Keirekisyo::formatDate(QDate(), u"gg"_s), QString());
    }

    // ---- labels

    void geometry()
    {
        // Starts from the plain sheet and sets sizes with a fraction and a gap, so that rounding
        // and the gap both show in the results.
        QVariantMap m = sheet(2, 12, 7.6, 10, 4, 3);
        m[u"LABEL_WIDTH"_s] = 97.0;
        m[u"LABEL_HEIGHT"_s] = 23.0;
        m[u"MIDDLE_MARGIN"_s] = 2.5;
        const LabelPrint::Sheet s = LabelPrint::Sheet::from(m);
        const LabelPrint::Margins g = LabelPrint::margins(s);
        // Page margins are whole millimetres cut off, not rounded: 7.6 becomes 7. The 0.6 left
        // over is not lost but moves into the x of the boxes below.
        QCOMPARE(g.left, 7);
        QCOMPARE(g.top, 10);
        // What the labels leave of the paper, the gap counted: 210 - 7.6 - 194 - 2.5, 297 - 10 - 276.
        QCOMPARE(g.right, 5);
        // On the right 5.9 mm remain and count as 5; at the bottom exactly 11 remain.
        QCOMPARE(g.bottom, 11);
        const LabelPrint::Box b = LabelPrint::box(s, 0, 0);
        // Box positions count from the page margin, not from the paper's edge: the 0.6 mm cut from
        // the margin plus the inner margin of 4.
        QCOMPARE(b.x, 0.6 + 4);
        QCOMPARE(b.y, 0.0 + 3);
        // The inner margin comes off on both sides: 97 - 2 × 4 = 89 mm wide and 23 - 2 × 3 = 17 mm
        // high.
        QCOMPARE(b.width, 97.0 - 8);
        QCOMPARE(b.height, 23.0 - 6);
        const LabelPrint::Box last = LabelPrint::box(s, 11, 1);
        // The second column lies one label width and one gap further on: 0.6 + 4 + 97 + 2.5 =
        // 104.1 mm.
        QCOMPARE(last.x, 0.6 + 4 + 97 + 2.5);
        QCOMPARE(last.y, 3.0 + 11 * 23);
        // Four decimals: a stored 12.34567 counts as 12.3457.
        m[u"LEFT_MARGIN"_s] = 12.34567;
        // The margin keeps 12 and the box gets the remaining 0.3457 plus 4. QCOMPARE allows far
        // less than the difference to 0.34567, so a missing rounding would show.
        QCOMPARE(LabelPrint::box(LabelPrint::Sheet::from(m), 0, 0).x, 0.3457 + 4);
    }

    void labelPages_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QList<int>>("labelsPerPage");
        // One record more than the 24 places of the sheet opens a second page with a single label.
        QTest::newRow("25 on 2 x 12") << 25 << 2 << 12 << true << QList<int>{24, 1};
        QTest::newRow("24 on 2 x 12") << 24 << 2 << 12 << true << QList<int>{24};
        // With RB_ALL off the list's length plays no part: the current record fills all 3 × 8 = 24
        // places of one page.
        QTest::newRow("one record on 3 x 8") << 5 << 3 << 8 << false << QList<int>{24};
        // An empty list still gives a preview with one page, just without labels on it.
        QTest::newRow("empty list") << 0 << 2 << 12 << true << QList<int>{0};
    }
    void labelPages()
    {
        QFETCH(int, records);
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(bool, all);
        QFETCH(QList<int>, labelsPerPage);
        PrintRequest r = partners(u"顧客一覧"_s, records);
        r.record = sheet(cols, rows);
        // CURRENT_ROW counts from 0, so "2" means 取引先3. It is sent in the runs over all records
        // too, where the labels must nevertheless begin with the first record.
        r.flags = {{u"RB_ALL"_s, all ? u"True"_s : u"False"_s}, {u"CURRENT_ROW"_s, u"2"_s}};
        const Shot s = printed(r);
        QCOMPARE(s.shown, 1);
        QCOMPARE(s.title, u"宛名ラベル"_s);
        QCOMPARE(s.pages(), labelsPerPage.size());
        QCOMPARE(s.pageCount, labelsPerPage.size());
        const LabelPrint::Sheet geo = LabelPrint::Sheet::from(r.record);
        // Runs on across the pages, so the second page of the first data row has to begin with
        // 取引先25.
        int record = 0;
        for (int p = 0; p < s.pages(); ++p) {
            const xlsx::Page& page = s.report.page(p);
            QCOMPARE(int(page.drawings.size()), labelsPerPage[p]);
            const xlsx::PageSetup& setup = page.pageSetup();
            // The whole part of the 7.6 mm left margin; box() carries the rest, as geometry()
            // shows.
            QCOMPARE(setup.margins.left, 7.0);
            QCOMPARE(setup.margins.top, 10.0);
            QCOMPARE(setup.paperSize, 9);
            QCOMPARE(setup.orientation, xlsx::Orientation::Portrait);
            for (size_t i = 0; i < page.drawings.size(); ++i) {
                const xlsx::Drawing& d = page.drawings[i];
                QCOMPARE(d.kind, xlsx::Drawing::Kind::TextBox);
                // Row by row, left to right; one record over the whole sheet.
                const LabelPrint::Box b = LabelPrint::box(geo, int(i) / cols, int(i) % cols);
                QCOMPARE(d.x, b.x);
                QCOMPARE(d.y, b.y);
                const int shown = all ? record++ : 2;
                QCOMPARE(textsOf(d).value(4), u"取引先%1　様"_s.arg(shown + 1));
            }
            // Drawn at full size: nothing is shrunk to fit.
            PageRenderer renderer(s.report);
            // The page of the empty list has no drawing to scale, so it is left out.
            if (!page.drawings.empty())
                QCOMPARE(renderer.contentScale(p), 1.0);
        }
    }

    void labelLines_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("nameField");
        // Both lists have the same columns except for the name, whose field depends on the report;
        // the label has to find it under either.
        QTest::newRow("customers") << u"顧客登録"_s << u"CUST_NAME"_s;
        QTest::newRow("vendors") << u"仕入先一覧"_s << u"GYOSYA_NAME"_s;
    }
    void labelLines()
    {
        QFETCH(QString, report);
        QFETCH(QString, nameField);
        PrintRequest r = partners(report, 1, nameField);
        // No postal code and no fifth address line.
        r.values[0][0] = QVariant();
        // One value is null and one an empty text, because a list can hand over either for a field
        // without content, and both must print as a blank line.
        r.values[0][5] = QString();
        r.values[0][7] = u"御中"_s;
        r.record = sheet(2, 2);
        r.flags = {{u"RB_ALL"_s, u"False"_s}, {u"CURRENT_ROW"_s, u"0"_s}};
        const Shot s = printed(r);
        QCOMPARE(s.pages(), 1);
        const xlsx::Drawing& d = s.report.page(0).drawings.front();
        // A missing part keeps its line as a single space, so the name stays the fifth line
        // whatever is missing. Address parts 1 to 4 are joined into one line without separators.
        QCOMPARE(textsOf(d), (QStringList{u" "_s, u"東京都千代田区丸の内1-1"_s, u" "_s, u" "_s, u"取引先1　御中"_s}));
        QCOMPARE(d.lines[0].font, u"OCRB"_s);
        QCOMPARE(d.lines[1].font, u"ＭＳ Ｐ明朝"_s);
        // The fourth line is a blank at size 3 here, a narrow gap above the name; the name itself
        // takes the sheet's FONT_SIZE of 10.
        QCOMPARE(d.lines[3].size, 3.0);
        QCOMPARE(d.lines[4].size, 10.0);

        // Issue 86: drawn as the label holds it, its lines one below the other from the box's corner at
        // their sizes, and nothing else: no frame shows on pre-cut label stock.
        const PageModel model = PageRenderer(s.report).model(0);
        // One record fills the 2 × 2 sheet, hence four boxes.
        QCOMPARE(model.shapes.size(), 4);
        for (const PageModel::Shape& shape : model.shapes)
            QVERIFY(!shape.outlined && !shape.filled);
        // The texts of all four boxes lie in one list, so they are filtered by drawing number. The
        // pointers lead into model.texts and hold as long as model does.
        QList<const PageModel::Text*> lines;
        for (const PageModel::Text& t : model.texts)
            if (t.drawing == 0)
                lines << &t;
        QCOMPARE(lines.size(), 5);
        const QRectF box = model.shapes.front().rect;
        QCOMPARE(lines[0]->box.topLeft(), box.topLeft());
        for (int i = 0; i < lines.size(); ++i) {
            // Sizes are compared in points with a small tolerance, since the drawn size may differ
            // a little from the stored one.
            QVERIFY2(std::abs(lines[i]->points - d.lines[size_t(i)].size) < 0.05, qPrintable(QString::number(lines[i]->points)));
            // Text of a drawing belongs to no cell and carries row -1 in place of a cell row.
            QCOMPARE(lines[i]->row, -1);
            // Each line begins exactly where the one above ends, so neither overlap nor extra
            // spacing passes.
            if (i > 0)
                QCOMPARE(lines[i]->box.top(), lines[i - 1]->box.bottom());
        }
        QCOMPARE(lines[4]->text, u"取引先1　御中"_s);
    }

    // A sheet without columns is refused instead of looping for ever.
    void labelsWithoutColumns()
    {
        // sheet() divides the width by the column count, so the zero goes in afterwards over a
        // valid sheet.
        PrintRequest r = partners(u"顧客一覧"_s, 3);
        r.record = sheet(2, 2);
        r.record[u"LABEL_COL"_s] = 0;
        r.flags = {{u"RB_ALL"_s, u"True"_s}};
        QStringList messages;
        // The message is asked for here, which also keeps the expected box out of the log.
        const Shot s = printed(r, &messages);
        QCOMPARE(s.shown, 0);
        QCOMPARE(messages.size(), 1);
        // The refusal must come before a preview is opened, so none may be left behind.
        QVERIFY(!F_preview_vb);
    }

    // The labels as PDF: the postal code and the name with its honorific are text on the page.
    void labelPdf()
    {
        // Three records fit on the one page of 2 × 6 labels, so the texts looked for all lie on
        // page 1.
        PrintRequest r = partners(u"顧客一覧"_s, 3);
        r.record = sheet(2, 6);
        r.flags = {{u"RB_ALL"_s, u"True"_s}};
        const Shot s = printed(r);
        QCOMPARE(s.pages(), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"labels.pdf"_s);
        exportPdf(s.report, pdf, 1, 1);
        keepPdf(s, u"i74-labels.pdf"_s);
        QProcess p;
        // Needs the pdftotext program on the search path; "-" sends the text to standard output.
        // If it cannot start, waitForFinished() returns false and the test fails here.
        p.start(u"pdftotext"_s, {pdf, u"-"_s});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(u"100-0002"_s), qPrintable(text));
        // The extraction may turn the full-width space before the honorific into a plain one, so
        // both forms are accepted.
        QVERIFY2(text.contains(u"取引先2　様"_s) || text.contains(u"取引先2 様"_s), qPrintable(text));
    }

    // ---- the track-record statement

    void loneMarkedProject()
    {
        // A marked project (○) prints in summary form. On the form a record takes two lines, so
        // the y handed to text() and num() is twice the record's number: 2 is the second project
        // and 4 the third.
        const Shot s = printed(statement({{u"010"_s, u"01"_s, {}, u"元請"_s, 1000000},
                                          {u"010"_s, u"01"_s, u"○"_s, u"元請"_s, 2345678},
                                          {u"010"_s, u"01"_s, {}, u"元請"_s, 3000000}},
                                         0, false));
        QCOMPARE(s.title, u"工事経歴書"_s);
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, u"**TYUMONSYA"_s, 2), u"顧客2 他"_s);
        QCOMPARE(s.text(0, u"**KOJI_NAME1"_s, 2), u"略2"_s);
        // Counts the further projects of the run, none here, but the line is still printed. The
        // names come from the short name 略2, not from 工事2.
        QCOMPARE(s.text(0, u"**KOJI_NAME2"_s, 2), u"他 0 件"_s);
        // Thousands with their four decimals.
        QCOMPARE(num(s, 0, u"**KIN"_s, 2), 2345.678);
        QVERIFY(s.empty(0, u"**BASYO1"_s, 2));
        QCOMPARE(s.text(0, u"**TYUMONSYA"_s, 4), u"顧客3"_s);
        // The marked project counts like the others, and its exact amount enters the total: 1000 +
        // 2345.678 + 3000 = 6345.678.
        QCOMPARE(num(s, 0, u"**COUNT"_s), 3.0);
        QCOMPARE(num(s, 0, u"**SUM_KIN"_s), 6345.678);

        // Issue 86: the lines no project fills keep the project-name column whole (D:F as one cell),
        // as the filled ones have it; on the page the name of line 2 is drawn in that one cell.
        const std::vector<xlsx::CellRange> merges = s.report.page(0).effectiveMerges();
        // Rows count from 0: 9 to 34 are the 26 lines of the form, 13 records of two lines each.
        // Exactly one merge over D:F may cover each line, be it filled or empty.
        for (int row = 9; row <= 34; ++row)
            QVERIFY2(std::count_if(merges.begin(), merges.end(),
                                   [row](const xlsx::CellRange& m) {
                                       return m.col1 == 3 && m.col2 == 5 && m.row1 <= row && row <= m.row2;
                                   }) == 1,
                     qPrintable(u"D%1:F%1 is not one cell"_s.arg(row + 1)));
        const PageModel model = PageRenderer(s.report).model(0);
        // The second record begins at row 9 + 2 = 11, and column 3 is D; E and F must hold no text
        // of their own.
        const PageModel::Text* name = model.at(11, 3);
        QVERIFY(name);
        QCOMPARE(name->text, u"略2"_s);
        QVERIFY(!model.at(11, 4) && !model.at(11, 5));
    }

    void markedRuns_data()
    {
        QTest::addColumn<QList<Project>>("projects");
        QTest::addColumn<QStringList>("names2");  // KOJI_NAME2 of record rows 0.. on page 0, "|" a new page
        QTest::addColumn<int>("count");
        const QString m = u"○"_s;
        // Neighbouring marked projects of the same kind and orderer kind share one record: three
        // of them print as one with two more, and the unmarked fourth gets its own record. The
        // count still takes all 4.
        QTest::newRow("stops at an unmarked project")
            << QList<Project>{{u"010"_s, u"01"_s, m}, {u"010"_s, u"01"_s, m}, {u"010"_s, u"01"_s, m}, {u"010"_s, u"01"_s, {}}}
            << QStringList{u"他 2 件"_s, u"工事4（二期）"_s} << 4;
        // The subtotal and the empty record after it stand between the two runs, so the second run
        // begins in record 3.
        QTest::newRow("stops at another orderer kind")
            << QList<Project>{{u"010"_s, u"01"_s, m}, {u"010"_s, u"01"_s, m}, {u"010"_s, u"02"_s, m}}
            << QStringList{u"他 1 件"_s, u"<subtotal>"_s, u""_s, u"他 0 件"_s} << 3;
        // A new kind opens a new page, and the count on page 0 covers its own section, so it is 2
        // and not 3.
        QTest::newRow("stops at another kind")
            << QList<Project>{{u"010"_s, u"01"_s, m}, {u"010"_s, u"01"_s, m}, {u"020"_s, u"01"_s, m}}
            << QStringList{u"他 1 件"_s, u"<subtotal>"_s, u"|"_s, u"他 0 件"_s} << 2;
    }
    void markedRuns()
    {
        QFETCH(QList<Project>, projects);
        QFETCH(QStringList, names2);
        QFETCH(int, count);
        const Shot s = printed(statement(projects, 0, false));
        // row counts records, not lines, hence 2 * row in the lookups; a new page starts again at
        // 0.
        int page = 0, row = 0;
        for (const QString& want : names2) {
            if (want == u"|") {
                ++page;
                row = 0;
                continue;
            }
            // The label depends on the orderer kind and is checked in ordererChange(); here it
            // matters that the record is taken by a subtotal.
            if (want == u"<subtotal>")
                QVERIFY(!s.text(page, u"**KOJI_NAME1"_s, 2 * row).isEmpty());
            else
                QCOMPARE(s.text(page, u"**KOJI_NAME2"_s, 2 * row), want);
            ++row;
        }
        QCOMPARE(num(s, 0, u"**COUNT"_s), double(count));
    }

    void ordererChange()
    {
        // Three orderer kinds within one kind of work, so everything stays on one page. Project,
        // subtotal and empty record take three records per group, which puts the groups at y 0, 6
        // and 12.
        const Shot s = printed(statement({{u"010"_s, u"01"_s, {}, u"元請"_s, 1000000},
                                          {u"010"_s, u"02"_s, {}, u"元請"_s, 2000000},
                                          {u"010"_s, u"03"_s, {}, u"下請"_s, 4000000}},
                                         0, false));
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, u"**KOJI_NAME1"_s, 0), u"工事1"_s);
        QCOMPARE(s.text(0, u"**KOJI_NAME1"_s, 2), u"官公庁計"_s);
        QCOMPARE(num(s, 0, u"**KIN"_s, 2), 1000.0);
        // One empty record row after the subtotal.
        QVERIFY(s.empty(0, u"**KOJI_NAME1"_s, 4));
        QCOMPARE(s.text(0, u"**KOJI_NAME1"_s, 6), u"工事2"_s);
        QCOMPARE(s.text(0, u"**KOJI_NAME1"_s, 8), u"民間計"_s);
        QCOMPARE(s.text(0, u"**KOJI_NAME1"_s, 12), u"工事3"_s);
        // An orderer kind without a label.
        QCOMPARE(s.text(0, u"**KOJI_NAME1"_s, 14), u"小計"_s);
        QCOMPARE(num(s, 0, u"**KIN"_s, 14), 4000.0);
        // Subtotal lines enter neither the count nor the sum: 3 projects and 1000 + 2000 + 4000 =
        // 7000.
        QCOMPARE(num(s, 0, u"**PAGE_COUNT"_s), 3.0);
        QCOMPARE(num(s, 0, u"**PAGE_KIN"_s), 7000.0);
        // Only 元請 counts as prime.
        QCOMPARE(num(s, 0, u"**PAGE_M_KIN"_s), 3000.0);
        QCOMPARE(num(s, 0, u"**SUM_M_KIN"_s), 3000.0);
        // The subtotal row is one merged, bold block.
        const auto merges = s.report.page(0).effectiveMerges();
        // The subtotal at y 2 covers rows 11 and 12 of the form and columns D to F.
        QVERIFY(std::find(merges.begin(), merges.end(), xlsx::CellRange{11, 3, 12, 5}) != merges.end());
    }

    void primeContractsOnly()
    {
        // The last two are one marked run whose members differ in contract type, so the run prints
        // as one record but its prime share has to be taken project by project.
        const Shot s = printed(statement({{u"010"_s, u"01"_s, {}, u"元請"_s, 1000000},
                                          {u"010"_s, u"01"_s, {}, u"元請け"_s, 2000000},
                                          {u"010"_s, u"01"_s, u"○"_s, u"元請"_s, 4000000},
                                          {u"010"_s, u"01"_s, u"○"_s, u"下請"_s, 8000000}},
                                         0, false));
        QCOMPARE(num(s, 0, u"**PAGE_KIN"_s), 15000.0);
        // 1000 + 4000. 元請け does not count, as the text has to be exactly 元請, and of the run only
        // the first project does.
        QCOMPARE(num(s, 0, u"**PAGE_M_KIN"_s), 5000.0);
        QCOMPARE(num(s, 0, u"**PAGE_COUNT"_s), 4.0);
    }

    void kindChange()
    {
        // Both the kind and the orderer kind change. Each section closes with its own subtotal
        // before the next page begins.
        const Shot s = printed(statement({{u"010"_s, u"01"_s, {}, u"元請"_s, 1000000},
                                          {u"020"_s, u"02"_s, {}, u"下請"_s, 2000000}},
                                         0, false));
        QCOMPARE(s.pages(), 2);
        QCOMPARE(s.pageCount, 2);
        QCOMPARE(s.text(0, u"**KOJI_KUBUN"_s), u"建築一式"_s);
        QCOMPARE(s.text(0, u"**KOJI_NAME1"_s, 2), u"官公庁計"_s);
        QCOMPARE(num(s, 0, u"**PAGE_COUNT"_s), 1.0);
        QCOMPARE(num(s, 0, u"**COUNT"_s), 1.0);
        QCOMPARE(num(s, 0, u"**SUM_KIN"_s), 1000.0);
        QCOMPARE(s.text(1, u"**KOJI_KUBUN"_s), u"土木一式"_s);
        QCOMPARE(s.text(1, u"**KOJI_NAME1"_s, 0), u"工事2"_s);
        QCOMPARE(s.text(1, u"**KOJI_NAME1"_s, 2), u"民間計"_s);
        // Count and sums begin again with the new section instead of running on from the first.
        QCOMPARE(num(s, 1, u"**COUNT"_s), 1.0);
        QCOMPARE(num(s, 1, u"**SUM_KIN"_s), 2000.0);
        // Without a prime contract the cell shows a 0; an empty cell would read as -1.
        QCOMPARE(num(s, 1, u"**SUM_M_KIN"_s), 0.0);
        QCOMPARE(s.text(1, u"**KAIKEI"_s), u"6.4～7.3"_s);
    }

    // Kinds A, B, A in the screen's order: one section per kind.
    void kindsInterleaved()
    {
        // The projects are grouped before printing, so 020 may appear twice in the input without
        // getting two sections. 010 comes first although the screen lists it second.
        const Shot s = printed(statement({{u"020"_s, u"01"_s, {}, u"元請"_s, 3000000},
                                          {u"010"_s, u"01"_s, {}, u"元請"_s, 2000000},
                                          {u"020"_s, u"01"_s, {}, u"元請"_s, 1000000}},
                                         0, false));
        QCOMPARE(s.pages(), 2);
        QCOMPARE(s.text(0, u"**KOJI_KUBUN"_s), u"建築一式"_s);
        QCOMPARE(s.text(1, u"**KOJI_KUBUN"_s), u"土木一式"_s);
        // The screen's order within the kind.
        QCOMPARE(s.text(1, u"**KOJI_NAME1"_s, 0), u"工事1"_s);
        QCOMPARE(s.text(1, u"**KOJI_NAME1"_s, 2), u"工事3"_s);
        QCOMPARE(num(s, 1, u"**COUNT"_s), 2.0);
        QCOMPARE(num(s, 1, u"**SUM_KIN"_s), 4000.0);
        // Returns row numbers of the input in printing order: by kind, then by orderer kind, with
        // a missing kind in front. Here that is row 3 (no kind), row 1 (010), row 2 (020 with 01)
        // and row 0 (020 with 02).
        QCOMPARE(Keirekisyo::statementOrder({u"020"_s, u"010"_s, u"020"_s, QVariant()}, {u"02"_s, u"01"_s, u"01"_s, u"01"_s}),
                 (QList<int>{3, 1, 2, 0}));
    }

    // Thirteen projects fill a page; their subtotal opens the next one after the page subtotals.
    void subtotalPastThePage()
    {
        const Shot s = printed(statement(many(13), 0, false));
        QCOMPARE(s.pages(), 2);
        // The thirteenth record stands at y 24, the last place of the form.
        QCOMPARE(s.text(0, u"**KOJI_NAME1"_s, 24), u"工事13"_s);
        QCOMPARE(num(s, 0, u"**PAGE_COUNT"_s), 13.0);
        QCOMPARE(num(s, 0, u"**PAGE_KIN"_s), 13000.0);
        // The section's totals belong on its last page, so the first one leaves them empty.
        QVERIFY(s.empty(0, u"**COUNT"_s));
        QCOMPARE(s.text(1, u"**KOJI_NAME1"_s, 0), u"官公庁計"_s);
        QCOMPARE(num(s, 1, u"**KIN"_s, 0), 13000.0);
        // The second page holds no project, just the subtotal, so its page count is 0 while the
        // section count remains 13.
        QCOMPARE(num(s, 1, u"**PAGE_COUNT"_s), 0.0);
        QCOMPARE(num(s, 1, u"**COUNT"_s), 13.0);
        QCOMPARE(s.text(1, u"**KOJI_KUBUN"_s), u"建築一式"_s);
        // Fourteen: the fourteenth project opens the second page.
        const Shot t = printed(statement(many(14), 0, false));
        QCOMPARE(t.pages(), 2);
        QCOMPARE(t.text(1, u"**KOJI_NAME1"_s, 0), u"工事14"_s);
        QCOMPARE(t.text(1, u"**KOJI_NAME1"_s, 2), u"官公庁計"_s);
    }

    void taxBasis_data()
    {
        QTest::addColumn<int>("tax");
        QTest::addColumn<double>("kin");
        QTest::addColumn<int>("markColumn");
        // With tax the amounts come from UKEOI_TOTAL_KOMI: 1,000,000 × 1.1 = 1,100,000 yen,
        // printed as 1100.
        QTest::newRow("with tax") << 1 << 1100.0 << 6;
        QTest::newRow("without tax") << 0 << 1000.0 << 8;
    }
    void taxBasis()
    {
        QFETCH(int, tax);
        QFETCH(double, kin);
        QFETCH(int, markColumn);
        const Shot s = printed(statement(many(1), tax, false));
        QCOMPARE(num(s, 0, u"**KIN"_s, 0), kin);
        QCOMPARE(num(s, 0, u"**SUM_KIN"_s), kin);
        const auto& drawings = s.report.page(0).drawings;
        // A single oval marks the chosen basis in the heading; between the two choices only its
        // column moves.
        QCOMPARE(int(drawings.size()), 1);
        QCOMPARE(drawings.front().kind, xlsx::Drawing::Kind::Oval);
        QCOMPARE(drawings.front().row, 4);
        QCOMPARE(drawings.front().col, markColumn);
    }

    void recordCells()
    {
        // Three plain projects, then one without completion date and one without start date; the
        // first stays complete as the reference for the other two.
        QList<Project> p = many(3);
        p[1].end = QVariant();
        p[2].start = QVariant();
        PrintRequest r = statement(p, 0, false);
        // The cell prints the fixed text JV for this value and not the value itself; a null leaves
        // it empty.
        r.values[1][r.fieldNames.indexOf(u"JV"_s)] = u"である"_s;
        // The role decides which of the two columns gets the tick: 主任技術者 ticks SYUNIN and 監理技術者
        // ticks KANRI.
        r.values[1][r.fieldNames.indexOf(u"GIJYUTSUSYA_FLG"_s)] = u"監理技術者"_s;
        r.values[2][r.fieldNames.indexOf(u"GIJYUTSUSYA_NAME"_s)] = QVariant();
        const Shot s = printed(r);
        QCOMPARE(s.text(0, u"**S_N"_s, 0), u"平成"_s);
        QCOMPARE(s.text(0, u"**S_Y"_s, 0), u"31"_s);
        QCOMPARE(s.text(0, u"**S_M"_s, 0), u"4"_s);
        QCOMPARE(s.text(0, u"**E_N"_s, 0), u"令和"_s);
        QCOMPARE(s.text(0, u"**E_Y"_s, 0), u"1"_s);
        QCOMPARE(s.text(0, u"**E_M"_s, 0), u"5"_s);
        QCOMPARE(s.text(0, u"**GIJYUTSUSYA"_s, 0), u"技術者1"_s);
        QCOMPARE(s.text(0, u"**SYUNIN"_s, 0), u"レ"_s);
        QVERIFY(s.empty(0, u"**KANRI"_s, 0));
        QVERIFY(s.empty(0, u"**JV"_s, 0));
        QCOMPARE(s.text(0, u"**BASYO2"_s, 0), u"港区"_s);
        QCOMPARE(s.text(0, u"**KOJI_NAME2"_s, 0), u"工事1（二期）"_s);
        // Without completion date: its cells stay empty.
        QCOMPARE(s.text(0, u"**JV"_s, 2), u"JV"_s);
        QCOMPARE(s.text(0, u"**KANRI"_s, 2), u"レ"_s);
        QVERIFY(s.empty(0, u"**SYUNIN"_s, 2));
        QVERIFY(s.empty(0, u"**E_N"_s, 2));
        QVERIFY(s.empty(0, u"**E_Y"_s, 2));
        QCOMPARE(s.text(0, u"**S_Y"_s, 2), u"31"_s);
        // Without start date, likewise; without engineer no role either.
        QVERIFY(s.empty(0, u"**S_N"_s, 4));
        QVERIFY(s.empty(0, u"**S_Y"_s, 4));
        QCOMPARE(s.text(0, u"**E_N"_s, 4), u"令和"_s);
        QVERIFY(s.empty(0, u"**GIJYUTSUSYA"_s, 4));
        QVERIFY(s.empty(0, u"**SYUNIN"_s, 4));
        // The engineer option off leaves every engineer cell empty.
        r.flags[u"GIJYUTSUSYA_FLG"_s] = u"False"_s;
        // The same request is printed again with one option changed, so a difference can come from
        // that option alone.
        const Shot off = printed(r);
        QVERIFY(off.empty(0, u"**GIJYUTSUSYA"_s, 0));
        QVERIFY(off.empty(0, u"**SYUNIN"_s, 0));
        // The accounting period off.
        r.flags[u"ACCOUNT_FLG"_s] = u"False"_s;
        QVERIFY(printed(r).empty(0, u"**KAIKEI"_s));
    }

    void withoutRecord_data()
    {
        QTest::addColumn<QStringList>("kinds");  // the kinds that have projects
        QTest::addColumn<QString>("list");
        // Short names joined by ・. 040 has no projects either but is missing here because it has
        // no permit.
        QTest::newRow("two missing") << QStringList{u"010"_s} << u"土木・大"_s;
        // The short name 大 alone would be too short to read, so a single missing kind with a
        // one-character short name prints in full.
        QTest::newRow("one of one character: its full name") << QStringList{u"010"_s, u"020"_s} << u"大工工事"_s;
        QTest::newRow("one longer: its short name") << QStringList{u"010"_s, u"030"_s} << u"土木"_s;
        QTest::newRow("none missing") << QStringList{u"010"_s, u"020"_s, u"030"_s} << QString();
    }
    void withoutRecord()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QString, list);
        QList<Project> projects;
        for (const QString& k : kinds)
            projects << Project{k, u"01"_s, {}};
        const Shot s = printed(statement(projects));
        const int sections = int(kinds.size());
        // Each kind has one project and so takes one page; the page of kinds without record is
        // added if there is something to list.
        QCOMPARE(s.pages(), sections + (list.isEmpty() ? 0 : 1));
        if (list.isEmpty())
            return;
        const int last = s.pages() - 1;
        QCOMPARE(s.text(last, u"**KOJI_KUBUN"_s), list);
        // Its text stands in the second record and not the first, and the kinds take the place
        // where other pages name their section.
        QCOMPARE(s.text(last, u"**KOJI_NAME1"_s, 2), u"実績なし"_s);
        QCOMPARE(s.text(last, u"**KAIKEI"_s), u"6.4～7.3"_s);
        QCOMPARE(int(s.report.page(last).drawings.size()), 1);
    }

    void emptyList()
    {
        // Without projects there is still one section, with no kind and a 小計 of 0, followed by the
        // page that lists all permitted kinds.
        const Shot s = printed(statement({}));
        QCOMPARE(s.pages(), 2);
        QCOMPARE(s.text(0, u"**KOJI_KUBUN"_s), QString());
        QCOMPARE(s.text(0, u"**KOJI_NAME1"_s, 0), u"小計"_s);
        QCOMPARE(num(s, 0, u"**KIN"_s, 0), 0.0);
        QCOMPARE(num(s, 0, u"**PAGE_COUNT"_s), 0.0);
        QCOMPARE(num(s, 0, u"**SUM_KIN"_s), 0.0);
        QCOMPARE(num(s, 0, u"**SUM_M_KIN"_s), 0.0);
        // By id, so 建築 (010) comes first although the request names 020 before it.
        QCOMPARE(s.text(1, u"**KOJI_KUBUN"_s), u"建築・土木・大"_s);
        // Keeps a sample with tax for viewing: three plain projects, then a marked run of two for
        // another orderer kind. Nothing is checked on it.
        keepPdf(printed(statement(many(3) << Project{u"010"_s, u"02"_s, u"○"_s} << Project{u"010"_s, u"02"_s, u"○"_s}, 1)),
                u"i74-keirekisyo.pdf"_s);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
VELNA_TEST_MAIN(tst_labelprint)
#include "tst_labelprint.moc"
