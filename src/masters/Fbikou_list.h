#pragma once
// The remark-phrase list (備考リスト): the picker through which slip and daily-report lines take a
// stock remark (the caller stores SEL_KEY, the phrase itself), showing the phrases of the caller's
// line item (SAIMOKU_ID) while "摘要でフィルタ" is ticked, narrowed to phrases beginning with the
// typed text; and the only place where phrases are added, changed and deleted (changes and deletions
// for the company's own id block only). Loads itself when shown. Owned by its caller; F_bikou_list
// points at it while it exists.
#include <controls/PickerDialog.h>

class QCheckBox;

class TF_bikou_list;
extern TF_bikou_list* F_bikou_list;

class TF_bikou_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_bikou_list(QWidget* parent = nullptr);

    QString SAIMOKU_ID;  // input: the caller's line item; empty: no line-item filter
    QCheckBox* CB_FILTER = nullptr;

    // A_DATASET_OPEN: the phrases for the search text and the filter.
    void A_DATASET_OPENExecute() { LIST_OPEN(E_ID_text()); }

protected:
    QString listStatement(const QString& text, QVariantMap& params) const override;
    void takeSelection() override;
    MasterCommands::EditRequest newRequest() override;
    MasterCommands::EditRequest changeRequest() override;
    void afterNew(const MasterCommands::Outcome& outcome) override;
    void showEvent(QShowEvent* event) override;

private:
    QString E_ID_text() const;
    bool loaded_ = false;
    GlobalInstance<TF_bikou_list> global_{F_bikou_list, this};
};
