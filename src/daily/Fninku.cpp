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

namespace {

const QString kNoProject = u"工事を選択してください。"_s;

}  // namespace

// --- dialog

TF_ninku_sql::TF_ninku_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_ninku_sql"_s,
                               .caption = u"人工表集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s,
                               .settingsGroup = u"Fninku"_s})
{
    widgetRow(QString(), new QLabel(u"人工表を集計する条件を指定してください。"_s, this));
    project = new ManDayProjectEntry(this);
    E_KOJI_CD = project->E_KOJI_CD;
    E_KOJI_NAME = project->E_KOJI_NAME;
    widgetRow(u"工事名"_s, project->widget);
    period = new ManDayPeriod(this);
    RB_RUIKEI = period->RB_RUIKEI;
    RB_KIKAN = period->RB_KIKAN;
    E_S_DATE = period->E_S_DATE;
    E_E_DATE = period->E_E_DATE;
    widgetRow(u"集計期間"_s, period->widget);
    widgetRow(QString(), manDayChoice(this, u" 集計項目 "_s, RB_JIKAN, u"RB_JIKAN"_s, u"人工(&T)"_s, RB_KINGAKU, u"RB_KINGAKU"_s,
                              u"金額(&A)"_s));
    widgetRow(QString(), manDayChoice(this, u" 表示 "_s, RB_ALL, u"RB_ALL"_s, u"作業者をすべて表示(&G)"_s, RB_TOTAL, u"RB_TOTAL"_s,
                              u"合計のみ表示(&T)"_s));
    BB_CLEAR->hide();
    if (ScreenContext::sampleData()) {
        period->preset(QDate(2015, 3, 1), QDate(2015, 3, 31));
    } else {
        const QDate t = QDate::currentDate();
        period->preset(QDate(t.year(), t.month(), 1), QDate(t.year(), t.month(), t.daysInMonth()));
    }
    for (QRadioButton* rb : {RB_RUIKEI, RB_KIKAN, RB_JIKAN, RB_KINGAKU, RB_ALL, RB_TOTAL})
        connect(rb, &QRadioButton::clicked, this, [this] { JOKEN_CHANGE_FLG = true; });
    enterOpens(
        E_KOJI_CD, [this] { return !E_KOJI_CD->text().trimmed().isEmpty() && E_KOJI_NAME->text().isEmpty(); },
        [this] { project->A_KOJI_LISTExecute(); });
    if (QAction* list = command(u"A_LIST"_s)) {
        QObject::disconnect(list, &QAction::triggered, nullptr, nullptr);
        connect(list, &QAction::triggered, this, [this] {
            if (E_KOJI_CD->hasFocus())
                guard([this] { project->A_KOJI_LISTExecute(); });
        });
    }
    check([this](const ConditionValues&) { return !E_KOJI_NAME->text().isEmpty(); }, kNoProject, E_KOJI_CD);
    check([this](const ConditionValues&) { return !RB_KIKAN->isChecked() || ManDayPeriod::dateOf(E_S_DATE->text()).isValid(); },
          notADate(), E_S_DATE);
    check([this](const ConditionValues&) { return !RB_KIKAN->isChecked() || ManDayPeriod::dateOf(E_E_DATE->text()).isValid(); },
          notADate(), E_E_DATE);
    check([this](const ConditionValues&) {
        return !RB_KIKAN->isChecked() ||
               ManDayPeriod::dateOf(E_S_DATE->text()) <= ManDayPeriod::dateOf(E_E_DATE->text());
    }, notAPeriod(), E_S_DATE);
    E_KOJI_CD->setFocus();
}

TF_ninku_sql::~TF_ninku_sql() = default;

mandays::WorkDates TF_ninku_sql::dates() const
{
    mandays::WorkDates d;
    d.all = RB_RUIKEI->isChecked();
    d.from = ManDayPeriod::dateOf(E_S_DATE->text());
    d.to = ManDayPeriod::dateOf(E_E_DATE->text());
    return d;
}

// --- screen

namespace {

ManDayWindow::Options optionsFninku()
{
    ManDayWindow::Options o;
    o.form = u"F_ninku"_s;
    o.caption = u"人工表"_s;
    o.hint = u"人工表を集計します。"_s;
    o.dataset = DM_db_syukei->CDS_NINKU;
    o.conditions = [] { return F_ninku_sql ? F_ninku_sql : new TF_ninku_sql(nullptr); };
    return o;
}

}  // namespace

TF_ninku::TF_ninku(QWidget* parent) : ManDayWindow(parent, optionsFninku())
{
    shadedColumns = {u"GYOSYA_KEI"_s, u"SYAIN_KEI"_s};
    A_GRID_INI();
}

TF_ninku::~TF_ninku()
{
    delete F_ninku_sql;
}

TF_ninku_sql* TF_ninku::dialog() const
{
    return static_cast<TF_ninku_sql*>(conditionDialog());
}

bool TF_ninku::manDays() const
{
    return dialog()->RB_JIKAN->isChecked();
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
        workers_.clear();
        A_GRID_INI();
        throw;
    }
    A_GRID_INI();
    L_KIKAN->setText(u"【"_s + (manDays() ? u"人工　"_s : u"金額　"_s) +
                     (c.dates.all ? u"累計】"_s : d->E_S_DATE->text() + u"～"_s + d->E_E_DATE->text() + u"】"_s));
    Record_Count();
    CommandCheck();
}

void TF_ninku::A_GRID_INI()
{
    QList<GridColumn> cols{nameColumn(level())};
    const bool all = !dialog() || dialog()->RB_ALL->isChecked();
    for (const bool employee : {false, true}) {
        bool any = false;
        for (const mandays::Worker& w : workers_) {
            if (w.employee != employee)
                continue;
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
        const QDate last(endYear, endMonth, 1);
        d->period->preset(QDate(startYear, startMonth, 1), QDate(endYear, endMonth, last.daysInMonth()));
    }
    d->period->switched();
    d->COMMIT_FLG = true;
    w->preset_ = w->SHOW_FLG || !w->isVisible();
    w->guard([w] {
        Screen::BusyCursor busy;
        w->A_KOSYU_NAME_READ();
        w->runConditions();
        w->setPrintEnabled(true);
    });
    w->showInMdi();
    return w;
}
