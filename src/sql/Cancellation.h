#pragma once
// The program's stop cuts what the database is doing for it. From the moment of the stop every
// statement of this process is refused (a DbError of Kind::Cancelled) and each one the engine is
// running is cancelled by it, whatever thread waits for it; the runs above give up through their
// ordinary error paths, so nothing half-written stays (their transactions roll back). A transaction
// open as the stop comes (a save under way) may finish during a second and a half, then it is cut
// too. Once the runs have given up, resume() lets the closing work (settings, reservations, the
// detach) use the connections.
#include <QString>

namespace sql {

class Cancellation {
public:
    // Any thread (the stop signal's watcher); async to whatever the connections are doing.
    static void stopAll();
    // Statements are refused now.
    static bool stopped();
    // The thread that ran the runs, once they have given up.
    static void resume();
    // Throws the refusal while stopped (new work: a transaction to begin).
    static void check(const QString& operation, const QString& sqlText = {});
};

}  // namespace sql
