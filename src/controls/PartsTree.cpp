#include "PartsTree.h"

#include "ScreenContext.h"

#include <data/CostAccounts.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>

namespace {

enum Role { KamokuId = Qt::UserRole + 1, KamokuName, HojoId, HojoCd, HojoName, SaimokuId, SaimokuCd, SaimokuName, Level };

}  // namespace

PartsTree::PartsTree(QWidget* parent) : QTreeView(parent), model_(new QStandardItemModel(this)), delay_(new QTimer(this))
{
    setObjectName(QStringLiteral("VST"));
    setModel(model_);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setIndentation(16);
    const ProgramSettings& s = ScreenContext::settings();
    setStyleSheet(QStringLiteral("QTreeView::item:selected:active { background: %1; border: 1px solid %2; color: palette(text); }"
                                 "QTreeView::item:selected:!active { background: palette(base); color: palette(text); }")
                      .arg(Colors::toQColor(s.SelectGridColor).name(), Colors::toQColor(s.SelectGridBorderColor).name()));
    delay_->setSingleShot(true);
    delay_->setInterval(250);
    connect(delay_, &QTimer::timeout, this, &PartsTree::nodeChosen);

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
        const QModelIndex at = indexAt(pos);
        if (at.isValid())
            setCurrentIndex(at);
        PM_VST->popup(viewport()->mapToGlobal(pos));
    });
}

QStandardItem* PartsTree::item(const THinmeiTreeData& n, int level)
{
    auto* it = new QStandardItem(level == 2 ? n.SAIMOKU_NAME : level == 1 ? n.HOJO_KAMOKU_NAME : n.KAMOKU_NAME);
    const std::pair<int, const QString*> data[] = {{KamokuId, &n.KAMOKU_ID},     {KamokuName, &n.KAMOKU_NAME},
                                                   {HojoId, &n.HOJO_KAMOKU_ID},  {HojoCd, &n.HOJO_KAMOKU_CD},
                                                   {HojoName, &n.HOJO_KAMOKU_NAME}, {SaimokuId, &n.SAIMOKU_ID},
                                                   {SaimokuCd, &n.SAIMOKU_CD},   {SaimokuName, &n.SAIMOKU_NAME}};
    for (const auto& [role, value] : data)
        it->setData(*value, role);
    it->setData(level, Level);
    it->setIcon(style()->standardIcon(level == 2 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    return it;
}

bool PartsTree::build(const QString& preselect, bool expandAllNodes)
{
    const QList<CostAccounts::MaterialSubAccount> subAccounts = CostAccounts::loadMaterials();
    setUpdatesEnabled(false);
    const QSignalBlocker quiet(selectionModel());
    model_->clear();
    THinmeiTreeData r;
    r.KAMOKU_ID = CostAccounts::materialsId();
    r.KAMOKU_NAME = CostAccounts::materialsName();
    QStandardItem* root = item(r, 0);
    model_->appendRow(root);
    QStandardItem* chosen = nullptr;
    for (const CostAccounts::MaterialSubAccount& a : subAccounts) {
        THinmeiTreeData s{a.node.KAMOKU_ID, a.node.KAMOKU_NAME, a.node.HOJO_KAMOKU_ID, a.node.HOJO_KAMOKU_CD,
                          a.node.HOJO_KAMOKU_NAME, {}, {}, {}};
        QStandardItem* sub = item(s, 1);
        root->appendRow(sub);
        for (const CostAccounts::LineItem& li : a.items) {
            THinmeiTreeData l = s;
            l.SAIMOKU_ID = li.SAIMOKU_ID;
            l.SAIMOKU_CD = li.SAIMOKU_CD;
            l.SAIMOKU_NAME = li.SAIMOKU_NAME;
            QStandardItem* leaf = item(l, 2);
            sub->appendRow(leaf);
            if (!preselect.isEmpty() && li.SAIMOKU_ID == preselect && !chosen)
                chosen = leaf;
        }
    }
    if (expandAllNodes)
        expandAll();
    else
        collapseAll();
    if (chosen) {
        expand(root->index());
        expand(chosen->parent()->index());
        setCurrentIndex(chosen->index());
    } else {
        expand(root->index());
        setCurrentIndex(root->index());
    }
    setUpdatesEnabled(true);
    delay_->stop();
    return chosen != nullptr;
}

int PartsTree::level() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.data(Level).toInt() : -1;
}

THinmeiTreeData PartsTree::node() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return {};
    return {i.data(KamokuId).toString(), i.data(KamokuName).toString(), i.data(HojoId).toString(),
            i.data(HojoCd).toString(),   i.data(HojoName).toString(),   i.data(SaimokuId).toString(),
            i.data(SaimokuCd).toString(), i.data(SaimokuName).toString()};
}

bool PartsTree::choose(const QString& hojoKamokuId, const QString& saimokuId)
{
    const int role = saimokuId.isEmpty() ? HojoId : SaimokuId;
    const QString& value = saimokuId.isEmpty() ? hojoKamokuId : saimokuId;
    const QModelIndexList hits = model_->match(model_->index(0, 0), role, value, -1, Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex& i : hits) {
        if (i.data(Level).toInt() != (saimokuId.isEmpty() ? 1 : 2))
            continue;
        setCurrentIndex(i);
        return true;
    }
    return false;
}

void PartsTree::chooseRoot()
{
    setCurrentIndex(model_->index(0, 0));
}

void PartsTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    delay_->start();
}

void PartsTree::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex i = currentIndex();
    if (event->key() == Qt::Key_Right && event->modifiers() == Qt::NoModifier && i.isValid() && !model_->hasChildren(i)) {
        focusNextChild();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
