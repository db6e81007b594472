#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");

QString defaultFolder()
{
    // Per user: the runtime folder is private to the user on Linux and lies in the profile on Windows.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder, QObject* parent)
    : QObject(parent)
{
    const QDir dir(folder.isEmpty() ? defaultFolder() : folder);
    lockPath_ = dir.filePath(name + QLatin1String(".lock"));
#ifdef Q_OS_WIN
    // Pipe names are machine-wide: the user's name keeps them apart.
    serverName_ = name + QLatin1Char('-') + qEnvironmentVariable("USERNAME");
    if (!folder.isEmpty())
        serverName_ += QLatin1Char('-') + QString::number(qHash(dir.absolutePath()), 16);
#else
    serverName_ = dir.filePath(name + QLatin1String(".sock"));
#endif
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // Only a lock whose process is gone is stale; a copy that has run for hours still holds it.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

SingleInstance::Role SingleInstance::start()
{
    QDir().mkpath(QFileInfo(lockPath_).absolutePath());
    if (lock_->tryLock(0)) {
        first_ = true;
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        // We hold the lock, so a socket left behind is from a copy that ended without cleaning up.
        QLocalServer::removeServer(serverName_);
        if (!server_->listen(serverName_))
            qWarning("SingleInstance: cannot listen on %s: %s", qPrintable(serverName_),
                     qPrintable(server_->errorString()));
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
        return Role::First;
    }
    if (lock_->error() != QLockFile::LockFailedError) {
        // No lock can be made at all (folder not writable): run rather than refuse to start.
        qWarning("SingleInstance: cannot create %s", qPrintable(lockPath_));
        first_ = true;
        return Role::First;
    }
    delivered_ = sendRaise();
    return Role::Second;
}

bool SingleInstance::isFirst() const
{
    return first_;
}

bool SingleInstance::sendRaise()
{
    // The running copy takes the lock an instant before it listens; retry briefly for that gap.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(500)) {
            socket.write(kRaise);
            const bool written = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(500);
            return written;
        }
        QThread::msleep(100);
    }
    return false;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto handle = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kRaise)
                    emit raiseRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        handle();  // the request may have arrived with the connection
    }
}
