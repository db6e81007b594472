#pragma once
// The progress dialog of long loops: non-modal, always on top, centred on its owner, a bar and a
// cancel button. The loop advances it step by step and stops once CancelFlag is set (the button or
// Esc; Enter does not cancel). Closing it frees it and clears F_progress.
#include <platform/GlobalInstance.h>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TF_progress;
extern TF_progress* F_progress;

class TF_progress : public QDialog {
    Q_OBJECT

public:
    explicit TF_progress(QWidget* owner = nullptr);

    bool CancelFlag = false;  // both 0 when shown
    int Position = 0;

    QProgressBar* PB_NOW = nullptr;
    QPushButton* BB_CANCEL = nullptr;
    QLabel* L_TEXT = nullptr;  // what the run is doing, shown once a text is set

    // Bar from 0 to the number of steps; 0 steps: a run of unknown length, the bar only moves.
    void setSteps(int steps);
    // A line above the bar (a tool's report, the record in work), elided to the dialog's width.
    void setText(const QString& text);
    // Shows it without waiting and lets the screen catch up.
    void showNow();
    // One step: Position + 1 into the bar, pending events processed. False once the user cancelled.
    bool step();

public slots:
    void BB_CANCELClick();
    void reject() override;  // Esc: cancels the run, the caller closes the dialog

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void centre();

    GlobalInstance<TF_progress> global_{F_progress, this, InstanceClaim::ByOwner};
};
