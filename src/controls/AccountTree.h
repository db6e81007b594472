#pragma once
// The tree of accounts and sub-accounts beside a cost-item or parts list (VST): the root "すべて"
// (KAMOKU_ID "-999"), the accounts at level 1 and their sub-accounts at level 2, each node carrying
// the five strings of CostAccounts::Node. A change of the chosen node is reported 250 ms after it
// (nodeChosen); Right on a node without children moves the focus on; its menu expands and collapses
// everything. Owned by its window.
#include <data/CostAccounts.h>

#include <QTreeView>
#include <functional>

class QStandardItem;
class QStandardItemModel;
class QTimer;
class QMenu;
class QAction;

class AccountTree : public QTreeView {
    Q_OBJECT
public:
    explicit AccountTree(QWidget* parent = nullptr);

    // Builds the tree (A_MAKE_VST) for the accounts shown() accepts; the root is chosen and the
    // accounts visible. expandAllNodes: every node open (the window) or only the root (the picker).
    void build(const std::function<bool(const QString& accountName)>& shown, bool expandAllNodes);

    // The chosen node: level 0 root, 1 account, 2 sub-account; -1 without one.
    int level() const;
    CostAccounts::Node node() const;
    // Chooses the node of a sub-account (or of an account with an empty sub-account id).
    bool choose(const QString& kamokuId, const QString& hojoKamokuId = {});

    QAction* A_FULLEXPAND = nullptr;
    QAction* A_FULLCOLLAPSE = nullptr;
    QMenu* PM_VST = nullptr;

    static const QString& rootId();    // "-999"
    static const QString& rootName();  // "すべて"

signals:
    // The chosen node changed, after the change delay.
    void nodeChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QStandardItem* item(const CostAccounts::Node& node, int level);
    QStandardItemModel* model_;
    QTimer* delay_;
};
