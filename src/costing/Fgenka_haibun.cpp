#include "Fgenka_haibun.h"

#include "Fgenka_haibun_sql.h"
#include "StatementGrid.h"

#include <data/DMdb_syukei.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TF_genka_haibun* F_genka_haibun = nullptr;

namespace {

ListWindow::Declaration declareFgenka_haibun()
{
    // The dialog outlives the screen: the conditions stay while the program runs.
    return StatementGrid::declaration(u"F_genka_haibun"_s, u"原価配分内訳書"_s,
                                      DM_db_syukei->CDS_GENKA_HAIBUN, u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120,
                                      [] { return F_genka_haibun_sql ? F_genka_haibun_sql : new TF_genka_haibun_sql(nullptr); });
}

// The total row stays last; its vendor code sorts after every other.
bool totalRow(const ClientDataSet& ds, int row)
{
    const Field* f = ds.field(u"GYOSYA_CD"_s);
    return row == ds.viewRowCount() - 1 || (f && ds.cellValue(row, f->index()).toString() == TDM_db_syukei::LastCode);
}

}  // namespace

TF_genka_haibun::TF_genka_haibun(QWidget* parent) : ReportWindow(parent, declareFgenka_haibun())
{
    L_KIKAN = gridHeaderWidget()->findChild<QLabel*>(u"L_KIKAN"_s);
    L_TAX = gridHeaderWidget()->findChild<QLabel*>(u"L_TAX"_s);
    RxDBGrid1->setTitleHeight(44);
    RxDBGrid1->setSummaryRowTest([](const ClientDataSet& ds) {
        const Field* f = ds.field(u"GYOSYA_ID"_s);
        return f && f->asString() == TDM_db_syukei::SummaryId;
    });
    StatementGrid::Painting p;
    p.nameField = u"GYOSYA_NAME_S"_s;
    p.totalRow = totalRow;
    p.centredName = totalRow;
    p.wholeYen = false;
    StatementGrid::install(*RxDBGrid1, p, &colours_);
    A_EXCEL->setEnabled(false);
    A_PRINT->setEnabled(false);
}

TF_genka_haibun::~TF_genka_haibun()
{
    if (DM_db_syukei && DM_db_syukei->CDS_GENKA_HAIBUN)
        DM_db_syukei->CDS_GENKA_HAIBUN->close();
}

TF_genka_haibun_sql* TF_genka_haibun::dialog() const
{
    return static_cast<TF_genka_haibun_sql*>(conditionDialog());
}

void TF_genka_haibun::A_GRID_INI()
{
    const bool komi = dialog()->RB_KOMI && dialog()->RB_KOMI->isChecked();
    RxDBGrid1->setColumns(StatementGrid::columns(u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120, projects_, komi));
    L_TAX->setText(komi ? u"【税込み】"_s : u"【税抜き】"_s);
}

void TF_genka_haibun::runConditions()
{
    const costing::DistributionConditions c = dialog()->conditions();
    try {
        projects_ = DM_db_syukei->GENKA_HAIBUN_EXEC(c);
    } catch (...) {
        projects_.clear();
        colours_.clear();
        A_GRID_INI();
        throw;
    }
    colours_ = StatementGrid::colours(projects_);
    A_GRID_INI();
    L_KIKAN->setText(u"【%1～%2】"_s.arg(dialog()->periodFrom()->text(), dialog()->periodTo()->text()));
    ran_ = true;
}

void TF_genka_haibun::afterCommandCheck()
{
    A_EXCEL->setEnabled(ran_ && list().isActive());
}

PrintRequest TF_genka_haibun::printRequest()
{
    PrintRequest r = PrintRequest::fromGrid(u"原価配分内訳書"_s, *RxDBGrid1);
    r.PARAM_1 = L_KIKAN->text();
    r.PARAM_2 = L_TAX->text();
    return r;
}
