#pragma once
// The list statements of the contract picker and the receipt-kind picker, built from plain condition
// values with every typed text bound (its "%" and "_" matching themselves). Nothing here runs SQL.
#include "MasterTable.h"

#include <QDate>
#include <QString>

namespace ContractLists {

// What the contract picker lists.
struct UkeoiConditions {
    QString custId;  // contracts of this customer's projects; empty: all
    QString kojiId;  // contracts of this project; empty: all
    QString text;    // contained in the contract's code or name or the project's short name
    QString kansei;  // "未成", "完成" (with the completion period) or anything else for all
    QDate from, to;  // completion period of "完成"
    int kanaTab = 0; // 0 全, 1 あ … 10 わ: the first kana of the project's reading
    bool kyotsu = false;  // also the common contract "0000000000", whatever the other conditions
};
// The contracts with their project and kind, by project code then contract code.
ListStatement UKEOI_LIST_STATEMENT(const UkeoiConditions& c);

// The receipt kinds whose code begins with text, whatever its letter case, by code.
ListStatement NYUKIN_KUBUN_LIST_STATEMENT(const QString& text);

}  // namespace ContractLists
