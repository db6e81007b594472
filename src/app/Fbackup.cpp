/*
 * Runs database backups for two callers: the dialog's button, which asks for a file, and the
 * automatic backup, which works from the main window's settings. Both make a BackupRestore on the
 * same connection and pass their call to run(), which adds a progress window if wanted and hands
 * the result back. The callers report the outcome themselves. startFolder() settles separately
 * where a file dialog opens.
 */
#include "Fbackup.h"

#include "Fmain.h"

#include <controls/Fprogress.h>
#include <controls/MessageBox.h>
#include <controls/SharedDialogs.h>
#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <platform/SystemInfo.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TF_backup::TF_backup(TF_main* owner) : QDialog(owner), ScreenBase(this, QStringLiteral("Fbackup")), main_(owner)
{
    setObjectName(QStringLiteral("F_backup"));
    setWindowTitle(QStringLiteral("データのバックアップ"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    GroupBox1 = new QGroupBox(QStringLiteral(" バックアップ "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* text = new QVBoxLayout(GroupBox1);
    for (const QString& line : {QStringLiteral("すべてのデータを別のファイルとして保存します。"),
                                QStringLiteral("バックアップを実行する場合は下のボタンを押してください。"), QString(),
                                QStringLiteral("※他メディアにバックアップする場合は一度ハードディスクに"),
                                QStringLiteral("に保存し、そのファイルをメディアに書き込んでください。")})
        text->addWidget(new QLabel(line, GroupBox1));

    A_BACKUP = addAction(QStringLiteral("A_BACKUP"), QStringLiteral("データのバックアップを実行する(&E)"), QKeySequence(),
                         &TF_backup::A_BACKUPExecute);
    A_BACKUP->setToolTip(QStringLiteral("データのバックアップを実行します。"));
    A_BACKUP->setStatusTip(A_BACKUP->toolTip());
    BT_BACKUP = new QPushButton(A_BACKUP->text(), this);
    BT_BACKUP->setObjectName(QStringLiteral("BT_BACKUP"));
    BT_BACKUP->setToolTip(A_BACKUP->toolTip());
    // The button is a plain one without a link to the action, so clicks and the enabled state are
    // passed on by hand.
    connect(BT_BACKUP, &QPushButton::clicked, A_BACKUP, &QAction::trigger);
    connect(A_BACKUP, &QAction::enabledChanged, BT_BACKUP, &QPushButton::setEnabled);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(BT_BACKUP);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Screen::centreOnMainWindow(this);
}

TF_backup::~TF_backup() = default;

void TF_backup::A_BACKUPExecute()
{
    MANUAL_BACKUP_EXE();
}

// Without progress the backup gets an empty callback. Otherwise the callback updates the window
// and returns what step() answers, which is how the window's state gets back to the running
// backup.
BackupRestore::Result TF_backup::run(
    const std::function<BackupRestore::Result(const BackupRestore::Progress&)>& backup, bool showProgress)
{
    if (!showProgress)
        return backup({});
    // The window can be destroyed while the backup runs; the QPointer then becomes null, the
    // callback returns false and the close below is skipped.
    QPointer<TF_progress> progress = new TF_progress(main_);
    progress->setWindowTitle(QStringLiteral("データベースバックアップ中．．．"));
    progress->setSteps(0);
    progress->setText(QStringLiteral("データベースバックアップ中．．．"));
    progress->showNow();
    const BackupRestore::Result r = backup([&](const sql::ServiceProgress& p) {
        if (!progress)
            return false;
        // A line of text goes before the byte count. Whole megabytes are shown, so 1,572,864 bytes
        // read "1 MB"; with neither, the last text stays.
        if (!p.line.isEmpty())
            progress->setText(p.line);
        else if (p.bytes > 0)
            progress->setText(QStringLiteral("%1 MB").arg(p.bytes / (1024 * 1024)));
        return progress->step();
    });
    if (progress)
        progress->close();
    return r;
}

void TF_backup::MANUAL_BACKUP_EXE()
{
    // The file dialog opens in the backup folder; the default one is made on first use.
    ProgramSettings::backupFolderReady(main_->BACKUPPath);
    const QString file = SharedDialogs::saveFile(
        this, {QStringLiteral("バックアップ"), QStringLiteral("バックアップファイル(*.GBK)"), QStringLiteral("GBK"),
               startFolder(main_->BACKUPPath),
               BackupRestore::manualBackupFileName(SystemInfo::productVersion(), QDate::currentDate())});
    if (file.isEmpty())
        return;
    // The dialog is disabled during the run so that its button cannot start a second backup.
    setEnabled(false);
    BackupRestore br(DM_db_m->SQLC_DB, DM_db_lookup);
    const BackupRestore::Result r = run([&](const BackupRestore::Progress& p) { return br.backup(file, p); }, true);
    setEnabled(true);
    // Only Failed is shown as an error; any other status shows its message as information. The
    // dialog closes in either case, whereas leaving the file dialog without a name keeps it open.
    if (r.status == BackupRestore::Status::Failed)
        Msg::error(r.message, this);
    else
        Msg::info(r.message, this);
    accept();
}

QString TF_backup::startFolder(const QString& configured)
{
    if (configured.trimmed().isEmpty())
        return ShellServices::GetMyDocFolderPath();
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(configured.trimmed()));
    // mkpath() makes missing parents as well and succeeds when the folder is already there.
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return QDir::toNativeSeparators(path);
    // Climbs one folder at a time until one exists: for D:/a/b with only D:/ present it tries D:/a
    // and then stops at D:/. A root is its own parent, so up == path ends the loop there even when
    // the drive is missing.
    for (QString up = QFileInfo(path).path(); !QFileInfo(path).isDir() && up != path; up = QFileInfo(path).path())
        path = up;
    return QDir::toNativeSeparators(path);
}

BackupRestore::Result TF_backup::AUTO_BACKUP_EXE()
{
    BackupRestore br(DM_db_m->SQLC_DB, DM_db_lookup);
    // Only this exact text shows the progress window; with any other setting the backup runs
    // without one.
    const bool shown = main_->AutoBackUpDisplay == QStringLiteral("表示");
    const BackupRestore::Result r = run(
        [&](const BackupRestore::Progress& p) { return br.autoBackup(main_->BACKUPPath, main_->BackUpCountMax, p); },
        shown);
    // A backup that did not come about is said at once, also while the program closes.
    if (r.status == BackupRestore::Status::Failed)
        Msg::error(r.message, main_);
    return r;
}
