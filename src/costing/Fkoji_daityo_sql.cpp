/*
 * Collects the project, period, tax mode and allocation choice for totalling the ledger and hands
 * them over as daityo::Conditions. Any change of the project code, typed or picked, runs
 * lookUpProject, which sets KOJI_ID and the name shown beside the code. The checks registered at
 * the end of the constructor take an empty name to mean that no project was found. conditions()
 * tests nothing itself, so its result is only as good as the checks run before it.
 */
#include "Fkoji_daityo_sql.h"

#include <controls/FormRows.h>
#include <controls/ScreenSupport.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_syukei.h>
#include <controls/PickerRegistry.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <optional>

TF_koji_daityo_sql* F_koji_daityo_sql = nullptr;

namespace {

const QString kNoProject = QStringLiteral("工事を選択してください。");

// A spin edit whose arrows stay inside its range while typed text is taken as it is, so that a
// wrong month reaches the check.
class SpinEdit : public QSpinBox {
public:
    SpinEdit(int lo, int hi, QWidget* parent) : QSpinBox(parent), lo_(lo), hi_(hi)
    {
        // Wider than lo_ to hi_ so that a typed month of 13 stays in the field; the narrower
        // limits apply to the arrows alone.
        setRange(0, 9999);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    }
    // A step also pulls an outlying value back: with limits 1 to 12, a typed 45 stepped down gives
    // 44, which is bounded to 12.
    void stepBy(int steps) override { setValue(qBound(lo_, value() + steps, hi_)); }

protected:
    // The base class would judge by the 0 to 9999 range; here a month of 12 or more offers only
    // the down arrow.
    StepEnabled stepEnabled() const override
    {
        StepEnabled e = StepNone;
        if (value() > lo_)
            e |= StepDownEnabled;
        if (value() < hi_)
            e |= StepUpEnabled;
        return e;
    }

private:
    int lo_, hi_;
};

}  // namespace

TF_koji_daityo_sql::TF_koji_daityo_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = QStringLiteral("F_koji_daityo_sql"),
                               .caption = QStringLiteral("工事台帳集計条件"),
                               .runCaption = QStringLiteral("集計実行(&E)"),
                               .settingsGroup = QStringLiteral("Fkoji_daityo"),
                               .runHint = QStringLiteral("設定した条件で集計を実行します。")})
{
    auto* heading = new QLabel(QStringLiteral("工事台帳を集計する条件を指定してください。"), this);
    widgetRow(QString(), heading);

    auto* project = new QWidget(this);
    auto* ph = new QHBoxLayout(project);
    ph->setContentsMargins(0, 0, 0, 0);
    E_KOJI_CD = new QLineEdit(project);
    E_KOJI_CD->setObjectName(QStringLiteral("E_KOJI_CD"));
    E_KOJI_CD->setMaxLength(10);
    E_KOJI_CD->setMaximumWidth(110);
    E_KOJI_CD->setToolTip(QStringLiteral("工事のコード番号を入力します。"));
    BT_KOJI = new QToolButton(project);
    BT_KOJI->setText(QStringLiteral("…"));
    // Clicking the button leaves the focus where it was, and Tab passes over it.
    BT_KOJI->setFocusPolicy(Qt::NoFocus);
    E_KOJI_NAME = new QLineEdit(project);
    E_KOJI_NAME->setObjectName(QStringLiteral("E_KOJI_NAME"));
    FormRows::readOnlyLook(E_KOJI_NAME);
    E_KOJI_NAME->setMinimumWidth(260);
    ph->addWidget(E_KOJI_CD);
    ph->addWidget(BT_KOJI);
    ph->addWidget(E_KOJI_NAME, 1);
    widgetRow(QStringLiteral("工事名"), project);

    auto* period = new QGroupBox(QStringLiteral(" 集計期間 "), this);
    auto* pl = new QHBoxLayout(period);
    RB_S_RUIKEI = new QRadioButton(QStringLiteral("累計(&R)"), period);
    RB_S_RUIKEI->setObjectName(QStringLiteral("RB_S_RUIKEI"));
    // Has no caption of its own: the year and month fields after it complete the phrase.
    RB_S_MADE = new QRadioButton(period);
    RB_S_MADE->setObjectName(QStringLiteral("RB_S_MADE"));
    auto* group = new QButtonGroup(period);
    group->addButton(RB_S_RUIKEI);
    group->addButton(RB_S_MADE);
    E_Y_E = new SpinEdit(2000, 2100, period);
    E_Y_E->setObjectName(QStringLiteral("E_Y_E"));
    E_M_E = new SpinEdit(1, 12, period);
    E_M_E->setObjectName(QStringLiteral("E_M_E"));
    pl->addWidget(RB_S_RUIKEI);
    pl->addSpacing(20);
    pl->addWidget(RB_S_MADE);
    pl->addWidget(E_Y_E);
    pl->addWidget(new QLabel(QStringLiteral("年"), period));
    pl->addWidget(E_M_E);
    pl->addWidget(new QLabel(QStringLiteral("月まで"), period));
    pl->addStretch();
    widgetRow(QString(), period);

    taxMode();

    CB_HAIFU = new QCheckBox(QStringLiteral("共通原価を配賦する(&H)"), this);
    CB_HAIFU->setObjectName(QStringLiteral("CB_HAIFU"));
    CB_HAIFU->setChecked(true);
    nameWords(CB_HAIFU, {}, u"配賦なし"_s);
    widgetRow(QString(), CB_HAIFU);

    // The ledger's dialog has no clear command, not even its key.
    BB_CLEAR->hide();
    command(QStringLiteral("A_CLEAR"))->setVisible(false);

    const QDate today = ScreenContext::workingDay();
    E_Y_E->setValue(today.year());
    E_M_E->setValue(today.month());
    RB_S_RUIKEI->setChecked(true);
    // The toggled connection is made further down, so the setChecked above reaches no handler and
    // the year and month must be disabled here.
    periodSwitched();

    // textEdited fires for user input but not for setText, so the correction does not call itself.
    // setText moves the cursor to the end, hence the restore: an "a" typed before "12" leaves it
    // at 1, not 3.
    connect(E_KOJI_CD, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = E_KOJI_CD->cursorPosition();
            E_KOJI_CD->setText(upper);
            E_KOJI_CD->setCursorPosition(at);
        }
    });
    // textChanged, unlike textEdited, also fires for setText, so a code filled in by the picker is
    // looked up in the same way.
    connect(E_KOJI_CD, &QLineEdit::textChanged, this, [this] { guard([this] { lookUpProject(); }); });
    connect(BT_KOJI, &QToolButton::clicked, this, [this] { guard([this] { A_KOJI_LISTExecute(); }); });
    connect(RB_S_RUIKEI, &QRadioButton::toggled, this, [this] { periodSwitched(); });
    // Enter opens the picker only for a code that is not blank and found no name.
    enterOpens(
        E_KOJI_CD, [this] { return !E_KOJI_CD->text().trimmed().isEmpty() && E_KOJI_NAME->text().isEmpty(); },
        [this] { A_KOJI_LISTExecute(); });
    // F4 opens the project picker while the code has the focus.
    if (QAction* list = command(QStringLiteral("A_LIST"))) {
        // Drops every receiver already connected to the action, so it must come before the connect
        // below; otherwise an earlier handler would run as well.
        QObject::disconnect(list, &QAction::triggered, nullptr, nullptr);
        connect(list, &QAction::triggered, this, [this] {
            if (E_KOJI_CD->hasFocus())
                guard([this] { A_KOJI_LISTExecute(); });
        });
    }

    check([this](const ConditionValues&) { return !E_KOJI_NAME->text().isEmpty(); }, kNoProject, E_KOJI_CD);
    // Needed beside the name check, which passes any code that the lookup gave a name.
    check([this](const ConditionValues&) { return E_KOJI_CD->text() != QStringLiteral("-4"); }, kNoProject, E_KOJI_CD);
    // The cumulative choice skips the date test. Otherwise day 1 of the typed month must exist:
    // month 13 fails, and so does an emptied field, which toInt turns into 0.
    check([this](const ConditionValues&) {
        return RB_S_RUIKEI->isChecked() || QDate(E_Y_E->text().toInt(), E_M_E->text().toInt(), 1).isValid();
    }, QStringLiteral("集計時期が不正です。"), E_Y_E);
}

