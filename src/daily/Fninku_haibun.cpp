/*
 * Spreads line items over many projects, one grid column each, optionally with columns for the
 * work types of each project. The dialog's conditions() turns its controls into a query value, to
 * which the window adds its level and sub-account choice. A_EXECSQLRun runs the query, keeps the
 * result and the work-type choice it was run with, and fills the colours by field name. A_GRID_INI
 * builds the columns from that kept state, not from the dialog.
 */
#include "Fninku_haibun.h"

#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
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
#include <QSpinBox>

using namespace Qt::StringLiterals;

TF_ninku_haibun* F_ninku_haibun = nullptr;
TF_ninku_haibun_sql* F_ninku_haibun_sql = nullptr;

namespace {

// Joining g makes the button exclusive with the others of that group; placing it in a layout is
// left to the caller.
QRadioButton* radio(QWidget* parent, const QString& name, const QString& text, QButtonGroup* g)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    g->addButton(r);
    return r;
}

// The range also limits later setValue calls: a month of 13 would become 12.
QSpinBox* spinBox(QWidget* parent, const QString& name, int lo, int hi)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    return s;
}

}  // namespace

TF_ninku_haibun_sql::TF_ninku_haibun_sql(QWidget* parent) : ManDayDialog(parent, u"F_ninku_haibun"_s, u"人工配分表"_s, true)
{
    auto* kikan = new QGroupBox(u" 集計期間 "_s, this);
    auto* kl = new QHBoxLayout(kikan);
    period = new ManDayPeriod(kikan);
    kl->addWidget(period->widget);
    RB_RUIKEI = period->RB_RUIKEI;
    RB_KIKAN = period->RB_KIKAN;
    E_S_DATE = period->E_S_DATE;
    E_E_DATE = period->E_E_DATE;
    widgetRow(QString(), kikan);
    figureRow(0);

    auto* koji = new QGroupBox(u" 工事 "_s, this);
    auto* jl = new QHBoxLayout(koji);
    auto* jg = new QButtonGroup(koji);
    // The button has no text of its own because the spin boxes and labels beside it form its
    // caption, read as "2024年4月～2025年3月完成".
    RB_KANSEI = radio(koji, u"RB_KANSEI"_s, QString(), jg);
    E_Y_R_S = spinBox(koji, u"E_Y_R_S"_s, 2000, 2100);
    E_M_R_S = spinBox(koji, u"E_M_R_S"_s, 1, 12);
    E_Y_R_E = spinBox(koji, u"E_Y_R_E"_s, 2000, 2100);
    E_M_R_E = spinBox(koji, u"E_M_R_E"_s, 1, 12);
    RB_MISEI = radio(koji, u"RB_MISEI"_s, u"未成(&M)"_s, jg);
    RB_ALL = radio(koji, u"RB_ALL"_s, u"すべて(&Z)"_s, jg);
    jl->addWidget(RB_KANSEI);
    jl->addWidget(E_Y_R_S);
    jl->addWidget(new QLabel(u"年"_s, koji));
    jl->addWidget(E_M_R_S);
    jl->addWidget(new QLabel(u"月～"_s, koji));
    jl->addWidget(E_Y_R_E);
    jl->addWidget(new QLabel(u"年"_s, koji));
    jl->addWidget(E_M_R_E);
    jl->addWidget(new QLabel(u"月完成"_s, koji));
    jl->addSpacing(12);
    jl->addWidget(RB_MISEI);
    jl->addWidget(RB_ALL);
    jl->addStretch();
    // Checked before the toggled connections exist, which is why projectsSwitched is called by
    // hand further down.
    RB_KANSEI->setChecked(true);
    widgetRow(QString(), koji);

    widgetRow(QString(), manDayChoice(this, u" 表示 "_s, RB_KOSYU, u"RB_KOSYU"_s, u"工種と工事(&S)"_s, RB_KOJI, u"RB_KOJI"_s,
                                      u"工事のみ(&K)"_s, 0, true));

    // The fiscal year of the company, and this month's dates.
    QDate kisyu = ScreenContext::fiscalStart();
    // Without a valid fiscal start, 1 April of the current calendar year is taken.
    if (!kisyu.isValid())
        kisyu = QDate(QDate::currentDate().year(), 4, 1);
    // The last day of that fiscal year: 2024-04-01 gives 2025-04-01, less one day 2025-03-31, so
    // the boxes show 2024/4 to 2025/3.
    const QDate kimatsu = kisyu.addYears(1).addDays(-1);
    // The spin boxes are filled before their valueChanged is connected below; that signal also
    // fires for setValue, so these defaults would otherwise count as a change by the user.
    E_Y_R_S->setValue(kisyu.year());
    E_M_R_S->setValue(kisyu.month());
    E_Y_R_E->setValue(kimatsu.year());
    E_M_R_E->setValue(kimatsu.month());
    // This month's, on the sample company too.
    const QDate t = QDate::currentDate();
    period->preset(QDate(t.year(), t.month(), 1), QDate(t.year(), t.month(), t.daysInMonth()));

    // The period and the project choice change what is shown; the figure and the display only how.
    for (QRadioButton* rb : {RB_RUIKEI, RB_KIKAN, RB_KANSEI, RB_MISEI, RB_ALL})
        connect(rb, &QRadioButton::clicked, this, [this] { JOKEN_CHANGE_FLG = true; });
    // textEdited reports typing only, not text set by the program.
    for (QLineEdit* e : {E_S_DATE, E_E_DATE})
        connect(e, &QLineEdit::textEdited, this, [this] { JOKEN_CHANGE_FLG = true; });
    for (QSpinBox* s : {E_Y_R_S, E_M_R_S, E_Y_R_E, E_M_R_E})
        connect(s, &QSpinBox::valueChanged, this, [this] { JOKEN_CHANGE_FLG = true; });
    // toggled fires for the button going off as well as the one going on, so one change can call
    // projectsSwitched twice; it only reads the current state, so the repeat does no harm.
    for (QRadioButton* rb : {RB_KANSEI, RB_MISEI, RB_ALL})
        connect(rb, &QRadioButton::toggled, this, [this] { projectsSwitched(); });
    projectsSwitched();

    // The months matter only for completed projects, so both checks pass at once for the other two
    // choices.
    check([this](const ConditionValues&) {
        return !RB_KANSEI->isChecked() || QDate(E_Y_R_S->value(), E_M_R_S->value(), 1).isValid();
    }, u"完成時期が不正です。"_s, E_Y_R_S);
    check([this](const ConditionValues&) {
        return !RB_KANSEI->isChecked() || QDate(E_Y_R_E->value(), E_M_R_E->value(), 1).isValid();
    }, u"完成時期が不正です。"_s, E_Y_R_E);
    periodChecks(period);
}

