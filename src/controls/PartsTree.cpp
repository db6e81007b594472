/*
 * Reads the materials account with its sub-accounts and line items into a three-level tree of
 * nodes and passes that loader to SideTree, which keeps the chosen node and narrows the list by
 * it. The strings of a node are positional: they line up with the field names given to the
 * constructor, and node() reads them back by those names.
 */
#include "PartsTree.h"

#include <data/CostAccounts.h>

using namespace Qt::StringLiterals;

namespace {

SideTree::Node loadParts()
{
    const QList<CostAccounts::MaterialSubAccount> subAccounts = CostAccounts::loadMaterials();
    // A node holds the strings down to its own level: two for the root, five for a sub-account,
    // eight for a line item.
    SideTree::Node root{CostAccounts::materialsName(), {CostAccounts::materialsId(), CostAccounts::materialsName()}, {}};
    for (const CostAccounts::MaterialSubAccount& a : subAccounts) {
        const QStringList s{a.node.KAMOKU_ID, a.node.KAMOKU_NAME, a.node.HOJO_KAMOKU_ID, a.node.HOJO_KAMOKU_CD,
                            a.node.HOJO_KAMOKU_NAME};
        SideTree::Node sub{a.node.HOJO_KAMOKU_NAME, s, {}};
        for (const CostAccounts::LineItem& li : a.items)
            sub.children << SideTree::Node{li.SAIMOKU_NAME, s + QStringList{li.SAIMOKU_ID, li.SAIMOKU_CD, li.SAIMOKU_NAME}, {}};
        root.children << sub;
    }
    return root;
}

}  // namespace

PartsTree::PartsTree(QWidget* parent)
    : SideTree({u"KAMOKU_ID"_s, u"KAMOKU_NAME"_s, u"HOJO_KAMOKU_ID"_s, u"HOJO_KAMOKU_CD"_s, u"HOJO_KAMOKU_NAME"_s,
                u"SAIMOKU_ID"_s, u"SAIMOKU_CD"_s, u"SAIMOKU_NAME"_s},
               loadParts, parent)
{
    narrow(1, u"T_SAIMOKU.HOJO_KAMOKU_ID"_s, u"HOJO_KAMOKU_ID"_s);
    narrow(2, u"T_HINMEI.SAIMOKU_ID"_s, u"SAIMOKU_ID"_s);
}

THinmeiTreeData PartsTree::node() const
{
    if (level() < 0)
        return {};
    return {value(u"KAMOKU_ID"_s),      value(u"KAMOKU_NAME"_s), value(u"HOJO_KAMOKU_ID"_s),
            value(u"HOJO_KAMOKU_CD"_s), value(u"HOJO_KAMOKU_NAME"_s), value(u"SAIMOKU_ID"_s),
            value(u"SAIMOKU_CD"_s),     value(u"SAIMOKU_NAME"_s)};
}

bool PartsTree::choose(const QString& hojoKamokuId, const QString& saimokuId)
{
    // With a line item given, hojoKamokuId is not looked at.
    return saimokuId.isEmpty() ? SideTree::choose(1, u"HOJO_KAMOKU_ID"_s, hojoKamokuId)
                               : SideTree::choose(2, u"SAIMOKU_ID"_s, saimokuId);
}
