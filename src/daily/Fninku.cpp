/*
 * Builds a grid of one project's line items against the workers the query finds, using conditions
 * from a kept dialog. A_EXECSQLRun copies the dialog's project, period and figure, together with
 * the window's work type and level, into one conditions value, runs the query and keeps the
 * returned workers. A_GRID_INI derives the columns from those workers, so it has to run after each
 * change of them. openFromLedger takes the same path without asking the user: it fills the
 * dialog's controls itself and then runs the conditions.
 */
#include "Fninku.h"

#include <controls/ScreenContext.h>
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

TF_ninku* F_ninku = nullptr;
TF_ninku_sql* F_ninku_sql = nullptr;

// --- dialog

TF_ninku_sql::TF_ninku_sql(QWidget* parent) : ManDayDialog(parent, u"F_ninku"_s, u"人工表"_s)
{
    projectRow();
    period = new ManDayPeriod(this);
    RB_RUIKEI = period->RB_RUIKEI;
    RB_KIKAN = period->RB_KIKAN;
    E_S_DATE = period->E_S_DATE;
    E_E_DATE = period->E_E_DATE;
    widgetRow(u"集計期間"_s, period->widget);
    figureRow();
    widgetRow(QString(), manDayChoice(this, u" 表示 "_s, RB_ALL, u"RB_ALL"_s, u"作業者をすべて表示(&G)"_s, RB_TOTAL, u"RB_TOTAL"_s,
                                      u"合計のみ表示(&T)"_s));
    nameWords(RB_ALL, {});
    nameWords(RB_TOTAL, u"合計のみ"_s);
    if (ScreenContext::sampleData()) {
        period->preset(QDate(2015, 3, 1), QDate(2015, 3, 31));
    } else {
        const QDate t = QDate::currentDate();
        period->preset(QDate(t.year(), t.month(), 1), QDate(t.year(), t.month(), t.daysInMonth()));
    }
    // `clicked` comes from the user only; setChecked does not emit it, so the presetting in
    // openFromLedger does not raise the flag through these connections.
    for (QRadioButton* rb : {RB_RUIKEI, RB_KIKAN, RB_JIKAN, RB_KINGAKU, RB_ALL, RB_TOTAL})
        connect(rb, &QRadioButton::clicked, this, [this] { JOKEN_CHANGE_FLG = true; });
    periodChecks(period);
    E_KOJI_CD->setFocus();
}

TF_ninku_sql::~TF_ninku_sql() = default;

// Both dates are read even for a cumulative table; `all` is what carries the choice between the
// two.
mandays::WorkDates TF_ninku_sql::dates() const
{
    mandays::WorkDates d;
    d.all = RB_RUIKEI->isChecked();
    d.from = ManDayPeriod::dateOf(E_S_DATE->text());
    d.to = ManDayPeriod::dateOf(E_E_DATE->text());
    return d;
}

// --- screen

TF_ninku::TF_ninku(QWidget* parent)
    : ManDayWindow(parent, {.form = u"F_ninku"_s, .caption = u"人工表"_s,
                            .dataset = DM_db_syukei->CDS_NINKU, .conditions = keptDialog(F_ninku_sql)})
{
    // These names have to match the total columns that A_GRID_INI creates.
    shadedColumns = {u"GYOSYA_KEI"_s, u"SYAIN_KEI"_s};
    // workers_ is still empty here, so the first grid has the name column and the grand total
    // alone.
    A_GRID_INI();
}

TF_ninku_sql* TF_ninku::dialog() const
{
    return static_cast<TF_ninku_sql*>(conditionDialog());
}

ManDayWindow::ChosenProject TF_ninku::chosenProject() const
{
    return {dialog()->KOJI_ID(), dialog()->E_KOJI_CD->text(), dialog()->E_KOJI_NAME->text()};
}

