#pragma once
// The receipt-kind picker (入金区分リスト): the kinds whose code begins with the search text (any
// letter case), by code; a double click or Enter chooses (SEL_FLG, SEL_N_KUBUN_ID). 新規 and 編集
// run through the kind dialog and refresh DM_db_lookup.CDS_T_NYUKIN_KUBUN, from which every receipt
// table takes its kind columns; kinds are never deleted. Owned by its caller; F_nyukin_kubun_list
// points at it while it exists.
#include <controls/PickerDialog.h>

class TF_nyukin_kubun_list;
extern TF_nyukin_kubun_list* F_nyukin_kubun_list;

class TF_nyukin_kubun_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_nyukin_kubun_list(QWidget* parent = nullptr);

    QString SEL_N_KUBUN_ID;

    void NYUKIN_KUBUN_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

protected:
    QString listStatement(const QString& text, QVariantMap& params) const override;
    void takeSelection() override;

private:
    GlobalInstance<TF_nyukin_kubun_list> global_{F_nyukin_kubun_list, this};
};
