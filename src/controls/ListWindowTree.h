#pragma once
// The tree of a list window's groups (a SideTree as its side widget): built once before the first
// activation loads the list for its root, its menu's commands first in the window's menu, and its
// chosen node narrowing the list, through the statement (its condition) or, declared inMemory, as a
// filter over the rows loaded; a new record takes the chosen member's value of the declared field.
#include "ListDeclaration.h"

#include <QString>
#include <QVariantMap>
#include <functional>

class ClientDataSet;
class QMenu;
class SideTree;

class ListWindowTree {
public:
    ListWindowTree(const ListDeclaration::Tree& declaration, SideTree& tree, ClientDataSet& rows);

    // The tree's expand and collapse commands as the first group of menu.
    void joinMenu(QMenu& menu);
    // Builds the tree the first time the window is shown, inside guard.
    void buildOnce(const std::function<bool(const std::function<void()>&)>& guard);
    // A node was chosen: whether the list follows it, while the window is the active one (a filter
    // in memory only on the user's own choice in the tree, a statement only over a loaded list).
    bool follows(bool windowActive) const;
    bool inMemory() const { return decl_.inMemory; }

    // The chosen node's condition, completing the list's statement (params take its values).
    QString condition(QVariantMap& params) const;
    // The chosen node's filter over the rows loaded, the first row current.
    void filter();
    // The value a new record takes: the chosen member's value of the declared preset field (empty
    // above a member).
    QString preset() const;

private:
    const ListDeclaration::Tree& decl_;
    SideTree& tree_;
    ClientDataSet& rows_;
    bool built_ = false;
};
