/*
 * Connects to a database on a worker thread and later hands the connection over or closes it.
 * takeInto and discard both end in finish, which joins the worker before reading conn_ or
 * attached_. The worker never locks mutex_, so waiting for it under the lock cannot deadlock.
 */
#include "PendingAttach.h"

#include "DMdb_m.h"

#include <QDebug>
#include <QLoggingCategory>
#include <platform/StartLog.h>

PendingAttach::~PendingAttach()
{
    discard();
}

void PendingAttach::start(const QString& path, const ServerSettings& server)
{
    // Must come before the lock, because finish locks mutex_ itself. It also joins the old worker:
    // assigning to a std::thread that is still joinable ends the program.
    discard();
    std::lock_guard lock(mutex_);
    path_ = path;
    attached_ = false;
    conn_ = std::make_unique<sql::Connection>();
    worker_ = std::thread([this, path, server] {
        try {
            TDM_db_m::connectDatabase(*conn_, path, server);
            attached_ = true;
            qCInfo(lcStart) << "attached ahead";
        } catch (const std::exception& e) {
            // Attached again, and the failure shown, when the database is chosen.
            qInfo().noquote() << "attach ahead of the data selection failed:" << e.what();
        }
    });
}

void PendingAttach::join()
{
    if (worker_.joinable())
        worker_.join();
}

bool PendingAttach::takeInto(sql::Connection& conn, const QString& path)
{
    return finish(&conn, path);
}

void PendingAttach::discard()
{
    finish(nullptr, QString());
}

bool PendingAttach::finish(sql::Connection* into, const QString& path)
{
    std::lock_guard lock(mutex_);
    join();
    if (!conn_)
        return false;
    const bool taken = into && attached_ && path == path_ && !into->isConnected();
    if (taken)
        into->takeAttachment(*conn_);
    try {
        conn_->disconnect();
    } catch (const std::exception& e) {
        qWarning() << "closing the attach ahead of the data selection:" << e.what();
    }
    conn_.reset();
    return taken;
}
