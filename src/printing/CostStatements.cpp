// The monthly cost statements: project columns in blocks of 10 (A4) or 13 (B4) slots, nine template
// columns apart, each block a pass over every row the screen shows; amounts in whole yen.

#include "ColumnBlockPrinter.h"
#include "Fap_syukei.h"

using namespace Qt::StringLiterals;

namespace {

using CostStatementPrinter = ColumnBlockPrinter;

struct CostStatementKind {
    QString sheet;       // the A4 sheet; B4 adds "(B4)"
    QString labelField;  // the row label, written to **HIN_NAME
    QString markField;   // the field the total-row test reads
    CostStatementPrinter::TotalTest isTotal;
};

const CostStatementKind& costStatementMonthly()
{
    // Sub-account subtotals (3) up to the month total with tax (7); line items and discounts print plain.
    static const CostStatementKind k{u"月別工事原価内訳書"_s, u"SAIMOKU_NAME"_s, u"SORT_ID"_s,
                                     CostStatementPrinter::sortIdAtLeast(3)};
    return k;
}

const CostStatementKind& costStatementVendors()
{
    // The grand-total row carries the summary id; no other row is a total.
    static const CostStatementKind k{
        u"原価配分内訳書"_s, u"GYOSYA_NAME_S"_s, u"GYOSYA_ID"_s, [](const CostStatementPrinter::Source& s, int row) {
            const QVariant v = s.field(row, u"GYOSYA_ID"_s);
            return v.isValid() && !v.isNull() && v.toString() == u"9999999999";
        }};
    return k;
}

CostStatementPrinter costStatementPrinter(const PrintRequest& r, const CostStatementKind& kind)
{
    CostStatementPrinter p;
    p.choose(r.PrintSize, kind.sheet, {25, 10, 9}, {33, 13, 9});
    p.firstColumn = 1;
    p.titleLines = true;
    CostStatementPrinter::Heading kikan;
    kikan.placeholder = u"**KIKAN"_s;
    kikan.param = 1;
    CostStatementPrinter::Heading tax;
    tax.placeholder = u"**TAX"_s;
    tax.param = 2;
    p.headings = {kikan, tax};
    CostStatementPrinter::Fixed label;
    label.placeholder = u"**HIN_NAME"_s;
    label.field = kind.labelField;
    p.fixed = {label};
    p.isTotal = kind.isTotal;
    p.totalBold = u"**HIN_NAME"_s;
    p.totalColoured = {u"**HIN_NAME"_s};
    p.value = CostStatementPrinter::Value::WholeNumber;
    return p;
}

// A printed column or a field the print reads that the rows lack would print blanks as if nothing
// were booked; it is an error instead.
void costStatementFieldsPresent(const PrintRequest& r, const CostStatementKind& kind)
{
    QStringList needed{kind.labelField, kind.markField};
    for (int c = 1; c < r.PRINT_GRID.size(); ++c)
        needed << r.PRINT_GRID[c].fieldName;
    for (const QString& f : needed)
        if (f.isEmpty() || r.fieldIndex(f) < 0)
            throw std::runtime_error(u"印刷する項目 %1 がありません。"_s.arg(f).toStdString());
}

bool costStatementPrint(PrintHost& host, const CostStatementKind& kind)
{
    const PrintRequest& r = host.request();
    const CostStatementPrinter p = costStatementPrinter(r, kind);
    if (p.blockCount(int(r.PRINT_GRID.size())) <= 0)
        return p.print(host);  // no column to print: the preview opens on no page
    return host.run([&] {
        costStatementFieldsPresent(r, kind);
        p.fill(host);
    });
}

}  // namespace

void TF_ap_syukei::A_TSUKIBETSU_GENKAExecute()
{
    shown_ = costStatementPrint(*this, costStatementMonthly());
}

void TF_ap_syukei::A_GENKA_HAIBUNExecute()
{
    shown_ = costStatementPrint(*this, costStatementVendors());
}
