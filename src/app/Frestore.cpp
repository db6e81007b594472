#include "Frestore.h"

#include "Fbackup.h"
#include "Fmain.h"

#include <controls/Fprogress.h>
#include <controls/MessageBox.h>
#include <controls/SharedDialogs.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TF_restore::TF_restore(TF_main* owner)
    : QDialog(owner), ScreenBase(this, QStringLiteral("Frestore")), main_(owner), br_(DM_db_m->SQLC_DB, DM_db_lookup)
{
    setObjectName(QStringLiteral("F_restore"));
    setWindowTitle(QStringLiteral("データの復元"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    GroupBox1 = new QGroupBox(QStringLiteral(" リストア（復元） "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* text = new QVBoxLayout(GroupBox1);
    for (const QString& line : {QStringLiteral("すべてのデータを以前にバックアップしたデータに戻します。"),
                                QStringLiteral("※この処理を実行すると、現在のデータは消去されます。"), QString(),
                                QStringLiteral("※他メディアからリストアする場合は一度ハードディスクに"),
                                QStringLiteral("バックアップファイルをコピーし、そのファイルからリストアを"),
                                QStringLiteral("実行してください。")})
        text->addWidget(new QLabel(line, GroupBox1));

    A_RESTORE = addAction(QStringLiteral("A_RESTORE"), QStringLiteral("データのリストアを実行する(&E)"), QKeySequence(),
                          &TF_restore::A_RESTOREExecute);
    BT_RESTORE = new QPushButton(A_RESTORE->text(), this);
    BT_RESTORE->setObjectName(QStringLiteral("BT_RESTORE"));
    connect(BT_RESTORE, &QPushButton::clicked, A_RESTORE, &QAction::trigger);
    connect(A_RESTORE, &QAction::enabledChanged, BT_RESTORE, &QPushButton::setEnabled);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(BT_RESTORE);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Screen::centreOnMainWindow(this);

    // Nobody else may be attached while the database is replaced; the check is made before any file
    // is chosen.
    const BackupRestore::Result check = br_.prepareRestore();
    RESTORE_FLG = check.ok();
    A_RESTORE->setEnabled(RESTORE_FLG);
    BT_RESTORE->setEnabled(RESTORE_FLG);
    if (!RESTORE_FLG) {
        finished_ = true;  // connected again already
        Msg::warn(check.message, nullptr, owner);
    }
}

TF_restore::~TF_restore()
{
    if (!finished_)
        br_.abandonRestore();
}

void TF_restore::done(int result)
{
    // Leaving without a restore: the program works on as before.
    if (!finished_) {
        finished_ = true;
        br_.abandonRestore();
    }
    QDialog::done(result);
}

void TF_restore::A_RESTOREExecute()
{
    if (!RESTORE_FLG)
        return;
    const QString file = SharedDialogs::openFile(
        this, {QStringLiteral("データベースの復元"), QStringLiteral("バックアップファイル（*.GBK) (*.GBK *.gbk)"), QString(),
               TF_backup::startFolder(main_->BACKUPPath), QString()});
    if (file.isEmpty())
        return;
    // The data are replaced as a whole: asked once more, No by default.
    if (!Msg::ask(QStringLiteral("現在のデータは消去されます。よろしいですか？"), QMessageBox::No, this, Msg::Icon::Warning))
        return;

    setEnabled(false);
    QPointer<TF_progress> progress = new TF_progress(main_);
    progress->setWindowTitle(QStringLiteral("データベース復元中．．．"));
    progress->setSteps(0);
    progress->setText(QStringLiteral("データベース復元中．．．"));
    progress->showNow();
    finished_ = true;
    RESTORE_FLG = false;
    // The engine's lines go to the log; the user reads the stage in words.
    RestoreProgressText words;
    const BackupRestore::Result r = br_.restore(file, [&](const sql::ServiceProgress& p) {
        if (!progress)
            return false;
        if (const QString text = words.next(p.line); !text.isEmpty())
            progress->setText(text);
        return progress->step();
    });
    if (progress)
        progress->close();
    setEnabled(true);

    // The open screens show figures of the data that was replaced; the main menu shows the company
    // anew when the dialog has closed.
    if (r.replaced)
        main_->closeScreens(true);

    const bool connected = DM_db_m->SQLC_DB.isConnected();
    main_->DbErrorFlg = !connected || r.upgradeFailed;
    if (r.upgradeFailed) {
        if (!r.upgradeError.isEmpty())
            Msg::error(r.upgradeError, this);
        Msg::error(QStringLiteral("データベースのアップデートに失敗しました。"), this);
    }
    if (r.status == BackupRestore::Status::Failed)
        Msg::error(r.message, this);
    else
        Msg::info(r.message, this);
    accept();
}
