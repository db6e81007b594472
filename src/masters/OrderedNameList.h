#pragma once
// Phrase lists whose names are their own key and whose order the user sets (contract names, work-type
// names): a picker that loads every name on creation, narrows them in memory to the names that begin
// with the typed text and moves a name up or down by exchanging the positions of two rows, and the
// one-field dialog that adds or renames a name (a new one goes after the last).
#include <controls/EditDialog.h>
#include <platform/GlobalInstance.h>
#include <controls/PickerDialog.h>

#include <functional>
#include <memory>

class ClientDataSet;
class TDM_db_list;
class TDM_db_m;

// What sets one such list apart: the table, its name column, the words for a name, the forms, the
// datasets of the list and the dialog, and how a refused move ends. Each list is one of these.
struct OrderedNames {
    // The exchanged positions stay cached and go with the list's next refresh (KeepCached), or both
    // rows give their values back (Restore).
    enum class RefusedMove { KeepCached, Restore };

    QString table;       // T_K_NAME
    QString field;       // K_NAME
    QString noun;        // 請負名
    QString listForm;    // F_k_name_list
    QString dialogForm;  // F_k_name_sub
    const char* logName; // "contract-name"
    ClientDataSet* TDM_db_list::*listData;  // CDS_K_NAME_LIST
    ClientDataSet* TDM_db_m::*dialogData;   // CDS_K_NAME
    RefusedMove refusedMove;
    EditDialog::Escape escape = EditDialog::Escape::Cancel;
    // The grid's menu shows 「CSV出力」 greyed: the list offers no text export yet.
    bool inertCsvItem = false;
    QSize listSize = QSize(314, 341);

    static const OrderedNames& contract();  // 請負名 (TF_k_name_list, TF_k_name_sub)
    static const OrderedNames& workType();  // 工種名 (TF_kosyu_name_list, TF_kosyu_name_sub)
};

class OrderedNameList : public PickerDialog {
    Q_OBJECT
public:
    OrderedNameList(QWidget* parent, const OrderedNames& names, std::function<std::unique_ptr<EditDialog>()> dialog,
                    std::function<bool()> dialogOpen);

    QAction* A_UP = nullptr;
    QAction* A_DOWN = nullptr;
    QAction* A_DATASET_OPEN = nullptr;

    // All names in SORT_ID order, without a filter.
    void A_DATASET_OPENExecute();
    void A_UPExecute() { move(-1); }
    void A_DOWNExecute() { move(1); }
    void LIST_OPEN(const QString& text) override;

protected:
    MasterCommands::EditRequest changeRequest() override;
    void afterNew(const MasterCommands::Outcome& outcome) override;
    void afterChange(const MasterCommands::Outcome& outcome) override;
    // The list's global instance pointer (F_k_name_list …), kept while the list exists.
    template <class List>
    void keepGlobal(List*& global, List* self)
    {
        global_ = std::make_shared<GlobalInstance<List>>(global, self);
    }

private:
    void move(int step);
    void refreshKeepingFilter(const QVariant& name);

    const OrderedNames& names_;
    QString statement_;
    std::shared_ptr<void> global_;
};

class OrderedNameDialog : public EditDialog {
    Q_OBJECT
public:
    OrderedNameDialog(QWidget* parent, const OrderedNames& names);

    // The one field (DBE_K_NAME …).
    DBEdit* nameEdit() const { return nameEdit_; }

protected:
    void beforeSave() override;
    template <class Dialog>
    void keepGlobal(Dialog*& global, Dialog* self)
    {
        global_ = std::make_shared<GlobalInstance<Dialog>>(global, self);
    }

private:
    const OrderedNames& names_;
    DBEdit* nameEdit_ = nullptr;
    std::shared_ptr<void> global_;
};
