#pragma once
// The cost accounts (T_KAMOKU: 410 材料費, 420 外注費, 430 労務費, 450 経費) with their sub-accounts,
// as the account trees of the cost-item and parts screens show them, and what each calling mode of
// the cost-item picker offers (its caller mode and employee flag).
// Database errors are thrown (sql::DbError).
#include <QList>
#include <QString>
#include <functional>

namespace CostAccounts {

// The five strings a tree node carries (TSaimokuTreeData); an account node fills the first two.
struct Node {
    QString KAMOKU_ID;
    QString KAMOKU_NAME;
    QString HOJO_KAMOKU_ID;
    QString HOJO_KAMOKU_CD;
    QString HOJO_KAMOKU_NAME;
};
struct Account {
    Node node;
    QList<Node> subAccounts;  // in code order
};

// Every account of DM_db_lookup.CDS_T_KAMOKU in id order whose name shown() accepts (all without it),
// with its sub-accounts; one prepared statement run once per account.
QList<Account> load(const std::function<bool(const QString& accountName)>& shown = {});

// A line item of a sub-account, as the parts trees show it.
struct LineItem {
    QString SAIMOKU_ID;
    QString SAIMOKU_CD;
    QString SAIMOKU_NAME;
};
struct MaterialSubAccount {
    Node node;               // the five strings of the sub-account
    QList<LineItem> items;   // in code order
};
// The materials account's sub-accounts (code order) with their line items (code order): the tree
// of the parts screens. Two statements, whatever the number of sub-accounts.
QList<MaterialSubAccount> loadMaterials();
const QString& materialsId();    // "410"
const QString& materialsName();  // "材料費"

// Whether a calling mode offers an account (by its name) in the tree.
bool offered(const QString& caller, const QString& syainFlg, const QString& accountName);
// The condition a calling mode adds to the cost-item list ("T_SAIMOKU.KAMOKU_ID <> '430'" …; fixed
// account ids only, no input); empty for none.
QString listCondition(const QString& caller, const QString& syainFlg);

}  // namespace CostAccounts
