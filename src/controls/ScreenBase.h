#pragma once
// What every window of the program gets from its base (list windows, edit and condition dialogs, the
// shell's own windows): commands declared as QActions with their function keys whose slots all run
// through one error boundary, the rights test against the main window's commands, the fiscal-start
// check, the focus colour and input method of its fields, Enter navigation and its settings group.
// A mix-in beside the window's Qt class; it owns nothing but the actions it creates (children of the
// window). Nothing here throws out of a slot.
#include "GlobalInstance.h"
#include "Rights.h"
#include "ScreenSupport.h"

#include <QDate>
#include <QKeySequence>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QObject;
class QWidget;

class ScreenBase {
public:
    ScreenBase(QWidget* self, QString settingsGroup);
    virtual ~ScreenBase();
    ScreenBase(const ScreenBase&) = delete;
    ScreenBase& operator=(const ScreenBase&) = delete;

    // A command: a QAction named name with the caption and its key as shortcut, added to the window;
    // triggering it runs slot inside guard().
    QAction* addAction(const QString& name, const QString& caption, const QKeySequence& key, std::function<void()> slot);
    template <class T>
    QAction* addAction(const QString& name, const QString& caption, const QKeySequence& key, void (T::*slot)())
    {
        return addAction(name, caption, key, [this, slot] { (static_cast<T*>(self_)->*slot)(); });
    }
    // The declared command of that name, nullptr when there is none.
    QAction* command(const QString& name) const;

    // The error boundary (Screen::guard over this window).
    bool guard(const std::function<void()>& body) const;

    // The right to a command of the main window; warns with message when it is missing.
    bool hasRight(const QString& commandName, const QString& message = Rights::kNoRight) const;
    // False (after the fiscal-start warning when showMessage) for a date before the company's fiscal start.
    bool kisyuOk(const QDate& date, bool showMessage = true) const;

    // The window's settings group ("Fkoji_sub").
    const QString& settingsGroup() const { return settingsGroup_; }
    std::unique_ptr<QSettings> settings() const;

    QWidget* screenWidget() const { return self_; }

protected:
    // Fields turn EnterColor while focused and take their input-method mode.
    void useFocusColour();
    // Enter and Down move to the next field, Up to the previous (Screen::navigationStep); Enter in a
    // code field whose name is still empty runs its picker when one is declared with enterOpens().
    void useEnterNavigation();
    void enterOpens(QWidget* codeField, std::function<bool()> nameEmpty, std::function<void()> picker);
    // Where the declared commands' shortcuts act: the window (dialogs) or the window and its children
    // (MDI children, whose commands must not fire while another child is active).
    void setShortcutContext(Qt::ShortcutContext context) { shortcutContext_ = context; }

private:
    class EnterKeys;
    QWidget* self_;
    QString settingsGroup_;
    Qt::ShortcutContext shortcutContext_ = Qt::WindowShortcut;
    EnterKeys* enterKeys_ = nullptr;
};
