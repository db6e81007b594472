#include "Cancellation.h"

#include "FbPrivate.h"

#include <ibase.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace Firebird;

namespace sql {

namespace {

std::atomic<bool> g_stopped{false};

// A transaction open as the stop came (a save under way) may finish for this long; then it is cut
// too, so that the program still ends within moments of the stop (one waiting for another user's
// lock would never end by itself).
constexpr auto kSaveGrace = std::chrono::milliseconds(1500);

// Connections with an attachment. The lock also keeps an attachment from being detached while a
// statement of it is cancelled. Never destroyed: a cancel may still be under way as the process ends.
struct Live {
    std::mutex lock;
    std::vector<ConnectionPrivate*> connections;
};
Live& live()
{
    static Live* l = new Live;
    return *l;
}

// Cancels what the engine runs now for each connection the stop cuts. A cancel that arrives before
// the engine has begun a call is answered "nothing to cancel" and lost; hence the repeats in stopAll.
void cancelRunning(bool endGrace)
{
    Live& l = live();
    const std::lock_guard<std::mutex> hold(l.lock);
    if (!g_stopped.load())
        return;
    for (ConnectionPrivate* c : l.connections) {
        if (endGrace)
            c->mayFinish.store(false);
        if (c->inEngine.load() == 0 || c->mayFinish.load())
            continue;
        FbStatus st;
        try {
            c->att->cancelOperation(&st, fb_cancel_raise);
            c->cancelRaised = true;
        } catch (const FbException&) {
        }
    }
}

[[noreturn]] void refuse(const QString& operation, const QString& sqlText)
{
    throw DbError(QStringLiteral("cancelled: the program is stopping"), operation, sqlText, 0, {isc_cancelled});
}

}  // namespace

void Cancellation::stopAll()
{
    {
        Live& l = live();
        const std::lock_guard<std::mutex> hold(l.lock);
        for (ConnectionPrivate* c : l.connections)
            c->mayFinish.store(c->writing.load());
        g_stopped.store(true);
    }
    cancelRunning(false);
    // Again while stopped, for a call that entered the engine just after a round looked, and for the
    // saves once their grace is over.
    try {
        std::thread([] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 100 && g_stopped.load(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                cancelRunning(std::chrono::steady_clock::now() - start >= kSaveGrace);
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

bool Cancellation::stopped()
{
    return g_stopped.load();
}

void Cancellation::resume()
{
    Live& l = live();
    const std::lock_guard<std::mutex> hold(l.lock);
    g_stopped.store(false);
    for (ConnectionPrivate* c : l.connections) {
        c->mayFinish.store(false);
        if (!std::exchange(c->cancelRaised, false))
            continue;
        // A cancel that reached the engine just as its call ended would cut the next statement.
        FbStatus st;
        try {
            c->att->cancelOperation(&st, fb_cancel_disable);
        } catch (const FbException&) {
        }
    }
}

void Cancellation::check(const QString& operation, const QString& sqlText)
{
    if (stopped())
        refuse(operation, sqlText);
}

void ConnectionPrivate::track(bool attached)
{
    Live& l = live();
    const std::lock_guard<std::mutex> hold(l.lock);
    l.connections.erase(std::remove(l.connections.begin(), l.connections.end(), this), l.connections.end());
    cancelRaised = false;
    mayFinish.store(false);
    if (attached)
        l.connections.push_back(this);
}

EngineCall::EngineCall(ConnectionPrivate& c, const QString& operation, const QString& sqlText) : conn(c)
{
    // Counted before the look at the flag: a stop either sees this call or is seen by it.
    conn.inEngine.fetch_add(1);
    if (g_stopped.load() && !conn.mayFinish.load()) {
        conn.inEngine.fetch_sub(1);
        refuse(operation, sqlText);
    }
}

EngineCall::~EngineCall()
{
    conn.inEngine.fetch_sub(1);
}

}  // namespace sql
