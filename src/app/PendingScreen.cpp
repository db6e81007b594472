#include "PendingScreen.h"

#include <QLabel>
#include <QVBoxLayout>

PendingScreen::PendingScreen(const QString& formName, const QString& caption, QWidget* parent) : QWidget(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    auto* note = new QLabel(QStringLiteral("「%1」の画面は準備中です。").arg(caption), this);
    note->setObjectName(QStringLiteral("L_PENDING"));
    note->setAlignment(Qt::AlignCenter);
    note->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    resize(480, 320);
}