TF_ninku_haibun_sql::~TF_ninku_haibun_sql() = default;

void TF_ninku_haibun_sql::projectsSwitched()
{
    const bool on = RB_KANSEI->isChecked();
    for (QSpinBox* s : {E_Y_R_S, E_M_R_S, E_Y_R_E, E_M_R_E})
        s->setEnabled(on);
    // Focus moves only while the dialog is the active window; the call from the constructor just
    // sets the enabled state.
    if (on && isActiveWindow())
        E_Y_R_S->setFocus();
}

// Fills all but the level and the sub-account totals, which A_EXECSQLRun adds. The completion
// months become whole months, 2024/4 to 2025/3 giving 2024-04-01 to 2025-03-31. They are filled
// for each project choice, and c.projects tells which choice was made.
mandays::DistributionConditions TF_ninku_haibun_sql::conditions() const
{
    mandays::DistributionConditions c;
    c.dates.all = RB_RUIKEI->isChecked();
    c.dates.from = ManDayPeriod::dateOf(E_S_DATE->text());
    c.dates.to = ManDayPeriod::dateOf(E_E_DATE->text());
    c.figure = RB_JIKAN->isChecked() ? mandays::Figure::ManDays : mandays::Figure::Amount;
    using P = mandays::DistributionConditions::Projects;
    c.projects = RB_KANSEI->isChecked() ? P::Completed : RB_MISEI->isChecked() ? P::InProgress : P::All;
    c.completedFrom = QDate(E_Y_R_S->value(), E_M_R_S->value(), 1);
    const QDate e(E_Y_R_E->value(), E_M_R_E->value(), 1);
    c.completedTo = QDate(e.year(), e.month(), e.daysInMonth());
    c.workTypes = RB_KOSYU->isChecked();
    return c;
}

