#pragma once
// The window of a partner master (顧客, 仕入先, 社員), opened by the main window: every partner of the
// master, narrowed by the kana tabs of the reading and, where the master has them, by the conditions
// of its condition dialog (F5); F6 lists all again. New, change and delete through the master's edit
// dialog (a new partner's row is reserved first, a partner in use is refused), find, export and import
// of partner files, code width; with conditions also list and label printing. A concrete window is a
// declaration of its columns and what sets it apart; the rest comes from the master (PartnerCommon).
// An MDI child that deletes itself when closed, together with its condition dialog.
#include "PartnerCommon.h"

#include <controls/ListWindow.h>

class TDM_db_m;

class PartnerWindow : public ListWindow {
    Q_OBJECT
public:
    using Partner = PartnerLists::Partner;

    struct Declaration {
        Partner partner = Partner::Customer;
        QString form;                 // "F_custmor"
        ClientDataSet* TDM_db_m::*dataset = nullptr;  // the list, a dataset of the main data module
        QList<GridColumn> columns;
        QString findLabel;            // "顧客名："
        // Set: F5 narrows by its conditions (kept while the window is open) and the list and the
        // address labels are printed; unset, F6 keeps the kana tab.
        std::function<ConditionDialog*()> conditions;
        QSize size;
    };

    PartnerWindow(QWidget* parent, const Declaration& declaration);

    const PartnerCommon::Master& master() const { return master_; }

    // Every partner: with conditions the kana tab back to 全 (no query of its own) and the conditions
    // unused; without them the partners within the kana tab.
    void A_ALLExecute() override;
    // F10: the label sheet dialog, then the labels of the current partner or of every listed one.
    void A_P_LABELExecute() override;

protected:
    void firstLoad() override { A_ALLExecute(); }
    // The list under the dialog's conditions and the kana tab (also run by every tab change).
    void runConditions() override;

private:
    const PartnerCommon::Master& master_;
};
