#pragma once
// The values a condition dialog hands to its screen: plain data (ticked rows with their relation and
// code, a period, dates, amounts, numbers), never SQL text. The data module turns them into bound
// parameters; they can be compared, stored and restored without a window.
#include <QDate>
#include <QMap>
#include <QString>
#include <QVariant>

struct ConditionValues {
    struct Row {
        bool on = false;
        int relation = 0;        // index into the row's relations (0: である / 以上 / を含む …)
        QString relationText;    // "である", "でない" …
        QString code;
        QString name;            // the looked-up name, shown beside the code
        bool operator==(const Row&) const = default;
    };
    QMap<int, Row> rows;             // by row number
    QDate from, to;                  // the period; null when the dialog has none
    QMap<QString, QVariant> fields;  // further dates, amounts and numbers, by field name
    bool taxIncluded = false;        // the tax mode where the dialog asks for it: 税込み

    bool rowOn(int n) const { return rows.value(n).on; }
    bool operator==(const ConditionValues&) const = default;
};
