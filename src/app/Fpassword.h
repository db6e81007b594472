#pragma once
// The start-up password dialog "パスワードの入力": asked at the first activation when the database holds
// at most one account and the company record has a start-up password L_PASSWORD. Created, shown modally
// and freed by the main window, which enables the fixed commands when OK_FLG is set. A start-up password
// an older system kept in clear is replaced by its hash when it is typed right. Nothing throws.
#include <controls/ScreenBase.h>

#include <QDialog>

class QLineEdit;
class QPushButton;
class TF_main;

class TF_password : public QDialog, public ScreenBase {
    Q_OBJECT

public:
    explicit TF_password(TF_main* owner);
    ~TF_password() override;

    // L_PASSWORD of the company record as text (null as empty): a hash, or a password kept in clear.
    static QString startPassword();

    QLineEdit* E_password = nullptr;
    QPushButton* BB_OK = nullptr;
    QPushButton* BB_CANCEL = nullptr;

    bool OK_FLG = false;

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void BB_OKClick();
    void BB_CANCELClick();

private:
    void createControls();
    void layoutControls();

    TF_main* main_;
};
