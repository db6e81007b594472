#pragma once
// The tree of the materials account beside the parts lists (VST): the root 材料費 (KAMOKU_ID "410"),
// its sub-accounts at level 1 and their line items at level 2, each node carrying the eight strings of
// THinmeiTreeData. A sub-account narrows the parts to its line items, a line item to its parts.
#include "SideTree.h"

struct THinmeiTreeData {
    QString KAMOKU_ID;
    QString KAMOKU_NAME;
    QString HOJO_KAMOKU_ID;
    QString HOJO_KAMOKU_CD;
    QString HOJO_KAMOKU_NAME;
    QString SAIMOKU_ID;
    QString SAIMOKU_CD;
    QString SAIMOKU_NAME;
};

class PartsTree : public SideTree {
    Q_OBJECT
public:
    explicit PartsTree(QWidget* parent = nullptr);

    // Builds the tree (A_MAKE_VST). With the line item preselect among the nodes, that node is chosen
    // and its sub-account and the root are open (true); otherwise the tree is collapsed to the chosen
    // root (expandAllNodes: every node open instead, as the window shows it).
    bool build(const QString& preselect, bool expandAllNodes) { return SideTree::build(expandAllNodes, QStringLiteral("SAIMOKU_ID"), preselect); }

    THinmeiTreeData node() const;
    // Chooses the node of a line item, or of a sub-account when saimokuId is empty.
    bool choose(const QString& hojoKamokuId, const QString& saimokuId = {});
};
