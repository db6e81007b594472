#pragma once
// The four small code lists kept through one design (order kinds, contract kinds, customer and
// vendor categories): id, code and name, a list that is also the picker, an edit dialog and, for
// three of them, an MDI window. What differs between them is this table of names and texts.
#include <controls/EditDialog.h>
#include <controls/ListWindow.h>
#include <controls/PickerDialog.h>

class TDM_db_list;
class TDM_db_m;

struct CodeNameMaster {
    QString unit;            // "jyutyu_kubun": F_<unit>_list, F_<unit>_sub, subkey "F<unit>_list"
    QString settingsKey;     // "Fjyutyu_kubun_list"
    QString listCaption;     // "受注区分リスト"
    QString subCaption;      // "受注区分登録"
    QString word;            // "受注区分": name column title, label and hints
    QString table, idField, codeField, nameField;
    ClientDataSet* TDM_db_list::*list;
    ClientDataSet* TDM_db_m::*edit;
    QString idProcedure;
    QString lookup;          // lookup dataset refreshed after a change
    QString rightsCommand;   // empty: no rights test
    PickerDialog::DeleteRight deleteRight = PickerDialog::DeleteRight::WithCurrentRow;
    MasterCommands::Usage usage;
    QString alreadyOpenNew, alreadyOpenChange;
    QString codeHint;
    bool likeMaster = false;  // the search field's colour, and F2/F3 re-checked when the grid loses the focus
    bool deleteByKeyOnly = true;

    static const CodeNameMaster& jyutyuKubun();
    static const CodeNameMaster& kKubun();
    static const CodeNameMaster& cSyozoku();
    static const CodeNameMaster& gSyozoku();

    PickerDialog::Declaration pickerDeclaration() const;
    EditDialog::Declaration editDeclaration() const;
    // The MDI window of the master: its list dataset and the statement of the full list.
    ListWindow::Declaration windowDeclaration(ClientDataSet* TDM_db_m::*query) const;
    QString deleteQuestion(ClientDataSet& list) const;
};

// The list and picker of a code list.
class CodeNameList : public PickerDialog {
    Q_OBJECT
public:
    CodeNameList(QWidget* parent, const CodeNameMaster& master, std::function<std::unique_ptr<EditDialog>()> editDialog,
                 std::function<bool()> editDialogExists);
    const CodeNameMaster& master() const { return master_; }

private:
    const CodeNameMaster& master_;
};

// The edit dialog of a code list: CodeNo (numbered by F4) and the name, both required and unique.
class CodeNameSub : public EditDialog {
    Q_OBJECT
public:
    CodeNameSub(QWidget* parent, const CodeNameMaster& master);
    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_NAME = nullptr;
};

// The MDI window of a code list.
class CodeNameWindow : public ListWindow {
    Q_OBJECT
public:
    CodeNameWindow(QWidget* parent, const CodeNameMaster& master, ClientDataSet* TDM_db_m::*query,
                   std::function<std::unique_ptr<EditDialog>()> editDialog);
};
