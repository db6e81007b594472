#pragma once
// The folder commands a host of the project folder tree offers (the project list and the project
// picker): new and edit through the folder dialog, delete with its project check, re-order among
// siblings, expand and collapse, rebuild, and the drops of folders and projects on the tree. Each
// change of several rows is one transaction (ProjectFolders). requery re-runs the host's list; with
// a rights command set every change first checks it. Owned by the host.
#include <QObject>
#include <QString>
#include <functional>

class KojiFolderTree;
class QAction;
class QWidget;

class FolderCommands : public QObject {
    Q_OBJECT
public:
    FolderCommands(QWidget* host, KojiFolderTree* tree, std::function<void()> requery, QString rightsCommand = {});

    QAction* A_FOLDER_INSERT = nullptr;
    QAction* A_FOLDER_LOAD = nullptr;
    QAction* A_FOLDER_DELETE = nullptr;
    QAction* A_UP = nullptr;
    QAction* A_DOWN = nullptr;
    QAction* A_MAKE_VST = nullptr;

    // A_MAKE_VST with the folder to focus (empty: the focused one).
    void makeTree(const QString& focusId = {});
    void A_FOLDER_INSERTExecute();
    void A_FOLDER_LOADExecute();
    void A_FOLDER_DELETEExecute();
    void A_UPExecute();
    void A_DOWNExecute();
    // The command states after a focus change.
    void updateStates();

    void dropFolder(const QString& folderId, const QString& targetId);
    void dropProject(const QString& kojiId, const QString& targetId);

private:
    void editFolder(bool isNew);
    void reorder(bool up);
    bool allowed() const;

    QWidget* host_;
    KojiFolderTree* tree_;
    std::function<void()> requery_;
    QString rights_;
};
