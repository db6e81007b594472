#pragma once
// The log-on dialog "ログオン": one of the accounts of T_ACCOUNT logs on with its password. Created,
// shown modally and freed by the main window's A_LOGON; on success it sets the main window's ACCOUNT_ID
// and OK_FLG and keeps the account as this PC's last user of the database, preselected at the next
// start. A password an older system kept in clear is replaced by its hash at a successful log-on.
// Nothing throws.
#include <controls/ScreenBase.h>

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TF_main;

class TF_logon : public QDialog, public ScreenBase {
    Q_OBJECT

public:
    explicit TF_logon(TF_main* owner);
    ~TF_logon() override;

    QComboBox* CB_ACCOUNT = nullptr;
    QLineEdit* E_password = nullptr;
    QPushButton* BB_OK = nullptr;
    QPushButton* BB_CANCEL = nullptr;

    bool OK_FLG = false;  // the password was right

public slots:
    void BB_OKClick();
    void BB_CANCELClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void layoutControls();
    // True when the name chosen is the last user's, remembered from an earlier log-on.
    bool fillAccounts();

    TF_main* main_;
};
