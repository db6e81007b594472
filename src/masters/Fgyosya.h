#pragma once
// The vendor window (仕入先), opened by the main window's A_M_GYOSYA: every vendor (never an employee
// nor the own company), narrowed by the conditions of TF_gyosya_sql (F5) and the kana tabs of the
// reading; F6 lists all again. New, change and delete through the vendor dialog (a new vendor's row
// is reserved first), find, export and import of vendor files, code width, list and label printing.
// An MDI child that deletes itself when closed, together with its condition dialog; F_gyosya points
// at it while it is open.
#include <controls/ListWindow.h>

class TF_gyosya;
class TF_gyosya_sql;
extern TF_gyosya* F_gyosya;

class TF_gyosya : public ListWindow {
    Q_OBJECT
public:
    explicit TF_gyosya(QWidget* parent = nullptr);

    TF_gyosya_sql* conditions() const;

    // Every vendor, the kana tab back to 全 (no query of its own), the dialog's conditions unused.
    void A_ALLExecute() override;

protected:
    void firstLoad() override { A_ALLExecute(); }
    // The list under the dialog's conditions and the kana tab (also run by every tab change).
    void runConditions() override;

private:
    GlobalInstance<TF_gyosya> global_{F_gyosya, this};
};
