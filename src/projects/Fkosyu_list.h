#pragma once
// The work-type picker (工種リスト) of one project (KOJI_ID, set by the caller before the first query):
// the work types whose code or name contains the search text, by code. Also registers, changes and
// deletes work types through the work-type dialog, with the right to the project command; a new one
// is reserved first. Owned by its caller; F_kosyu_list points at it while it exists.
#include <controls/PickerDialog.h>

class TF_kosyu_list;
extern TF_kosyu_list* F_kosyu_list;

class TF_kosyu_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_kosyu_list(QWidget* parent = nullptr);

    QString KOJI_ID;
    QString& SEL_KOSYU_ID = SEL_KEY;

    void KOSYU_LIST_OPEN(const QString& text) { LIST_OPEN(text); }
    void LIST_OPEN(const QString& text) override;
    void A_INSERTExecute() override;

    // A project of its own, not a reserved one: only there may work types be added.
    bool ordinaryProject() const;

protected:
    QString listStatement(const QString& text, QVariantMap& params) const override;
    void afterChange(const MasterCommands::Outcome& outcome) override;

private:
    GlobalInstance<TF_kosyu_list> global_{F_kosyu_list, this};
};
