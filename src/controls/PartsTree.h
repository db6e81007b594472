#pragma once
// The tree of the materials account beside the parts lists (VST): the root 材料費 (KAMOKU_ID "410"),
// its sub-accounts at level 1 and their line items at level 2, each node carrying the eight strings of
// THinmeiTreeData. A change of the chosen node is reported 250 ms after it (nodeChosen); Right on a
// node without children moves the focus on; its menu expands and collapses everything. Owned by its
// window; building it throws the database's errors.
#include <QString>
#include <QTreeView>

class QStandardItem;
class QStandardItemModel;
class QTimer;
class QMenu;
class QAction;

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

class PartsTree : public QTreeView {
    Q_OBJECT
public:
    explicit PartsTree(QWidget* parent = nullptr);

    // Builds the tree (A_MAKE_VST). With the line item preselect among the nodes, that node is chosen
    // and its sub-account and the root are open (true); otherwise the tree is collapsed to the chosen
    // root (expandAllNodes: every node open instead, as the window shows it).
    bool build(const QString& preselect, bool expandAllNodes);

    // The chosen node: 0 root, 1 sub-account, 2 line item; -1 without one.
    int level() const;
    THinmeiTreeData node() const;
    // Chooses the node of a line item, or of a sub-account when saimokuId is empty, or the root.
    bool choose(const QString& hojoKamokuId, const QString& saimokuId = {});
    void chooseRoot();

    QAction* A_FULLEXPAND = nullptr;
    QAction* A_FULLCOLLAPSE = nullptr;
    QMenu* PM_VST = nullptr;

signals:
    void nodeChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QStandardItem* item(const THinmeiTreeData& node, int level);
    QStandardItemModel* model_;
    QTimer* delay_;
};
