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
};

Hooks& hooks();

void showNotice(const QString& text);
void closeNotice();

// Shows the notice for the lifetime of the scope, also when the work throws.
class NoticeGuard {
public:
    explicit NoticeGuard(const QString& text) { UiHooks::showNotice(text); }
    ~NoticeGuard() { UiHooks::closeNotice(); }
    NoticeGuard(const NoticeGuard&) = delete;
    NoticeGuard& operator=(const NoticeGuard&) = delete;
};

}  // namespace UiHooks
