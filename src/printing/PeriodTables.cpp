// The period reports' table pages: the screen's amount grid in column slots, block by block, beside the
// fixed columns of each row (project, customer, dates and staff; or customer / fiscal year and count).

#include "ColumnBlockPrinter.h"
#include "Fap_syukei.h"
#include "ValueFormat.h"
#include "xlsx/TXlsReport.h"

#include <platform/Money.h>

using namespace Qt::StringLiterals;

namespace {

using PeriodCbp = ColumnBlockPrinter;
using PeriodPut = RowReport::Put;

PeriodCbp::Fixed periodTableCell(const QString& placeholder, const QString& field, PeriodPut put, int x = 0)
{
    PeriodCbp::Fixed f;
    f.placeholder = placeholder;
    f.field = field;
    f.put = put;
    f.skipNull = true;
    f.x = x;
    return f;
}

QList<PeriodCbp::Heading> periodTableHeadings()
{
    PeriodCbp::Heading joken, tax;
    joken.placeholder = u"**JOKEN"_s;
    joken.param = 1;
    tax.placeholder = u"**TAX"_s;
    tax.param = 2;
    return {joken, tax};
}

// A display setting of the screen is on only when it reads exactly "True".
bool periodTableFlag(const PrintRequest& r, const QString& name)
{
    return r.flags.value(name) == u"True";
}

// The completed-work and work-in-progress reports differ in their optional date and its sheet suffix.
struct PeriodProjectReport {
    QString sheet;           // "完成工事集計表"
    QString dateFlag;        // TyakkobiVisible / KanseibiVisible
    QString dateSuffix;      // "_着工日" / "_完成日"
    QString fixedDate;       // the date placeholder always printed
    QString optionalDate;    // the one printed when dateFlag is on
};

struct PeriodStaff {
    const char* flag;
    const char* title;
    const char* field;
};

constexpr PeriodStaff periodStaff[] = {
    {"EigyoVisible", "営業担当", "EIGYO_NAME"},
    {"TantoVisible", "工事担当", "TANTO_NAME"},
    {"GijyutsusyaVisible", "配置技術者", "GIJYUTSUSYA_NAME"},
};

constexpr int periodProjectPitch = 8;

// A work-type row's value of a grid column: the work type's own cost of the cost columns, 0 for the rest.
QVariant periodWorkTypeValue(const PeriodCbp::Source& s, int row, const QString& field)
{
    static const QStringList costs = {u"G410"_s,      u"G420"_s,      u"G430"_s,      u"G450"_s,      u"GENKA"_s,
                                      u"G410_KOMI"_s, u"G420_KOMI"_s, u"G430_KOMI"_s, u"G450_KOMI"_s, u"GENKA_KOMI"_s};
    if (!costs.contains(field))
        return {};
    return s.field(row, u"KOSYU_"_s + field);
}

// A row below a project that shows one of its work types (KOJI_KOSYU_ID other than 0). A missing id
// counts as 0, as on the screen, so such a row keeps its customer and amounts.
bool periodIsWorkTypeRow(const PeriodCbp::Source& s, int row)
{
    const QVariant id = s.field(row, u"KOJI_KOSYU_ID"_s);
    if (printvalue::isNull(id))
        return false;
    const auto n = printvalue::number(id);
    return n && *n != 0;
}

PeriodCbp periodProjectTable(const PrintRequest& r, const PeriodProjectReport& report)
{
    const bool date = periodTableFlag(r, report.dateFlag);
    QList<PeriodStaff> staff;
    for (const PeriodStaff& s : periodStaff)
        if (periodTableFlag(r, QString::fromLatin1(s.flag)))
            staff << s;
    const int m = int(staff.size());
    const int e = m + (date ? 1 : 0);

    PeriodCbp p;
    const QString sheet = report.sheet + (date ? report.dateSuffix : QString()) + QString::number(m);
    p.choose(r.PrintSize, sheet, {25, 9 - e, periodProjectPitch}, {33, 12 - e, periodProjectPitch});
    p.firstColumn = 0;
    p.titleLines = true;
    p.value = PeriodCbp::Value::DisplayText;
    p.headings = periodTableHeadings();
    p.pageStart = [staff](PrintHost& host, const PeriodCbp::Block&) {
        for (int j = 0; j < staff.size(); ++j)
            host.report()
                .cell(u"**SYAIN_TITLE"_s, j * periodProjectPitch, 0)
                .setValue(u"\n"_s + QString::fromUtf8(staff[j].title));
    };

    p.fixed = {periodTableCell(u"**CUST_NAME"_s, u"CUST_NAME_S"_s, PeriodPut::Text),
               periodTableCell(u"**KOJI_NAME"_s, u"KOJI_NAME_S"_s, PeriodPut::Text)};
    for (int j = 0; j < m; ++j)
        p.fixed << periodTableCell(u"**SYAIN_NAME"_s, QString::fromLatin1(staff[j].field), PeriodPut::Text,
                                   j * periodProjectPitch);
    p.fixed << periodTableCell(report.fixedDate, report.fixedDate.mid(2), PeriodPut::Date);
    if (date)
        p.fixed << periodTableCell(report.optionalDate, report.optionalDate.mid(2), PeriodPut::Date);

    p.isTotal = PeriodCbp::markerIn(u"KOJI_CD"_s);
    p.totalBold = u"**KOJI_NAME"_s;
    p.totalColoured = {u"**CUST_NAME"_s, u"**KOJI_NAME"_s, report.fixedDate};
    if (date)
        p.totalColoured << report.optionalDate;
    for (int j = 0; j < m; ++j)
        p.totalColouredAt << PeriodCbp::At{u"**SYAIN_NAME"_s, j * periodProjectPitch};

    // A work type: its name, indented, and only its own costs; customer, staff and dates stay empty.
    p.ownRow = [](TXlsReport& xls, const PeriodCbp::Source& s, int row, int y, const PeriodCbp::Block& b) {
        if (!periodIsWorkTypeRow(s, row))
            return false;
        XlsCell name = xls.cell(u"**KOJI_NAME"_s, 0, y);
        name.setSetting614(1);
        const QVariant kosyu = s.field(row, u"KOSYU_NAME"_s);
        name.setValue(printvalue::isNull(kosyu) ? QString() : kosyu.toString());
        for (int k = 0; k < b.filled; ++k) {
            const GridColumn& c = s.columns[b.first + k];
            const QVariant v = periodWorkTypeValue(s, row, c.fieldName);
            const auto n = printvalue::number(v);
            if (!n)
                continue;
            const Money amount(*n);
            if (amount.raw() == 0)
                continue;
            xls.cell(u"**KIN"_s, k * periodProjectPitch, y).setValue(printvalue::formatNumber(amount.toDouble(), u",0"_s));
        }
        return true;
    };
    return p;
}

// The per-customer and per-year reports: the name and the count at the left, the grid from its
// second column on (the first is the count, printed from SU).
PeriodCbp periodTotalsTable(const PrintRequest& r, const QString& sheet, const QString& nameCell, const QString& nameField,
                      const QString& keyField)
{
    PeriodCbp p;
    p.choose(r.PrintSize, sheet, {25, 10, 9}, {33, 13, 9});
    p.firstColumn = 1;
    p.titleLines = true;
    p.value = PeriodCbp::Value::DisplayText;
    p.headings = periodTableHeadings();
    p.fixed = {periodTableCell(nameCell, nameField, PeriodPut::Text), periodTableCell(u"**SU"_s, u"SU"_s, PeriodPut::Integer)};
    p.isTotal = PeriodCbp::markerIn(keyField);
    p.totalColoured = {nameCell, u"**SU"_s};
    p.totalBold = nameCell;
    return p;
}

}  // namespace

void TF_ap_syukei::KANSEI_SHEET_OUT()
{
    periodProjectTable(request(), {u"完成工事集計表"_s, u"TyakkobiVisible"_s, u"_着工日"_s, u"**KOKI_E"_s, u"**KOKI_S"_s}).fill(*this);
}

void TF_ap_syukei::MISEI_SHEET_OUT()
{
    periodProjectTable(request(), {u"未成工事集計表"_s, u"KanseibiVisible"_s, u"_完成日"_s, u"**KOKI_S"_s, u"**KOKI_E"_s}).fill(*this);
}

void TF_ap_syukei::CUST_SYUKEI_SHEET_OUT()
{
    periodTotalsTable(request(), u"顧客別集計表"_s, u"**CUST_NAME"_s, u"CUST_NAME_S"_s, u"CUST_CD"_s).fill(*this);
}

void TF_ap_syukei::NENDO_SYUKEI_SHEET_OUT()
{
    periodTotalsTable(request(), u"年度別集計表"_s, u"**NENDO"_s, u"NENDO_STR"_s, u"NENDO"_s).fill(*this);
}
