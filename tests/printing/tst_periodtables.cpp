// The table pages of the period reports through the totals host, on lists built in memory as the
// report screens hold them (display formats included), read from the pages of the preview: the sheet and
// slot count chosen by the optional columns and the paper, the column blocks, the summary rows, the
// work-type rows and the value texts.
#include "HostSamples.h"

#include <printing/Fap_syukei.h>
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

struct PeriodField {
    QString name;
    FT type = FT::Text;
    QString displayFormat = {};
};

GridColumn amountColumn(const QString& field, const QString& caption)
{
    GridColumn c;
    c.fieldName = field;
    c.caption = caption;
    return c;
}

// A list with display formats and the grid the screen shows over it; the request carries what a screen
// sends: the grid's columns, each row's display texts and every field's value.
struct PeriodSample {
    std::unique_ptr<ClientDataSet> ds;
    QList<GridColumn> grid;

    PrintRequest request(const QString& report, PaperSize printSize, const QMap<QString, QString>& flags = {}) const
    {
        PrintRequest r;
        r.REPORT_NAME = report;
        r.PARAM_1 = u"期間：2025年04月～2026年03月"_s;
        r.PARAM_2 = u"【税抜き】"_s;
        r.PRINT_GRID = grid;
        r.PRINT_KUBUN = u"SHEET"_s;
        r.PrintSize = printSize;
        r.flags = flags;
        for (int row = 0; row < ds->viewRowCount(); ++row) {
            QStringList cells;
            for (const GridColumn& c : grid) {
                const Field* f = ds->field(c.fieldName);
                cells << (f ? ds->cellText(row, f->index(), true) : QString());
            }
            r.rows << cells;
        }
        r.takeValues(*ds);
        return r;
    }
};

std::unique_ptr<ClientDataSet> periodList(const QList<PeriodField>& fields, const QList<QVariantMap>& rows)
{
    auto ds = std::make_unique<ClientDataSet>();
    for (const PeriodField& f : fields) {
        FieldDef d = FieldDef::inMemory(f.name, f.type, f.type == FT::Text ? 200 : 0);
        d.displayFormat = f.displayFormat;
        ds->addField(d);
    }
    ds->createDataSet();
    for (const QVariantMap& r : rows) {
        ds->append();
        for (auto it = r.begin(); it != r.end(); ++it)
            if (it.value().isValid())
                ds->fieldByName(it.key()).setValue(it.value());
        ds->post();
    }
    ds->first();
    return ds;
}

// The project reports' fields; amounts K1.. with captions "①;列1" …, G410/G420/GENKA and RIEKI_RITSU
// as named columns when asked.
QList<PeriodField> projectFields(const QStringList& amounts)
{
    QList<PeriodField> f{{u"SORT_ID"_s, FT::Int32},  {u"KOJI_KOSYU_ID"_s, FT::Int32}, {u"KOJI_CD"_s},
                         {u"KOJI_NAME_S"_s},         {u"CUST_NAME_S"_s},             {u"EIGYO_NAME"_s},
                         {u"TANTO_NAME"_s},          {u"GIJYUTSUSYA_NAME"_s},        {u"KOSYU_NAME"_s},
                         {u"KOKI_S"_s, FT::Timestamp}, {u"KOKI_E"_s, FT::Timestamp}};
    for (const QString& a : amounts) {
        const bool ratio = a.contains(u"_RITSU"_s);
        f << PeriodField{a, ratio ? FT::Double : FT::Money, ratio ? u",0.0 %"_s : u",0"_s};
    }
    for (const char* k : {"KOSYU_G410", "KOSYU_G420", "KOSYU_G430", "KOSYU_G450", "KOSYU_GENKA", "KOSYU_G410_KOMI",
                          "KOSYU_G420_KOMI", "KOSYU_G430_KOMI", "KOSYU_G450_KOMI", "KOSYU_GENKA_KOMI"})
        f << PeriodField{QString::fromLatin1(k), FT::Money, u",0"_s};
    return f;
}

