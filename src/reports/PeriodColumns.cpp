/*
 * Builds the lists of amount columns for the period reports' grids, each field name put together
 * from a stem and the tax suffix. Optional groups come just before the total they break down, and
 * the profit columns form a separate list for the caller to append. The kinds are read from the
 * shared lookup module at each call.
 */
#include "PeriodColumns.h"

#include <controls/ReportWindow.h>
#include <data/DMdb_lookup.h>
#include <dataset/ClientDataSet.h>
#include <dataset/Field.h>

using namespace Qt::StringLiterals;

namespace periodcolumns {

namespace {

// A column per kind of the lookup, in its order; kinds marked as discounts get none.
QList<GridColumn> kindColumns(ClientDataSet* kinds, const QString& idField, const QString& nameField,
                              const QString& prefix, const QString& suffix, bool skipDiscount)
{
    QList<GridColumn> out;
    // A missing or closed lookup yields no kind columns; the totals still appear.
    if (!kinds || !kinds->isActive())
        return out;
    // The clone spares the shared lookup's own cursor.
    auto walk = kinds->clone(ClientDataSet::CloneMode::KeepView);
    for (walk->first(); !walk->eof(); walk->next()) {
        // Any non-empty flag marks a discount, whatever its text. The field is tested for first
        // because a lookup may lack it.
        if (skipDiscount && walk->field(u"NEBIKI_FLG"_s) && !walk->fieldByName(u"NEBIKI_FLG"_s).asString().isEmpty())
            continue;
        // Prefix KEIYAKU, id 3 and suffix _KOMI give KEIYAKU3_KOMI; the leading ";" leaves the
        // upper title line empty.
        out << amount(prefix + walk->fieldByName(idField).asString() + suffix,
                      u";"_s + walk->fieldByName(nameField).asString());
    }
    return out;
}

}  // namespace

GridColumn amount(const QString& field, const QString& caption, int width)
{
    return ReportWindow::column(field, caption, width, Qt::AlignRight);
}

QList<GridColumn> upToCost(const QString& x, const Shown& shown)
{
    QList<GridColumn> out;
    if (shown.contractKinds)
        out << kindColumns(DM_db_lookup ? DM_db_lookup->CDS_T_KEIYAKU_KUBUN : nullptr, u"K_KUBUN_ID"_s, u"K_KUBUN"_s,
                           u"KEIYAKU"_s, x, false);
    out << amount(u"KEIYAKU"_s + x, u"①;請負金額"_s) << amount(u"SEIKYU"_s + x, u"②;請求金額"_s);
    if (shown.receiptKinds)
        out << kindColumns(DM_db_lookup ? DM_db_lookup->CDS_T_NYUKIN_KUBUN : nullptr, u"N_KUBUN_ID"_s, u"N_KUBUN"_s,
                           u"NYUKIN"_s, x, true);
    out << amount(u"NYUKIN"_s + x, u"③;入金額"_s) << amount(u"NEBIKI"_s + x, u"④;値引金額"_s);
    if (shown.costBreakdown)
        out << amount(u"G410"_s + x, u";材料費"_s) << amount(u"G420"_s + x, u";外注費"_s)
            << amount(u"G430"_s + x, u";労務費"_s) << amount(u"G450"_s + x, u";経費"_s);
    out << amount(u"GENKA"_s + x, u"⑤;原価計"_s);
    return out;
}

// The circled numbers refer to the captions set in upToCost, so renumbering there must be followed
// here.
QList<GridColumn> profitAndUnpaid(const QString& x)
{
    return {amount(u"RIEKI"_s + x, u"①-④-⑤;粗利益"_s), amount(u"RIEKI_RITSU"_s + x, u";利益率"_s, 60),
            amount(u"MISYU"_s + x, u"①-③-④;未収入金"_s)};
}

}  // namespace periodcolumns
