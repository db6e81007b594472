#include "ScreenBase.h"

#include "MessageBox.h"
#include "ScreenContext.h"
#include "ShellServices.h"
#include "ToolBarGroups.h"

#include <dataset/ApplyResult.h>
#include <platform/Settings.h>

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

namespace {

// The next (or previous) widget of the screen (a window, or an MDI child inside the main window) that
// takes the focus by Tab.
void moveFocus(QWidget* screen, QWidget* from, bool forward)
{
    QWidget* w = from;
    for (int guard = 0; guard < 1000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        if (screen->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(screen) &&
            !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

}  // namespace

class ScreenBase::EnterKeys : public QObject {
public:
    explicit EnterKeys(QWidget* window) : QObject(window), window_(window) {}

    struct Opener {
        QPointer<QWidget> field;
        std::function<bool()> nameEmpty;
        std::function<void()> picker;
    };
    QList<Opener> openers;
    // Enter, Down and Up move between the fields (useEnterNavigation); without it only the buttons'
    // Enter is taken here.
    bool navigates = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !(focus == window_ || window_->isAncestorOf(focus)))
            return false;
        // A field that would take the arrows itself (arrowsLeave) is read before it does.
        if (watched != window_ && (watched != focus || (key->key() != Qt::Key_Down && key->key() != Qt::Key_Up)))
            return false;
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           !(key->modifiers() & ~Qt::KeypadModifier);
        // A push button that lets Enter pass (not the dialog's default) is pressed by it; a check box
        // or radio button moves on as a field does.
        if (enter && qobject_cast<QAbstractButton*>(focus)) {
            if (auto* button = qobject_cast<QPushButton*>(focus)) {
                button->click();
                return true;
            }
            if (Screen::navigationStep(key, focus) > 0) {
                moveFocus(window_, focus, true);
                return true;
            }
        }
        if (!navigates || focus->window() != window_)
            return false;
        const int step = Screen::navigationStep(key, focus);
        if (step == 0)
            return false;
        if (enter) {
            for (const Opener& o : openers) {
                if (o.field == focus && o.nameEmpty && o.nameEmpty()) {
                    Screen::guard(window_, o.picker);
                    return true;
                }
            }
        }
        moveFocus(window_, focus, step > 0);
        return true;
    }

private:
    QWidget* window_;
};

class ScreenBase::FocusKeeper : public QObject {
public:
    FocusKeeper(ScreenBase* screen, QWidget* window) : QObject(window), screen_(screen), window_(window)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && (now == window_ || window_->isAncestorOf(now)))
                last_ = now;
        });
        qApp->installEventFilter(this);
    }
    ~FocusKeeper() override { qApp->removeEventFilter(this); }

    QWidget* last() const { return last_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A dialog or message box of this window went away: the focus may have gone with it
        // (offscreen, or a control disabled meanwhile). Another window's dialog is left to that window:
        // with no window active for a moment, taking the activation here would steal it from its owner.
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || dialog == window_)
            return false;
        if (event->type() == QEvent::Show) {
            // A dialog without a parent belongs to the window that was active when it came up (an MDI
        // child's: the main window).
            if (!dialog->parentWidget() && QApplication::activeWindow() == window_->window() && !ownDialogs_.contains(dialog))
                ownDialogs_ << dialog;
            return false;
        }
        if (event->type() == QEvent::Hide && ownsDialog(dialog) && !pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                if (window_->isVisible() && screen_->inFront())
                    screen_->restoreFocus();
            });
        }
        return false;
    }

private:
    bool ownsDialog(QDialog* dialog)
    {
        if (QWidget* parent = dialog->parentWidget())
            return parent->window() == window_->window();
        ownDialogs_.removeAll(nullptr);
        return ownDialogs_.removeAll(dialog) > 0;
    }

    ScreenBase* screen_;
    QWidget* window_;
    QPointer<QWidget> last_;
    QList<QPointer<QDialog>> ownDialogs_;
    bool pending_ = false;
};

ScreenBase::ScreenBase(QWidget* self, QString settingsGroup)
    : self_(self), settingsGroup_(std::move(settingsGroup)), enterKeys_(new EnterKeys(self))
{
    Screen::keepAltChordsFromText();
    Screen::keepKeyRules();
    self_->installEventFilter(enterKeys_);
}

ScreenBase::~ScreenBase() = default;

QAction* ScreenBase::addCommand(const Command& command, std::function<void()> slot)
{
    QAction* a = Command::create(self_, command, std::move(slot), shortcutContext_);
    if (command.place != Command::Keys)
        placeCommand(a, command);
    return a;
}

