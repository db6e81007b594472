#pragma once
// The daily-report list's conditions (日報表示条件): the work month, the worker category, the worker,
// and whether workers without a report of the month are listed too. Lives as long as its list.
#include <controls/ConditionDialog.h>

#include <data/DMdb_shiire.h>

class TF_nippo_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_nippo_sql(QWidget* parent = nullptr);

    // The conditions as the list statement binds them (ids of the typed codes, empty when unknown).
    TDM_db_shiire::NippoListConditions conditions() const;
    // The worker's id for a code; a person without the daily-report mark counts as unknown.
    static QString workerId(const QString& code);

    QCheckBox* CheckBox1 = nullptr;  // 作業者
    QCheckBox* CheckBox2 = nullptr;  // 作業年月
    QCheckBox* CheckBox3 = nullptr;  // 区分
    QCheckBox* CB_ALL = nullptr;
};
