/*
 * Shows a tree of nodes from a loader and reports the chosen node once the choice has rested. Each
 * item holds its level (0 for the root) and its field values in item roles; choosing a node and
 * building a condition or filter both read these roles. The constructor loads nothing, so the tree
 * stays empty until build() runs. A change of the current node restarts one timer, whose timeout
 * leads to nodeChosen. Plain Right and Left move the focus between the tree and a neighbouring
 * widget.
 */
#include "SideTree.h"

#include "PendingWork.h"
#include "ScreenContext.h"

#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>

namespace {

// Node fields take the roles after Level.
constexpr int kLevel = Qt::UserRole + 1;

// Doubles inner quotes so that the text stays one literal: O'Neil becomes 'O''Neil'.
QString quoted(const QString& text)
{
    QString t = text;
    return QLatin1Char('\'') + t.replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'');
}

}  // namespace

SideTree::SideTree(QStringList fields, std::function<Node()> load, QWidget* parent)
    : QTreeView(parent), fields_(std::move(fields)), load_(std::move(load)), model_(new QStandardItemModel(this)),
      delay_(new QTimer(this))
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
    // Restarted by each change of the current node, so holding an arrow key down ends in one
    // nodeChosen, 250 ms after the last move.
    delay_->setInterval(250);
    connect(delay_, &QTimer::timeout, this, &SideTree::nodeChosen);
    PendingWork::track(delay_);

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

QStandardItem* SideTree::item(const Node& node, int level)
{
    auto* it = new QStandardItem(node.caption);
    // The position in fields_ fixes the role: the first field lies at kLevel + 1, the third at
    // kLevel + 3. A node with fewer values gets an empty one for the rest.
    for (int i = 0; i < fields_.size(); ++i)
        it->setData(node.values.value(i), kLevel + 1 + i);
    it->setData(level, kLevel);
    it->setIcon(style()->standardIcon(level == 2 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    return it;
}

void SideTree::append(QStandardItem* parent, const Node& node, int level)
{
    QStandardItem* it = item(node, level);
    if (parent)
        parent->appendRow(it);
    else
        model_->appendRow(it);
    for (const Node& child : node.children)
        append(it, child, level + 1);
}

// Returns whether a level 2 node with this value was found and made current; otherwise the root
// becomes current. No nodeChosen follows a rebuild, so a caller that shows data for the node has
// to refresh it itself.
bool SideTree::build(bool expandAllNodes, const QString& field, const QString& value)
{
    // Loaded before the old tree is cleared, so an exception from the loader leaves that tree as
    // it was.
    const Node root = load_();
    setUpdatesEnabled(false);
    // The view hears of a new current node through this model's signals; blocking them keeps
    // currentChanged from starting the timer.
    const QSignalBlocker quiet(selectionModel());
    model_->clear();
    append(nullptr, root, 0);
    const QModelIndex top = model_->index(0, 0);
    QModelIndex chosen;
    // An unknown field has index -1, which makes the role kLevel itself; the test below then skips
    // the search instead of comparing the value with levels.
    const int role = kLevel + 1 + int(fields_.indexOf(field));
    if (!value.isEmpty() && role > kLevel) {
        for (const QModelIndex& i : model_->match(top, role, value, -1, Qt::MatchExactly | Qt::MatchRecursive)) {
            // A node of another level may carry the same value, so the search goes on to the first
            // hit on level 2.
            if (i.data(kLevel).toInt() == 2) {
                chosen = i;
                break;
            }
        }
    }
    if (expandAllNodes)
        expandAll();
    else
        collapseAll();
    // After collapseAll this keeps the first level in view.
    expand(top);
    if (chosen.isValid()) {
        expand(chosen.parent());
        setCurrentIndex(chosen);
    } else {
        setCurrentIndex(top);
    }
    setUpdatesEnabled(true);
    // Drops a choice still waiting from before the rebuild, whose node is gone.
    delay_->stop();
    return chosen.isValid();
}

int SideTree::level() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.data(kLevel).toInt() : -1;
}

QString SideTree::value(const QString& field) const
{
    const QModelIndex i = currentIndex();
    const qsizetype at = fields_.indexOf(field);
    return i.isValid() && at >= 0 ? i.data(kLevel + 1 + int(at)).toString() : QString();
}

// Unlike build(), this lets the timer run, so nodeChosen follows if the current node changes.
// Without a match the current node stays and the result is false.
bool SideTree::choose(int level, const QString& field, const QString& value)
{
    const qsizetype at = fields_.indexOf(field);
    if (at < 0)
        return false;
    const QModelIndexList hits =
        model_->match(model_->index(0, 0), kLevel + 1 + int(at), value, -1, Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex& i : hits) {
        if (i.data(kLevel).toInt() != level)
            continue;
        setCurrentIndex(i);
        return true;
    }
    return false;
}

void SideTree::chooseRoot()
{
    setCurrentIndex(model_->index(0, 0));
}

void SideTree::narrow(int level, const QString& column, const QString& field)
{
    if (level == 1 || level == 2)
        narrowing_[level - 1] = {column, field};
}

// Null on the root, without a current node, and on a level for which narrow() gave no column.
const SideTree::Narrowing* SideTree::narrowing() const
{
    const int l = level();
    return (l == 1 || l == 2) && !narrowing_[l - 1].column.isEmpty() ? &narrowing_[l - 1] : nullptr;
}

// With column T.CODE and field CODE this gives "AND T.CODE = :CODE " and puts the node's value
// into params under CODE. Without a narrowing params stays untouched.
QString SideTree::condition(QVariantMap& params) const
{
    const Narrowing* n = narrowing();
    if (!n)
        return {};
    params.insert(n->field, value(n->field));
    return QStringLiteral("AND ") + n->column + QStringLiteral(" = :") + n->field + QLatin1Char(' ');
}

QString SideTree::filter() const
{
    const Narrowing* n = narrowing();
    if (!n)
        return {};
    // Only the part after the last dot is kept: T.CODE with value 12 gives CODE = '12'.
    return n->column.section(QLatin1Char('.'), -1) + QStringLiteral(" = ") + quoted(value(n->field));
}

void SideTree::comeBackFrom(QWidget* widget)
{
    // One neighbour is remembered; after a second call the Left key of the earlier widget is no
    // longer caught.
    neighbour_ = widget;
    widget->installEventFilter(this);
}

bool SideTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == neighbour_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Left && k->modifiers() == Qt::NoModifier) {
            setFocus();
            return true;
        }
    }
    return QTreeView::eventFilter(watched, event);
}

void SideTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    delay_->start();  // the list follows once the choice rests
}

void SideTree::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex i = currentIndex();
    // Only a node without children gives the focus away; on others Right keeps its usual work of
    // expanding.
    if (event->key() == Qt::Key_Right && event->modifiers() == Qt::NoModifier && i.isValid() && !model_->hasChildren(i)) {
        focusNextChild();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
