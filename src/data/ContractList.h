#pragma once
// The contract list (請負一覧表): contracts of the ordinary projects with their project, customer and
// kind, narrowed by the conditions of its dialog. Every value is bound; the relations and switches only
// choose fixed fragments.
#include "MasterTable.h"

#include <QDate>
#include <QString>
#include <optional>

class ClientDataSet;

namespace ukeoi {

struct Conditions {
    // CodeNo: the project code (empty: the project has none).
    bool codeOn = false;
    bool codeNot = false;
    QString kojiCd;
    // 顧客名: the project's customer id (empty: no customer with the code typed).
    bool custOn = false;
    bool custNot = false;
    QString custId;
    // 工事名: the project id (empty: no project with the code typed).
    bool kojiOn = false;
    bool kojiNot = false;
    QString kojiId;
    // 請負日, both ends included.
    bool dateOn = false;
    QDate from, to;
    // 税抜請負金額; a missing side is open.
    bool moneyOn = false;
    std::optional<double> lower, upper;
};

ListStatement UKEOI_STATEMENT(const Conditions& c);
// The list's total of the amounts without tax and the amounts' format, declared once on the list's dataset.
void declareTotals(ClientDataSet& ds);

}  // namespace ukeoi
