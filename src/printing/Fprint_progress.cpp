/*
 * Shows a bar and a cancel button while pages are printed. The printing loop calls setProgress as
 * it goes and reads CANCEL_FLG; the button and Esc both end in B_CANCELClick, which raises that
 * flag and leaves the window open.
 */
#include "Fprint_progress.h"

#include <controls/ScreenSupport.h>

#include <QCoreApplication>
#include <algorithm>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TF_print_progress* F_print_progress = nullptr;

TF_print_progress::TF_print_progress(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("F_print_progress"));
    setWindowTitle(QStringLiteral("印刷中..."));
    PB_NOW = new QProgressBar(this);
    PB_NOW->setObjectName(QStringLiteral("PB_NOW"));
    PB_NOW->setRange(0, 1);
    PB_NOW->setValue(0);
    PB_NOW->setTextVisible(false);
    B_CANCEL = new QPushButton(QStringLiteral("キャンセル"), this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    B_CANCEL->setAutoDefault(false);
    connect(B_CANCEL, &QPushButton::clicked, this, &TF_print_progress::B_CANCELClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PB_NOW);
    layout->addWidget(B_CANCEL, 0, Qt::AlignHCenter);
    setFixedSize(148, 94);
    Screen::centreOnMainWindow(this);
    F_print_progress = this;
}

void TF_print_progress::setProgress(int done, int total)
{
    // The maximum is held at 1 or more, since a QProgressBar with the range 0 to 0 turns into a
    // busy indicator.
    PB_NOW->setRange(0, std::max(1, total));
    PB_NOW->setValue(std::clamp(done, 0, std::max(1, total)));
    repaint();
}

void TF_print_progress::B_CANCELClick()
{
    CANCEL_FLG = true;
    // A second press would add nothing once the flag is set.
    B_CANCEL->setEnabled(false);
}

void TF_print_progress::reject() { B_CANCELClick(); }
