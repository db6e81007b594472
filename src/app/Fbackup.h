#pragma once
// The backup dialog "データのバックアップ" (A_BACKUP of the main window, modal) and, without being shown,
// the rotating automatic backup that the main window runs when the program closes. Both run in this
// process through the Services API (BackupRestore); a run shows its progress with a cancel button
// and says how it ended. Nothing throws out of a slot.
#include <controls/ScreenBase.h>
#include <data/BackupRestore.h>

#include <QDialog>

class QAction;
class QGroupBox;
class QPushButton;
class TF_main;

class TF_backup : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_backup(TF_main* owner);
    ~TF_backup() override;
    // The declared commands of ScreenBase (QWidget::addAction stays reachable qualified).
    using ScreenBase::addAction;

    QGroupBox* GroupBox1 = nullptr;
    QPushButton* BT_BACKUP = nullptr;
    QAction* A_BACKUP = nullptr;

    // The manual backup: the file named in the save dialog ("KOJI" + version + "_yyyymmdd.GBK" proposed
    // in the backup folder).
    void A_BACKUPExecute();
    void MANUAL_BACKUP_EXE();
    // The automatic backup at exit, into the backup folder of the settings; its progress window shows
    // when AutoBackUpDisplay is "表示". Failures are reported; the result is returned for the caller.
    BackupRestore::Result AUTO_BACKUP_EXE();

    // Where the backup and restore file dialogs open: the configured backup folder, made when it is
    // missing (the default one under the documents is made by the first backup); when it cannot be
    // made, its nearest existing parent. A file dialog given a missing folder would start in the
    // program's working folder instead.
    static QString startFolder(const QString& configured);

private:
    BackupRestore::Result run(const std::function<BackupRestore::Result(const BackupRestore::Progress&)>& backup,
                              bool showProgress);

    TF_main* main_;
};
