/*
 * Shows the folder rows as a tree and reports focus moves and drops as signals. build creates the
 * nodes and stores each row's id, link, level and code in them; the query methods read these
 * values back from the current item. A focus change restarts a single-shot timer, so a quick run
 * through the tree ends in one folderChosen. Drops are only tested and reported here: the receiver
 * makes the change and calls build again. The folder icons and the project drag from a host's grid
 * are also made here.
 */
#include "FolderTree.h"

#include <controls/PendingWork.h>
#include <controls/ScreenSupport.h>
#include <data/ProjectFolders.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

const char* const KojiFolderTree::kProjectMime = "application/x-velna-koji-id";

namespace {

// Roles for the row values kept in column 0 of each node. The link, not the id, is what a child
// row names as its parent; the id is what find and the drags use.
constexpr int kIdRole = Qt::UserRole;
constexpr int kLinkRole = Qt::UserRole + 1;
constexpr int kLevelRole = Qt::UserRole + 2;
constexpr int kCodeRole = Qt::UserRole + 3;
const char* const kFolderMime = "application/x-velna-k-folder-id";

// One folder picture: a tab and a body in the colour of its index; the second half of the set is
// the same colours with a light band.
QIcon drawFolder(int index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Spreads 19 hues over the colour circle, in integer steps: index 2 gives 2 * 360 / 19 = 37,
    // and index 21 gives the same hue because 21 % 19 is 2.
    const int hue = (index % 19) * 360 / 19;
    const QColor body = QColor::fromHsv(hue, index == 5 ? 150 : 190, 235);
    const QColor edge = body.darker(160);
    p.setPen(edge);
    p.setBrush(body.lighter(115));
    p.drawRoundedRect(QRectF(1.5, 2.5, 6, 3), 1, 1);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
    if (index >= 19) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 190));
        p.drawRect(QRectF(2.5, 8, 11, 2));
    }
    return QIcon(pm);
}

// Starts a drag of the grid's project; lives as the grid's child.
class ProjectDragStarter : public QObject {
public:
    ProjectDragStarter(QAbstractItemView* grid, std::function<QString()> currentId)
        : QObject(grid), grid_(grid), currentId_(std::move(currentId))
    {
        // An item view receives its mouse events on the viewport, so a filter on the grid itself
        // would miss them.
        grid->viewport()->installEventFilter(this);
    }

protected:
    // Returns false for nearly everything, so the grid still selects and scrolls as usual. Only
    // the move that started a drag is swallowed.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            pressed_ = m->button() == Qt::LeftButton;
            start_ = m->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            pressed_ = false;
        } else if (event->type() == QEvent::MouseMove && pressed_) {
            auto* m = static_cast<QMouseEvent*>(event);
            // The distance is the sum of both axes: with a drag distance of 10, a move of 6 across
            // and 3 down counts 9 and starts nothing yet.
            if ((m->position().toPoint() - start_).manhattanLength() < QApplication::startDragDistance())
                return false;
            // Cleared before the drag, because exec runs its own event loop and the button's
            // release may not reach this filter. One press therefore starts at most one drag.
            pressed_ = false;
            const QString id = currentId_();
            if (id.isEmpty())
                return false;
            auto* mime = new QMimeData;
            mime->setData(QString::fromLatin1(KojiFolderTree::kProjectMime), id.toUtf8());
            // The drag takes over the mime data and Qt deletes the drag object afterwards, so
            // neither is freed here.
            auto* drag = new QDrag(grid_);
            drag->setMimeData(mime);
            drag->exec(Qt::MoveAction);
            return true;
        }
        return false;
    }

private:
    QAbstractItemView* grid_;
    std::function<QString()> currentId_;
    bool pressed_ = false;
    QPoint start_;
};

}  // namespace

namespace FolderIcons {

QIcon icon(int index)
{
    // Drawn once, at the first call, because pixmaps need the running GUI application. An index
    // such as -1 or 38 falls back to the first picture.
    static QList<QIcon> icons = [] {
        QList<QIcon> r;
        for (int i = 0; i < kCount; ++i)
            r << drawFolder(i);
        return r;
    }();
    return index >= 0 && index < icons.size() ? icons.at(index) : icons.at(0);
}

}  // namespace FolderIcons

