#pragma once
// The user list "ユーザー": an MDI child of the main window over DM_db_m->CDS_Q_ACCOUNT (every account but
// the built-in one) that creates, edits and deletes accounts through TF_account_sub and ACCOUNT_DELETE.
// One at a time, in F_account; it frees itself when its window closes. Its function keys act only while
// it is the active child. Nothing throws out of its commands.
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class TF_main;
class TMultiTitleRxDBGrid;

class TF_account : public QWidget {
    Q_OBJECT

public:
    explicit TF_account(TF_main* owner);
    ~TF_account() override;

    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QLabel* LMDSimplePanel1 = nullptr;  // "【ユーザー】"
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel1 = nullptr;  // "n 件"

    QAction* A_INSERT = nullptr;
    QAction* A_LOAD = nullptr;
    QAction* A_DELETE = nullptr;
    QAction* A_EXCEL = nullptr;
    QAction* A_CSV_OUT = nullptr;
    QAction* A_CD_FORMAT = nullptr;
    QAction* A_ALL = nullptr;
    QAction* A_CLOSE = nullptr;

    // The direction the next title click sorts in: empty at first, then "昇順" or "降順".
    const QString& sortDirection() const { return sortDirection_; }

public slots:
    void A_INSERTExecute();
    void A_LOADExecute();
    void A_DELETEExecute();
    void A_EXCELExecute();
    void A_CSV_OUTExecute();
    void A_ALLExecute();
    void A_CLOSEExecute();
    // Each time the window becomes the active child: the list is loaded once after it was shown.
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layoutControls();
    void updateStatus();
    void editAccount(const QString& accountId, const QString& accountCd, bool isNew);
    void titleClick(const QString& fieldName);

    TF_main* main_;
    QString sortDirection_;
    bool reload_ = false;
};

extern TF_account* F_account;
