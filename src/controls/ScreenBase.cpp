#include "ScreenBase.h"

#include "ScreenContext.h"
#include "ShellServices.h"

#include <platform/Settings.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

class ScreenBase::EnterKeys : public QObject {
public:
    explicit EnterKeys(QWidget* window) : QObject(window), window_(window) {}

    struct Opener {
        QPointer<QWidget> field;
        std::function<bool()> nameEmpty;
        std::function<void()> picker;
    };
    QList<Opener> openers;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window_)
            return false;
        const int step = Screen::navigationStep(key, focus);
        if (step == 0)
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            for (const Opener& o : openers) {
                if (o.field == focus && o.nameEmpty && o.nameEmpty()) {
                    Screen::guard(window_, o.picker);
                    return true;
                }
            }
        }
        move(focus, step > 0);
        return true;
    }

private:
    // The next (or previous) widget of the window that takes the focus by Tab.
    void move(QWidget* from, bool forward)
    {
        QWidget* w = from;
        for (int guard = 0; guard < 1000; ++guard) {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == from)
                return;
            if (w->window() == window_ && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window_) &&
                !w->focusProxy()) {
                w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return;
            }
        }
    }

    QWidget* window_;
};

ScreenBase::ScreenBase(QWidget* self, QString settingsGroup) : self_(self), settingsGroup_(std::move(settingsGroup)) {}

ScreenBase::~ScreenBase() = default;

QAction* ScreenBase::addAction(const QString& name, const QString& caption, const QKeySequence& key,
                               std::function<void()> slot)
{
    return Screen::addAction(self_, name, caption, key, std::move(slot), shortcutContext_);
}

QAction* ScreenBase::command(const QString& name) const
{
    for (QAction* a : self_->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

bool ScreenBase::guard(const std::function<void()>& body) const
{
    return Screen::guard(self_, body);
}

bool ScreenBase::hasRight(const QString& commandName, const QString& message) const
{
    return Rights::hasRight(commandName, message, self_);
}

bool ScreenBase::kisyuOk(const QDate& date, bool showMessage) const
{
    return ShellServices::KISYU_CHECK(date, showMessage, ScreenContext::fiscalStart());
}

std::unique_ptr<QSettings> ScreenBase::settings() const
{
    auto s = Settings::open();
    if (!settingsGroup_.isEmpty())
        s->beginGroup(settingsGroup_);
    return s;
}

void ScreenBase::useFocusColour()
{
    if (ShellServices* shell = ScreenContext::shell())
        shell->useFocusColour(self_);
}

void ScreenBase::useEnterNavigation()
{
    if (enterKeys_)
        return;
    enterKeys_ = new EnterKeys(self_);
    self_->installEventFilter(enterKeys_);
}

void ScreenBase::enterOpens(QWidget* codeField, std::function<bool()> nameEmpty, std::function<void()> picker)
{
    useEnterNavigation();
    enterKeys_->openers.append({codeField, std::move(nameEmpty), std::move(picker)});
}