QVariantMap projectRow(int i, int amounts)
{
    QVariantMap r{{u"SORT_ID"_s, 0},
                  {u"KOJI_KOSYU_ID"_s, 0},
                  {u"KOJI_CD"_s, u"K%1"_s.arg(i, 4, 10, QLatin1Char('0'))},
                  {u"KOJI_NAME_S"_s, u"工事%1"_s.arg(i)},
                  {u"CUST_NAME_S"_s, u"顧客%1"_s.arg(i)},
                  {u"EIGYO_NAME"_s, u"営業%1"_s.arg(i)},
                  {u"TANTO_NAME"_s, u"担当%1"_s.arg(i)},
                  {u"GIJYUTSUSYA_NAME"_s, u"技術%1"_s.arg(i)},
                  {u"KOKI_S"_s, day(2025, 4, i % 28 + 1)},
                  {u"KOKI_E"_s, day(2026, 3, i % 28 + 1)}};
    for (int k = 1; k <= amounts; ++k)
        r.insert(u"K%1"_s.arg(k), 1000.0 * k + i);
    return r;
}

QVariantMap summaryRow(const QString& label, int sortId, int amounts)
{
    QVariantMap r{{u"SORT_ID"_s, sortId}, {u"KOJI_KOSYU_ID"_s, 0}, {u"KOJI_CD"_s, printvalue::summaryMarker()},
                  {u"KOJI_NAME_S"_s, label}};
    for (int k = 1; k <= amounts; ++k)
        r.insert(u"K%1"_s.arg(k), 99000.0 + k);
    return r;
}

// n projects, then the 小計 row, with `amounts` amount columns K1...
PeriodSample projects(int n, int amounts)
{
    QStringList names;
    PeriodSample s;
    for (int k = 1; k <= amounts; ++k) {
        names << u"K%1"_s.arg(k);
        s.grid << amountColumn(u"K%1"_s.arg(k), u"%1;列%2"_s.arg(k).arg(k));
    }
    QList<QVariantMap> rows;
    for (int i = 1; i <= n; ++i)
        rows << projectRow(i, amounts);
    rows << summaryRow(u"小　　計"_s, 1, amounts);
    s.ds = periodList(projectFields(names), rows);
    return s;
}

// Customers (or years) with the count column first and `amounts` amount columns; the 全工事共通 row
// (full-width space as code) and the summary rows last.
PeriodSample customers(int n, int amounts, const QString& codeField = u"CUST_CD"_s,
                       const QString& nameField = u"CUST_NAME_S"_s)
{
    QList<PeriodField> fields{{u"SORT_ID"_s, FT::Int32}, {codeField}, {nameField}, {u"SU"_s, FT::Int32, u",0"_s}};
    PeriodSample s;
    s.grid << amountColumn(u"SU"_s, u";件数"_s);
    for (int k = 1; k <= amounts; ++k) {
        fields << PeriodField{u"K%1"_s.arg(k), FT::Money, u",0"_s};
        s.grid << amountColumn(u"K%1"_s.arg(k), k == 1 ? u";材料費"_s : u"列%1"_s.arg(k));
    }
    QList<QVariantMap> rows;
    for (int i = 1; i <= n; ++i) {
        QVariantMap r{{u"SORT_ID"_s, 0}, {codeField, u"C%1"_s.arg(i, 4, 10, QLatin1Char('0'))},
                      {nameField, u"名%1"_s.arg(i)}, {u"SU"_s, i}};
        for (int k = 1; k <= amounts; ++k)
            r.insert(u"K%1"_s.arg(k), 100.0 * k + i);
        rows << r;
    }
    QVariantMap common{{u"SORT_ID"_s, 0}, {codeField, u"　"_s}, {nameField, u"全工事共通"_s}};
    for (int k = 1; k <= amounts; ++k)
        common.insert(u"K%1"_s.arg(k), 7.0);
    rows << common;
    QVariantMap total{{u"SORT_ID"_s, 1}, {codeField, printvalue::summaryMarker()}, {nameField, u"小　　計"_s}, {u"SU"_s, n}};
    for (int k = 1; k <= amounts; ++k)
        total.insert(u"K%1"_s.arg(k), 5000.0 + k);
    rows << total;
    s.ds = periodList(fields, rows);
    return s;
}

