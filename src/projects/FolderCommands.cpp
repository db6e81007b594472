/*
 * Turns folder commands and drops into database changes and then shows the result. A command
 * checks the tree's state and the rights, lets the folder dialog or ProjectFolders make the
 * change, and calls makeTree with the id that is to hold the focus. Drops arrive as signals of the
 * tree, which has already tested the target, so only the rights are checked for them.
 */
#include "FolderCommands.h"

#include "Fk_folder_sub.h"
#include "FolderTree.h"

#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/ProjectFolders.h>

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

FolderCommands::FolderCommands(QWidget* host, KojiFolderTree* tree, std::function<void()> requery, QString rightsCommand)
    : QObject(host), host_(host), tree_(tree), requery_(std::move(requery)), rights_(std::move(rightsCommand))
{
    // Limits the shortcuts to the host and its child widgets, so Ctrl+Shift+Up does nothing while
    // another window has the focus.
    const auto context = Qt::WidgetWithChildrenShortcut;
    A_FOLDER_INSERT = Screen::addAction(host, u"A_FOLDER_INSERT"_s, u"新規"_s, {}, [this] { A_FOLDER_INSERTExecute(); }, context);
    A_FOLDER_INSERT->setToolTip(u"フォルダを新規作成します。"_s);
    A_FOLDER_LOAD = Screen::addAction(host, u"A_FOLDER_LOAD"_s, u"編集"_s, {}, [this] { A_FOLDER_LOADExecute(); }, context);
    A_FOLDER_LOAD->setToolTip(u"フォルダを編集します。"_s);
    A_FOLDER_DELETE = Screen::addAction(host, u"A_FOLDER_DELETE"_s, u"削除"_s, {}, [this] { A_FOLDER_DELETEExecute(); }, context);
    A_FOLDER_DELETE->setToolTip(u"フォルダを削除します。"_s);
    A_UP = Screen::addAction(host, u"A_UP"_s, u"上へ移動"_s, QKeySequence(u"Ctrl+Shift+Up"_s), [this] { A_UPExecute(); }, context);
    A_DOWN = Screen::addAction(host, u"A_DOWN"_s, u"下へ移動"_s, QKeySequence(u"Ctrl+Shift+Down"_s), [this] { A_DOWNExecute(); },
                               context);
    A_MAKE_VST = Screen::addAction(host, u"A_MAKE_VST"_s, QString(), {}, [this] { makeTree(); }, context);
    host->addAction(tree->A_FULLEXPAND);
    host->addAction(tree->A_FULLCOLLAPSE);

    // Filling the menu here also keeps the tree from adding its own two entries, which it does
    // only when PM_VST is empty.
    QMenu* m = tree->PM_VST;
    m->addAction(A_FOLDER_INSERT);
    m->addAction(A_FOLDER_LOAD);
    m->addAction(A_FOLDER_DELETE);
    m->addSeparator();
    m->addAction(A_UP);
    m->addAction(A_DOWN);
    m->addSeparator();
    m->addAction(tree->A_FULLEXPAND);
    m->addAction(tree->A_FULLCOLLAPSE);

    connect(tree, &KojiFolderTree::currentItemChanged, this, [this] { updateStates(); });
    connect(tree, &KojiFolderTree::folderDropped, this, [this](const QString& f, const QString& t) {
        Screen::guard(host_, [&] { dropFolder(f, t); });
    });
    connect(tree, &KojiFolderTree::projectDropped, this, [this](const QString& k, const QString& t) {
        Screen::guard(host_, [&] { dropProject(k, t); });
    });
    updateStates();
}

// An empty rights command means the host sets no restriction, and hasRight is not asked at all.
bool FolderCommands::allowed() const
{
    return rights_.isEmpty() || Rights::hasRight(rights_, Rights::kNoRight, host_);
}

// Delete and the two moves need a focused folder other than the root. New and edit stay enabled
// and make their checks when they run.
void FolderCommands::updateStates()
{
    const bool folder = !tree_->focusedId().isEmpty() && !tree_->focusedIsRoot();
    A_FOLDER_DELETE->setEnabled(folder);
    A_UP->setEnabled(folder);
    A_DOWN->setEnabled(folder);
}

void FolderCommands::makeTree(const QString& focusId)
{
    tree_->build(focusId.isEmpty() ? tree_->focusedId() : focusId);
    // build blocks the tree's signals, so currentItemChanged does not arrive and the states have
    // to be updated here.
    updateStates();
}

