#pragma once
// The customer dialog (顧客登録): the customer's fields on the left, its projects with their contract
// totals on the right ("【受注工事】", new, edit, delete and find of projects through the project
// dialog the main window installs), postal fill, category picker, automatic code, mail and the
// address label. A new customer is edited on the row its opener reserved; cancelling gives the row
// back, and a failed registration keeps the dialog open with the input. F_custmor_sub points at it
// while it exists; its width and height are kept.
#include <controls/EditDialog.h>
#include <controls/GlobalInstance.h>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;
class TMultiTitleRxDBGrid;

class TF_custmor_sub;
extern TF_custmor_sub* F_custmor_sub;

class TF_custmor_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_custmor_sub(QWidget* parent = nullptr);
    ~TF_custmor_sub() override;

    QString SORT_KUBUN;  // "昇順" or "降順": what the projects' last title click applied

    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_KANA = nullptr;
    DBEdit* DBE_NAME_S = nullptr;
    DBEdit* DBE_NAME = nullptr;
    QComboBox* DBC_KEISYO = nullptr;
    DBEdit* DBE_SYOZOKU = nullptr;
    DBEdit* DBE_SYOZOKU_NAME = nullptr;
    DBEdit* DBE_JIGYOSYA_NO = nullptr;
    DBEdit* DBE_TEL = nullptr;
    DBEdit* DBE_FAX = nullptr;
    DBEdit* DBE_MAIL = nullptr;
    DBEdit* DBE_YUBIN = nullptr;
    DBEdit* DBE_AD1 = nullptr;
    DBEdit* DBE_AD2 = nullptr;
    DBEdit* DBE_AD3 = nullptr;
    DBEdit* DBE_AD4 = nullptr;
    DBEdit* DBE_AD5 = nullptr;
    QComboBox* DBC_SHIMEBI = nullptr;
    QComboBox* DBC_NYUKIN_TSUKI = nullptr;
    QComboBox* DBC_NYUKINBI = nullptr;
    DBEdit* DBE_ZANDAKA = nullptr;
    QComboBox* DBC_TAX_HASU = nullptr;
    QPlainTextEdit* DBM_BIKOU = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QComboBox* CB_KANSEI = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QAction* A_INSERT = nullptr;
    QAction* A_LOAD = nullptr;
    QAction* A_DELETE = nullptr;
    QAction* A_MAIL = nullptr;
    QAction* A_P_LABEL = nullptr;
    QAction* A_SEARCH = nullptr;

    void A_SYOZOKU_LISTExecute();
    void A_YUBINExecute();
    void A_MAILExecute();
    void A_P_LABELExecute();
    void A_INSERTExecute();
    void A_LOADExecute();
    void A_DELETEExecute();
    void A_SEARCHExecute();
    // The customer's projects under the progress filter and the completion dates.
    void KOJI_OPEN();
    void KOJI_CommandCheck();

    bool Error_Chk() override;
    bool Cancel_Chk() override;

protected:
    void afterOpen() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* createProjects();
    void projectTitleClicked(const QString& field);
    void openProject(bool isNew);
    QString custId() const;

    GlobalInstance<TF_custmor_sub> global_{F_custmor_sub, this};
};