QString sheetOf(const Shot& s, int page)
{
    return s.report.page(page).sheet->name;
}

bool hasPlaceholder(const Shot& s, int page, const QString& placeholder)
{
    return s.report.page(page).sheet->placeholders.contains(placeholder);
}

int rowsOn(const Shot& s, int page, const QString& placeholder, int max)
{
    int n = 0;
    while (n <= max && !s.empty(page, placeholder, n))
        ++n;
    return n;
}

QMap<QString, QString> on(const QStringList& names)
{
    QMap<QString, QString> m;
    for (const QString& n : names)
        m.insert(n, u"True"_s);
    return m;
}

}  // namespace

class tst_periodtables : public QObject {
    Q_OBJECT

    using Run = OpenerRun;
    static Run run(const PrintRequest& request) { return printThroughOpener(request); }
    static Shot printed(const PrintRequest& request) { return printedOnce(request); }

private slots:
    void initTestCase() { ScreenContext::settings().TyohyoTotalColor = 41; }

    // The optional columns and the paper choose the sheet and leave 9 − e (A4) or 12 − e (B4) slots:
    // with 20 amount columns the second block starts at column S.
    void slotsBySettings_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<PaperSize>("printSize");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("width");
        const QStringList all{u"TyakkobiVisible"_s, u"EigyoVisible"_s, u"TantoVisible"_s, u"GijyutsusyaVisible"_s};
        QTest::newRow("none A4") << u"完成工事集計表"_s << QStringList{} << PaperSize::A4 << u"完成工事集計表0"_s << 9;
        QTest::newRow("none B4") << u"完成工事集計表"_s << QStringList{} << PaperSize::B4 << u"完成工事集計表0(B4)"_s << 12;
        QTest::newRow("screen's A4") << u"完成工事集計表"_s << QStringList{} << PaperSize::A4 << u"完成工事集計表0"_s << 9;
        QTest::newRow("all A4") << u"完成工事集計表"_s << all << PaperSize::A4 << u"完成工事集計表_着工日3"_s << 5;
        QTest::newRow("all B4") << u"完成工事集計表"_s << all << PaperSize::B4 << u"完成工事集計表_着工日3(B4)"_s << 8;
        QTest::newRow("staff only") << u"完成工事集計表"_s << QStringList{u"EigyoVisible"_s, u"TantoVisible"_s} << PaperSize::A4
                                    << u"完成工事集計表2"_s << 7;
        QTest::newRow("other report's date") << u"完成工事集計表"_s << QStringList{u"KanseibiVisible"_s} << PaperSize::A4
                                             << u"完成工事集計表0"_s << 9;
        QTest::newRow("in progress, date and one") << u"未成工事集計表"_s
                                                   << QStringList{u"KanseibiVisible"_s, u"GijyutsusyaVisible"_s}
                                                   << PaperSize::B4 << u"未成工事集計表_完成日1(B4)"_s << 10;
        QTest::newRow("in progress, start date flag") << u"未成工事集計表"_s << QStringList{u"TyakkobiVisible"_s}
                                                      << PaperSize::A4 << u"未成工事集計表0"_s << 9;
    }
    void slotsBySettings()
    {
        QFETCH(QString, report);
        QFETCH(QStringList, flags);
        QFETCH(PaperSize, printSize);
        QFETCH(QString, sheet);
        QFETCH(int, width);
        const PeriodSample s = projects(2, 20);
        const Shot shot = printed(s.request(report, printSize, on(flags)));
        const int blocks = (20 + width - 1) / width;
        QCOMPARE(shot.pages(), blocks);
        QCOMPARE(shot.title, report);
        QCOMPARE(shot.paper, printSize == PaperSize::B4 ? u"B4 257 x 364 mm"_s : u"A4 210 x 297 mm"_s);
        for (int p = 0; p < blocks; ++p) {
            QCOMPARE(sheetOf(shot, p), sheet);
            QCOMPARE(shot.text(p, u"**TITLE"_s), u"%1\n列%1"_s.arg(p * width + 1));
            QCOMPARE(shot.text(p, u"**JOKEN"_s), u"期間：2025年04月～2026年03月"_s);
            QCOMPARE(shot.text(p, u"**TAX"_s), u"【税抜き】"_s);
        }
        QCOMPARE(shot.cell(0, u"**TITLE"_s, (width - 1) * 8, 0).value.text, u"%1\n列%1"_s.arg(width));
        QCOMPARE(shot.cell(0, u"**KIN"_s, (width - 1) * 8, 0).value.text, printvalue::formatNumber(1000.0 * width + 1, u",0"_s));
    }

    // A flag is on only when it reads exactly "True".
    void flagsExactlyTrue()
    {
        const PeriodSample s = projects(1, 3);
        QMap<QString, QString> flags;
        for (const QString& f : {u"TyakkobiVisible"_s, u"EigyoVisible"_s, u"TantoVisible"_s, u"GijyutsusyaVisible"_s})
            flags.insert(f, u"true"_s);
        flags.insert(u"EigyoVisible"_s, u"True "_s);
        const Shot shot = printed(s.request(u"完成工事集計表"_s, PaperSize::A4, flags));
        QCOMPARE(sheetOf(shot, 0), u"完成工事集計表0"_s);
        QVERIFY(!hasPlaceholder(shot, 0, u"**SYAIN_NAME"_s));
        QVERIFY(!hasPlaceholder(shot, 0, u"**KOKI_S"_s));
    }

    // 20 columns on A4 without optional columns: blocks of 9, 9 and 2, every block over every row; the
    // third block's empty slots have no title, yet the summary row is painted over all 9 slots, its
    // name, customer and date, with its label made a total label.
    void blocksAndSummary()
    {
        const PeriodSample s = projects(2, 20);
        const Shot shot = printed(s.request(u"完成工事集計表"_s, PaperSize::A4));
        keepPdf(shot, u"period-kansei-blocks.pdf"_s);
        QCOMPARE(shot.pages(), 3);
        QCOMPARE(shot.pageCount, 3);
        QCOMPARE(shot.text(2, u"**TITLE"_s), u"19\n列19"_s);
        QCOMPARE(shot.cell(2, u"**TITLE"_s, 8, 0).value.text, u"20\n列20"_s);
        for (int k = 2; k < 9; ++k) {
            QVERIFY(shot.cell(2, u"**TITLE"_s, k * 8, 0).value.isEmpty());
            QVERIFY(shot.cell(2, u"**KIN"_s, k * 8, 0).value.isEmpty());
        }
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(shot.text(p, u"**KOJI_NAME"_s, 0), u"工事1"_s);
            QCOMPARE(shot.text(p, u"**KOJI_NAME"_s, 2), u"小　　計"_s);
            QVERIFY(shot.empty(p, u"**KOJI_NAME"_s, 3));
            for (int k = 0; k < 9; ++k) {
                QVERIFY2(shot.coloured(p, u"**KIN"_s, k * 8, 2), qPrintable(u"page %1 slot %2"_s.arg(p).arg(k)));
                QVERIFY(!shot.coloured(p, u"**KIN"_s, k * 8, 1));
            }
            for (const QString& c : {u"**KOJI_NAME"_s, u"**CUST_NAME"_s, u"**KOKI_E"_s}) {
                QVERIFY2(shot.coloured(p, c, 0, 2), qPrintable(c));
                QVERIFY(!shot.coloured(p, c, 0, 0));
            }
            QVERIFY(shot.style(p, u"**KOJI_NAME"_s, 0, 2).font.bold);
            QVERIFY(!shot.style(p, u"**KOJI_NAME"_s, 0, 1).font.bold);
        }
        QCOMPARE(shot.text(2, u"**KIN"_s, 2), u"99,019"_s);
        QCOMPARE(shot.cell(0, u"**KOKI_E"_s, 0, 0).value.type, xlsx::CellValue::Type::Number);
        QVERIFY(shot.empty(0, u"**KOKI_E"_s, 2));
    }

    // With the start date and all three staff columns: the staff headings as an empty line and the
    // name, the staff in their order, both dates; the summary row painted on staff and dates too.
    void staffAndDates()
    {
        const PeriodSample s = projects(2, 6);
        const Shot shot = printed(s.request(
            u"完成工事集計表"_s, PaperSize::B4,
            on({u"TyakkobiVisible"_s, u"EigyoVisible"_s, u"TantoVisible"_s, u"GijyutsusyaVisible"_s})));
        QCOMPARE(sheetOf(shot, 0), u"完成工事集計表_着工日3(B4)"_s);
        QCOMPARE(shot.pages(), 1);
        const QStringList titles{u"\n営業担当"_s, u"\n工事担当"_s, u"\n配置技術者"_s};
        const QStringList names{u"営業2"_s, u"担当2"_s, u"技術2"_s};
        for (int j = 0; j < 3; ++j) {
            QCOMPARE(shot.cell(0, u"**SYAIN_TITLE"_s, j * 8, 0).value.text, titles[j]);
            QCOMPARE(shot.cell(0, u"**SYAIN_NAME"_s, j * 8, 1).value.text, names[j]);
            QVERIFY(shot.coloured(0, u"**SYAIN_NAME"_s, j * 8, 2));
            QVERIFY(!shot.coloured(0, u"**SYAIN_NAME"_s, j * 8, 1));
        }
        QVERIFY(shot.coloured(0, u"**KOKI_S"_s, 0, 2));
        QVERIFY(shot.coloured(0, u"**KOKI_E"_s, 0, 2));
        QCOMPARE(shot.cell(0, u"**KOKI_S"_s, 0, 1).value.type, xlsx::CellValue::Type::Number);
        QCOMPARE(shot.cell(0, u"**KOKI_E"_s, 0, 1).value.type, xlsx::CellValue::Type::Number);
        QVERIFY(shot.cell(0, u"**KOKI_S"_s, 0, 1).value.number != shot.cell(0, u"**KOKI_E"_s, 0, 1).value.number);
        for (int k = 0; k < 8; ++k)
            QVERIFY(shot.coloured(0, u"**KIN"_s, k * 8, 2));
    }

    // One staff column alone stands at j = 0 whichever it is.
    void staffAlone_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("工事担当") << u"TantoVisible"_s << u"\n工事担当"_s << u"担当1"_s;
        QTest::newRow("配置技術者") << u"GijyutsusyaVisible"_s << u"\n配置技術者"_s << u"技術1"_s;
    }
    void staffAlone()
    {
        QFETCH(QString, flag);
        QFETCH(QString, title);
        QFETCH(QString, name);
        const PeriodSample s = projects(1, 2);
        const Shot shot = printed(s.request(u"完成工事集計表"_s, PaperSize::A4, on({flag})));
        QCOMPARE(sheetOf(shot, 0), u"完成工事集計表1"_s);
        QCOMPARE(shot.text(0, u"**SYAIN_TITLE"_s), title);
        QCOMPARE(shot.text(0, u"**SYAIN_NAME"_s, 0), name);
        QCOMPARE(shot.cell(0, u"**SYAIN_TITLE"_s, 8, 0).value.text, u"完成日"_s);
    }

    // A work-type row: its name indented, only the cost columns from its own costs as ",0" text, a zero
    // cost and every other column empty, no customer, staff or date. A row without a kind is a
    // project row. Project rows: null empty, 0 as "0", a ratio of 12.34 as "12.3 %".
    void workTypesAndValues()
    {
        const QStringList amounts{u"KEIYAKU"_s, u"G410"_s, u"G420"_s, u"GENKA_KOMI"_s, u"RIEKI_RITSU"_s, u"MISYU"_s};
        PeriodSample s;
        for (const QString& a : amounts)
            s.grid << amountColumn(a, a);
        QVariantMap project{{u"SORT_ID"_s, 0},          {u"KOJI_KOSYU_ID"_s, 0},        {u"KOJI_CD"_s, u"K1"_s},
                            {u"KOJI_NAME_S"_s, u"本社改修"_s}, {u"CUST_NAME_S"_s, u"顧客A"_s},    {u"TANTO_NAME"_s, u"担当A"_s},
                            {u"KOKI_E"_s, day(2026, 3, 1)}, {u"KEIYAKU"_s, 1234567.0},     {u"G410"_s, 0.0},
                            {u"RIEKI_RITSU"_s, 12.34},      {u"GENKA_KOMI"_s, 5000.0}};
        QVariantMap workType = project;
        workType.insert(u"KOJI_KOSYU_ID"_s, 3);
        workType.insert(u"KOSYU_NAME"_s, u"電気工事"_s);
        workType.insert(u"KOSYU_G410"_s, 45678.0);
        workType.insert(u"KOSYU_G420"_s, 0.0);
        workType.insert(u"KOSYU_GENKA_KOMI"_s, 2200.0);
        workType.insert(u"MISYU"_s, 10.0);
        QVariantMap noKind = project;
        noKind.remove(u"KOJI_KOSYU_ID"_s);
        noKind.insert(u"KOJI_NAME_S"_s, u"種別なし"_s);
        s.ds = periodList(projectFields(amounts), {project, workType, noKind});
        const Shot shot = printed(s.request(u"完成工事集計表"_s, PaperSize::A4, on({u"TantoVisible"_s})));
        const auto kin = [&](int k, int y) { return shot.cell(0, u"**KIN"_s, k * 8, y).value; };
        // The project row.
        QCOMPARE(kin(0, 0).text, u"1,234,567"_s);
        QCOMPARE(kin(1, 0).text, u"0"_s);
        QVERIFY(kin(2, 0).isEmpty());
        QCOMPARE(kin(3, 0).text, u"5,000"_s);
        QCOMPARE(kin(4, 0).text, u"12.3 %"_s);
        QVERIFY(kin(5, 0).isEmpty());
        QCOMPARE(shot.style(0, u"**KOJI_NAME"_s, 0, 0).alignment.indent, 0);
        // The work-type row.
        QCOMPARE(shot.text(0, u"**KOJI_NAME"_s, 1), u"電気工事"_s);
        QVERIFY(shot.style(0, u"**KOJI_NAME"_s, 0, 1).alignment.indent > 0);
        QVERIFY(kin(0, 1).isEmpty());
        QCOMPARE(kin(1, 1).text, u"45,678"_s);
        QVERIFY(kin(2, 1).isEmpty());
        QCOMPARE(kin(3, 1).text, u"2,200"_s);
        QVERIFY(kin(4, 1).isEmpty());
        QVERIFY(kin(5, 1).isEmpty());
        for (const QString& c : {u"**CUST_NAME"_s, u"**SYAIN_NAME"_s, u"**KOKI_E"_s})
            QVERIFY2(shot.empty(0, c, 1), qPrintable(c));
        QVERIFY(!shot.coloured(0, u"**KOJI_NAME"_s, 0, 1));
        // The row without a kind.
        QCOMPARE(shot.text(0, u"**KOJI_NAME"_s, 2), u"種別なし"_s);
        QCOMPARE(shot.text(0, u"**CUST_NAME"_s, 2), u"顧客A"_s);
        QCOMPARE(kin(0, 2).text, u"1,234,567"_s);
    }

    // 未成工事集計表: the start date is always printed, the completion date only when asked.
    void inProgressDates()
    {
        const PeriodSample s = projects(1, 2);
        const Shot plain = printed(s.request(u"未成工事集計表"_s, PaperSize::A4));
        QCOMPARE(sheetOf(plain, 0), u"未成工事集計表0"_s);
        QVERIFY(!hasPlaceholder(plain, 0, u"**KOKI_E"_s));
        QCOMPARE(plain.cell(0, u"**KOKI_S"_s, 0, 0).value.type, xlsx::CellValue::Type::Number);
        QVERIFY(plain.coloured(0, u"**KOKI_S"_s, 0, 1));

        const Shot dated = printed(s.request(u"未成工事集計表"_s, PaperSize::A4, on({u"KanseibiVisible"_s})));
        QCOMPARE(sheetOf(dated, 0), u"未成工事集計表_完成日0"_s);
        QCOMPARE(dated.cell(0, u"**KOKI_S"_s, 0, 0).value.number, plain.cell(0, u"**KOKI_S"_s, 0, 0).value.number);
        QCOMPARE(dated.cell(0, u"**KOKI_E"_s, 0, 0).value.type, xlsx::CellValue::Type::Number);
        QVERIFY(dated.coloured(0, u"**KOKI_E"_s, 0, 1));
        QVERIFY(dated.coloured(0, u"**KOKI_S"_s, 0, 1));
    }

    // A grid without columns prints no table page.
    void noColumns()
    {
        PeriodSample s = projects(2, 1);
        s.grid.clear();
        const Run r = run(s.request(u"完成工事集計表"_s, PaperSize::A4));
        for (const Shot& shot : r.shots)
            QCOMPARE(shot.pages(), 0);
    }

    // 顧客別集計表: 1 + 25 columns give blocks of 10, 10, 5 on A4 and 13, 12 on B4; 30 rows give pages
    // of 26 and 4 rows in every block; the count column is never printed as a slot.
    void customerBlocks_data()
    {
        QTest::addColumn<PaperSize>("printSize");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QList<int>>("blocks");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("A4") << PaperSize::A4 << u"顧客別集計表"_s << QList<int>{10, 10, 5} << QList<int>{26, 4};
        QTest::newRow("B4") << PaperSize::B4 << u"顧客別集計表(B4)"_s << QList<int>{13, 12} << QList<int>{30};
    }
    void customerBlocks()
    {
        QFETCH(PaperSize, printSize);
        QFETCH(QString, sheet);
        QFETCH(QList<int>, blocks);
        QFETCH(QList<int>, rowsPerPage);
        const PeriodSample s = customers(28, 25);
        QCOMPARE(s.ds->recordCount(), 30);
        const Shot shot = printed(s.request(u"顧客別集計表"_s, printSize));
        QCOMPARE(shot.pages(), int(blocks.size() * rowsPerPage.size()));
        int first = 1;
        for (int b = 0; b < blocks.size(); ++b) {
            for (int p = 0; p < rowsPerPage.size(); ++p) {
                const int page = b * int(rowsPerPage.size()) + p;
                QCOMPARE(sheetOf(shot, page), sheet);
                QCOMPARE(rowsOn(shot, page, u"**CUST_NAME"_s, 40), rowsPerPage[p]);
                for (int k = 0; k < blocks[b]; ++k) {
                    QString title = s.grid[first + k].caption;
                    QCOMPARE(shot.cell(page, u"**TITLE"_s, k * 9, 0).value.text, title.replace(u';', u'\n'));
                }
                for (int k = blocks[b]; k < blocks.front(); ++k)
                    QVERIFY(shot.cell(page, u"**TITLE"_s, k * 9, 0).value.isEmpty());
            }
            first += blocks[b];
        }
        QCOMPARE(shot.text(0, u"**TITLE"_s), u"\n材料費"_s);
        // Nowhere the count column's title.
        for (int page = 0; page < shot.pages(); ++page)
            for (int k = 0; k < blocks.front(); ++k)
                QVERIFY(shot.cell(page, u"**TITLE"_s, k * 9, 0).value.text != u"\n件数");
    }

    // The count as an integer from SU, the amounts as the screen's texts, the summary row painted on
    // name, count and every slot with its label a total label, the common-cost row plain.
    void customerRows()
    {
        const PeriodSample s = customers(2, 12);
        const Shot shot = printed(s.request(u"顧客別集計表"_s, PaperSize::A4));
        QCOMPARE(shot.pages(), 2);
        QCOMPARE(shot.text(0, u"**JOKEN"_s), u"期間：2025年04月～2026年03月"_s);
        QCOMPARE(shot.text(0, u"**CUST_NAME"_s, 1), u"名2"_s);
        QCOMPARE(shot.number(0, u"**SU"_s, 1), std::optional<double>(2));
        QCOMPARE(shot.text(0, u"**KIN"_s, 1), u"102"_s);
        QCOMPARE(shot.cell(0, u"**KIN"_s, 9, 1).value.text, u"202"_s);
        QCOMPARE(shot.text(1, u"**KIN"_s, 0), u"1,101"_s);
        // 全工事共通: no count, no colour.
        QCOMPARE(shot.text(0, u"**CUST_NAME"_s, 2), u"全工事共通"_s);
        QVERIFY(shot.empty(0, u"**SU"_s, 2));
        QVERIFY(!shot.coloured(0, u"**CUST_NAME"_s, 0, 2));
        QVERIFY(!shot.style(0, u"**CUST_NAME"_s, 0, 2).font.bold);
        for (int k = 0; k < 10; ++k)
            QVERIFY(!shot.coloured(0, u"**KIN"_s, k * 9, 2));
        // 小計 on both blocks, painted over all ten slots although the second holds two columns.
        for (int p = 0; p < 2; ++p) {
            QCOMPARE(shot.text(p, u"**CUST_NAME"_s, 3), u"小　　計"_s);
            QVERIFY(shot.coloured(p, u"**CUST_NAME"_s, 0, 3));
            QVERIFY(shot.coloured(p, u"**SU"_s, 0, 3));
            QVERIFY(shot.style(p, u"**CUST_NAME"_s, 0, 3).font.bold);
            for (int k = 0; k < 10; ++k)
                QVERIFY(shot.coloured(p, u"**KIN"_s, k * 9, 3));
        }
        QVERIFY(shot.cell(1, u"**KIN"_s, 2 * 9, 3).value.isEmpty());
    }

    // No rows: one page per block with its headings only.
    void customersWithoutRows()
    {
        PeriodSample s = customers(0, 12);
        s.ds = periodList({{u"CUST_CD"_s}, {u"CUST_NAME_S"_s}, {u"SU"_s, FieldType::Int32}}, {});
        const Shot shot = printed(s.request(u"顧客別集計表"_s, PaperSize::A4));
        QCOMPARE(shot.pages(), 2);
        QCOMPARE(shot.text(1, u"**TITLE"_s), u"列11"_s);
        QCOMPARE(shot.text(1, u"**TAX"_s), u"【税抜き】"_s);
        QVERIFY(shot.empty(1, u"**CUST_NAME"_s, 0));
    }

    // No column to print at all: said, and no empty preview.
    void noColumnsNoPreview()
    {
        PeriodSample s = customers(2, 0);
        s.grid.clear();
        PrintRequest r = s.request(u"顧客別集計表"_s, PaperSize::A4);
        r.PRINT_KUBUN = u"SHEET"_s;
        const Run run1 = run(r);
        QCOMPARE(run1.shots.size(), size_t(0));
        QCOMPARE(run1.messages, QStringList{PrintHost::noPrintData()});
    }

    // 年度別集計表: its headings and the year label with the count.
    void fiscalYears()
    {
        PeriodSample s = customers(2, 3, u"NENDO"_s, u"NENDO_STR"_s);
        const Shot shot = printed(s.request(u"年度別集計表"_s, PaperSize::B4));
        QCOMPARE(shot.title, u"年度別集計表"_s);
        QCOMPARE(shot.paper, u"B4 257 x 364 mm"_s);
        QCOMPARE(sheetOf(shot, 0), u"年度別集計表(B4)"_s);
        QCOMPARE(shot.text(0, u"**JOKEN"_s), u"期間：2025年04月～2026年03月"_s);
        QCOMPARE(shot.text(0, u"**TAX"_s), u"【税抜き】"_s);
        QCOMPARE(shot.text(0, u"**NENDO"_s, 0), u"名1"_s);
        QCOMPARE(shot.number(0, u"**SU"_s, 0), std::optional<double>(1));
        QCOMPARE(shot.text(0, u"**NENDO"_s, 3), u"小　　計"_s);
        QVERIFY(shot.coloured(0, u"**NENDO"_s, 0, 3));
        QVERIFY(shot.style(0, u"**NENDO"_s, 0, 3).font.bold);
        QVERIFY(!shot.coloured(0, u"**NENDO"_s, 0, 2));
    }
};

VELNA_TEST_MAIN(tst_periodtables)
#include "tst_periodtables.moc"
