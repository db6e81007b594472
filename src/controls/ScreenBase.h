#pragma once
// What every window of the program gets from its base (list windows, edit and condition dialogs, the
// shell's own windows): commands declared as QActions with their function keys whose slots all run
// through one error boundary, the rights test against the main window's commands, the fiscal-start
// check, the focus colour and input method of its fields, Enter navigation and its settings group.
// A mix-in beside the window's Qt class; it owns nothing but the actions it creates (children of the
// window). Nothing here throws out of a slot.
#include "Command.h"
#include <platform/GlobalInstance.h>
#include "Rights.h"
#include "ScreenSupport.h"

#include <QDate>
#include <QKeySequence>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QBoxLayout;
class QObject;
class QToolBar;
class QWidget;

class ScreenBase {
public:
    ScreenBase(QWidget* self, QString settingsGroup);
    virtual ~ScreenBase();
    ScreenBase(const ScreenBase&) = delete;
    ScreenBase& operator=(const ScreenBase&) = delete;

    // The way a screen declares a command: its QAction (name, caption with its Alt letter, key, hint;
    // Command::create) added to the window and shown where command.place says, in the order declared:
    //   A_KESSAI = addCommand({.name = u"A_KESSAI"_s, .caption = u"支払伝票(&K)"_s,
    //                          .hint = u"支払伝票を同時に入力します。"_s, .place = Command::Tool},
    //                         &TF_denpyo_sub::A_KESSAIExecute);
    // Triggering it (its key, Alt+K, a button, a menu) runs the slot inside guard().
    QAction* addCommand(const Command& command, std::function<void()> slot);
    template <class T>
    QAction* addCommand(const Command& command, void (T::*slot)())
    {
        return addCommand(command, [this, slot] { (static_cast<T*>(self_)->*slot)(); });
    }
    // A command shown only in its keys and menus (addCommand with name, caption and key).
    QAction* addAction(const QString& name, const QString& caption, const QKeySequence& key, std::function<void()> slot);
    template <class T>
    QAction* addAction(const QString& name, const QString& caption, const QKeySequence& key, void (T::*slot)())
    {
        return addAction(name, caption, key, [this, slot] { (static_cast<T*>(self_)->*slot)(); });
    }
    // A_IMEMODE, Ctrl+Shift+W (or the key given): the focused control's input method set again as
    // entering it sets it.
    QAction* addImeModeCommand(const QKeySequence& key = QKeySequence(QStringLiteral("Ctrl+Shift+W")));
    // The declared command of that name, nullptr when there is none.
    QAction* command(const QString& name) const;

    // The error boundary (Screen::guard over this window).
    bool guard(const std::function<void()>& body) const;

    // The right to a command of the main window; warns with message when it is missing.
    bool hasRight(const QString& commandName, const QString& message = Rights::kNoRight) const;
    // False (after the fiscal-start warning when showMessage) for a date before the company's fiscal start.
    bool kisyuOk(const QDate& date, bool showMessage = true) const;

    // A slip deleted from a list or from a dialog's grid, the one way every screen does it: the delete
    // right (right; empty: none asked here), the fiscal start (date; none: not checked), what else must hold (check, which
    // tells its own refusal), the question, then remove() under the busy cursor. What is stored is
    // shown again (reread, told the outcome) before a failure or a conflict is told: remove throws
    // ApplyConflict when the slip is no longer as the row showed it, and returns false when it failed.
    enum class SlipDeleted { No, Yes, Failed, Conflict };
    struct SlipDeletion {
        QString right;
        std::optional<QDate> date = {};
        std::function<bool()> check = {};
        QString question;
        std::function<bool()> remove;
        std::function<void(SlipDeleted)> reread;
        QString failure;
    };
    SlipDeleted deleteSlip(const SlipDeletion& deletion) const;

    // The window's settings group ("Fkoji_sub").
    const QString& settingsGroup() const { return settingsGroup_; }
    std::unique_ptr<QSettings> settings() const;

    QWidget* screenWidget() const { return self_; }

protected:
    // Fields turn EnterColor while focused and take their input-method mode.
    void useFocusColour();
    // Enter and Down move to the next field, Up to the previous (Screen::navigationStep); Enter in a
    // code field for which nameEmpty() holds runs its picker instead (enterOpens). In every window,
    // without this too, Enter presses the push button it is on (never a default button the focus is
    // not on) and moves on from a check box or radio button.
    void useEnterNavigation();
    // Down and Up move on from this field too, where it would take them itself (a drop-down box whose
    // entries are not chosen by the arrows).
    void arrowsLeave(QWidget* field);
    void enterOpens(QWidget* codeField, std::function<bool()> nameEmpty, std::function<void()> picker);
    // Where the declared commands' shortcuts act: the window (dialogs) or the window and its children
    // (MDI children, whose commands must not fire while another child is active).
    void setShortcutContext(Qt::ShortcutContext context) { shortcutContext_ = context; }
    // Where Command::Tool and Command::Button put a command: the base's tool bar and its command row.
    // Without a tool bar a Tool command becomes a push button, without a row a Button one a tool bar
    // action; with neither it is shown nowhere.
    void setCommandPlaces(QToolBar* toolBar, QBoxLayout* buttonRow);
    QToolBar* commandBar() const;
    // Shows a declared command at its place; a base with a bar of its own (a list window's large
    // tool buttons) overrides it.
    virtual void placeCommand(QAction* action, const Command& command);

    // The keyboard stays with the window: the control inside it that had the focus last is noted, and
    // whenever a window in front of it goes away (a dialog or picker it opened, a message box) while
    // this window is the one in front and the focus is not inside it, the focus goes back there, or
    // to focusFallback(). Without a window manager nobody else does, and with one a disabled or
    // closed control leaves the keys nowhere.
    void keepFocus();
    // Puts the focus into the window now, as above; true when the focus is inside it afterwards.
    bool restoreFocus();
    // Where the focus goes when no control of the window had it yet (a list's grid, a first field).
    virtual QWidget* focusFallback() const { return nullptr; }
    // True while the window is the one the user works in: a dialog that is the modal window in front
    // (or the active window), a window that no modal window covers.
    virtual bool inFront() const;

private:
    class EnterKeys;
    class FocusKeeper;
    QWidget* self_;
    QString settingsGroup_;
    Qt::ShortcutContext shortcutContext_ = Qt::WindowShortcut;
    EnterKeys* enterKeys_ = nullptr;
    QPointer<QToolBar> toolBar_;
    QBoxLayout* buttonRow_ = nullptr;
    FocusKeeper* focusKeeper_ = nullptr;
};