KojiFolderTree::KojiFolderTree(QWidget* parent, bool dragAndDrop) : QTreeWidget(parent), dragAndDrop_(dragAndDrop)
{
    setObjectName(u"VST"_s);
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(15);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setToolTip(u"右クリックでメニュー表示"_s);
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    if (dragAndDrop) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setAutoExpandDelay(500);
    }
    // Restarted by each focus move; only its timeout emits folderChosen.
    delay_ = new QTimer(this);
    delay_->setSingleShot(true);
    delay_->setInterval(250);
    connect(delay_, &QTimer::timeout, this, &KojiFolderTree::folderChosen);
    PendingWork::track(delay_);

    A_FULLEXPAND = new QAction(u"ツリーをすべて展開"_s, this);
    A_FULLEXPAND->setObjectName(u"A_FULLEXPAND"_s);
    connect(A_FULLEXPAND, &QAction::triggered, this, &QTreeWidget::expandAll);
    A_FULLCOLLAPSE = new QAction(u"ツリーを折りたたむ"_s, this);
    A_FULLCOLLAPSE->setObjectName(u"A_FULLCOLLAPSE"_s);
    connect(A_FULLCOLLAPSE, &QAction::triggered, this, &QTreeWidget::collapseAll);
    PM_VST = new QMenu(this);
    PM_VST->setObjectName(u"PM_VST"_s);
    // Replaces the policy set above, so that a right click arrives as customContextMenuRequested.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click selects the folder under the mouse first.
        if (QTreeWidgetItem* item = itemAt(at))
            setCurrentItem(item);
        // Only for a host that put nothing into the menu; otherwise the host has placed these two
        // entries itself.
        if (PM_VST->actions().isEmpty()) {
            PM_VST->addAction(A_FULLEXPAND);
            PM_VST->addAction(A_FULLCOLLAPSE);
        }
        PM_VST->exec(viewport()->mapToGlobal(at));
    });
}

void KojiFolderTree::build(const QString& focusId)
{
    // Read before the tree is touched: if the database throws, the old nodes are still in place.
    const QList<ProjectFolders::Folder> rows = ProjectFolders::readFolders();
    const QString before = focusedId();
    // Holds back the tree's own signals while nodes are cleared and added. The currentChanged
    // override still runs and starts the timer, which is why the end of this method decides
    // whether it keeps running.
    const QSignalBlocker quiet(this);
    setUpdatesEnabled(false);
    clear();
    // Parents come first: each row hangs under the first node whose link it names.
    QHash<QString, QTreeWidgetItem*> byLink;
    // Works in one pass and relies on the parent's row coming before its children. A parent must
    // also have a lower level: a level 2 row naming the link of another level 2 node is skipped. A
    // skipped row does not enter byLink, so the rows below it drop out too, unless another node
    // carries the same link.
    for (const ProjectFolders::Folder& f : rows) {
        QTreeWidgetItem* item = nullptr;
        if (f.level == 0) {
            item = new QTreeWidgetItem(this);
        } else if (QTreeWidgetItem* parent = byLink.value(f.parentLinkId);
                   parent && parent->data(0, kLevelRole).toInt() < f.level) {
            item = new QTreeWidgetItem(parent);
        } else {
            continue;  // its parent is missing
        }
        item->setText(0, f.name);
        item->setIcon(0, FolderIcons::icon(f.image));
        item->setData(0, kIdRole, f.id);
        item->setData(0, kLinkRole, f.linkId);
        item->setData(0, kLevelRole, f.level);
        item->setData(0, kCodeRole, f.code);
        if (!byLink.contains(f.linkId))
            byLink.insert(f.linkId, item);
    }
    // An empty or unknown id falls back to the first top-level node; in an empty tree the focus
    // stays null.
    QTreeWidgetItem* focus = focusId.isEmpty() ? nullptr : find(focusId);
    if (!focus)
        focus = topLevelItem(0);
    collapseAll();
    if (focus) {
        setCurrentItem(focus);
        // Opens only the path to the focus. A focused top-level node is opened itself, so its
        // folders are visible.
        for (QTreeWidgetItem* p = focus->parent(); p; p = p->parent())
            p->setExpanded(true);
        if (!focus->parent())
            focus->setExpanded(true);
    }
    setUpdatesEnabled(true);
    // A rebuild that moves the focus to another folder (the one just saved, the root after a deletion)
    // reports the move as the user's own would; the first build and one that keeps the folder do not.
    if (before.isEmpty() || focusedId() == before)
        delay_->stop();
    else
        delay_->start();
}

// Goes through the nodes in display order and returns the first with this id, or nullptr. The
// iterator needs a non-const tree, hence the cast; nothing is changed.
QTreeWidgetItem* KojiFolderTree::find(const QString& id) const
{
    for (QTreeWidgetItemIterator it(const_cast<KojiFolderTree*>(this)); *it; ++it)
        if ((*it)->data(0, kIdRole).toString() == id)
            return *it;
    return nullptr;
}

QString KojiFolderTree::focusedId() const
{
    return currentItem() ? currentItem()->data(0, kIdRole).toString() : QString();
}

QString KojiFolderTree::focusedName() const
{
    return currentItem() ? currentItem()->text(0) : QString();
}

QString KojiFolderTree::focusedLinkId() const
{
    return currentItem() ? currentItem()->data(0, kLinkRole).toString() : QString();
}

int KojiFolderTree::focusedLevel() const
{
    return currentItem() ? currentItem()->data(0, kLevelRole).toInt() : -1;
}

bool KojiFolderTree::focusedIsRoot() const
{
    return currentItem() && focusedLevel() == 0;
}

