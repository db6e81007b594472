/*
 * Shows one project's line items over time, with a grid column for each month or day. The dialog
 * supplies project, unit and figure, the window work type and level. A_EXECSQLRun runs the query
 * and keeps the returned dates along with the unit, and A_GRID_INI turns the two into columns.
 */
#include "Fninku_suii.h"

#include <controls/MessageBox.h>
#include <data/DMdb_syukei.h>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

TF_ninku_suii* F_ninku_suii = nullptr;
TF_ninku_suii_sql* F_ninku_suii_sql = nullptr;

TF_ninku_suii_sql::TF_ninku_suii_sql(QWidget* parent) : ManDayDialog(parent, u"F_ninku_suii"_s, u"人工推移表"_s)
{
    projectRow();
    widgetRow(QString(), manDayChoice(this, u" 集計単位 "_s, RB_MONTH, u"RB_MONTH"_s, u"月別(&M)"_s, RB_DAY, u"RB_DAY"_s, u"日別(&D)"_s));
    figureRow();
    for (QRadioButton* rb : {RB_MONTH, RB_DAY, RB_JIKAN, RB_KINGAKU})
        connect(rb, &QRadioButton::clicked, this, [this] { JOKEN_CHANGE_FLG = true; });
    E_KOJI_CD->setFocus();
}

TF_ninku_suii_sql::~TF_ninku_suii_sql() = default;

TF_ninku_suii::TF_ninku_suii(QWidget* parent)
    : ManDayWindow(parent, {.form = u"F_ninku_suii"_s, .caption = u"人工推移表"_s,
                            .dataset = DM_db_syukei->CDS_NINKU_SUII, .conditions = keptDialog(F_ninku_suii_sql)})
{
    // periods_ is empty here, so the grid starts with the name and total columns.
    A_GRID_INI();
}

TF_ninku_suii_sql* TF_ninku_suii::dialog() const
{
    return static_cast<TF_ninku_suii_sql*>(conditionDialog());
}

ManDayWindow::ChosenProject TF_ninku_suii::chosenProject() const
{
    return {dialog()->project->KOJI_ID, dialog()->E_KOJI_CD->text(), dialog()->E_KOJI_NAME->text()};
}

void TF_ninku_suii::A_EXECSQLRun()
{
    mandays::TrendConditions c;
    c.kojiId = dialog()->project->KOJI_ID;
    c.kosyuId = KOSYU_ID;
    c.daily = dialog()->RB_DAY->isChecked();
    c.figure = manDays() ? mandays::Figure::ManDays : mandays::Figure::Amount;
    c.level = level();
    c.subAccountTotals = CB_HOJO_KAMOKU_KEI->isChecked();
    mandays::TrendResult r;
    try {
        r = mandays::NINKU_SUII_EXEC(list(), c);
    } catch (...) {
        // The old dates go before the exception is passed on, so the grid shows no columns from an
        // earlier run.
        periods_.clear();
        A_GRID_INI();
        throw;
    }
    // The query reports an overlong span as a result, not as an exception; the user is told to
    // total by month instead.
    if (r.tooLong) {
        Msg::warn(u"工期が長すぎます。月別で集計してください。"_s, nullptr, this);
        A_GRID_INI();
        return;
    }
    // Dates and unit change together, since titles, fields and widths are worked out from both.
    // Keeping daily_ stops a later click in the dialog from changing how the present dates are
    // titled.
    periods_ = r.columns;
    daily_ = c.daily;
    A_GRID_INI();
    // This table has no period condition, so the label carries the figure instead.
    L_KIKAN->setText(u"【"_s + (manDays() ? u"人工"_s : u"金額"_s) + u"】"_s);
    Record_Count();
    CommandCheck();
}

void TF_ninku_suii::A_GRID_INI()
{
    QList<GridColumn> cols{nameColumn(level())};
    const QStringList titles = mandays::trendTitles(periods_, daily_);
    // titles[i] belongs to periods_[i], so trendTitles has to give one title per date. Day columns
    // are narrower: 30 days take 30 × 45 = 1350.
    for (int i = 0; i < periods_.size(); ++i)
        cols << valueColumn(mandays::trendField(periods_[i]), titles[i], daily_ ? 45 : 60, Qt::AlignHCenter);
    cols << valueColumn(u"KEI"_s, u"合計"_s, 80, Qt::AlignHCenter);
    RxDBGrid1->setColumns(cols);
}

PrintRequest TF_ninku_suii::printRequest()
{
    // The figure is part of the report name here, so PARAM_3 is not needed for it.
    PrintRequest r = PrintRequest::fromGrid(manDays() ? u"人工推移表"_s : u"人工推移表（金額）"_s, *RxDBGrid1);
    r.PARAM_1 = kojiName_ + u"　　工種：　"_s + CB_KOSYU_NAME->currentText();
    r.PARAM_2 = u"【"_s + level() + u"】"_s;
    return r;
}
