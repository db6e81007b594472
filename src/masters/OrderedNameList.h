#pragma once
// Phrase lists whose names are their own key and whose order the user sets (contract names, work-type
// names): a picker that loads every name on creation, narrows them in memory to the names that begin
// with the typed text and moves a name up or down by exchanging the positions of two rows, and the
// one-field dialog that adds or renames a name (a new one goes after the last).
#include <controls/EditDialog.h>
#include <controls/PickerDialog.h>

#include <functional>
#include <memory>

class ClientDataSet;

// What differs between two such lists: the table, its name column and the words for a name.
struct OrderedNames {
    QString table;       // T_K_NAME
    QString field;       // K_NAME
    QString noun;        // 請負名
    QString listForm;    // F_k_name_list
    QString dialogForm;  // F_k_name_sub
    const char* logName; // "contract-name"
};

class OrderedNameList : public PickerDialog {
    Q_OBJECT
public:
    // How a refused move ends: the exchanged positions stay cached and go with the list's next
    // refresh (KeepCached), or both rows give their values back (Restore).
    enum class RefusedMove { KeepCached, Restore };

    OrderedNameList(QWidget* parent, const OrderedNames& names, ClientDataSet* dataset,
                    std::function<std::unique_ptr<EditDialog>()> dialog, std::function<bool()> dialogOpen,
                    RefusedMove refused);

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

private:
    void move(int step);
    void refreshKeepingFilter(const QVariant& name);

    OrderedNames names_;
    QString statement_;
    RefusedMove refused_;
};

class OrderedNameDialog : public EditDialog {
    Q_OBJECT
public:
    OrderedNameDialog(QWidget* parent, const OrderedNames& names, ClientDataSet* dataset);

protected:
    DBEdit* nameEdit() const { return nameEdit_; }
    void beforeSave() override;

private:
    OrderedNames names_;
    DBEdit* nameEdit_ = nullptr;
};
