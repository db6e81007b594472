#include "Fzaiko_kankyo.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TF_zaiko_kankyo::TF_zaiko_kankyo(bool keiVisible, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_zaiko_kankyo"));
    setWindowTitle(QStringLiteral("在庫設定"));
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral(" 表示 "), this);
    auto* inner = new QVBoxLayout(box);
    CB_KEI = new QCheckBox(QStringLiteral("摘要ごとの計を表示する(&C)"), box);
    CB_KEI->setObjectName(QStringLiteral("CB_KEI"));
    CB_KEI->setChecked(keiVisible);
    inner->addWidget(CB_KEI);
    root->addWidget(box);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(buttons);
}
