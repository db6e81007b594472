#pragma once
// The user edit dialog "ユーザー登録": code, name, a new password typed twice (the stored one is never
// shown; left empty it stays as it is) and remarks of one account in DM_db_m->CDS_ACCOUNT, and its
// rights in CDS_ACC_ACTION, one row per command, ticked "許可" or not. Saves through ACCOUNT_COMMIT in
// one transaction; the password is stored as a salted hash. The account's id is reserved by the user
// list before the show and given back when a new account is cancelled. The widgets come from the
// form Faccount_sub.ui, bound to their fields by object name.
#include <controls/EditDialog.h>

#include <memory>

class QCheckBox;
class QLineEdit;
class QToolButton;
class TF_main;
namespace Ui {
class AccountForm;
}
class TMultiTitleRxDBGrid;
class TF_account_sub;
extern TF_account_sub* F_account_sub;

class TF_account_sub : public EditDialog {
    Q_OBJECT
public:
    TF_account_sub(TF_main* main, QWidget* owner);
    ~TF_account_sub() override;

    const QString& ACCOUNT_ID() const { return KEY_ID; }

    DBEdit* DBE_CD = nullptr;
    QToolButton* BT_CD = nullptr;  // the code field's button: automatic code
    DBEdit* DBE_ACCOUNT_NAME = nullptr;
    QLineEdit* DBE_PASSWORD = nullptr;
    QLineEdit* DBE_PASSWORD2 = nullptr;  // the new password again
    DBEdit* DBE_BIKOU = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QCheckBox* CB_BOOL = nullptr;  // over the focused cell of the rights grid

protected:
    void afterOpen() override;
    void beforeSave() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layoutControls();
    void placeCheckBox();
    void followCurrentRow();
    void setKyoka(bool allowed);
    bool rowAllowed(int row) const;

    TF_main* main_;
    std::unique_ptr<Ui::AccountForm> ui_;
    GlobalInstance<TF_account_sub> global_{F_account_sub, this};
};
