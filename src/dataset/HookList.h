#pragma once
// The handlers of one dataset event. Assignment sets the event's own handler, as a dataset's
// declaration does; add() puts further handlers beside it (another part of a data module, a screen,
// a test) that run after it in the order added, until remove() takes them off. A handler may remove
// itself or others while the event runs; the removal takes effect at once.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class HookList {
public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    HookList() = default;
    HookList(const HookList&) = delete;
    HookList& operator=(const HookList&) = delete;

    HookList& operator=(Handler handler)
    {
        own_ = std::move(handler);
        return *this;
    }
    HookList& operator=(std::nullptr_t)
    {
        own_ = nullptr;
        return *this;
    }

    // Adds a handler after the others; the id takes it off again.
    Id add(Handler handler)
    {
        const Id id = ++lastId_;
        added_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // False when no handler has that id (already removed).
    bool remove(Id id)
    {
        const auto it = std::find_if(added_.begin(), added_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == added_.end())
            return false;
        added_.erase(it);
        return true;
    }
    // Takes off every handler, the own one included.
    void clear()
    {
        own_ = nullptr;
        added_.clear();
    }
    int size() const { return (own_ ? 1 : 0) + int(added_.size()); }
    explicit operator bool() const { return own_ || !added_.empty(); }

    // Runs the own handler, then the added ones. A handler removed meanwhile does not run; one added
    // meanwhile runs from the next event on.
    void operator()(Args... args) const
    {
        if (own_) {
            const Handler own = own_;  // the handler may replace itself while it runs
            own(args...);
        }
        if (added_.empty())
            return;
        const Id last = lastId_;
        for (std::size_t i = 0; i < added_.size(); ++i) {
            const Entry e = added_[i];  // shares the handler, so removing it cannot destroy it mid-call
            if (e.id > last)
                break;
            (*e.handler)(args...);
            // Entries before this one may have gone: find this one's successor by id.
            const auto next = std::find_if(added_.begin(), added_.end(), [&e](const Entry& x) { return x.id > e.id; });
            i = std::size_t(next - added_.begin()) - 1;
        }
    }

private:
    struct Entry {
        Id id;
        std::shared_ptr<Handler> handler;
    };
    Handler own_;
    std::vector<Entry> added_;
    Id lastId_ = 0;
};