void TF_ninku::A_EXECSQLRun()
{
    TF_ninku_sql* d = dialog();
    mandays::WorkerConditions c;
    c.kojiId = d->KOJI_ID();
    c.kosyuId = KOSYU_ID;
    c.dates = d->dates();
    c.figure = manDays() ? mandays::Figure::ManDays : mandays::Figure::Amount;
    c.level = level();
    c.subAccountTotals = CB_HOJO_KAMOKU_KEI->isChecked();
    try {
        workers_ = mandays::NINKU_EXEC(list(), c);
    } catch (...) {
        // The workers of an earlier run are dropped and the grid rebuilt before the exception goes
        // on, so that no column of the old result stays behind.
        workers_.clear();
        A_GRID_INI();
        throw;
    }
    A_GRID_INI();
    showPeriod(c.dates.all, d->E_S_DATE->text(), d->E_E_DATE->text());
    Record_Count();
    CommandCheck();
}

void TF_ninku::A_GRID_INI()
{
    QList<GridColumn> cols{nameColumn(level())};
    const bool all = !dialog() || dialog()->RB_ALL->isChecked();
    // Outside workers come first, then employees, each group followed by its own total; a group
    // without workers gets no total. Two outside workers and no employee give name, two worker
    // columns, GYOSYA_KEI and KEI.
    for (const bool employee : {false, true}) {
        bool any = false;
        for (const mandays::Worker& w : workers_) {
            if (w.employee != employee)
                continue;
            // Set before the display choice is looked at, so the group total appears in the
            // totals-only display too.
            any = true;
            if (all)
                cols << valueColumn(w.field, w.cd + u";"_s + w.name, 80, Qt::AlignLeft);
        }
        if (any)
            cols << valueColumn(employee ? u"SYAIN_KEI"_s : u"GYOSYA_KEI"_s, employee ? u"社員　計"_s : u"社外　計"_s, 80,
                                Qt::AlignHCenter);
    }
    cols << valueColumn(u"KEI"_s, u"合計"_s, 80, Qt::AlignHCenter);
    RxDBGrid1->setColumns(cols);
}

PrintRequest TF_ninku::printRequest()
{
    PrintRequest r = PrintRequest::fromGrid(u"人工表"_s, *RxDBGrid1);
    r.PARAM_1 = kojiName_ + u"　　工種：　"_s + CB_KOSYU_NAME->currentText();
    r.PARAM_2 = u"【"_s + level() + u"】"_s;
    r.PARAM_3 = manDays() ? u"人工"_s : u"金額"_s;
    return r;
}

void TF_ninku::firstLoad()
{
    // Opened by the ledger: the table is there already, the dialog waits for the next call.
    if (preset_) {
        // The flag serves for one load only; a later one goes through the base class again.
        preset_ = false;
        return;
    }
    ManDayWindow::firstLoad();
}

TF_ninku* TF_ninku::openFromLedger(const QString& kojiCd, bool cumulative, int startYear, int startMonth, int endYear,
                                   int endMonth)
{
    TF_ninku* w = F_ninku ? F_ninku : new TF_ninku(nullptr);
    TF_ninku_sql* d = w->dialog();
    d->E_KOJI_CD->setText(kojiCd);
    if (cumulative) {
        d->RB_RUIKEI->setChecked(true);
    } else {
        d->RB_KIKAN->setChecked(true);
        // Needed only for the length of the end month: 2024 and 2 give 29 days, so the period ends
        // on 2024-02-29.
        const QDate last(endYear, endMonth, 1);
        d->period->preset(QDate(startYear, startMonth, 1), QDate(endYear, endMonth, last.daysInMonth()));
    }
    d->period->switched();
    d->COMMIT_FLG = true;
    // Has to be decided before showInMdi below, because firstLoad reads it to skip the base
    // class's load.
    w->preset_ = w->state() == ListWindow::State::Shown || !w->isVisible();
    w->guard([w] {
        Screen::BusyCursor busy;
        w->A_KOSYU_NAME_READ();
        w->runConditions();
        w->setPrintEnabled(true);
    });
    w->showInMdi();
    return w;
}
