#pragma once
// An attach begun on a thread of its own while the program shows itself: the database the data
// selection offers first is open by the time the user chooses it, instead of being attached after
// the choice. The choice takes the attachment over when it is to the same database; any other choice,
// or a failed attach, closes it and attaches as before (where a failure is then shown as before).
// Owned by the main data module (TDM_db_m::attachAhead); the shell only asks for it.
#include <platform/ConnectionString.h>
#include <sql/Connection.h>

#include <QString>

#include <memory>
#include <mutex>
#include <thread>

class PendingAttach {
public:
    PendingAttach() = default;
    ~PendingAttach();
    PendingAttach(const PendingAttach&) = delete;
    PendingAttach& operator=(const PendingAttach&) = delete;

    // Begins attaching the database at path as TDM_db_m::connectDatabase does; a pending one is closed first.
    void start(const QString& path, const ServerSettings& server);
    // Waits for the attach; when it is to path and went through, conn (closed) takes it over: true.
    // Otherwise it is closed: false.
    bool takeInto(sql::Connection& conn, const QString& path);
    // Waits for the attach and closes it.
    void discard();

private:
    void join();
    // Waits, hands the attachment to into when it is to path and went through, closes what is left.
    bool finish(sql::Connection* into, const QString& path);

    std::mutex mutex_;
    std::thread worker_;
    QString path_;
    std::unique_ptr<sql::Connection> conn_;
    bool attached_ = false;
};
