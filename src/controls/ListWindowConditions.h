#pragma once
// The condition protocol's state of a list window: whether its condition dialog was asked for, whether
// the rows shown follow the dialog (not 全件) and, when it was changed and cancelled since their run,
// what it held at that run (the conditions a sheet of those rows is headed by).
#include <QStringList>
#include <optional>

class ConditionDialog;

class ListWindowConditions {
public:
    explicit ListWindowConditions(ConditionDialog* dialog) : dialog_(dialog) {}

    // The window's condition dialog (nullptr without one).
    ConditionDialog* dialog() const { return dialog_; }
    // The dialog was opened (the window's own first run is then dropped).
    bool asked() const { return asked_; }

    enum class Answer { Run, Changed, Kept };
    // Shows the dialog: Run when it was run (the rows are to follow it now), Changed when it was
    // changed and cancelled (what the shown rows were run with is kept), else Kept.
    Answer ask();
    // The rows follow the dialog as it holds now (a run, a refresh that runs it).
    void ran();
    // The rows are the full list, whatever the dialog holds.
    void dropped() { applied_ = false; }
    // A query runs: it runs the conditions as the dialog holds them now.
    void loading() { heldAtRun_.reset(); }
    // What the conditions of the rows shown hold (none for the full list).
    QStringList held() const;

private:
    ConditionDialog* dialog_;
    bool asked_ = false;
    bool applied_ = true;
    std::optional<QStringList> heldAtRun_;
};
