#include "Command.h"

#include "ScreenSupport.h"

#include <QAction>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

const char* const kLabel = "commandLabel";

}  // namespace

QKeySequence Command::altKey(const QString& caption)
{
    for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size(); i = caption.indexOf(u'&', i + 2)) {
        const QChar c = caption.at(i + 1);
        if (c == u'&')
            continue;  // "&&" is a plain ampersand
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(c.toUpper().unicode())));
        return {};
    }
    return {};
}

QKeySequence Command::altKey(const QAction* action)
{
    const QKeySequence own = altKey(action->text());
    return own.isEmpty() ? altKey(action->property(kLabel).toString()) : own;
}

QAction* Command::altCommand(QWidget* focus, const QKeySequence& chord)
{
    // As the shortcuts of the commands reach: the focused control's window, and the MDI child around it first.
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        for (QAction* a : w->actions())
            if (a->isVisible() && altKey(a) == chord)
                return a;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QAction* Command::create(QWidget* owner, const Command& command, std::function<void()> slot, Qt::ShortcutContext context)
{
    Screen::keepAltChordsFromText();
    auto* a = new QAction(command.caption, owner);
    a->setObjectName(command.name);
    if (!command.key.isEmpty())
        a->setShortcut(command.key);
    a->setShortcutContext(context);
    // The Alt letter is no shortcut of the action: a button or label of the window that shows the same
    // letter would make the key ambiguous, and then nothing happens. Screen::keepAltChordsFromText()
    // runs the command for the Alt chord that nothing else took (altCommand).
    if (!command.label.isEmpty())
        a->setProperty(kLabel, command.label);
    if (!command.hint.isEmpty()) {
        a->setToolTip(command.hint);
        a->setStatusTip(command.hint);
    }
    owner->addAction(a);
    QObject::connect(a, &QAction::triggered, owner, [owner, slot = std::move(slot)] { Screen::guard(owner, slot); });
    return a;
}

namespace {

// A button of a command: its state follows the action, and it never takes the keyboard focus (the
// focus stays in the field the user types in).
void follow(QAbstractButton* b, QAction* a, const QString& objectName)
{
    // The text's "&" would make the button a second holder of the command's Alt letter; the letter
    // runs the command through altCommand() wherever the command is shown.
    b->setShortcut(QKeySequence());
    b->setObjectName(objectName);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(a->toolTip());
    b->setEnabled(a->isEnabled());
    QObject::connect(b, &QAbstractButton::clicked, a, &QAction::trigger);
    QObject::connect(a, &QAction::enabledChanged, b, &QAbstractButton::setEnabled);
    // A screen that renames a command (編集 → 仕入帳) or gives it its hint later: the button's tip too,
    // unless the screen gave the button a tip of its own.
    QObject::connect(a, &QAction::changed, b, [a, b, copied = a->toolTip()]() mutable {
        if (a->toolTip() == copied)
            return;
        if (b->toolTip() == copied)
            b->setToolTip(a->toolTip());
        copied = a->toolTip();
    });
}

}  // namespace

QPushButton* Command::pushButton(QAction* action, const Command& command, QWidget* parent)
{
    auto* b = new QPushButton(command.label.isEmpty() ? command.caption : command.label, parent);
    b->setAutoDefault(false);
    b->setDefault(false);
    follow(b, action, QStringLiteral("BB_") + command.name.mid(2));
    if (!action->isVisible())
        b->hide();
    QObject::connect(action, &QAction::visibleChanged, b, [action, b] { b->setVisible(action->isVisible()); });
    return b;
}

QToolButton* Command::toolButton(QAction* action, const QString& text, int icon, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    if (icon >= 0)
        b->setIcon(b->style()->standardIcon(QStyle::StandardPixmap(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(73, 43);
    follow(b, action, QStringLiteral("TB_") + action->objectName());
    return b;
}
