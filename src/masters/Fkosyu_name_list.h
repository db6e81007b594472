#pragma once
// The work-type-name list (工種名リスト): the user-ordered names the work-type dialog of a project
// offers for a work type's name (copied as text). It loads all names on creation, narrows them in memory to the names that begin
// with the typed text, and moves a name up or down by exchanging the positions of two rows.
// Owned by its caller; F_kosyu_name_list points at it while it exists.
#include <controls/PickerDialog.h>

class TF_kosyu_name_list;
extern TF_kosyu_name_list* F_kosyu_name_list;

class TF_kosyu_name_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_kosyu_name_list(QWidget* parent = nullptr);

    QString& SEL_KOSYU_NAME = SEL_KEY;  // the picked phrase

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

private:
    GlobalInstance<TF_kosyu_name_list> global_{F_kosyu_name_list, this};
};
