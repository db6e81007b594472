#pragma once
// The picker opener the main window installs for the code entry of the data fields: each business
// folder registers the pickers it owns by kind at start-up (registerMasterPickers …), and a kind asked
// for before it is registered is a start-up fault (std::logic_error). PickerDialogAdapter presents a
// modal list as the Picker the code entry drives.
#include "PickerDialog.h"

#include <data/PickerOpener.h>

#include <QHash>
#include <functional>
#include <memory>

class PickerRegistry : public PickerOpener {
public:
    using Factory = std::function<std::unique_ptr<Picker>()>;
    using Exists = std::function<bool()>;

    // The program's registry.
    static PickerRegistry& instance();

    void add(PickerKind kind, Factory create, Exists exists);
    bool has(PickerKind kind) const { return entries_.contains(int(kind)); }

    std::unique_ptr<Picker> create(PickerKind kind) override;
    bool exists(PickerKind kind) const override;

private:
    struct Entry {
        Factory create;
        Exists exists;
    };
    QHash<int, Entry> entries_;
};

// A modal list driven by the code entry: open() is the list routine, setSearchText() writes E_ID,
// exec() shows it and answers SEL_FLG, chosenId() is SEL_KEY.
class PickerDialogAdapter : public Picker {
public:
    // The dialog becomes a window of the active window (the screen whose field is being entered).
    explicit PickerDialogAdapter(std::unique_ptr<PickerDialog> dialog);
    void open(const QString& text) override;
    void setSearchText(const QString& text) override;
    bool exec() override;
    QString chosenId() const override;
    PickerDialog& dialog() const { return *dialog_; }

private:
    std::unique_ptr<PickerDialog> dialog_;
};
