#pragma once
// One running copy per user. The first copy holds a lock file and listens on a local socket, both
// named after "VELNAMutex" in the user's runtime folder; a second copy finds the lock taken, asks the
// first over the socket to come forward and must then end without creating any window.
// A lock left by a copy that crashed is taken over. Owned by main(); throws nothing.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role { First, Second };

    // folder: where the lock and the socket live; empty for the user's runtime folder.
    explicit SingleInstance(const QString& name = QStringLiteral("VELNAMutex"), const QString& folder = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and listens (First), or, when another copy holds it, sends that copy the raise
    // request (Second). Call once, before any window exists.
    Role start();

    bool isFirst() const;
    QString lockFilePath() const { return lockPath_; }
    QString serverName() const { return serverName_; }
    // The running copy could not be reached (it may still be starting); the second copy ends anyway.
    bool requestDelivered() const { return delivered_; }

signals:
    // A second copy was started: restore the main window and bring it to the front.
    void raiseRequested();

private:
    void onNewConnection();
    bool sendRaise();

    QString lockPath_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    bool first_ = false;
    bool delivered_ = false;
};
