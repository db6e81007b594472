#pragma once
// The parts dialog (部材登録): code, cost item (typed by code or picked among the materials account's
// items), name (under the cost item's name mask when the mask is on), remark, the weight formula with
// its eight values, the unit weights per metre, square metre and piece, the standard unit and an added
// weight. A change of a value recomputes the weight of the formula's unit. The code is unique over all
// parts, the name within its cost item; a new part takes its id from the company's id block when it is
// registered and may start as a copy of another. Opened by the parts picker and window; F_hinmei_sub
// points at it while it exists.
#include <controls/EditDialog.h>

class QCheckBox;
class QComboBox;
class QLabel;

class TF_hinmei_sub;
extern TF_hinmei_sub* F_hinmei_sub;

class TF_hinmei_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_hinmei_sub(QWidget* parent = nullptr);
    ~TF_hinmei_sub() override;

    DBEdit* DBE_HIN_CD = nullptr;
    DBEdit* DBE_SAIMOKU_CD = nullptr;
    DBEdit* DBE_SAIMOKU_NAME = nullptr;
    DBEdit* DBE_NAME = nullptr;
    DBEdit* DBE_BIKOU = nullptr;
    QCheckBox* CB_MASK = nullptr;
    DBEdit* DBE_SHIKI_ID = nullptr;
    DBEdit* DBE_SHIKI_NAME = nullptr;
    QLabel* LB_VAL[8] = {};
    DBEdit* DBE_VAL[8] = {};
    DBEdit* DBE_TANJYU_M = nullptr;
    DBEdit* DBE_TANJYU_M2 = nullptr;
    DBEdit* DBE_TANJYU_PCS = nullptr;
    QComboBox* DBCB_TANJYU_TANI = nullptr;
    DBEdit* DBE_KASAN_JYURYO = nullptr;

    void A_SAIMOKU_LISTExecute();
    void A_SHIKI_LISTExecute();
    void A_SAIMOKU_SETExecute();
    void A_MASK_USEExecute();

protected:
    void afterOpen() override;

private:
    void applyMask();
    void showNames();
    GlobalInstance<TF_hinmei_sub> global_{F_hinmei_sub, this};
};
