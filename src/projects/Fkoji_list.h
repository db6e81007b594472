#pragma once
// The project picker (工事リスト) every cost line, invoice and condition picks its project from: the
// reserved projects 原価以外, 在庫 and 全工事共通 first when the caller asks for them, then the projects
// by code, narrowed by progress and completion period, order kind, customer, free text, kana row and
// the folder tree beside the list. New, edit and delete go through the project dialog; the folders
// are kept as in the project list (every change checks the project command's right). A caller
// creates it per use: flags and CUST_ID, KOJI_LIST_OPEN, exec, SEL_FLG / SEL_KOJI_ID / SEL_CUST_ID.
// F_koji_list points at it while it exists.
#include <controls/PickerDialog.h>

class FolderCommands;
class KojiFolderTree;
class QComboBox;
class QLineEdit;
class QPushButton;
class TF_koji_list;
extern TF_koji_list* F_koji_list;

class TF_koji_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_koji_list(QWidget* parent = nullptr);
    ~TF_koji_list() override;

    bool GENKA_IGAI_FLG = false;
    bool ZAIKO_FLG = false;
    bool KYOTSU_FLG = false;
    QString CUST_ID;
    QString SEL_KOJI_ID;
    QString SEL_CUST_ID;
    QString K_FOLDER_ID;  // the folder focused when the tree was first built

    QComboBox* CB_KANSEI = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QLineEdit* E_JYUTYU_KUBUN_CD = nullptr;
    QLineEdit* E_JYUTYU_KUBUN = nullptr;
    QLineEdit* E_CUST_CD = nullptr;
    QLineEdit* E_CUST_NAME = nullptr;
    QPushButton* B_JYUTYU_KUBUN = nullptr;
    QPushButton* B_CUST = nullptr;
    QPushButton* B_S_DATE = nullptr;
    QPushButton* B_E_DATE = nullptr;
    KojiFolderTree* VST = nullptr;
    FolderCommands* folders = nullptr;
    QAction* A_LIST = nullptr;

    // The list routine: the rows for the free text t under every filter, the highlighted project kept
    // where it can be, else the first row. With "完成" and a date that is no date the list stays closed.
    void KOJI_LIST_OPEN(const QString& t) { LIST_OPEN(t); }
    void LIST_OPEN(const QString& text) override;

    void A_INSERTExecute() override;
    void A_LOADExecute() override;
    void A_DELETEExecute() override;
    void A_LISTExecute();

    // The reserved projects: "0000000000", "0000000001", "0000000002" (and "-000000001").
    static bool reserved(const QString& kojiId);

protected:
    bool narrowsToMissingCode() const override;
    void takeSelection() override;
    MasterCommands::EditRequest newRequest() override;
    void afterNew(const MasterCommands::Outcome& outcome) override;
    void afterChange(const MasterCommands::Outcome& outcome) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createConditions();
    void requery();
    void pickCode(bool customer);
    void pickDate(QLineEdit* edit);
    void paintCell(int row, const struct GridColumn& column, struct GridCellStyle& style);
    bool building_ = false;
    GlobalInstance<TF_koji_list> global_{F_koji_list, this};
};
