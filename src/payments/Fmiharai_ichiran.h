#pragma once
// TF_miharai_ichiran (未払金一覧表): the payables register of a period, one row per vendor with the
// balance carried over, the purchases, the payments per payment kind and in all, and the balance, the
// total row last. Code and name stay fixed while the amounts scroll (frozen grids). F2 opens the
// vendor's purchase ledger over the period, 仕入先(&G) the vendor record; F9 prints the list, F10 the
// purchase ledgers of the listed vendors. Conditions in TF_miharai_ichiran_sql. Owned by the MDI area.
#include <controls/ReportWindow.h>
#include <platform/GlobalInstance.h>

class QLabel;
class TF_miharai_ichiran_sql;

class TF_miharai_ichiran;
extern TF_miharai_ichiran* F_miharai_ichiran;

class TF_miharai_ichiran : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_miharai_ichiran(QWidget* parent = nullptr);
    ~TF_miharai_ichiran() override;

    QLabel* L_KIKAN = nullptr;
    QLabel* L_NOTE = nullptr;  // the vendors the class condition leaves out for want of a class
    QAction* A_GYOSYA_LOAD = nullptr;
    QAction* A_P_SHIIRETYO = nullptr;  // F10
    TF_miharai_ichiran_sql* F_miharai_ichiran_sql = nullptr;
    QString SEL_GYOSYA_ID;  // the vendor row a recomputation returns to

    void A_LOADExecute() override;
    void A_GYOSYA_LOADExecute();
    void A_P_SHIIRETYOExecute();
    // Code and name fixed, the carried balance, purchases, one column per payment kind and the balance.
    void A_GRID_INIExecute();
    void FormActivate() override;

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    QList<std::pair<QString, QString>> kinds_;  // the payment kinds of the columns (id, name)
    bool batch_ = false;                        // the print protocol runs for the ledgers (F10)
    QString batchSort_;
    bool batchSkipEmpty_ = true;

    GlobalInstance<TF_miharai_ichiran> global_{F_miharai_ichiran, this, InstanceClaim::ByOwner};
};
