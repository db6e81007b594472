#pragma once
// The two things a data-module routine may need of the user in the middle of its work, where throwing
// would undo it: a Yes/No question of a posting rule and a warning from inside a field change. The main
// window answers them with message boxes; tests install recorders. Unset hooks answer No and only log,
// so that a build tool without a screen posts nothing that nobody confirmed.
#include <QString>
#include <functional>

namespace UiHooks {

struct Hooks {
    // A Yes/No question a posting rule asks (a purchase dated outside its project's term); true for Yes.
    std::function<bool(const QString& text)> askYesNo;
    std::function<void(const QString& text)> warn;
};

// Listed by Openers::missing() as "UiHooks::askYesNo" and "UiHooks::warn" while nobody installed them.
Hooks& hooks();

bool askYesNo(const QString& text);
void warn(const QString& text);

}  // namespace UiHooks
