#pragma once
// The hooks one part of the program calls and another installs at start-up: the openers of later
// folders' screens, the pickers by kind, the main window's services and the data modules' questions.
// Each is an entry under its own name ("ScreenContext::slipOpener(Payment)"), so that one check lists
// whatever the start-up left out, and a call that meets an empty entry is logged under its name.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace Openers {

struct Entry {
    QString name;
    std::function<bool()> installed;
    std::function<void()> clear;  // back to nothing installed
};

// Adds an entry, once per hook: when its owner's file is loaded or its registry is made.
void declare(Entry entry);
// The entries nothing is installed in, by name in name order; empty once the start-up is complete.
QStringList missing();
// Every entry's name, in name order.
QStringList names();
// Empties the entry of that name (what a start-up that forgot it leaves); false when there is none.
bool clear(const QString& name);
// Logs a call that met an empty entry.
void calledUnset(const QString& name);

}  // namespace Openers

// One hook: a function under its name in the registry. Called while nothing is installed, it logs so and
// answers with the fallback its owner declared (a notice to the user), else with the result's default.
template <class Signature>
class Opener;

template <class R, class... Args>
class Opener<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    explicit Opener(QString name, Function fallback = {}) : name_(std::move(name)), fallback_(std::move(fallback))
    {
        Openers::declare({name_, [this] { return installed(); }, [this] { install({}); }});
    }
    Opener(const Opener&) = delete;
    Opener& operator=(const Opener&) = delete;

    // An empty function uninstalls.
    void install(Function function)
    {
        function_ = std::move(function);
        placeholder_ = false;
    }
    // A stand-in for a screen not built yet, which says so: it counts as installed, but ready() stays
    // false until the real one is installed, so callers prepare nothing for it.
    void installPlaceholder(Function placeholder)
    {
        install(std::move(placeholder));
        placeholder_ = installed();
    }
    bool installed() const { return bool(function_); }
    bool ready() const { return installed() && !placeholder_; }
    const QString& name() const { return name_; }

    R operator()(Args... args) const
    {
        if (function_)
            return function_(std::forward<Args>(args)...);
        Openers::calledUnset(name_);
        if (fallback_)
            return fallback_(std::forward<Args>(args)...);
        return R();
    }

private:
    QString name_;
    Function fallback_;
    Function function_;
    bool placeholder_ = false;
};