QAction* ScreenBase::addAction(const QString& name, const QString& caption, const QKeySequence& key,
                               std::function<void()> slot)
{
    return addCommand({.name = name, .caption = caption, .key = key}, std::move(slot));
}

QAction* ScreenBase::addImeModeCommand(const QKeySequence& key)
{
    return addAction(QStringLiteral("A_IMEMODE"), QString(), key, [this] {
        ShellServices::Imeset(self_, ShellServices::GetImeMode(QApplication::focusWidget()));
    });
}

void ScreenBase::keepFocus()
{
    if (!focusKeeper_)
        focusKeeper_ = new FocusKeeper(this, self_);
}

bool ScreenBase::inFront() const
{
    QWidget* modal = QApplication::activeModalWidget();
    if (self_->isWindow())
        return modal ? modal == self_ : (!QApplication::activeWindow() || QApplication::activeWindow() == self_);
    return !modal && (!QApplication::activeWindow() || QApplication::activeWindow() == self_->window());
}

bool ScreenBase::restoreFocus()
{
    auto inside = [this](const QWidget* w) { return w && (w == self_ || self_->isAncestorOf(w)); };
    if (inside(QApplication::focusWidget()))
        return true;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != self_->window())
        return false;
    auto usable = [this, &inside](QWidget* w) {
        return inside(w) && w->isVisibleTo(self_) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
    };
    // The control the window's code sent the focus to last, also while the window was not active (a
    // warning's field, set as its box closed): the window gives it the keys when it is activated
    // again, and so does this. Then the control that had the focus, then the window's own choice.
    QWidget* target = self_->focusWidget();
    if (!usable(target))
        target = focusKeeper_ && usable(focusKeeper_->last()) ? focusKeeper_->last() : focusFallback();
    if (!usable(target))
        return false;
    if (QApplication::activeWindow() != self_->window())
        self_->window()->activateWindow();
    target->setFocus(Qt::ActiveWindowFocusReason);
    return inside(QApplication::focusWidget());
}

void ScreenBase::setCommandPlaces(QToolBar* toolBar, QBoxLayout* buttonRow)
{
    toolBar_ = toolBar;
    buttonRow_ = buttonRow;
    ToolBarGroups::keep(toolBar);
}

QToolBar* ScreenBase::commandBar() const
{
    return toolBar_;
}

void ScreenBase::placeCommand(QAction* action, const Command& command)
{
    const bool button = command.place == Command::Button ? buttonRow_ != nullptr : !toolBar_ && buttonRow_;
    if (button) {
        buttonRow_->addWidget(Command::pushButton(action, command, self_));
        return;
    }
    if (!toolBar_)
        return;
    if (command.separatorBefore)
        toolBar_->addSeparator();
    if (command.label.isEmpty()) {
        toolBar_->addAction(action);
        return;
    }
    // A label of its own on the bar; the action keeps its caption for menus.
    action->setIconText(QString(command.label).remove(u'&'));
    toolBar_->addAction(action);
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

ScreenBase::SlipDeleted ScreenBase::deleteSlip(const SlipDeletion& d) const
{
    if (!d.right.isEmpty() && !hasRight(d.right, Rights::kDelete))
        return SlipDeleted::No;
    if (d.date && !kisyuOk(*d.date))
        return SlipDeleted::No;
    if (d.check && !d.check())
        return SlipDeleted::No;
    if (!Msg::ask(d.question, QMessageBox::Yes, self_))
        return SlipDeleted::No;
    SlipDeleted done = SlipDeleted::Failed;
    {
        Screen::BusyCursor busy;
        try {
            if (d.remove())
                done = SlipDeleted::Yes;
        } catch (const ApplyConflict&) {
            done = SlipDeleted::Conflict;
        }
        if (d.reread)
            d.reread(done);
    }
    if (done == SlipDeleted::Failed)
        Msg::error(d.failure, self_);
    else if (done == SlipDeleted::Conflict)
        Msg::error(Screen::conflictText(), self_);
    return done;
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
    enterKeys_->navigates = true;
}

void ScreenBase::arrowsLeave(QWidget* field)
{
    useEnterNavigation();
    field->installEventFilter(enterKeys_);
}

void ScreenBase::enterOpens(QWidget* codeField, std::function<bool()> nameEmpty, std::function<void()> picker)
{
    useEnterNavigation();
    enterKeys_->openers.append({codeField, std::move(nameEmpty), std::move(picker)});
}
