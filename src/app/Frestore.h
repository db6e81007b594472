#pragma once
// The restore dialog "データの復元" (A_RESTORE of the main window, modal). On creation it disconnects the
// business database and counts who else is attached: with another user the restore is refused and the
// program connected again. A restore keeps the live database until the restored one stands, shows its
// progress with a cancel button, then upgrades the schema and reopens the lookups; the screens open
// over the data it replaced close (the main menu stays). Leaving the dialog without a restore leaves
// the program connected as before. Nothing throws out of a slot.
#include <controls/ScreenBase.h>
#include <data/BackupRestore.h>

#include <QDialog>

class QAction;
class QGroupBox;
class QPushButton;
class TF_main;

class TF_restore : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_restore(TF_main* owner);
    ~TF_restore() override;
    // The declared commands of ScreenBase (QWidget::addAction stays reachable qualified).
    using ScreenBase::addAction;

    QGroupBox* GroupBox1 = nullptr;
    QPushButton* BT_RESTORE = nullptr;
    QAction* A_RESTORE = nullptr;
    bool RESTORE_FLG = false;  // no other user attached: the restore may run

    void A_RESTOREExecute();

    void done(int result) override;

private:
    TF_main* main_;
    BackupRestore br_;
    bool finished_ = false;  // a restore ran (or the check gave the connection back already)
};
