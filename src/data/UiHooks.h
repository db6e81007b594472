#pragma once
// The data modules sit below the screens, yet the schema upgrade must show a busy notice and its
// failure boxes. The main window installs these hooks at start-up; tests install recorders.
// Unset hooks do nothing (a build tool has no screen).
#include <QString>
#include <functional>

namespace UiHooks {

struct Hooks {
    std::function<void(const QString& text)> showNotice;  // borderless "busy" notice, painted at once
    std::function<void()> closeNotice;
    std::function<void(const QString& text)> errorBox;    // error icon, OK button
    std::function<void(const QString& text)> warningBox;  // warning icon, OK button
};

Hooks& hooks();

void showNotice(const QString& text);
void closeNotice();
void errorBox(const QString& text);
void warningBox(const QString& text);

// Shows the notice for the lifetime of the scope, also when the work throws.
class NoticeGuard {
public:
    explicit NoticeGuard(const QString& text) { UiHooks::showNotice(text); }
    ~NoticeGuard() { UiHooks::closeNotice(); }
    NoticeGuard(const NoticeGuard&) = delete;
    NoticeGuard& operator=(const NoticeGuard&) = delete;
};

}  // namespace UiHooks