void TF_koji_daityo_sql::periodSwitched()
{
    const bool made = RB_S_MADE->isChecked();
    E_Y_E->setEnabled(made);
    E_M_E->setEnabled(made);
    // The constructor calls this before the dialog is shown, when the focus must not be moved.
    if (made && isVisible())
        E_Y_E->setFocus();
}

void TF_koji_daityo_sql::lookUpProject()
{
    // Without the data module, or for an unknown code, the id is empty, which clears both KOJI_ID
    // and the name, so no earlier project lingers behind a changed code.
    const TDaityoData::Project p =
        DM_db_syukei ? TDaityoData::of(*DM_db_syukei).findProject(E_KOJI_CD->text()) : TDaityoData::Project{};
    KOJI_ID = p.id;
    // The deleted-projects holder shows its name and is refused on F8.
    E_KOJI_NAME->setText(p.id.isEmpty() ? QString() : p.name);
}

void TF_koji_daityo_sql::A_KOJI_LISTExecute()
{
    if (!DM_db_syukei)
        return;
    // The ledger is of ordinary projects only: the reserved ones are not offered.
    const auto picker = PickerRegistry::instance().pick(PickerKind::KojiList, E_KOJI_CD->text().trimmed(), {.progress = PickerScope::Progress::InProgress});
    // Leaving the picker without a choice keeps the code and the project found so far.
    if (!picker || picker->chosenId().isEmpty())
        return;
    // The picker returns an id but the field holds a code. Writing the code sets off the lookup,
    // which fills KOJI_ID and the name, so neither is set here.
    const QString code = TDaityoData::of(*DM_db_syukei).projectCode(picker->chosenId());
    E_KOJI_CD->setText(code);
    E_KOJI_CD->setCursorPosition(code.size());
}

daityo::Conditions TF_koji_daityo_sql::conditions() const
{
    daityo::Conditions c;
    c.kojiId = KOJI_ID;
    c.cumulative = RB_S_RUIKEI->isChecked();
    // Year and month are filled in even for a cumulative run, where the check did not test them,
    // so read cumulative before using them.
    c.endYear = E_Y_E->text().toInt();
    c.endMonth = E_M_E->text().toInt();
    // Counts as tax excluded when there is no RB_KOMI button.
    c.taxIncluded = RB_KOMI && RB_KOMI->isChecked();
    c.allocate = CB_HAIFU->isChecked();
    return c;
}
