#pragma once
// The project folder tree (VST) of the project list, the project picker and the folder chooser: the
// folders of T_K_FOLDER under the root "<すべて>", each node with its name and icon, the focused
// folder reported 250 ms after the last focus move (folderChosen), and, where the host allows it,
// folders dragged onto folders and projects dragged from the host's grid onto a folder. The tree
// holds a copy of the folder rows; building it throws the database's errors. Owned by its host.
#include <QIcon>
#include <QList>
#include <QTreeWidget>
#include <functional>

class QAbstractItemView;
class QAction;
class QMenu;
class QTimer;

namespace FolderIcons {
constexpr int kCount = 38;
// The folder images, 16 by 16, by index; an index out of range gives the plain folder.
QIcon icon(int index);
}  // namespace FolderIcons

class KojiFolderTree : public QTreeWidget {
    Q_OBJECT
public:
    KojiFolderTree(QWidget* parent, bool dragAndDrop);

    // A_MAKE_VST: the folders read again; focusId (else the root) focused and opened up to it. When the
    // focus was on another folder before, the move is reported (folderChosen) as the user's is.
    void build(const QString& focusId);

    QString focusedId() const;
    QString focusedName() const;
    QString focusedLinkId() const;
    int focusedLevel() const;  // -1 without a focus
    bool focusedIsRoot() const;
    // The folders a list restricts to: none for the root (every project), else the focused folder and,
    // with subFolders, every folder below it, from the rows the tree read.
    QStringList listedFolderIds(bool subFolders) const;
    // The folders below the focused one, in display order.
    QStringList foldersBelowFocus() const;
    // The previous or next sibling of the focused folder; empty without one.
    QString siblingId(bool previous) const;
    // Focuses the first node of that folder; false when it is not in the tree.
    bool select(const QString& id);

    QAction* A_FULLEXPAND = nullptr;
    QAction* A_FULLCOLLAPSE = nullptr;
    QMenu* PM_VST = nullptr;

    // What a project drag from a host grid carries.
    static const char* const kProjectMime;
    // Starts a drag of the grid's current project (its id from currentId; empty: no drag) when the
    // left button moves past the drag distance below the title row.
    static void allowProjectDrag(QAbstractItemView* grid, std::function<QString()> currentId);

signals:
    void folderChosen();
    void folderDropped(const QString& folderId, const QString& targetId);
    void projectDropped(const QString& kojiId, const QString& targetId);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptsDrop(const QMimeData* mime, QTreeWidgetItem* target) const;
    QTreeWidgetItem* find(const QString& id) const;
    QTimer* delay_;
    bool dragAndDrop_;
};
