/*
 * Turns the message helpers' arguments into a Box and passes it to show(), which settles it in one
 * of three ways: the innermost Recorder takes it, a requested stop answers it with its default, or
 * a modal QMessageBox waits for the user. warn() adds tab and focus handling around that call.
 * Recorders are chained through one global pointer, so they must be destroyed in the reverse order
 * of their creation.
 */
#include "MessageBox.h"

#include "ScreenSupport.h"

#include <platform/StartLog.h>
#include <platform/StopSignals.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>

namespace Msg {

const QString kCancelText = QStringLiteral("中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。");
const QString kSaveText = QStringLiteral("内容を保存しますか？");

namespace {

// The innermost Recorder, not owned; null while boxes go to the screen.
Recorder* g_recorder = nullptr;

QString title(Icon icon)
{
    switch (icon) {
    case Icon::Warning: return QStringLiteral("警告");
    case Icon::Critical: return QStringLiteral("エラー");
    case Icon::Question: return QStringLiteral("確認");
    case Icon::Information: return QStringLiteral("情報");
    case Icon::None: break;
    }
    return QApplication::applicationName();
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

Box make(Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
         QMessageBox::StandardButton defaultButton, QWidget* parent)
{
    Box b;
    b.icon = icon;
    b.title = title(icon);
    b.text = text;
    b.buttons = buttons;
    b.defaultButton = defaultButton;
    b.parent = parent;
    return b;
}

QMessageBox::StandardButton defaultAnswer(const Box& box)
{
    // A box that names no default is answered Ok even when it has no such button; ask() would then
    // return false, as only Yes counts.
    return box.defaultButton != QMessageBox::NoButton ? box.defaultButton : QMessageBox::Ok;
}

// Brings every tab page on the way from the field up to its window to the front.
void revealField(QWidget* field)
{
    for (QWidget* w = field; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        // QTabWidget keeps its pages in an inner QStackedWidget. The page is switched through the
        // tab widget where there is one, so that the tab bar follows; the walk then goes on
        // upwards, which covers tabs within tabs.
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(w);
            else
                stack->setCurrentWidget(w);
        }
    }
}

}  // namespace

QMessageBox::StandardButton show(const Box& box)
{
    // Comes before the stop check, so a Recorder gets its boxes and gives its queued answers
    // during a stop too.
    if (g_recorder)
        return g_recorder->take(box);
    // Once a stop is asked for nothing is shown: a run giving up says nothing, and the closing
    // answers every question with its default.
    if (StopSignals::requested()) {
        qCInfo(lcStart).noquote() << "stopping, a box not shown:" << box.text;
        return defaultAnswer(box);
    }

    // box.parent is a QPointer, so a parent destroyed in the meantime counts as none and the
    // active window takes its place.
    QWidget* parent = box.parent ? box.parent.data() : QApplication::activeWindow();
    QMessageBox mb(qtIcon(box.icon), box.title, QString(box.text).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                   box.buttons, parent);
    if (box.defaultButton != QMessageBox::NoButton)
        mb.setDefaultButton(box.defaultButton);
    // The field the user was in gets the keys back when the box closes (its window activated again
    // where nobody else does it).
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // exec() runs an event loop in which the focus widget may be destroyed; the QPointer is then
    // null instead of dangling.
    const int r = mb.exec();
    Screen::giveFocusBack(focus);
    return QMessageBox::StandardButton(r);
}

void warn(const QString& text, QWidget* field, QWidget* parent)
{
    if (field) {
        // Done before the box opens, so the user sees the field behind the message.
        revealField(field);
        if (!parent)
            parent = field->window();
    }
    show(make(Icon::Warning, text, QMessageBox::Ok, QMessageBox::Ok, parent));
    // Follows show(), which itself hands the focus back to the widget that had it before. A
    // disabled or hidden field is left alone.
    if (field && field->isEnabled() && field->isVisible())
        field->setFocus(Qt::OtherFocusReason);
}

void error(const QString& text, QWidget* parent)
{
    show(make(Icon::Critical, text, QMessageBox::Ok, QMessageBox::Ok, parent));
}

void info(const QString& text, QWidget* parent)
{
    show(make(Icon::Information, text, QMessageBox::Ok, QMessageBox::Ok, parent));
}

void plain(const QString& text, QWidget* parent)
{
    show(make(Icon::None, text, QMessageBox::Ok, QMessageBox::Ok, parent));
}

bool ask(const QString& text, QMessageBox::StandardButton defaultButton, QWidget* parent, Icon icon)
{
    return show(make(icon, text, QMessageBox::Yes | QMessageBox::No, defaultButton, parent)) == QMessageBox::Yes;
}

bool askCancel(QWidget* parent)
{
    // With No as the default, a stop under way makes this return false: the changes are not given
    // up unasked.
    return ask(kCancelText, QMessageBox::No, parent, Icon::Warning);
}

QMessageBox::StandardButton askSave(QWidget* parent, const QString& text)
{
    // Yes is the default here, so during a stop the answer is to save.
    return show(make(Icon::Question, text.isEmpty() ? kSaveText : text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                     QMessageBox::Yes, parent));
}

Recorder::Recorder() : outer_(g_recorder)
{
    // The former recorder is kept in outer_ and gets the boxes again once this one is destroyed.
    g_recorder = this;
}

Recorder::~Recorder()
{
    g_recorder = outer_;
}

QStringList Recorder::texts() const
{
    QStringList t;
    for (const Box& b : boxes_)
        t.append(b.text);
    return t;
}

QMessageBox::StandardButton Recorder::take(const Box& box)
{
    boxes_.append(box);
    // Answers are used up in the order they were queued; none is checked against the buttons the
    // box offers.
    if (!answers_.isEmpty())
        return answers_.takeFirst();
    return defaultAnswer(box);
}

}  // namespace Msg
