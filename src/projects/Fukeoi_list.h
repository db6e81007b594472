#pragma once
// The contract picker (請負リスト) of one project (KOJI_ID, set by the caller): the contracts whose
// code, name or project name contains the search text, by kind and code. 新規 (F1) registers a
// contract of the project in the contract dialog and lists it; the caller reads the picked contract
// from DM_db_list.CDS_UKEOI_LIST. Owned by its caller; F_ukeoi_list points
// at it while it exists.
#include <controls/PickerDialog.h>

class TF_ukeoi_list;
extern TF_ukeoi_list* F_ukeoi_list;

class TF_ukeoi_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_ukeoi_list(QWidget* parent = nullptr);

    QString KOJI_ID;
    void UKEOI_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

protected:
    QString listStatement(const QString& text, QVariantMap& params) const override;
    MasterCommands::EditRequest newRequest() override;

private:
    GlobalInstance<TF_ukeoi_list> global_{F_ukeoi_list, this};
};
