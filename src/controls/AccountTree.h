#pragma once
// The tree of accounts and sub-accounts beside a cost-item list (VST): the root "すべて" (KAMOKU_ID
// "-999"), the accounts at level 1 and their sub-accounts at level 2, each node carrying the five
// strings of CostAccounts::Node. An account narrows the cost items to its own, a sub-account too.
#include "SideTree.h"

#include <data/CostAccounts.h>

class AccountTree : public SideTree {
    Q_OBJECT
public:
    explicit AccountTree(QWidget* parent = nullptr);

    // Builds the tree (A_MAKE_VST) for the accounts shown() accepts; the root is chosen and the
    // accounts visible. expandAllNodes: every node open (the window) or only the root (the picker).
    void build(const std::function<bool(const QString& accountName)>& shown, bool expandAllNodes);

    CostAccounts::Node node() const;
    // Chooses the node of a sub-account (or of an account with an empty sub-account id).
    bool choose(const QString& kamokuId, const QString& hojoKamokuId = {});

    static const QString& rootId();    // "-999"
    static const QString& rootName();  // "すべて"

private:
    std::function<bool(const QString&)> shown_;
};
