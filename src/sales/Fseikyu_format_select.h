#pragma once
// 請求金額の入力方法: whether invoices are written on the general and progress invoices ("True") or on
// the simple invoice slip ("False"), the setting UseSeikyusyo. FIRST_FLG is set while no invoice
// exists yet: callers show it only then and go on only when COMMIT_FLG is set afterwards. OK writes
// "Kankyo/UseSeikyusyo" and then the program's setting. Owned by its caller.
#include <controls/OptionDialog.h>

class QRadioButton;

class TF_seikyu_format_select : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_seikyu_format_select(QWidget* parent = nullptr);

    bool FIRST_FLG = false;
    QRadioButton* RB_SEIKYUSYO = nullptr;
    QRadioButton* RB_DENPYO = nullptr;

    // Before a new invoice: the dialog when no invoice exists yet; false when it was cancelled there.
    static bool askBeforeFirst(QWidget* parent);

protected:
    void readValues() override;
    bool commitChecks() override;
};
