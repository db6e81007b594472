/*
 * Supplies the base tree with a loader that turns the accounts from CostAccounts::load into nested
 * nodes, and with the column each level narrows the list by. build() stores the filter and starts
 * the base build; node() and choose() then translate between the base's named values and account
 * ids.
 */
#include "AccountTree.h"

using namespace Qt::StringLiterals;

namespace {

const QString kRootId = u"-999"_s;
const QString kRootName = u"すべて"_s;

}  // namespace

const QString& AccountTree::rootId() { return kRootId; }
const QString& AccountTree::rootName() { return kRootName; }

AccountTree::AccountTree(QWidget* parent)
    : SideTree({u"KAMOKU_ID"_s, u"KAMOKU_NAME"_s, u"HOJO_KAMOKU_ID"_s, u"HOJO_KAMOKU_CD"_s, u"HOJO_KAMOKU_NAME"_s},
               [this] {
                   const QList<CostAccounts::Account> accounts = CostAccounts::load(shown_);
                   Node root{rootName(), {rootId(), rootName()}, {}};
                   for (const CostAccounts::Account& a : accounts) {
                       // An account fills only the first two of the five columns; its sub-accounts
                       // fill all five, repeating the account's id and name.
                       Node account{a.node.KAMOKU_NAME, {a.node.KAMOKU_ID, a.node.KAMOKU_NAME}, {}};
                       for (const CostAccounts::Node& s : a.subAccounts)
                           account.children << Node{s.HOJO_KAMOKU_NAME,
                                                    {s.KAMOKU_ID, s.KAMOKU_NAME, s.HOJO_KAMOKU_ID, s.HOJO_KAMOKU_CD, s.HOJO_KAMOKU_NAME},
                                                    {}};
                       root.children << account;
                   }
                   return root;
               },
               parent)
{
    // No narrowing is set for level 0, the root.
    narrow(1, u"T_SAIMOKU.KAMOKU_ID"_s, u"KAMOKU_ID"_s);
    narrow(2, u"T_SAIMOKU.HOJO_KAMOKU_ID"_s, u"HOJO_KAMOKU_ID"_s);
}

void AccountTree::build(const std::function<bool(const QString&)>& shown, bool expandAllNodes)
{
    // Stored before the base build, because the loader reads shown_.
    shown_ = shown;
    SideTree::build(expandAllNodes);
}

CostAccounts::Node AccountTree::node() const
{
    if (level() < 0)
        return {};
    return {value(u"KAMOKU_ID"_s), value(u"KAMOKU_NAME"_s), value(u"HOJO_KAMOKU_ID"_s), value(u"HOJO_KAMOKU_CD"_s),
            value(u"HOJO_KAMOKU_NAME"_s)};
}

bool AccountTree::choose(const QString& kamokuId, const QString& hojoKamokuId)
{
    // choose("5") looks for KAMOKU_ID 5 at level 1; choose("5", "12") looks for HOJO_KAMOKU_ID 12
    // at level 2, without consulting the 5.
    return hojoKamokuId.isEmpty() ? SideTree::choose(1, u"KAMOKU_ID"_s, kamokuId)
                                  : SideTree::choose(2, u"HOJO_KAMOKU_ID"_s, hojoKamokuId);
}
