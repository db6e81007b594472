#pragma once
// "項目リスト": the importable fields of one kind (DM_db_import->CDS_COLUMN_LIST), from which the
// import dialog links a column of the file by hand. A double-click or Enter picks the current field
// (SELECT_FLG); the caller reads the field list's current row before it frees the picker, which
// closes the list. Owned by the import dialog; F_column_list points at it while it exists.
#include <controls/PickerDialog.h>

class TF_column_list;
extern TF_column_list* F_column_list;

class TF_column_list : public PickerDialog {
    Q_OBJECT
public:
    TF_column_list(QWidget* parent, const QString& tableName);

    QString TableName;          // the kind: "顧客", "仕入先" or "社員"
    bool& SELECT_FLG = SEL_FLG;

    void LIST_OPEN(const QString& text) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool loaded_ = false;
    GlobalInstance<TF_column_list> global_{F_column_list, this};
};