QStringList KojiFolderTree::foldersBelowFocus() const
{
    QStringList r;
    QTreeWidgetItem* focus = currentItem();
    if (!focus)
        return r;
    // Depth first with a stack instead of recursion. Children are pushed last to first so that
    // they come off in display order: for A with child A1, followed by B, the result is A, A1, B.
    QList<QTreeWidgetItem*> stack;
    for (int i = focus->childCount() - 1; i >= 0; --i)
        stack << focus->child(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem* item = stack.takeLast();
        r << item->data(0, kIdRole).toString();
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack << item->child(i);
    }
    return r;
}

QStringList KojiFolderTree::listedFolderIds(bool subFolders) const
{
    // An empty result means no restriction, so a tree without a focus lists the same as the root.
    if (!currentItem() || focusedIsRoot())
        return {};
    QStringList r{focusedId()};
    if (subFolders)
        r << foldersBelowFocus();
    return r;
}

QString KojiFolderTree::siblingId(bool previous) const
{
    QTreeWidgetItem* focus = currentItem();
    if (!focus || !focus->parent())
        return {};
    QTreeWidgetItem* parent = focus->parent();
    // For the first child, previous gives index -1, and for the last, next gives childCount; both
    // return an empty id. Top-level nodes have no parent and were sent back above.
    const int at = parent->indexOfChild(focus) + (previous ? -1 : 1);
    return at >= 0 && at < parent->childCount() ? parent->child(at)->data(0, kIdRole).toString() : QString();
}

bool KojiFolderTree::select(const QString& id)
{
    QTreeWidgetItem* item = find(id);
    if (!item)
        return false;
    setCurrentItem(item);
    scrollToItem(item, QAbstractItemView::PositionAtCenter);
    return true;
}

void KojiFolderTree::allowProjectDrag(QAbstractItemView* grid, std::function<QString()> currentId)
{
    // The grid owns the starter as its child, so the pointer is not kept. A second call for the
    // same grid would add a second filter.
    new ProjectDragStarter(grid, std::move(currentId));
}

void KojiFolderTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeWidget::currentChanged(current, previous);
    // start on a running timer begins the 250 ms anew: moves at 0 and 200 ms give one signal at
    // 450 ms.
    delay_->start();
}

void KojiFolderTree::keyPressEvent(QKeyEvent* event)
{
    // Right on a folder without sub-folders moves on to the list.
    if (event->key() == Qt::Key_Right && event->modifiers() == Qt::NoModifier && currentItem() &&
        currentItem()->childCount() == 0) {
        focusNextChild();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Replaces the base class's drag, which would carry item data and remove the dragged rows after a
// move. Here only the folder's id travels and the nodes stay until the next build.
void KojiFolderTree::startDrag(Qt::DropActions)
{
    // The root stays where it is.
    if (!dragAndDrop_ || !currentItem() || focusedIsRoot())
        return;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kFolderMime), focusedId().toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(currentItem()->icon(0).pixmap(16, 16));
    drag->exec(Qt::MoveAction);
}

bool KojiFolderTree::acceptsDrop(const QMimeData* mime, QTreeWidgetItem* target) const
{
    if (!dragAndDrop_ || !target || !mime)
        return false;
    if (mime->hasFormat(QString::fromLatin1(kProjectMime)))
        return true;
    if (!mime->hasFormat(QString::fromLatin1(kFolderMime)))
        return false;
    // Never onto the dragged folder itself nor into a folder below it.
    const QString dragged = QString::fromUtf8(mime->data(QString::fromLatin1(kFolderMime)));
    // Walks from the target up to the root: with A dragged onto C in A/B/C the walk meets A and
    // refuses. A folder's present parent is accepted as a target.
    for (QTreeWidgetItem* p = target; p; p = p->parent())
        if (p->data(0, kIdRole).toString() == dragged)
            return false;
    return true;
}

// Checks only the kind of data, since the folder under the mouse is tested on each move. Without
// accepting here, no move events would follow.
void KojiFolderTree::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* m = event->mimeData();
    if (dragAndDrop_ && (m->hasFormat(QString::fromLatin1(kProjectMime)) || m->hasFormat(QString::fromLatin1(kFolderMime))))
        event->acceptProposedAction();
    else
        event->ignore();
}

void KojiFolderTree::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (acceptsDrop(event->mimeData(), target)) {
        // Opens a closed folder under the mouse at once, so that its sub-folders can be reached
        // during the drag.
        if (!target->isExpanded() && target->childCount() > 0)
            target->setExpanded(true);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void KojiFolderTree::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    const QMimeData* m = event->mimeData();
    // Nothing under the mouse, or a refused target: the drop changes nothing.
    if (!acceptsDrop(m, target)) {
        event->ignore();
        return;
    }
    // The base class is not called, so Qt moves no nodes by itself.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Copied before the signal, because a receiver that rebuilds the tree deletes the target node.
    const QString targetId = target->data(0, kIdRole).toString();
    if (m->hasFormat(QString::fromLatin1(kProjectMime)))
        emit projectDropped(QString::fromUtf8(m->data(QString::fromLatin1(kProjectMime))), targetId);
    else
        emit folderDropped(QString::fromUtf8(m->data(QString::fromLatin1(kFolderMime))), targetId);
}
