#pragma once
// The user edit dialog "ユーザー登録": code, name, a new password typed twice (the stored one is never
// shown; left empty it stays as it is) and remarks of one account in DM_db_m->CDS_ACCOUNT, and its
// rights in CDS_ACC_ACTION, one row per command, ticked "許可" or not. Saves through ACCOUNT_COMMIT in
// one transaction; the password is stored as a salted hash. Created per use by the user list, which sets
// the account and the mode before showing it modally and reads COMMIT_FLG after. Nothing throws out of
// its commands.
#include <QDialog>
#include <QString>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TF_main;
class TMultiTitleRxDBGrid;

class TF_account_sub : public QDialog {
    Q_OBJECT

public:
    TF_account_sub(TF_main* main, QWidget* owner);
    ~TF_account_sub() override;

    void SetACCOUNT_ID(const QString& id) { accountId_ = id; }
    void SetACCOUNT_CD(const QString& cd) { accountCd_ = cd; }
    const QString& ACCOUNT_ID() const { return accountId_; }
    // "新規" (green) for a reserved new account, "修正" (red) for an existing one.
    void SetKUBUN(const QString& kubun);
    bool isNew() const { return isNew_; }

    QLabel* P_KUBUN = nullptr;
    QLineEdit* DBE_CD = nullptr;
    QToolButton* BT_CD = nullptr;  // the code field's button: automatic code
    QLineEdit* DBE_ACCOUNT_NAME = nullptr;
    QLineEdit* DBE_PASSWORD = nullptr;
    QLineEdit* DBE_PASSWORD2 = nullptr;  // the new password again
    QLineEdit* DBE_BIKOU = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QCheckBox* CB_BOOL = nullptr;  // over the focused cell of the rights grid
    QPushButton* BB_COMMIT = nullptr;
    QPushButton* BB_CANCEL = nullptr;

    QAction* A_COMMIT = nullptr;
    QAction* A_CANCEL = nullptr;
    QAction* A_LIST = nullptr;
    QAction* A_MAX_CODENO = nullptr;
    QAction* A_DATA_OPEN = nullptr;

    bool EDIT_FLG = false;    // the closing question is asked
    bool COMMIT_FLG = false;  // the account was saved

public slots:
    void A_COMMITExecute();
    // False when the user chose to keep editing.
    bool A_CANCELExecute();
    void A_LISTExecute();
    void A_MAX_CODENOExecute();
    void A_DATA_OPENExecute();
    // The close box and Esc: the closing question while the dialog is open for editing.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layoutControls();
    bool Error_Chk();
    bool commit();
    bool hasChanges() const;
    int countAccounts(const QString& sqlText, const QString& name, const QString& value);
    void placeCheckBox();
    void followCurrentRow();
    void setKyoka(bool allowed);
    bool rowAllowed(int row) const;

    TF_main* main_;
    QString accountId_;
    QString accountCd_;
    bool isNew_ = false;
    bool opened_ = false;
};
