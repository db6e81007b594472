/*
 * Builds the condition rows in code, adds the kind boxes from a designer form, and hands both to
 * the list as plain values. Alongside the base class's change flag it keeps a narrower one, which
 * the signals of the row ticks and the vendor code set, each show clears, and a cancel passes on
 * in place of the base's.
 */
#include "Fshite_sql.h"

#include "Fkessai_sql.h"
#include "ui_Fshite_sql.h"

#include <data/PaymentLists.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_shite_sql* F_shite_sql = nullptr;

TF_shite_sql::TF_shite_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_shite_sql"_s, .caption = u"債務抽出条件"_s, .runHint = u"設定した条件で抽出を実行します。"_s}), ui(std::make_unique<Ui::Fshite_sqlForm>())
{
    using namespace PaymentLists;
    auto* prompt = new QLabel(u"表示する債務を絞り込む条件を指定してください。"_s, this);
    prompt->setObjectName(u"L_PROMPT"_s);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, prompt);

    textRow(No, u"記録番号"_s, 100, imClose, false);
    lookupRow(DueVendor, u"仕入先"_s, PaymentConditions::vendors());
    dateRangeRow(DueDate, u"期日"_s, u"S_KIJITSU"_s, u"E_KIJITSU"_s, u"期日"_s);
    presetRange(DueDate);
    dateRangeRow(IssueDate, u"振出日"_s, u"S_DATE"_s, u"E_DATE"_s, u"振出日"_s);
    presetRange(IssueDate);
    textRow(DueRemark, u"備考"_s, 10, imOpen, false, containsIsOrNot());
    addBox(designerPanels(*ui));
    CB_TEGATA = ui->CB_TEGATA;
    CB_FA = ui->CB_FA;
    CB_UKETE = ui->CB_UKETE;
    CB_DENSAI = ui->CB_DENSAI;
    CB_J_DENSAI = ui->CB_J_DENSAI;

    // The rows are built before this connects, as rowCheck and rowCode look up what the row calls
    // created.
    for (const int n : {No, DueVendor, DueDate, IssueDate, DueRemark})
        connect(rowCheck(n), &QCheckBox::toggled, this, [this] { switched_ = true; });
    connect(rowCode(DueVendor), &QLineEdit::textChanged, this, [this] { switched_ = true; });
    BB_EXEC->setDefault(true);
    JOKEN_CHANGE_FLG = false;
    switched_ = false;
}

TF_shite_sql::~TF_shite_sql() = default;

void TF_shite_sql::showEvent(QShowEvent* event)
{
    ConditionDialog::showEvent(event);
    // Cleared after the base class's show work, so that a tick it changes there is not taken for
    // the user's.
    switched_ = false;
}

void TF_shite_sql::reject()
{
    // What the list is told changed: a condition switched or another vendor, not a date or a text.
    const bool switched = switched_;
    // The flag is written after the base call, so this value stands whatever the base leaves in
    // it.
    ConditionDialog::reject();
    JOKEN_CHANGE_FLG = switched;
}

SlipSearch::Conditions TF_shite_sql::conditions() const
{
    using namespace PaymentLists;
    return conditionsOf({No, DueVendor, DueDate, IssueDate, DueRemark});
}

QStringList TF_shite_sql::kinds() const
{
    // Position links box and id, so this order must match dueKinds(). With only CB_FA and
    // CB_DENSAI ticked, the ids at 1 and 3 are returned; with none ticked, the list is empty.
    const QList<QCheckBox*> boxes{CB_TEGATA, CB_FA, CB_UKETE, CB_DENSAI, CB_J_DENSAI};
    QStringList ids;
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i]->isChecked())
            ids << PaymentLists::dueKinds().at(i);
    return ids;
}
