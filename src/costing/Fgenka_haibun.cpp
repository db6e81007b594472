/*
 * Sets up the cost distribution statement by handing StatementWindow a description of it: dataset,
 * kept condition dialog, row tests for painting and drill-in, and the callbacks that run the
 * totals and word the period. The base window drives these; little else is done here.
 */
#include "Fgenka_haibun.h"

#include "Fgenka_haibun_sql.h"

#include <data/DMdb_syukei.h>

#include <QLineEdit>

using namespace Qt::StringLiterals;

TF_genka_haibun* F_genka_haibun = nullptr;

namespace {

// The total row stays last; its vendor code sorts after every other.
bool totalRow(const ClientDataSet& ds, int row)
{
    const Field* f = ds.field(u"GYOSYA_CD"_s);
    // Either test is enough: the last row in view, or a row with the total's vendor code.
    return row == ds.viewRowCount() - 1 || (f && ds.cellValue(row, f->index()).toString() == TDM_db_syukei::LastCode);
}

// The vendors' summary rows lead nowhere.
bool vendorSummary(const ClientDataSet& ds)
{
    const Field* f = ds.field(u"GYOSYA_ID"_s);
    return f && f->asString() == TDM_db_syukei::SummaryId;
}

}  // namespace

// DM_db_syukei is dereferenced while the base is being built, so the data module must exist before
// this window does.
TF_genka_haibun::TF_genka_haibun(QWidget* parent)
    : StatementWindow(parent, {.form = u"F_genka_haibun"_s, .caption = u"原価配分内訳書"_s,
                               .dataset = DM_db_syukei->CDS_GENKA_HAIBUN, .name = column(u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120),
                               .conditions = keptDialog(F_genka_haibun_sql), .summaryRow = vendorSummary,
                               .painting = {.totalRow = totalRow, .centredName = totalRow, .wholeYen = false},
                               .run = [](ConditionDialog& d) {
                                   // The cast relies on the dialog given under .conditions being a
                                   // TF_genka_haibun_sql.
                                   return DM_db_syukei->GENKA_HAIBUN_EXEC(static_cast<TF_genka_haibun_sql&>(d).conditions());
                               },
                               .period = [](ConditionDialog& d) {
                                   return u"【%1～%2】"_s.arg(d.periodFrom()->text(), d.periodTo()->text());
                               },
                               .hint = u"原価配分内訳書を作成します。"_s, .printInMenu = false})
{
}

TF_genka_haibun_sql* TF_genka_haibun::dialog() const
{
    return static_cast<TF_genka_haibun_sql*>(conditionDialog());
}
