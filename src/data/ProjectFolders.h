#pragma once
// The project folders of T_K_FOLDER as the trees show them, and the changes that touch several rows:
// moving a folder with everything below it, deleting a folder with its sub-folders, swapping two
// siblings' order and moving projects between folders. Each change runs in one transaction of the
// main data module's connection: all of it is written or none. Database errors are caught and
// answered as failures; reads throw.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ProjectFolders {

extern const QString kRootId;  // "0000000000" <すべて>

struct Folder {
    QString id;
    QString code;     // K_FOLDER_CD, the order among siblings
    QString linkId;
    QString parentLinkId;
    int level = 0;
    QString name;
    int image = 0;
};

// Every folder, parents before children (NODE_LEVEL, P_LINK_ID, K_FOLDER_CD).
QList<Folder> readFolders();
// The folders as the tree shows them: each folder followed by its sub-folders by code; folders
// whose parent is missing are left out.
QList<Folder> inDisplayOrder(const QList<Folder>& folders);
// The folders below id in display order (not id itself).
QList<Folder> below(const QList<Folder>& displayOrder, const QString& id);

// Moves folder id under target: its level becomes target's + 1 and every folder below it keeps its
// depth relative to it. Refused (false, nothing written) for the root, onto itself or below itself.
bool moveFolder(const QString& id, const QString& targetId);

struct DeleteResult {
    enum class Status { Deleted, HasProjects, Failed } status = Status::Failed;
    QString folderName;  // with HasProjects: the first folder, in display order below and then itself, holding a project
};
// The first folder, in display order below id and then id itself, that holds a project: its name.
std::optional<QString> holdingProjects(const QString& id);
// Deletes folder id with every folder below it, unless one of them holds a project. The root is
// never deleted (Failed).
DeleteResult deleteFolder(const QString& id);

// Exchanges the sibling order codes of two folders.
bool swapOrder(const QString& idA, const QString& idB);

// Puts the projects into the folder; false (nothing moved) when a write fails.
bool moveProjects(const QStringList& kojiIds, const QString& folderId);

}  // namespace ProjectFolders
