/*
 * Lets the user choose how a received instrument ended and stores that choice.
 * SalesInstruments::outcome creates the dialog for the row's kind and gives it the row and a
 * commit action before exec(). The dialog checks the button of the stored outcome in readValues()
 * and turns the checked button back into text in outcome(). The commit action writes that text
 * while the dialog is still open.
 */
#include "Fukete_kessai.h"

#include <controls/MessageBox.h>
#include <controls/ScreenSupport.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

TF_ukete_kessai* F_ukete_kessai = nullptr;
TF_densai_kessai* F_densai_kessai = nullptr;
TF_fa_kessai* F_fa_kessai = nullptr;

namespace {

OptionDialog::Buttons registerButtons()
{
    OptionDialog::Buttons b;
    b.commit = u"登録 ［F11］"_s;
    b.cancel = u"中止 ［F12］"_s;
    b.commitKey = QKeySequence(Qt::Key_F11);
    b.cancelKey = QKeySequence(Qt::Key_F12);
    b.commitHint = u"登録して画面を閉じます。"_s;
    b.cancelHint = u"編集を中止して画面を閉じます。"_s;
    return b;
}

}  // namespace

OutcomeDialog::OutcomeDialog(QWidget* parent, const QString& form, const QString& caption, const QString& prompt,
                             const QString& mawashiCaption, const QString& mawashi)
    : OptionDialog(parent, form, caption, registerButtons()), mawashi_(mawashi)
{
    setObjectName(form);
    Label1 = new QLabel(prompt, this);
    Label1->setObjectName(u"Label1"_s);
    body()->addWidget(Label1);
    GroupBox1 = new QGroupBox(u" 顛末 "_s, this);
    auto* box = new QVBoxLayout(GroupBox1);
    // The buttons share GroupBox1 as parent, which makes them exclusive in Qt: checking one clears
    // the others, the hidden one included.
    auto radio = [&](const char* name, const QString& text) {
        auto* b = new QRadioButton(text, GroupBox1);
        b->setObjectName(QString::fromLatin1(name));
        box->addWidget(b, 0, Qt::AlignLeft);
        return b;
    };
    RB_MANKI = radio("RB_MANKI", u"満期(&K)"_s);
    RB_WARIBIKI = radio("RB_WARIBIKI", u"割引(&W)"_s);
    RB_MI = radio("RB_MI", u"未決済(&N)"_s);
    RB_MAWASHI = radio("RB_MAWASHI", mawashiCaption);
    // Hidden, yet still checkable by code: readValues() checks it for a row stored with this
    // outcome, so outcome() returns that text unchanged unless the user picks another button.
    RB_MAWASHI->setVisible(false);
    RB_MANKI->setChecked(true);
    body()->addWidget(GroupBox1);
    fixSize();
}

// The result is also empty if the fourth button is checked while mawashi_ is empty.
QString OutcomeDialog::outcome() const
{
    if (RB_MANKI->isChecked())
        return u"満期"_s;
    if (RB_WARIBIKI->isChecked())
        return u"割引"_s;
    if (RB_MAWASHI->isChecked() && !mawashi_.isEmpty())
        return mawashi_;
    return {};
}

// The reverse of outcome(). An empty or unknown stored text ends at 未決済. The isEmpty test matters
// for factoring, whose mawashi_ is empty too: without it an undecided row would check the hidden
// button and the user would see none checked.
void OutcomeDialog::readValues()
{
    const QString stored = TDM_db_uriage::outcomeChoice(Row);
    if (stored == u"満期")
        RB_MANKI->setChecked(true);
    else if (stored == u"割引")
        RB_WARIBIKI->setChecked(true);
    else if (!stored.isEmpty() && stored == mawashi_)
        RB_MAWASHI->setChecked(true);
    else
        RB_MI->setChecked(true);
}

TF_ukete_kessai::TF_ukete_kessai(QWidget* parent)
    : OutcomeDialog(parent, u"Fukete_kessai"_s, u"受取手形の顛末"_s, u"受取手形の顛末を選択してください。"_s, u"回し手形(&M)"_s,
                    u"回し手形"_s)
{
    F_ukete_kessai = this;
}

TF_densai_kessai::TF_densai_kessai(QWidget* parent)
    : OutcomeDialog(parent, u"Fdensai_kessai"_s, u"でんさいの顛末"_s, u"でんさいの顛末を選択してください。"_s, u"譲渡(&M)"_s,
                    u"譲渡"_s)
{
    F_densai_kessai = this;
}

// The empty last argument means that no stored text can select the fourth choice here.
TF_fa_kessai::TF_fa_kessai(QWidget* parent)
    : OutcomeDialog(parent, u"Ffa_kessai"_s, u"ファクタリングの顛末"_s, u"ファクタリングの顛末を選択してください。"_s,
                    u"回し手形(&M)"_s, QString())
{
    F_fa_kessai = this;
}

namespace SalesInstruments {

// The tests run from cheapest to last: a row of no known kind returns without a message, a refused
// row gets its reason, and only then is a dialog built.
Result outcome(const TDM_db_uriage::ReceivableRow& row, QWidget* parent)
{
    const TDM_db_uriage::Instrument kind = TDM_db_uriage::instrumentOf(row);
    if (kind == TDM_db_uriage::Instrument::None)
        return Result::Nothing;
    if (const QString refusal = TDM_db_uriage::outcomeRefusal(row); !refusal.isEmpty()) {
        Msg::warn(refusal, nullptr, parent);
        return Result::Refused;
    }
    std::unique_ptr<OutcomeDialog> dialog;
    if (kind == TDM_db_uriage::Instrument::Note)
        dialog = std::make_unique<TF_ukete_kessai>(parent);
    else if (kind == TDM_db_uriage::Instrument::Densai)
        dialog = std::make_unique<TF_densai_kessai>(parent);
    else
        dialog = std::make_unique<TF_fa_kessai>(parent);
    dialog->Row = row;
    // Written while the dialog is open: a refusal (another user's change, said as a conflict) keeps it
    // open with the choice made.
    bool tried = false;
    // The captures are references to locals, which holds because exec() runs the action before
    // this function returns.
    dialog->commitAction = [&dialog, &row, &tried] {
        tried = true;
        Screen::BusyCursor busy;
        if (DM_db_uriage->UKETE_COMMIT(dialog->outcome(), row))
            return true;
        // The normal cursor comes back before the message box, which would otherwise be shown
        // under the busy one.
        busy.restore();
        Msg::error(Screen::registerErrorText(), dialog.get());
        return false;
    };
    dialog->exec();
    // A failed write followed by a cancel gives Failed, a cancel without any attempt gives
    // Cancelled, and a failed write followed by a successful one gives Written, since COMMIT_FLG
    // is tested first.
    if (!dialog->COMMIT_FLG)
        return tried ? Result::Failed : Result::Cancelled;
    return Result::Written;
}

}  // namespace SalesInstruments
