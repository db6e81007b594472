#include "PendingScreen.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QVBoxLayout>

PendingScreen::PendingScreen(const QString& formName, const QString& caption, QWidget* parent) : QWidget(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // The window itself takes the focus (its only child is a disabled label), so its keys reach it.
    setFocusPolicy(Qt::StrongFocus);
    auto* note = new QLabel(QStringLiteral("「%1」の画面は準備中です。").arg(caption), this);
    note->setObjectName(QStringLiteral("L_PENDING"));
    note->setAlignment(Qt::AlignCenter);
    note->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    resize(480, 320);

    A_CLOSE = new QAction(QStringLiteral("閉じる"), this);
    A_CLOSE->setObjectName(QStringLiteral("A_CLOSE"));
    connect(A_CLOSE, &QAction::triggered, this, &PendingScreen::A_CLOSEExecute);
    addAction(A_CLOSE);
}

bool PendingScreen::isCloseKey(const QKeyEvent* e)
{
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    return (mods == Qt::NoModifier && (e->key() == Qt::Key_F12 || e->key() == Qt::Key_Escape))
           || (mods == Qt::ControlModifier && e->key() == Qt::Key_F4);
}

bool PendingScreen::event(QEvent* e)
{
    // Taken before any shortcut: as a shortcut, Ctrl+F4 reached no window here.
    if (e->type() == QEvent::ShortcutOverride && isCloseKey(static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void PendingScreen::keyPressEvent(QKeyEvent* e)
{
    if (isCloseKey(e)) {
        A_CLOSE->trigger();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PendingScreen::A_CLOSEExecute()
{
    // The frame goes with the window, so no empty frame is left in the area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
