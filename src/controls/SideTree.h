#pragma once
// The three-level tree beside a list or picker (VST): a root, its groups at level 1 and their members
// at level 2, each node carrying one string per field of the tree. What it holds comes from the
// loading routine it is given; the chosen node narrows the list beside it, per level through the
// condition the tree declares for that level. A change of the chosen node is reported 250 ms after it
// (nodeChosen); Right on a node without children moves the focus on, Left on the grid beside it comes
// back; its menu expands and collapses everything. Owned by its window; building it throws the
// database's errors.
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <QVariantMap>
#include <functional>

class QStandardItem;
class QStandardItemModel;
class QTimer;
class QMenu;
class QAction;

class SideTree : public QTreeView {
    Q_OBJECT
public:
    struct Node {
        QString caption;
        QStringList values;  // one per field of the tree, in its order
        QList<Node> children;
    };

    SideTree(QStringList fields, std::function<Node()> load, QWidget* parent = nullptr);

    // Builds the tree from what the loading routine gives (A_MAKE_VST). With a member whose field
    // holds value, that member is chosen and its group and the root open (true); otherwise the root is
    // chosen. expandAllNodes: every node open (the window), else the tree collapsed to the root.
    bool build(bool expandAllNodes, const QString& field = {}, const QString& value = {});

    // The chosen node: 0 root, 1 group, 2 member; -1 without one.
    int level() const;
    // A field of the chosen node (empty without one).
    QString value(const QString& field) const;
    // Chooses the first node of that level whose field holds value.
    bool choose(int level, const QString& field, const QString& value);
    void chooseRoot();

    // The list's column that equals a field of the chosen node at a level (1 or 2).
    void narrow(int level, const QString& column, const QString& field);
    // "AND <column> = :<field> " for the chosen node, its parameter added; empty at the root.
    QString condition(QVariantMap& params) const;
    // The same as a filter over loaded rows ("<field> = '<value>'"); empty at the root.
    QString filter() const;
    // Left on that widget (the grid beside the tree) brings the focus back to the tree.
    void comeBackFrom(QWidget* widget);

    QAction* A_FULLEXPAND = nullptr;
    QAction* A_FULLCOLLAPSE = nullptr;
    QMenu* PM_VST = nullptr;

signals:
    // The chosen node changed, after the change delay.
    void nodeChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Narrowing {
        QString column;
        QString field;
    };
    QStandardItem* item(const Node& node, int level);
    void append(QStandardItem* parent, const Node& node, int level);
    const Narrowing* narrowing() const;

    QStringList fields_;
    std::function<Node()> load_;
    Narrowing narrowing_[2];
    QWidget* neighbour_ = nullptr;
    QStandardItemModel* model_;
    QTimer* delay_;
};
