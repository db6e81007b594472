#pragma once
// The slip-kind chooser (入力伝票の選択) of the project dialog's "新規": contract, work type, invoice or
// receipt. The caller disables the buttons that do not apply before the show and reads SEL_KUBUN
// afterwards ("請負伝票", "工種", "請求書" / "請求書・出来高" / "請求書・一般", "入金伝票"; empty when
// closed without a choice). The invoice asks, through the sales screens, for the input method before
// the very first invoice and for the layout of a detailed invoice; cancelling either keeps the chooser
// open. Owned by its caller; F_kosyu_insert points at it while it exists.
#include <platform/GlobalInstance.h>
#include <controls/OptionDialog.h>

class QPushButton;
class TF_kosyu_insert;
extern TF_kosyu_insert* F_kosyu_insert;

class TF_kosyu_insert : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_kosyu_insert(QWidget* parent = nullptr);

    QString SEL_KUBUN;
    QPushButton* BB_UKEOI = nullptr;
    QPushButton* BB_KOSYU = nullptr;
    QPushButton* BB_SEIKYU1 = nullptr;
    QPushButton* BB_NYUKIN = nullptr;

protected:
    void readValues() override;

private:
    bool chooseInvoice();
    GlobalInstance<TF_kosyu_insert> global_{F_kosyu_insert, this};
};
