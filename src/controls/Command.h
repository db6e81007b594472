#pragma once
// A command of a screen, declared once: its name (A_…), caption, function key, hint and where it is
// shown. The letter after "&" in the caption ("支払伝票(&K)") is a key of the command too (Alt+K),
// wherever the command is shown: a tool bar, a push button, a menu or nowhere. Screens declare their
// commands through their base's addCommand(); the QAction's slot runs inside the screen's error boundary.
#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QPushButton;
class QToolButton;
class QWidget;

struct Command {
    enum Place {
        Keys,    // its keys and the menus the screen puts it in
        Tool,    // the screen's tool bar (a list window's large tool buttons, a slip's tool bar)
        Button,  // a push button in the screen's command row
    };

    QString name;           // "A_KESSAI": the action's object name
    QString caption;        // "支払伝票(&K)"
    QKeySequence key = {};  // a function key (F9), or none
    QString hint = {};      // tool tip and status tip
    Place place = Keys;
    QString label = {};     // the text of its tool or push button when not the caption ("印刷 ［F9］")
    int icon = -1;          // a list window's tool button: its QStyle::StandardPixmap
    bool separatorBefore = false;

    // Alt and the letter marked by "&" in caption ("支払伝票(&K)" → Alt+K); empty without one.
    static QKeySequence altKey(const QString& caption);
    // The Alt letter of a command's action: of its caption, else of its button's label.
    static QKeySequence altKey(const QAction* action);
    // The visible command whose Alt letter is chord, looked for from focus up to its window (the
    // command of an MDI child before the main window's); nullptr when none.
    static QAction* altCommand(QWidget* focus, const QKeySequence& chord);

    // The QAction of command, added to owner: key as its shortcut in context, hint as tool and status
    // tip; its Alt letter (of the caption, else of the label) acts through altCommand() wherever the
    // focus is in the window. Triggering it runs slot inside Screen::guard(owner).
    static QAction* create(QWidget* owner, const Command& command, std::function<void()> slot,
                           Qt::ShortcutContext context = Qt::WindowShortcut);
    // A push button that triggers action and follows its enabled and visible state. It shows the
    // command's label (its caption when none) with its letter, but takes no key of its own: the Alt
    // letter runs the command through altCommand(), one way for every place a command is shown.
    static QPushButton* pushButton(QAction* action, const Command& command, QWidget* parent);
    // A list window's large tool button (icon above the text) for action, likewise.
    static QToolButton* toolButton(QAction* action, const QString& text, int icon, QWidget* parent);
};