TF_ninku_haibun::TF_ninku_haibun(QWidget* parent)
    : ManDayWindow(parent, {.form = u"F_ninku_haibun"_s, .caption = u"人工配分表"_s,
                            .dataset = DM_db_syukei->CDS_NINKU_HAIBUN, .conditions = keptDialog(F_ninku_haibun_sql), .workTypes = false,
                            .excelCaption = u"Execl出力"_s})
{
    // result_ is empty at this point, so only the name and total columns appear.
    A_GRID_INI();
}

TF_ninku_haibun_sql* TF_ninku_haibun::dialog() const
{
    return static_cast<TF_ninku_haibun_sql*>(conditionDialog());
}

void TF_ninku_haibun::A_EXECSQLRun()
{
    mandays::DistributionConditions c = dialog()->conditions();
    c.level = level();
    c.subAccountTotals = CB_HOJO_KAMOKU_KEI->isChecked();
    // Cleared before the query, so that colours of earlier projects do not outlast a failed run.
    colours.clear();
    try {
        result_ = mandays::NINKU_HAIBUN_EXEC(list(), c);
    } catch (...) {
        result_ = {};
        A_GRID_INI();
        throw;
    }
    // Taken over only after the query has succeeded, so the columns keep matching result_ even if
    // the dialog's button is changed later.
    workTypes_ = c.workTypes;
    // KOJI_COLOR is a $BBGGRR value; a project without one keeps the window colour.
    for (const mandays::Project& p : result_.projects) {
        bool ok = false;
        // Read as a decimal number: "255" is $0000FF, which is red. Empty or non-numeric text
        // leaves ok false and adds no entry.
        const int v = p.color.trimmed().toInt(&ok);
        if (ok)
            colours.insert(p.field(), Colors::toQColor(TColor(v)));
    }
    // Work types are coloured the same way, under the field name that A_GRID_INI gives their
    // column.
    for (const mandays::WorkType& w : result_.workTypes) {
        bool ok = false;
        const int v = w.color.trimmed().toInt(&ok);
        if (ok)
            colours.insert(mandays::workTypeField(w.id), Colors::toQColor(TColor(v)));
    }
    A_GRID_INI();
    showPeriod(c.dates.all, dialog()->E_S_DATE->text(), dialog()->E_E_DATE->text());
    Record_Count();
    CommandCheck();
}

void TF_ninku_haibun::A_GRID_INI()
{
    QList<GridColumn> cols{nameColumn(level())};
    // A project's work types stand to the left of its own column, matched by kojiId. A project
    // with two work types takes three columns, or one when work types are switched off.
    for (const mandays::Project& p : result_.projects) {
        if (workTypes_)
            for (const mandays::WorkType& w : result_.workTypes)
                if (w.kojiId == p.id)
                    cols << valueColumn(mandays::workTypeField(w.id), u";"_s + w.name, 80, Qt::AlignLeft);
        cols << valueColumn(p.field(), p.cd + u";"_s + p.name, 80, Qt::AlignLeft);
    }
    cols << valueColumn(u"KEI"_s, u"合計"_s, 80, Qt::AlignHCenter);
    RxDBGrid1->setColumns(cols);
}

PrintRequest TF_ninku_haibun::printRequest()
{
    PrintRequest r = PrintRequest::fromGrid(u"人工配分表"_s, *RxDBGrid1);
    // The table covers many projects, so the period label is printed where the single-project
    // tables print the project name.
    r.PARAM_1 = L_KIKAN->text();
    r.PARAM_2 = u"【"_s + level() + u"】"_s;
    r.PARAM_3 = manDays() ? u"人工"_s : u"金額"_s;
    return r;
}
