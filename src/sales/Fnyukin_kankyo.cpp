#include "Fnyukin_kankyo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_nyukin_kankyo::TF_nyukin_kankyo(QWidget* parent, bool visible) : QDialog(parent)
{
    setObjectName(u"F_nyukin_kankyo"_s);
    setWindowTitle(u"入金設定"_s);
    auto* root = new QVBoxLayout(this);
    auto* group = new QGroupBox(u" 表示 "_s, this);
    auto* gl = new QVBoxLayout(group);
    CB_KEI = new QCheckBox(u"入金区分ごとの金額を表示する(&C)"_s, group);
    CB_KEI->setObjectName(u"CB_KEI"_s);
    CB_KEI->setChecked(visible);
    gl->addWidget(CB_KEI);
    root->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(u"OK"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setDefault(true);
    Button2 = new QPushButton(u"キャンセル"_s, this);
    Button2->setObjectName(u"Button2"_s);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    root->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] {
        COMMIT_FLG = true;
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        COMMIT_FLG = false;
        reject();
    });
}
