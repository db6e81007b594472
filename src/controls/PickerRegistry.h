#pragma once
// The pickers behind the code entry of data fields: each business folder registers the pickers it
// owns by kind at start-up (registerMasterPickers …), and a kind asked for before it is registered is
// a start-up fault (std::logic_error) that Openers::missing() names beforehand. CodeEntry (CodeEntry.h) drives them when the data module hands
// a typed code up (CodePickRequest). PickerDialogAdapter presents a modal list as such a Picker.
#include "PickerDialog.h"

#include <data/CodeEntry.h>

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;

// One picker window, alive from create() until the caller drops it. Its list routine loads the
// picker's dataset and leaves it on the first row; database errors reach the caller.
class Picker {
public:
    virtual ~Picker() = default;
    // What the list holds, set before it is loaded (PickerScope). By default the list mode of its kind
    // (PickerScope::listMode) and the project through the two setters below; the project and contract
    // pickers read the rest.
    virtual void setScope(const PickerScope& scope);
    virtual void setListMode(const QString& mode) { (void)mode; }
    virtual void setKojiId(const QString& kojiId) { (void)kojiId; }
    // The picker's list routine (JYUTYU_KUBUN_LIST_OPEN …): codes or names containing text, by code.
    virtual void open(const QString& text) = 0;
    // How pick() opens the list on a code: narrowed to it or at it (PickerScope::narrowToCode). By
    // default the list routine on the code, the code in the search edit.
    virtual void openAt(const QString& code, bool narrowed);
    // The search edit (E_ID).
    virtual void setSearchText(const QString& text) = 0;
    // Shows the picker modally; true when the user chose a row (SEL_FLG).
    virtual bool exec() = 0;
    // The chosen record's id (SEL_KEY); the contract, cost-item and parts pickers answer empty.
    virtual QString chosenId() const = 0;
    // A column of the chosen row (the current row of the list after a choice).
    virtual QVariant chosenValue(const QString& column) const = 0;

private:
    friend class PickerRegistry;
    PickerKind kind_ = PickerKind::JyutyuKubunList;  // as created by the registry
};

class PickerRegistry {
public:
    using Factory = std::function<std::unique_ptr<Picker>()>;
    using Exists = std::function<bool()>;

    // The program's registry.
    static PickerRegistry& instance();

    void add(PickerKind kind, Factory create, Exists exists);
    void remove(PickerKind kind) { entries_.remove(int(kind)); }
    bool has(PickerKind kind) const { return entries_.contains(int(kind)); }
    // Each kind of the program's registry is an entry of Openers (data/Openers.h) named by this
    // ("PickerRegistry::KosyuNameList"), listed by Openers::missing() until a folder registers it.
    static QString kindName(PickerKind kind);

    // A new picker of that kind, neither loaded nor shown; it counts as existing until it is destroyed.
    std::unique_ptr<Picker> create(PickerKind kind);
    // The one way a screen shows a picker: the picker of that kind in scope opened at code (where
    // scope.narrowToCode says) and shown modally. The picker after a choice (its chosen row
    // readable); nullptr when nothing was chosen or no picker of the kind is registered.
    std::unique_ptr<Picker> pick(PickerKind kind, const QString& code, const PickerScope& scope = {});
    // The same, answering the chosen row's column; empty when nothing was chosen.
    QString pickValue(PickerKind kind, const QString& code, const QString& column, const PickerScope& scope = {});
    // True while a picker of that kind exists (one entry already in progress, or opened elsewhere).
    bool exists(PickerKind kind) const;

private:
    struct Entry {
        Factory create;
        Exists exists;
    };
    QHash<int, Entry> entries_;
};

// A modal list driven by the code entry: setListMode() is the list's calling mode, open() the list
// routine, setSearchText() writes E_ID, exec() shows it and answers SEL_FLG, chosenId() is SEL_KEY.
class PickerDialogAdapter : public Picker {
public:
    // The dialog becomes a window of the active window (the screen whose field is being entered).
    explicit PickerDialogAdapter(std::unique_ptr<PickerDialog> dialog);
    void setListMode(const QString& mode) override;
    void open(const QString& text) override;
    void openAt(const QString& code, bool narrowed) override;
    void setSearchText(const QString& text) override;
    bool exec() override;
    QString chosenId() const override;
    QVariant chosenValue(const QString& column) const override;
    PickerDialog& dialog() const { return *dialog_; }
    // A list's progress filter (<すべて>, 未成, 完成) on the projects in progress, set as a caller sets
    // it: silently, before the list is loaded.
    static void startInProgress(QComboBox* progress);

private:
    std::unique_ptr<PickerDialog> dialog_;
};
