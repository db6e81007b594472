#pragma once
// The customer window (顧客), opened by the main window's A_M_CUSTMOR: every customer, narrowed by the
// conditions of TF_custmor_sql (F5) and the kana tabs of the reading; F6 lists all again. New, change
// and delete through the customer dialog (a new customer's row is reserved first), find, export and
// import of customer files, code width, list and label printing. An MDI child that deletes itself
// when closed, together with its condition dialog; F_custmor points at it while it is open.
#include <controls/ListWindow.h>

class TF_custmor;
class TF_custmor_sql;
extern TF_custmor* F_custmor;

class TF_custmor : public ListWindow {
    Q_OBJECT
public:
    explicit TF_custmor(QWidget* parent = nullptr);

    TF_custmor_sql* conditions() const;

    // Every customer, the kana tab back to 全 (no query of its own), the dialog's conditions unused.
    void A_ALLExecute() override;

protected:
    void firstLoad() override { A_ALLExecute(); }
    // The list under the dialog's conditions and the kana tab (also run by every tab change).
    void runConditions() override;

private:
    GlobalInstance<TF_custmor> global_{F_custmor, this};
};
