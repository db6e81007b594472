#pragma once
// The values a condition dialog hands to its screen: plain data (each row as its Condition, a period,
// dates, amounts, numbers), never SQL text. The data module turns them into bound parameters; they
// can be compared, stored and restored without a window.
#include "Condition.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QVariant>

struct ConditionValues {
    QMap<int, Condition> rows;       // by row number, each as ConditionDialog::condition reads it
    QDate from, to;                  // the period; null when the dialog has none
    QMap<QString, QVariant> fields;  // further dates, amounts and numbers, by field name
    bool taxIncluded = false;        // the tax mode where the dialog asks for it: 税込み

    bool rowOn(int n) const { return rows.value(n).on; }
    bool operator==(const ConditionValues&) const = default;
};
