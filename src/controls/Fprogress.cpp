/*
 * Shows the progress of a loop that runs on the user-interface thread and lets the user stop it.
 * The caller shows the dialog, calls step() once per item and ends its loop when that returns
 * false. Cancelling just sets CancelFlag; the dialog stays open until the caller closes it, which
 * frees it.
 */
#include "Fprogress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLoggingCategory>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <platform/StartLog.h>

TF_progress* F_progress = nullptr;

TF_progress::TF_progress(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("F_progress"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("集計中..."));

    PB_NOW = new QProgressBar(this);
    PB_NOW->setObjectName(QStringLiteral("PB_NOW"));
    PB_NOW->setRange(0, 100);
    PB_NOW->setValue(0);
    PB_NOW->setTextVisible(false);
    PB_NOW->setMinimumWidth(300);

    BB_CANCEL = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("中止"), this);
    BB_CANCEL->setObjectName(QStringLiteral("BB_CANCEL"));
    // The default button: Enter stops the run as a click, Space or Esc does.
    BB_CANCEL->setAutoDefault(true);
    BB_CANCEL->setDefault(true);
    connect(BB_CANCEL, &QPushButton::clicked, this, &TF_progress::BB_CANCELClick);

    L_TEXT = new QLabel(this);
    L_TEXT->setObjectName(QStringLiteral("L_TEXT"));
    // The width is fixed up front because setText() shortens the text to it, possibly before the
    // dialog is first shown.
    L_TEXT->setFixedWidth(PB_NOW->minimumWidth());
    L_TEXT->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(L_TEXT);
    layout->addWidget(PB_NOW);
    layout->addWidget(BB_CANCEL, 0, Qt::AlignHCenter);
    // Keeps the dialog at its size hint, so it grows by itself when setText() reveals the label.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    F_progress = this;
}

// A negative count becomes 0, and the range 0 to 0 is Qt's busy indicator.
void TF_progress::setSteps(int steps)
{
    PB_NOW->setRange(0, qMax(0, steps));
}

void TF_progress::setText(const QString& text)
{
    L_TEXT->setText(L_TEXT->fontMetrics().elidedText(text, Qt::ElideMiddle, L_TEXT->width()));
    L_TEXT->setToolTip(text);
    L_TEXT->show();
}

void TF_progress::showNow()
{
    show();
    qCInfo(lcStart).noquote() << "progress shown:" << windowTitle();
    QCoreApplication::processEvents();
}

// Processing events here is what lets a click on the button reach CancelFlag while the loop holds
// the thread, so a long item delays the answer until its step ends.
bool TF_progress::step()
{
    if (++Position == 1)
        qCInfo(lcStart).noquote() << "progress running:" << windowTitle();
    // Extra steps leave the bar full: after setSteps(10), the 11th call has Position 11 but sets
    // 10.
    PB_NOW->setValue(qMin(Position, PB_NOW->maximum()));
    QCoreApplication::processEvents();
    return !CancelFlag;
}

void TF_progress::BB_CANCELClick()
{
    CancelFlag = true;
}

// The base class is not called, as it would hide the dialog while the loop is still running.
void TF_progress::reject()
{
    CancelFlag = true;
}

void TF_progress::showEvent(QShowEvent* event)
{
    CancelFlag = false;
    Position = 0;
    QDialog::showEvent(event);
    centre();
    BB_CANCEL->setFocus(Qt::OtherFocusReason);
}

void TF_progress::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous()) {
        // The window system's close request (Alt+F4) counts as cancelling; the loop closes it.
        CancelFlag = true;
        event->ignore();
        return;
    }
    // Goes past QDialog::closeEvent(), which calls reject() and refuses to close if the dialog is
    // still visible afterwards, as it would be with the reject() above.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        global_.release();
}

void TF_progress::centre()
{
    QWidget* anchor = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // Without an owner, the active window may be this dialog, which cannot serve as its own
    // anchor.
    if (anchor == this)
        anchor = nullptr;
    QRect area = anchor && anchor->isVisible() ? anchor->frameGeometry() : QRect();
    if (!area.isValid()) {
        if (QScreen* s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
    }
    if (!area.isValid())
        return;
    QRect r(QPoint(), frameGeometry().size());
    r.moveCenter(area.center());
    move(r.topLeft());
}
