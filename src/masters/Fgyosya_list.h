#pragma once
// The vendor and employee list (仕入先リスト, 作業者リスト, 社員リスト …): the picker of every screen that
// books a partner; LIST_KUBUN set by the caller chooses the rows ("仕入", "日報", "社員", "納品先",
// "発注先"). The search matches code, short name and reading; the kana tabs narrow by reading. Delete
// checks the uses of a vendor or of an employee by the row's kind. Owned by its caller;
// F_gyosya_list points at it while it exists.
#include <controls/PickerDialog.h>

class TF_gyosya_list;
extern TF_gyosya_list* F_gyosya_list;

class TF_gyosya_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_gyosya_list(QWidget* parent = nullptr);

    QString LIST_KUBUN;
    void GYOSYA_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

    void A_DELETEExecute() override;

protected:
    QString listStatement(const QString& text, QVariantMap& params) const override;
    void showEvent(QShowEvent* event) override;

private:
    GlobalInstance<TF_gyosya_list> global_{F_gyosya_list, this};
};
