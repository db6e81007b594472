#pragma once
// 自動計算 of the net amount booked for the construction ledger: ① the previous invoice's printed
// amount, ② the receipts since, ③ what it still carries, ④ this invoice's printed amount and ④－③.
// はい transfers it (TENKI_FLG), いいえ keeps the amount typed; 中止 and the close box abandon the
// registration (CHUSHI_FLG stays set). Made for one use by the progress invoice.
#include <controls/OptionDialog.h>

#include <data/DMdb_uriage.h>

class QLabel;
class QLineEdit;

class TF_calc_net_seikyu : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_calc_net_seikyu(QWidget* parent = nullptr);

    QLineEdit* E_ZENKAI = nullptr;
    QLineEdit* E_NYUKIN = nullptr;
    QLineEdit* E_KURIKOSHI = nullptr;
    QLineEdit* E_KONKAI = nullptr;
    QLineEdit* E_KEIJO = nullptr;
    QLabel* L_KEIJO = nullptr;
    QPushButton* Button3 = nullptr;  // 中止(&A)

    bool& TENKI_FLG = COMMIT_FLG;
    bool CHUSHI_FLG = true;

    void setAmounts(const TDM_db_uriage::NetSeikyu& n);

protected:
    void readValues() override { CHUSHI_FLG = true; }
};
