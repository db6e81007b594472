#pragma once
// What the stock screens ask of the purchase data module: plain values that it binds as parameters.
#include <QDate>
#include <QString>

namespace stock {

// One condition row of the stock list (sub-account, line item, delivery place): ticked, "でない",
// and the id its code resolved to (empty for an empty or unknown code: lines without that attribute,
// or with any value of it).
struct IdCondition {
    bool on = false;
    bool negate = false;
    QString id;
};

struct ListConditions {
    QDate cutOff;  // receipts delivered and issues dated by this day
    IdCondition hojoKamoku, saimoku, nohinsaki;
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
