#pragma once
// What the stock screens ask of the purchase data module: plain values that it binds as parameters.
#include "Condition.h"

#include <QDate>
#include <QString>

namespace stock {

struct ListConditions {
    QDate cutOff;  // receipts delivered and issues dated by this day
    // The rows of sub-account, line item and delivery place: ticked, "でない", and the id the code came
    // to (empty for an empty or unknown code: lines without that attribute, or with any value of it).
    Condition hojoKamoku, saimoku, nohinsaki;
    bool perReceipt = true;  // 納品別; false: 摘要別 (summary rows only)
};

struct HistoryConditions {
    QString saimokuId;
    QDate from, to;
    bool unitOn = false;
    QString unit;
    bool byDate = true;  // 日付順; false: 同一伝票順
};

}  // namespace stock
