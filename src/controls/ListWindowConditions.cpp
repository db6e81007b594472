/*
 * Asks the condition dialog and remembers what the shown rows were run with: the first cancelled
 * change stores those values, further ones leave them, and a run clears them.
 */
#include "ListWindowConditions.h"

#include "ConditionDialog.h"

ListWindowConditions::Answer ListWindowConditions::ask()
{
    asked_ = true;
    dialog_->COMMIT_FLG = false;
    // Taken before exec(), since afterwards the dialog may hold changed values.
    const QStringList held = dialog_->heldValues();
    dialog_->exec();
    if (dialog_->COMMIT_FLG) {
        ran();
        return Answer::Run;
    }
    if (!dialog_->JOKEN_CHANGE_FLG)
        return Answer::Kept;
    if (!heldAtRun_)
        heldAtRun_ = held;
    return Answer::Changed;
}

void ListWindowConditions::ran()
{
    applied_ = true;
    heldAtRun_.reset();
}

QStringList ListWindowConditions::held() const
{
    if (!dialog_ || !applied_)
        return {};
    return heldAtRun_ ? *heldAtRun_ : dialog_->heldValues();
}
