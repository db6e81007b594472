#include "Ftsukibetsu_genka.h"

#include "Ftsukibetsu_genka_sql.h"
#include "StatementGrid.h"

#include <data/DMdb_syukei.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TF_tsukibetsu_genka* F_tsukibetsu_genka = nullptr;

namespace {

ListWindow::Declaration declareFtsukibetsu_genka()
{
    // The dialog outlives the screen: the conditions stay while the program runs.
    return StatementGrid::declaration(u"F_tsukibetsu_genka"_s, u"月別工事原価内訳書"_s,
                                      DM_db_syukei->CDS_TSUKI_GENKA, u"SAIMOKU_NAME"_s, u"摘要"_s, 135,
                                      [] { return F_tsukibetsu_genka_sql ? F_tsukibetsu_genka_sql : new TF_tsukibetsu_genka_sql(nullptr); });
}

int sortId(const ClientDataSet& ds, int row)
{
    const Field* f = ds.field(u"SORT_ID"_s);
    return f ? ds.cellValue(row, f->index()).toInt() : 0;
}

}  // namespace

TF_tsukibetsu_genka::TF_tsukibetsu_genka(QWidget* parent) : ReportWindow(parent, declareFtsukibetsu_genka())
{
    L_KIKAN = gridHeaderWidget()->findChild<QLabel*>(u"L_KIKAN"_s);
    L_TAX = gridHeaderWidget()->findChild<QLabel*>(u"L_TAX"_s);
    RxDBGrid1->setTitleHeight(44);
    RxDBGrid1->setSummaryRowTest([](const ClientDataSet& ds) {
        const Field* f = ds.field(u"SORT_ID"_s);
        return f && f->asInt() > 1;
    });
    StatementGrid::Painting p;
    p.nameField = u"SAIMOKU_NAME"_s;
    p.totalRow = [](const ClientDataSet& ds, int row) { return sortId(ds, row) >= 4; };
    p.subtotalRow = [](const ClientDataSet& ds, int row) { const int s = sortId(ds, row); return s == 2 || s == 3; };
    p.centredName = [](const ClientDataSet& ds, int row) { return sortId(ds, row) > 1; };
    p.wholeYen = true;
    p.ruledRow = [](const ClientDataSet& ds, int row) { const int s = sortId(ds, row); return s == 4 || s == 7; };
    StatementGrid::install(*RxDBGrid1, p, &colours_);
    A_EXCEL->setEnabled(false);
    A_PRINT->setEnabled(false);
}

TF_tsukibetsu_genka::~TF_tsukibetsu_genka()
{
    if (DM_db_syukei && DM_db_syukei->CDS_TSUKI_GENKA)
        DM_db_syukei->CDS_TSUKI_GENKA->close();
}

TF_tsukibetsu_genka_sql* TF_tsukibetsu_genka::dialog() const
{
    return static_cast<TF_tsukibetsu_genka_sql*>(conditionDialog());
}

void TF_tsukibetsu_genka::A_GRID_INI()
{
    const bool komi = dialog()->RB_KOMI && dialog()->RB_KOMI->isChecked();
    RxDBGrid1->setColumns(StatementGrid::columns(u"SAIMOKU_NAME"_s, u"摘要"_s, 135, projects_, komi));
    L_TAX->setText(komi ? u"【税込み】"_s : u"【税抜き】"_s);
}

void TF_tsukibetsu_genka::runConditions()
{
    const costing::MonthlyCostConditions c = dialog()->conditions();
    try {
        projects_ = DM_db_syukei->TSUKI_GENKA_EXEC(c);
    } catch (...) {
        projects_.clear();
        colours_.clear();
        A_GRID_INI();
        throw;
    }
    colours_ = StatementGrid::colours(projects_);
    A_GRID_INI();
    L_KIKAN->setText(u"【%1年%2月】"_s.arg(c.year).arg(c.month));
    ran_ = true;
}

void TF_tsukibetsu_genka::afterCommandCheck()
{
    A_EXCEL->setEnabled(ran_ && list().isActive());
}

PrintRequest TF_tsukibetsu_genka::printRequest()
{
    PrintRequest r = PrintRequest::fromGrid(u"月別工事原価内訳書"_s, *RxDBGrid1);
    r.PARAM_1 = L_KIKAN->text();
    r.PARAM_2 = L_TAX->text();
    return r;
}
