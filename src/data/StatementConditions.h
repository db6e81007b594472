#pragma once
// What the monthly cost statement and the cost distribution statement are built from: plain values
// handed from the condition dialogs to the totals data module, which binds every one of them as a
// parameter (never pasted into SQL text). Also the project columns a run produced.
#include "Condition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace costing {

// One project column of a statement, in the order of its project code.
struct StatementProject {
    QString kojiId;
    QString kojiCd;
    QString name;       // KOJI_NAME_S
    QString haifuFlg;
    QString color;      // KOJI_COLOR as text, possibly empty

    QString field() const { return QStringLiteral("KOJI") + kojiId; }
    QString fieldKomi() const { return field() + QStringLiteral("_KOMI"); }
};

struct MonthlyCostConditions {
    int year = 0;
    int month = 0;
    enum class Progress { All, Unfinished, Finished };
    Progress progress = Progress::All;
    // Ticked rows: the id a code came to (empty when it matched nothing), "でない". The order kind
    // compares with the id whenever a code was typed, even one that matched nothing.
    Condition orderKind;  // JYUTYU_KUBUN_ID
    Condition customer;   // CUST_ID
    bool share = true;            // 各工事に配賦する
    bool taxIncluded = false;     // 税込み
    bool subAccountTotals = false;

    QDate firstDay() const { return QDate(year, month, 1); }
    QDate lastDay() const
    {
        const QDate s = firstDay();
        return s.isValid() ? s.addMonths(1).addDays(-1) : QDate();
    }
};

struct DistributionConditions {
    QDate from, to;
    Condition account;        // KAMOKU_ID
    Condition subAccount;     // HOJO_KAMOKU_ID
    Condition lineItem;       // SAIMOKU_ID
    Condition deliveryPlace;  // NOHINSAKI_ID
    QStringList payableKinds;   // vendor KUBUN values; empty: every vendor
    bool discounts = true;      // 計上する
    bool taxIncluded = false;
};

}  // namespace costing
