#pragma once
// The sub-account list (補助科目リスト): the picker of the cost-item dialog, of the sub-account code
// entry and of the slip and condition screens, optionally restricted to one account (KAMOKU_ID), and
// a place to add, change and delete sub-accounts. Changing and deleting need the right to the
// sub-account window and a record of the company's own id block; a deletion is refused while
// vendor prices, slip lines, payment discounts or cost items use the sub-account. Owned by its caller;
// F_hojo_kamoku_list points at it while it exists.
#include <controls/PickerDialog.h>

class TF_hojo_kamoku_list;
extern TF_hojo_kamoku_list* F_hojo_kamoku_list;

class TF_hojo_kamoku_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_hojo_kamoku_list(QWidget* parent = nullptr);

    QString KAMOKU_ID;  // input: the account whose sub-accounts are listed; empty: all
    QString& SEL_HOJO_KAMOKU_ID = SEL_KEY;
    QString SEL_KAMOKU_ID;

    void HOJO_KAMOKU_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

protected:
    // The chosen account's sub-accounts before the typed text.
    QString listCondition(const QString& text, QVariantMap& params) const override;
    void takeSelection() override;

private:
    GlobalInstance<TF_hojo_kamoku_list> global_{F_hojo_kamoku_list, this};
};
