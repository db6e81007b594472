#pragma once
// TF_misyu_sql (工事別未収入金一覧表集計条件): the as-of date (preset to the fiscal-year end), the order
// kind of the projects and their progress. Lives as long as its screen.
#include <controls/ConditionDialog.h>

class TF_misyu_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_misyu_sql(QWidget* parent = nullptr);

    QLineEdit* E_DATE = nullptr;
    QLineEdit* E_JYUTYU_KUBUN_CD = nullptr;
    QLabel* E_JYUTYU_KUBUN = nullptr;
    QComboBox* CB_KANSEI = nullptr;

    QDate date() const;
    QString JYUTYU_KUBUN_CD() const;
    // The id of the order kind typed; empty when no kind has the code.
    QString JYUTYU_KUBUN_ID() const;
    // "未成" or "完成"; empty for all.
    QString KANSEI() const;
};
