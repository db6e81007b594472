#pragma once
// The contract picker (請負リスト): the contracts with their project and kind, narrowed by the caller's
// project and customer, the search text (code, name or project name), the completion state of the
// project and the first kana of its reading; optionally with the common contract "0000000000". A
// double click or Enter chooses (SEL_FLG, SEL_K_ID, SEL_CUST_ID and KOJI_ID); 新規, 編集 and 削除
// run through the contract slip with the project right (A_M_KOJI) and the usage checks. Owned by its
// caller; F_ukeoi_list points at it while it exists.
#include <controls/PickerDialog.h>
#include <data/ContractLists.h>

class QComboBox;
class QLineEdit;
class QWidget;

class TF_ukeoi_list;
extern TF_ukeoi_list* F_ukeoi_list;

class TF_ukeoi_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_ukeoi_list(QWidget* parent = nullptr);

    // Inputs: the project (empty: all projects; also the project of a new contract), the customer
    // (empty: all), and whether the common contract is listed.
    QString KOJI_ID;
    QString CUST_ID;
    bool KYOTSU_FLG = false;
    // The completion state of KOJI_ID, read on show (A_INSERT_CHK); "完成" until then, so that 新規
    // stays off.
    QString KANSEI = QStringLiteral("完成");
    // Outputs of a choice (KOJI_ID becomes the chosen row's project).
    QString SEL_K_ID;
    QString SEL_CUST_ID;

    QWidget* P_KANSEI = nullptr;  // completion filter, hidden unless the caller shows it
    QComboBox* CB_KANSEI = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;

    void UKEOI_LIST_OPEN(const QString& text) { LIST_OPEN(text); }
    void LIST_OPEN(const QString& text) override;
    void A_INSERT_CHK();
    void A_INSERTExecute() override;
    void A_LOADExecute() override;

    // The list's conditions for a search text, as the controls and properties hold them.
    ContractLists::UkeoiConditions conditions(const QString& text) const;

protected:
    QString listStatement(const QString& text, QVariantMap& params) const override;
    void takeSelection() override;
    MasterCommands::EditRequest newRequest() override;
    void showEvent(QShowEvent* event) override;

private:
    void insertCheck();
    void kanseiChanged();
    void pickDate(QLineEdit* edit);
    GlobalInstance<TF_ukeoi_list> global_{F_ukeoi_list, this};
};
