#pragma once
// The customer list (顧客リスト): the customer picker of every screen (the caller takes SEL_KEY, the
// picked CUST_ID) and a place to add, change and delete customers through the customer dialog. The
// search matches code, short name and reading; the kana tabs narrow by reading. A new customer's row
// is reserved before the dialog opens. Owned by its caller; F_cust_list points at it while it exists.
#include <controls/PickerDialog.h>

class TF_cust_list;
extern TF_cust_list* F_cust_list;

class TF_cust_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_cust_list(QWidget* parent = nullptr);

    void CUST_LIST_OPEN(const QString& text) { LIST_OPEN(text); }
    const QString& SEL_CUST_ID() const { return SEL_KEY; }

protected:
    void afterNew(const MasterCommands::Outcome& outcome) override;

private:
    GlobalInstance<TF_cust_list> global_{F_cust_list, this};
};
