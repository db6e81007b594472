/*
 * Sets up the monthly cost statement by handing the shared statement window a dataset, a name
 * column, row tests and two callbacks. On a run the window passes its condition dialog to the run
 * callback, which has the totals data module fill the dataset and return the projects that become
 * columns. Row styling hangs on SORT_ID alone, so a change to its numbering must be carried into
 * the tests here.
 */
#include "Ftsukibetsu_genka.h"

#include "Ftsukibetsu_genka_sql.h"

#include <data/DMdb_syukei.h>

#include <QSpinBox>

using namespace Qt::StringLiterals;

TF_tsukibetsu_genka* F_tsukibetsu_genka = nullptr;

namespace {

// SORT_ID above 1: subtotals (2, 3) and totals (4 and above; 4 and 7 ruled off).
int sortId(const ClientDataSet& ds, int row)
{
    // Without a SORT_ID field the result is 0, so the row is painted as a plain line item.
    const Field* f = ds.field(u"SORT_ID"_s);
    return f ? ds.cellValue(row, f->index()).toInt() : 0;
}

// Subtotals and totals lead nowhere.
bool subtotalOrTotal(const ClientDataSet& ds)
{
    const Field* f = ds.field(u"SORT_ID"_s);
    return f && f->asInt() > 1;
}

StatementWindow::RowTest sortIdIn(std::initializer_list<int> ids)
{
    // The closure owns a copy in a QList, since the array behind an initializer_list does not
    // outlive the call.
    return [set = QList<int>(ids)](const ClientDataSet& ds, int row) { return set.contains(sortId(ds, row)); };
}

}  // namespace

TF_tsukibetsu_genka::TF_tsukibetsu_genka(QWidget* parent)
    : StatementWindow(parent, {.form = u"F_tsukibetsu_genka"_s, .caption = u"月別工事原価内訳書"_s,
                               .dataset = DM_db_syukei->CDS_TSUKI_GENKA, .name = column(u"SAIMOKU_NAME"_s, u"摘要"_s, 135),
                               .conditions = keptDialog(F_tsukibetsu_genka_sql),
                               .summaryRow = subtotalOrTotal,
                               .painting = {.totalRow = [](const ClientDataSet& ds, int row) { return sortId(ds, row) >= 4; },
                                            .centredName = [](const ClientDataSet& ds, int row) { return sortId(ds, row) > 1; },
                                            .subtotalRow = sortIdIn({2, 3}), .wholeYen = true, .ruledRow = sortIdIn({4, 7})},
                               .run = [](ConditionDialog& d) {
                                   // The cast holds because conditions above supplies exactly this
                                   // dialog type.
                                   return DM_db_syukei->TSUKI_GENKA_EXEC(static_cast<TF_tsukibetsu_genka_sql&>(d).conditions());
                               },
                               .period = [](ConditionDialog& d) {
                                   const auto& c = static_cast<TF_tsukibetsu_genka_sql&>(d);
                                   return u"【%1年%2月】"_s.arg(c.VNE_Y->value()).arg(c.VNE_M->value());
                               }})
{
}

TF_tsukibetsu_genka_sql* TF_tsukibetsu_genka::dialog() const
{
    return static_cast<TF_tsukibetsu_genka_sql*>(conditionDialog());
}
