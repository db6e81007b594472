#pragma once
// The customer dialog (顧客登録): a partner dialog with the customer's fields on the left and its
// projects with their contract totals on the right ("【受注工事】", new, edit, delete and find of
// projects through the project dialog the main window installs). Esc does not close it. A new
// customer starts with 御中 and 四捨五入. F_custmor_sub points at it while it exists; its width and
// height are kept.
#include "PartnerDialog.h"

#include <platform/GlobalInstance.h>

class QLineEdit;

class TF_custmor_sub;
extern TF_custmor_sub* F_custmor_sub;

class TF_custmor_sub : public PartnerDialog {
    Q_OBJECT
public:
    explicit TF_custmor_sub(QWidget* parent = nullptr);
    ~TF_custmor_sub() override;

    QString SORT_KUBUN;  // "昇順" or "降順": what the projects' last title click applied

    // The customer form's names of shared fields.
    QComboBox* DBC_KEISYO = nullptr;
    DBEdit* DBE_SYOZOKU = nullptr;
    QComboBox* DBC_SHIMEBI = nullptr;
    QComboBox* DBC_NYUKIN_TSUKI = nullptr;
    QComboBox* DBC_NYUKINBI = nullptr;
    QPlainTextEdit* DBM_BIKOU = nullptr;
    DBEdit* DBE_ZANDAKA = nullptr;
    QComboBox* DBC_TAX_HASU = nullptr;

    QComboBox* CB_KANSEI = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QAction* A_INSERT = nullptr;
    QAction* A_LOAD = nullptr;
    QAction* A_SEARCH = nullptr;

    void A_INSERTExecute();
    void A_LOADExecute();
    // F3: the current project deleted.
    void A_DELETEExecute() override;
    void A_SEARCHExecute();
    // The customer's projects under the progress filter and the completion dates.
    void KOJI_OPEN();
    void KOJI_CommandCheck();

    bool Error_Chk() override;

protected:
    void afterOpen() override;

private:
    QWidget* createProjects();
    void projectTitleClicked(const QString& field);
    void openProject(bool isNew);
    QString custId() const;

    GlobalInstance<TF_custmor_sub> global_{F_custmor_sub, this};
};
