/*
 * Reads the cost accounts with their sub-accounts and line items into plain lists for the tree
 * views, and decides which accounts a calling mode may use. Both loaders borrow the shared query
 * SQLQ_TMP, replacing its text and parameters and closing it at the end, so nobody else may be
 * reading from it meanwhile. offered filters by account name and listCondition by account id; a
 * change to one mode's rule usually concerns both.
 */
#include "CostAccounts.h"

#include "DMdb_lookup.h"
#include "DMdb_m.h"

#include <dataset/ClientDataSet.h>
#include <sql/Query.h>

#include <QHash>

using namespace Qt::StringLiterals;

namespace CostAccounts {

namespace {
// Compared exactly with the KAMOKU_NAME values of the table and the callers' mode strings; a
// different spelling on either side changes what is offered.
const QString kMaterials = u"材料費"_s;
const QString kSubcontract = u"外注費"_s;
const QString kLabour = u"労務費"_s;
const QString kExpenses = u"経費"_s;
const QString kPurchase = u"仕入伝票"_s;
const QString kDaily = u"日報"_s;
const QString kParts = u"部材登録"_s;
}  // namespace

// Walks the shared account dataset and runs the query once per accepted account. An inactive
// dataset gives an empty list, missing data modules an exception. shown is called in mid-walk, so
// it must neither move that dataset nor use SQLQ_TMP.
QList<Account> load(const std::function<bool(const QString&)>& shown)
{
    if (!DM_db_lookup || !DM_db_m)
        throw std::logic_error("account tree without its data modules");
    ClientDataSet& accounts = *DM_db_lookup->CDS_T_KAMOKU;
    QList<Account> result;
    if (!accounts.isActive())
        return result;
    sql::Query& q = DM_db_m->SQLQ_TMP;
    q.close();
    q.clearParams();
    q.setSql(u"SELECT HK.KAMOKU_ID, K.KAMOKU_NAME, HK.HOJO_KAMOKU_ID, HK.HOJO_KAMOKU_CD, HK.HOJO_KAMOKU_NAME "
             "FROM T_HOJO_KAMOKU HK, T_KAMOKU K WHERE HK.KAMOKU_ID = K.KAMOKU_ID AND HK.KAMOKU_ID = :KAMOKU_ID "
             "ORDER BY 4"_s);
    // Other users of the dataset rely on its current row, so the position is put back on success
    // and on failure alike.
    const auto mark = accounts.bookmark();
    try {
        for (accounts.first(); !accounts.eof(); accounts.next()) {
            Account a;
            a.node.KAMOKU_ID = accounts.fieldByName(u"KAMOKU_ID"_s).asString();
            a.node.KAMOKU_NAME = accounts.fieldByName(u"KAMOKU_NAME"_s).asString();
            if (shown && !shown(a.node.KAMOKU_NAME))
                continue;
            // Closed before the next account's id is bound; the SQL text stays as set above the
            // loop.
            q.close();
            q.setParam(u"KAMOKU_ID"_s, a.node.KAMOKU_ID);
            q.open();
            // The column order of the SELECT is the field order of Node. An account without
            // sub-accounts is still listed, with an empty list.
            while (q.next())
                a.subAccounts << Node{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString(), q.value(4).toString()};
            result << a;
        }
    } catch (...) {
        q.close();
        accounts.gotoBookmark(mark);
        throw;
    }
    q.close();
    accounts.gotoBookmark(mark);
    return result;
}

const QString& materialsId()
{
    static const QString t = u"410"_s;
    return t;
}

const QString& materialsName()
{
    return kMaterials;
}

// Reads the sub-accounts first, then all their line items in one go, and hands each item to its
// owner through a hash from sub-account id to list index. An index stays valid while the list
// grows, where a pointer might not.
QList<MaterialSubAccount> loadMaterials()
{
    if (!DM_db_m)
        throw std::logic_error("parts tree without the main data module");
    QList<MaterialSubAccount> result;
    QHash<QString, qsizetype> at;
    sql::Query& q = DM_db_m->SQLQ_TMP;
    // Closes the shared query on every way out, including an exception from either statement.
    struct Closer {
        sql::Query& q;
        ~Closer() { q.close(); }
    } closer{q};
    q.close();
    q.clearParams();
    q.setSql(u"SELECT HK.KAMOKU_ID, K.KAMOKU_NAME, HK.HOJO_KAMOKU_ID, HK.HOJO_KAMOKU_CD, HK.HOJO_KAMOKU_NAME "
             "FROM T_HOJO_KAMOKU HK, T_KAMOKU K WHERE HK.KAMOKU_ID = K.KAMOKU_ID AND HK.KAMOKU_ID = :KAMOKU_ID "
             "ORDER BY 4"_s);
    q.setParam(u"KAMOKU_ID"_s, materialsId());
    q.open();
    while (q.next()) {
        MaterialSubAccount a;
        a.node = Node{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString()};
        // Taken before the append, so the size is the index the new entry will get: 0 for the
        // first.
        at.insert(a.node.HOJO_KAMOKU_ID, result.size());
        result << a;
    }
    q.close();
    q.clearParams();
    q.setSql(u"SELECT S.HOJO_KAMOKU_ID, S.SAIMOKU_ID, S.SAIMOKU_CD, S.SAIMOKU_NAME FROM T_SAIMOKU S, T_HOJO_KAMOKU HK "
             "WHERE S.HOJO_KAMOKU_ID = HK.HOJO_KAMOKU_ID AND HK.KAMOKU_ID = :KAMOKU_ID ORDER BY S.SAIMOKU_CD"_s);
    q.setParam(u"KAMOKU_ID"_s, materialsId());
    q.open();
    while (q.next()) {
        // An item whose sub-account was not in the first result is skipped. The items arrive
        // sorted by code over all sub-accounts, so each sub-account's own list is in code order
        // too.
        const auto it = at.constFind(q.value(0).toString());
        if (it != at.constEnd())
            result[*it].items << LineItem{q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    }
    return result;
}

// The employee flag matters to the daily report only. There materials and expenses always drop
// out; of the four accounts, flag "0" then leaves 外注費, "1" leaves 労務費, and any other flag leaves
// both.
bool offered(const QString& caller, const QString& syainFlg, const QString& name)
{
    if (caller == kPurchase)
        return name != kLabour;
    if (caller == kDaily) {
        if (name == kMaterials || name == kExpenses)
            return false;
        if (syainFlg == u"0"_s)
            return name != kLabour;
        if (syainFlg == u"1"_s)
            return name != kSubcontract;
        return true;
    }
    if (caller == kParts)
        return name == kMaterials;
    return true;
}

// Returns a bare condition without a leading AND, which the caller has to supply. The ids mirror
// offered: 420 is 外注費, 430 is 労務費.
QString listCondition(const QString& caller, const QString& syainFlg)
{
    if (caller == kPurchase)
        return u"T_SAIMOKU.KAMOKU_ID <> '430'"_s;
    if (caller == kDaily) {
        if (syainFlg == u"0"_s)
            return u"T_SAIMOKU.KAMOKU_ID = '420'"_s;
        if (syainFlg == u"1"_s)
            return u"T_SAIMOKU.KAMOKU_ID = '430'"_s;
        // Parenthesised so that the OR holds together when other conditions are joined with AND.
        return u"(T_SAIMOKU.KAMOKU_ID = '420' OR T_SAIMOKU.KAMOKU_ID = '430')"_s;
    }
    return {};
}

}  // namespace CostAccounts
