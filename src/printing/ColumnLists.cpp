// The column-wise lists: their value columns are the screen's grid columns from a first one on.
#include "ColumnBlockPrinter.h"

#include "xlsx/TXlsReport.h"

using namespace Qt::StringLiterals;

namespace {

using CBP = ColumnBlockPrinter;
using Put = RowReport::Put;
using Fixed = CBP::Fixed;
using OnTotal = CBP::Fixed::OnTotal;

Fixed cell(const QString& placeholder, const QString& field, Put put = Put::Text, bool skipNull = false)
{
    Fixed f;
    f.placeholder = placeholder;
    f.field = field;
    f.put = put;
    f.skipNull = skipNull;
    return f;
}

CBP::Heading param(const QString& placeholder, int n)
{
    CBP::Heading h;
    h.placeholder = placeholder;
    h.param = n;
    return h;
}

// The sales and purchase lists: 27 rows on A4, 35 on B4, amounts one template column apart unless
// the B4 sheet spreads them.
CBP amounts(const PrintRequest& r, const QString& sheet, int first, int width, int b4Pitch = 1)
{
    CBP p;
    p.choose(r.PrintSize, sheet, {26, width, 1}, {34, width, b4Pitch});
    p.firstColumn = first;
    return p;
}

CBP nyukin(const PrintRequest& r)
{
    CBP p = amounts(r, u"入金一覧表"_s, 3, 11);
    p.fixed = {cell(u"**ID"_s, u"N_GROUP_ID"_s, Put::Id), cell(u"**N_DATE"_s, u"NYUKIN_DATE"_s, Put::Date, true),
               cell(u"**CUST_NAME"_s, u"CUST_NAME_S"_s)};
    // The row the screen appends, not whatever record comes last.
    p.isTotal = CBP::sortIdIs(1);
    p.totalColoured = {u"**ID"_s, u"**N_DATE"_s, u"**CUST_NAME"_s};
    p.totalBold = u"**CUST_NAME"_s;
    return p;
}

CBP urikake(const PrintRequest& r)
{
    CBP p = amounts(r, u"売掛金一覧表"_s, 0, 13);
    p.headings = {param(u"**KIKAN"_s, 1)};
    p.fixed = {cell(u"**CUST_NAME"_s, u"CUST_NAME_S"_s)};
    p.isTotal = CBP::markerIn(u"CUST_ID"_s);
    p.totalColoured = {u"**CUST_NAME"_s};
    p.totalBold = u"**CUST_NAME"_s;
    return p;
}

CBP kessai(const PrintRequest& r)
{
    CBP p = amounts(r, u"支払一覧表"_s, 5, 12, 8);
    p.fixed = {cell(u"**ID"_s, u"KES_GROUP_ID"_s, Put::Id), cell(u"**KESSAI_DATE"_s, u"KESSAI_DATE"_s, Put::Date, true),
               cell(u"**S_Y"_s, u"DENPYO_Y"_s), cell(u"**S_M"_s, u"DENPYO_M"_s), cell(u"**GYOSYA_NAME"_s, u"GYOSYA_NAME_S"_s)};
    p.isTotal = CBP::sortIdIs(1);
    p.totalColoured = {u"**ID"_s, u"**KESSAI_DATE"_s, u"**S_Y"_s, u"**S_M"_s, u"**GYOSYA_NAME"_s};
    p.totalBold = u"**GYOSYA_NAME"_s;
    return p;
}

CBP tsukiShiire(const PrintRequest& r)
{
    CBP p = amounts(r, u"月別仕入集計表"_s, 2, 13);
    p.headings = {param(u"**GYOSYA_NAME"_s, 1), param(u"**KIKAN"_s, 2)};
    Fixed year = cell(u"**S_Y"_s, u"DENPYO_Y"_s);
    year.onTotal = OnTotal::Skip;
    Fixed month = cell(u"**S_M"_s, u"DENPYO_M"_s);
    month.onTotal = OnTotal::Text;
    month.totalText = u"計"_s;
    p.fixed = {year, month};
    p.isTotal = CBP::sortIdIs(1);
    p.totalColoured = {u"**S_Y"_s, u"**S_M"_s};
    return p;
}

// The vendor lists: the row carrying the summary marker is the total row, wherever it sorts.
CBP vendors(const PrintRequest& r, const QString& sheet, int width)
{
    CBP p = amounts(r, sheet, 0, width);
    p.headings = {param(u"**KIKAN"_s, 1)};
    p.fixed = {cell(u"**GYOSYA_NAME"_s, u"GYOSYA_NAME_S"_s)};
    p.isTotal = CBP::markerIn(u"GYOSYA_ID"_s);
    p.totalColoured = {u"**GYOSYA_NAME"_s};
    p.totalBold = u"**GYOSYA_NAME"_s;
    return p;
}

// The man-day tables: the row-name column first, value columns in slots; summary rows by the level,
// zero values left empty, amounts formatted when the screen shows amounts.
CBP manDays(const PrintRequest& r, const QString& sheet, CBP::Layout a4, CBP::Layout b4, const QString& nameHeading,
            const QStringList& totalColumns, bool amountFormat)
{
    CBP p;
    p.choose(r.PrintSize, sheet, a4, b4);
    p.firstColumn = 1;
    CBP::Heading rowTitle;
    rowTitle.placeholder = u"**HIN_TITLE"_s;
    rowTitle.column = 0;
    p.headings = {param(nameHeading, 1), param(u"**LEVEL"_s, 2), rowTitle};
    p.titleLines = true;
    p.titleFormat = [totalColumns](XlsCell& cell, const GridColumn& c) {
        if (totalColumns.contains(c.fieldName.toUpper())) {
            cell.setSetting614(22);
            cell.setSetting615(1);
        }
    };
    p.fixed = {cell(u"**HIN_NAME"_s, u"SAIMOKU_NAME"_s)};
    // At the level 摘要 the sub-account subtotals are summary rows too; at 補助科目 they are the rows.
    p.isTotal = [](const CBP::Source& s, int row) {
        const int from = !s.columns.isEmpty() && s.columns.front().caption == u"摘要" ? 3 : 4;
        return CBP::sortIdAtLeast(from)(s, row);
    };
    p.totalBold = u"**HIN_NAME"_s;
    p.totalColoured = {u"**HIN_NAME"_s};
    p.value = CBP::Value::NonZero;
    if (amountFormat && r.PARAM_3 == u"金額")
        p.numberFormat = u"#,##0"_s;
    return p;
}

const QStringList& manDayTotals()
{
    static const QStringList t = {u"GYOSYA_KEI"_s, u"SYAIN_KEI"_s, u"KEI"_s};
    return t;
}

CBP ninku(const PrintRequest& r)
{
    return manDays(r, u"人工表"_s, {25, 10, 9}, {33, 13, 9}, u"**KOJI_NAME"_s, manDayTotals(), true);
}

CBP ninkuHaibun(const PrintRequest& r)
{
    return manDays(r, u"人工配分表"_s, {25, 10, 9}, {33, 13, 9}, u"**KUBUN"_s, {u"KEI"_s}, true);
}

// One command for both trend tables: the man-day sheets by that name, the amount sheets by any other.
CBP ninkuSuii(const PrintRequest& r)
{
    if (r.REPORT_NAME == u"人工推移表")
        return manDays(r, u"人工推移表"_s, {25, 18, 5}, {33, 23, 5}, u"**KOJI_NAME"_s, manDayTotals(), false);
    return manDays(r, u"人工推移表（金額）"_s, {25, 10, 9}, {33, 13, 9}, u"**KOJI_NAME"_s, manDayTotals(), false);
}

using Maker = CBP (*)(const PrintRequest&);

const QMap<QString, Maker>& makers()
{
    static const QMap<QString, Maker> map = {
        {u"入金一覧表"_s, &nyukin},
        {u"売掛金一覧表"_s, &urikake},
        {u"支払一覧表"_s, &kessai},
        {u"月別仕入集計表"_s, &tsukiShiire},
        {u"未払金一覧表"_s, [](const PrintRequest& r) { return vendors(r, u"未払金一覧表"_s, 14); }},
        {u"仕入推移表"_s, [](const PrintRequest& r) { return vendors(r, u"仕入推移表"_s, 13); }},
        {u"人工表"_s, &ninku},
        {u"人工配分表"_s, &ninkuHaibun},
        {u"人工推移表"_s, &ninkuSuii},
        {u"人工推移表（金額）"_s, &ninkuSuii},
    };
    return map;
}

}  // namespace

bool ColumnLists::has(const QString& reportName)
{
    return makers().contains(reportName);
}

ColumnBlockPrinter ColumnLists::printer(const PrintRequest& request)
{
    const Maker m = makers().value(request.REPORT_NAME);
    return m ? m(request) : ColumnBlockPrinter{};
}
