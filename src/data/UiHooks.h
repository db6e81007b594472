#pragma once
// The data modules sit below the screens and show nothing; the schema upgrade reports its long steps
// through these callbacks, which the main window turns into its busy notice. Tests install recorders.
// Unset hooks do nothing (a build tool has no screen).
#include <QString>
#include <functional>

namespace UiHooks {

struct Hooks {
    std::function<void(const QString& text)> showNotice;  // borderless "busy" notice, painted at once
    std::function<void()> closeNotice;
    // A Yes/No question a posting rule asks (a purchase dated outside its project's term); true for Yes.
    std::function<bool(const QString& text)> askYesNo;
    // A warning from inside a field change, where throwing would undo the user's typing.
    std::function<void(const QString& text)> warn;
};

Hooks& hooks();

void showNotice(const QString& text);
void closeNotice();
// Unset: No, so that nothing is posted that nobody confirmed.
bool askYesNo(const QString& text);
// Unset: a debug line only.
void warn(const QString& text);

// Shows the notice for the lifetime of the scope, also when the work throws.
class NoticeGuard {
public:
    explicit NoticeGuard(const QString& text) { UiHooks::showNotice(text); }
    ~NoticeGuard() { UiHooks::closeNotice(); }
    NoticeGuard(const NoticeGuard&) = delete;
    NoticeGuard& operator=(const NoticeGuard&) = delete;
};

}  // namespace UiHooks
