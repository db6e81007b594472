#pragma once
// 印刷設定 of the progress invoice: the phrase printed in place of an undetermined contract amount
// (the company record's SEIKYU_SYUTYU). OK stores it; a failed save says so and keeps nothing.
#include <controls/OptionDialog.h>

class QLineEdit;

class TF_seikyu_sub1_print : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_seikyu_sub1_print(QWidget* parent = nullptr);

    QLineEdit* DBE_SEIKYU_SYUTYU = nullptr;

protected:
    void readValues() override;
    bool commitChecks() override;
};
