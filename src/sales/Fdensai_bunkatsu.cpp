/*
 * Splits one receivable row into a parent and a new child line. split() first asks the data module
 * whether the row may be split at all, then puts the row into the dialog and runs it modally.
 * While the user types the child's amount, the parent's remainder is recalculated from Row, so the
 * two amounts add up to the original. Register passes through commitChecks() and then
 * commitAction, which does the write with the dialog still open.
 */
#include "Fdensai_bunkatsu.h"

#include "Fukete_kessai.h"

#include <controls/ConditionDialog.h>
#include <controls/FormRows.h>
#include <controls/MessageBox.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>

#include <QGridLayout>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

TF_densai_bunkatsu* F_densai_bunkatsu = nullptr;

namespace {

// Accepts the grouped form the fields display: "1,200" is read as 1200. Empty text, decimals such
// as "12.5" and numbers too large for 64 bits fail the conversion and count as zero.
Money readAmount(const QString& text)
{
    QString t = text.trimmed();
    t.remove(u',');
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    return ok ? Money(v) : Money::zero();
}

}  // namespace

TF_densai_bunkatsu::TF_densai_bunkatsu(QWidget* parent)
    : OptionDialog(parent, u"Fdensai_bunkatsu"_s, u"でんさいの分割"_s,
                   {u"登録 ［F11］"_s, u"中止 ［F12］"_s, QKeySequence(Qt::Key_F11), QKeySequence(Qt::Key_F12),
                    u"登録して画面を閉じます。"_s, u"編集を中止して画面を閉じます。"_s})
{
    setObjectName(u"F_densai_bunkatsu"_s);
    F_densai_bunkatsu = this;
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    // The table's heads and row names on the panels every entry dialog paints.
    FormRows table(this, grid, nullptr, 24);
    table.caption(u"記録番号"_s, u"LMDSimplePanel1"_s, 130, 0, 1);
    table.caption(u"金額"_s, u"LMDSimplePanel2"_s, 110, 0, 2);
    table.caption(u"親でんさい"_s, u"LMDSimplePanel3"_s, 80, 1, 0);
    table.caption(u"子でんさい"_s, u"LMDSimplePanel4"_s, 80, 2, 0);
    auto edit = [this](const char* name, bool readOnly, bool amount) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(amount ? 110 : 130);
        if (readOnly)
            FormRows::readOnlyLook(e);
        if (amount)
            e->setAlignment(Qt::AlignRight);
        // Numbers and amounts are typed without the input method.
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
        if (!readOnly)
            ShellServices::setImeMode(e, imClose);
        return e;
    };
    E_OLD_TEGATA_NO = edit("E_OLD_TEGATA_NO", true, false);
    E_OLD_KINGAKU = edit("E_OLD_KINGAKU", true, true);
    E_NEW_TEGATA_NO = edit("E_NEW_TEGATA_NO", false, false);
    E_NEW_KINGAKU = edit("E_NEW_KINGAKU", false, true);
    // The amount shows its separators except while it is typed.
    ConditionDialog::showAmountSeparators(E_NEW_KINGAKU);
    grid->addWidget(E_OLD_TEGATA_NO, 1, 1);
    grid->addWidget(E_OLD_KINGAKU, 1, 2);
    grid->addWidget(E_NEW_TEGATA_NO, 2, 1);
    grid->addWidget(E_NEW_KINGAKU, 2, 2);
    body()->addLayout(grid);
    // textChanged also fires when the program sets the text, so adding or removing separators runs
    // the calculation too; readAmount() drops the commas and the result stays the same.
    connect(E_NEW_KINGAKU, &QLineEdit::textChanged, this, [this] { E_NEW_KINGAKUChange(); });
    fixSize();
}

Money TF_densai_bunkatsu::oldAmount() const
{
    return readAmount(E_OLD_KINGAKU->text());
}

Money TF_densai_bunkatsu::newAmount() const
{
    return readAmount(E_NEW_KINGAKU->text());
}

QString TF_densai_bunkatsu::newNumber() const
{
    return E_NEW_TEGATA_NO->text();
}

// Calculates from Row and not from the displayed remainder, so repeated edits do not accumulate:
// 1,000,000 with 300,000 typed leaves 700,000, and changing that to 400,000 leaves 600,000. A
// larger amount than the original gives a negative remainder, which goes to checkSplit() as it is.
void TF_densai_bunkatsu::E_NEW_KINGAKUChange()
{
    // The parent always shows what will remain on it.
    E_OLD_KINGAKU->setText((Row.nyukinKomi.orZero() - newAmount()).toGroupedString(0));
}

void TF_densai_bunkatsu::readValues()
{
    E_OLD_TEGATA_NO->setText(Row.tegataNo);
    E_NEW_TEGATA_NO->clear();
    E_NEW_KINGAKU->setText(u"0"_s);
    // setText() emits textChanged only when the text differs, so a field already at "0" would
    // leave the parent's amount unfilled without this call.
    E_NEW_KINGAKUChange();
    // The focus is set from the event loop, after the current show handling is through. With the
    // edit as context object, the call is dropped if the edit is destroyed first.
    QTimer::singleShot(0, E_NEW_TEGATA_NO, [e = E_NEW_TEGATA_NO] { e->setFocus(); });
}

bool TF_densai_bunkatsu::commitChecks()
{
    const TDM_db_uriage::SplitCheck check = TDM_db_uriage::checkSplit(newNumber(), oldAmount(), newAmount());
    if (!check.message.isEmpty()) {
        // Any field name other than the number's sends the user to the amount.
        QLineEdit* field = check.field == u"E_NEW_TEGATA_NO" ? E_NEW_TEGATA_NO : E_NEW_KINGAKU;
        field->setFocus();
        Msg::warn(check.message, field, this);
        return false;
    }
    return Msg::ask(u"でんさいを分割します。よろしいですか？"_s, QMessageBox::Yes, this);
}

namespace SalesInstruments {

Result split(const TDM_db_uriage::ReceivableRow& row, QWidget* parent)
{
    if (const QString refusal = TDM_db_uriage::splitRefusal(row); !refusal.isEmpty()) {
        Msg::warn(refusal, nullptr, parent);
        return Result::Refused;
    }
    TF_densai_bunkatsu dialog(parent);
    dialog.Row = row;
    // Split while the dialog is open: a refusal (another user changed the line, said as a conflict)
    // keeps it open with the number and amount typed.
    bool tried = false;
    // The references captured here stay valid because exec() does not return before the dialog has
    // closed.
    dialog.commitAction = [&dialog, &row, &tried] {
        tried = true;
        Screen::BusyCursor busy;
        if (DM_db_uriage->DENSAI_BUNKATSU(row, dialog.newNumber(), dialog.oldAmount(), dialog.newAmount()))
            return true;
        // The busy cursor is taken back before the message, which waits for the user.
        busy.restore();
        Msg::error(Screen::registerErrorText(), &dialog);
        return false;
    };
    dialog.exec();
    // A write that was refused and then given up is reported as Failed, a dialog closed without
    // any attempt as Cancelled, so the caller can tell that something went wrong.
    if (!dialog.COMMIT_FLG)
        return tried ? Result::Failed : Result::Cancelled;
    return Result::Written;
}

}  // namespace SalesInstruments
