#pragma once
// The vendor and employee list (仕入先リスト, 作業者リスト, 社員リスト …): the picker of every screen that
// books a partner; LIST_KUBUN set by the caller chooses the rows ("仕入", "日報", "社員", "納品先",
// "発注先"). The search matches code, short name and reading; the kana tabs narrow by reading. Delete
// checks the uses of a vendor or of an employee by the row's kind. New offers a vendor or an employee
// as the mode allows; edit opens the dialog of the row's kind. Owned by its caller; F_gyosya_list
// points at it while it exists.
#include <controls/PickerDialog.h>

class QMenu;

class TF_gyosya_list;
extern TF_gyosya_list* F_gyosya_list;

class TF_gyosya_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_gyosya_list(QWidget* parent = nullptr);

    QString LIST_KUBUN;
    void GYOSYA_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

    QMenu* PM_INSERT = nullptr;
    QAction* A_INS_GYOSYA = nullptr;
    QAction* A_INS_SYAIN = nullptr;

    // F1 drops the choice of a new vendor or a new employee under the New button.
    void A_INSERTExecute() override;
    void A_INS_GYOSYAExecute() { openPartner(false, true); }
    void A_INS_SYAINExecute() { openPartner(true, true); }
    void A_LOADExecute() override;
    void A_DELETEExecute() override;

protected:
    QString listStatement(const QString& text, QVariantMap& params) const override;
    void showEvent(QShowEvent* event) override;

private:
    void openPartner(bool employee, bool isNew);
    GlobalInstance<TF_gyosya_list> global_{F_gyosya_list, this};
};
