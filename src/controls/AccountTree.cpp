#include "AccountTree.h"

#include "ScreenContext.h"

#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>

namespace {

enum Role { KamokuId = Qt::UserRole + 1, KamokuName, HojoId, HojoCd, HojoName, Level };

}  // namespace

const QString& AccountTree::rootId()
{
    static const QString t = QStringLiteral("-999");
    return t;
}

const QString& AccountTree::rootName()
{
    static const QString t = QStringLiteral("すべて");
    return t;
}

AccountTree::AccountTree(QWidget* parent) : QTreeView(parent), model_(new QStandardItemModel(this)), delay_(new QTimer(this))
{
    setObjectName(QStringLiteral("VST"));
    setModel(model_);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setIndentation(16);
    setDragEnabled(false);
    // The chosen node is framed like the grids' selected row.
    const ProgramSettings& s = ScreenContext::settings();
    setStyleSheet(QStringLiteral("QTreeView::item:selected:active { background: %1; border: 1px solid %2; color: palette(text); }"
                                 "QTreeView::item:selected:!active { background: palette(base); color: palette(text); }")
                      .arg(Colors::toQColor(s.SelectGridColor).name(), Colors::toQColor(s.SelectGridBorderColor).name()));
    delay_->setSingleShot(true);
    delay_->setInterval(250);
    connect(delay_, &QTimer::timeout, this, &AccountTree::nodeChosen);

    A_FULLEXPAND = new QAction(QStringLiteral("ツリーをすべて展開"), this);
    A_FULLEXPAND->setObjectName(QStringLiteral("A_FULLEXPAND"));
    A_FULLCOLLAPSE = new QAction(QStringLiteral("ツリーを折りたたむ"), this);
    A_FULLCOLLAPSE->setObjectName(QStringLiteral("A_FULLCOLLAPSE"));
    connect(A_FULLEXPAND, &QAction::triggered, this, &QTreeView::expandAll);
    connect(A_FULLCOLLAPSE, &QAction::triggered, this, &QTreeView::collapseAll);
    PM_VST = new QMenu(this);
    PM_VST->setObjectName(QStringLiteral("PM_VST"));
    PM_VST->addAction(A_FULLEXPAND);
    PM_VST->addAction(A_FULLCOLLAPSE);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click chooses the node too.
        const QModelIndex at = indexAt(pos);
        if (at.isValid())
            setCurrentIndex(at);
        PM_VST->popup(viewport()->mapToGlobal(pos));
    });
}

QStandardItem* AccountTree::item(const CostAccounts::Node& node, int level)
{
    auto* it = new QStandardItem(level == 2 ? node.HOJO_KAMOKU_NAME : node.KAMOKU_NAME);
    it->setData(node.KAMOKU_ID, KamokuId);
    it->setData(node.KAMOKU_NAME, KamokuName);
    it->setData(node.HOJO_KAMOKU_ID, HojoId);
    it->setData(node.HOJO_KAMOKU_CD, HojoCd);
    it->setData(node.HOJO_KAMOKU_NAME, HojoName);
    it->setData(level, Level);
    it->setIcon(style()->standardIcon(level == 2 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    return it;
}

void AccountTree::build(const std::function<bool(const QString&)>& shown, bool expandAllNodes)
{
    const QList<CostAccounts::Account> accounts = CostAccounts::load(shown);
    setUpdatesEnabled(false);
    const QSignalBlocker quiet(selectionModel());
    model_->clear();
    QStandardItem* root = item(CostAccounts::Node{rootId(), rootName(), {}, {}, {}}, 0);
    model_->appendRow(root);
    for (const CostAccounts::Account& a : accounts) {
        QStandardItem* account = item(CostAccounts::Node{a.node.KAMOKU_ID, a.node.KAMOKU_NAME, {}, {}, {}}, 1);
        root->appendRow(account);
        for (const CostAccounts::Node& s : a.subAccounts)
            account->appendRow(item(s, 2));
    }
    if (expandAllNodes)
        expandAll();
    else
        collapseAll();
    expand(root->index());
    setCurrentIndex(root->index());
    setUpdatesEnabled(true);
    delay_->stop();
}

int AccountTree::level() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.data(Level).toInt() : -1;
}

CostAccounts::Node AccountTree::node() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return {};
    return {i.data(KamokuId).toString(), i.data(KamokuName).toString(), i.data(HojoId).toString(),
            i.data(HojoCd).toString(), i.data(HojoName).toString()};
}

bool AccountTree::choose(const QString& kamokuId, const QString& hojoKamokuId)
{
    const QModelIndexList hits =
        hojoKamokuId.isEmpty()
            ? model_->match(model_->index(0, 0), KamokuId, kamokuId, 1, Qt::MatchExactly | Qt::MatchRecursive)
            : model_->match(model_->index(0, 0), HojoId, hojoKamokuId, 1, Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex& i : hits) {
        if (hojoKamokuId.isEmpty() && i.data(Level).toInt() != 1)
            continue;
        setCurrentIndex(i);
        return true;
    }
    return false;
}

void AccountTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    delay_->start();  // the list follows once the choice rests
}

void AccountTree::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex i = currentIndex();
    if (event->key() == Qt::Key_Right && event->modifiers() == Qt::NoModifier && i.isValid() &&
        !model_->hasChildren(i)) {
        focusNextChild();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
