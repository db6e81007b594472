#pragma once
// The progress of printing (TF_print_progress): a bar moved page by page and キャンセル, which sets
// CANCEL_FLG; the printing loop stops after the page in hand. Esc cancels as the button does; closing
// the window by its frame is not offered. Reached through F_print_progress while it exists.
#include <platform/GlobalInstance.h>

#include <QDialog>

class QProgressBar;
class QPushButton;

class TF_print_progress;
extern TF_print_progress* F_print_progress;

class TF_print_progress : public QDialog {
    Q_OBJECT
public:
    explicit TF_print_progress(QWidget* owner = nullptr);

    bool CANCEL_FLG = false;
    QProgressBar* PB_NOW = nullptr;
    QPushButton* B_CANCEL = nullptr;

    // Bar at done of total, painted at once.
    void setProgress(int done, int total);

public slots:
    void B_CANCELClick();
    void reject() override;  // Esc: cancels; the printing loop closes the dialog

private:
    GlobalInstance<TF_print_progress> global_{F_print_progress, this, InstanceClaim::ByOwner};
};