void FolderCommands::editFolder(bool isNew)
{
    if (!tree_->isVisible() || !allowed())
        return;
    // Editing needs a node, while a new folder is allowed even in an empty tree.
    if (!isNew && tree_->topLevelItemCount() == 0)
        return;
    Screen::BusyCursor busy;
    TF_k_folder_sub dialog(host_);
    if (isNew) {
        dialog.KEY_ID = u"-999"_s;
        // A new folder goes under the focused one: with the focus at level 1 it gets that folder's
        // link as parent and level 2. Without a focus the parent link is empty and the level is -1
        // + 1 = 0.
        dialog.P_LINK_ID = tree_->focusedLinkId();
        dialog.NODE_LEVEL = tree_->focusedLevel() + 1;
        dialog.P_KUBUN->setNew();
    } else {
        dialog.KEY_ID = tree_->focusedId();
        dialog.P_KUBUN->setChange();
    }
    dialog.exec();
    if (dialog.COMMIT_FLG) {
        // The folder just saved gets the focus.
        const QString saved = dialog.recordKey().toString();
        if (DM_db_lookup)
            DM_db_lookup->refreshLookup(u"CDS_T_K_FOLDER"_s);
        makeTree(saved);
        tree_->select(saved);
    }
    // Reached after saving and after cancelling alike, so the dataset does not stay open behind
    // the dialog.
    DM_db_m->CDS_K_FOLDER->close();
}

void FolderCommands::A_FOLDER_INSERTExecute()
{
    editFolder(true);
}

void FolderCommands::A_FOLDER_LOADExecute()
{
    editFolder(false);
}

void FolderCommands::A_FOLDER_DELETEExecute()
{
    if (!tree_->isVisible() || tree_->focusedId().isEmpty() || tree_->focusedIsRoot() || !allowed())
        return;
    const QString id = tree_->focusedId();
    // Tested before the question, so the user is not asked about a folder that cannot go.
    // deleteFolder can still report HasProjects, which is handled below.
    if (const std::optional<QString> name = ProjectFolders::holdingProjects(id)) {
        Msg::warn(*name + u" フォルダに工事があるため削除できません。"_s, nullptr, host_);
        return;
    }
    if (!Msg::ask(u"選択しているフォルダを削除してよろしいですか？"_s, QMessageBox::No, host_, Msg::Icon::Warning))
        return;
    Screen::BusyCursor busy;
    const ProjectFolders::DeleteResult r = ProjectFolders::deleteFolder(id);
    if (r.status == ProjectFolders::DeleteResult::Status::HasProjects) {
        Msg::warn(r.folderName + u" フォルダに工事があるため削除できません。"_s, nullptr, host_);
        return;
    }
    if (r.status == ProjectFolders::DeleteResult::Status::Failed) {
        Msg::error(u"削除エラーが発生しました。"_s, host_);
        return;
    }
    if (DM_db_lookup)
        DM_db_lookup->refreshLookup(u"CDS_T_K_FOLDER"_s);
    // The deleted id can no longer take the focus, so the root gets it.
    makeTree(ProjectFolders::kRootId);
}

// Swaps the focused folder with its neighbour: of A, B, C with B focused, up gives B, A, C. The
// first folder has no previous sibling, so moving it up ends without a change.
void FolderCommands::reorder(bool up)
{
    if (!tree_->isVisible() || tree_->focusedId().isEmpty() || tree_->focusedIsRoot() || !allowed())
        return;
    const QString id = tree_->focusedId();
    const QString sibling = tree_->siblingId(up);
    if (sibling.isEmpty())
        return;
    Screen::BusyCursor busy;
    if (!ProjectFolders::swapOrder(id, sibling)) {
        Msg::error(u"登録エラーが発生しました。"_s, host_);
        return;
    }
    if (DM_db_lookup)
        DM_db_lookup->refreshLookup(u"CDS_T_K_FOLDER"_s);
    makeTree(id);
}

void FolderCommands::A_UPExecute()
{
    reorder(true);
}

void FolderCommands::A_DOWNExecute()
{
    reorder(false);
}

void FolderCommands::dropFolder(const QString& folderId, const QString& targetId)
{
    if (!allowed())
        return;
    if (!ProjectFolders::moveFolder(folderId, targetId)) {
        Msg::error(u"エラーが発生しました。"_s, host_);
        return;
    }
    makeTree(folderId);
    // build has already focused the folder; select also scrolls it to the centre.
    tree_->select(folderId);
}

void FolderCommands::dropProject(const QString& kojiId, const QString& targetId)
{
    if (!allowed())
        return;
    if (!ProjectFolders::moveProjects({kojiId}, targetId))
        Msg::error(u"エラーが発生しました。"_s, host_);
    // The tree shows no projects, so only the host's list is run again, after a failed move too.
    // requery_ may be empty, and calling an empty std::function would throw.
    if (requery_)
        requery_();
}
