#include "Fkoji_sub_kankyo.h"

#include "Fkoji_sub.h"

#include <controls/ColourSwatch.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_koji_sub_kankyo::TF_koji_sub_kankyo(TF_koji_sub* project, QWidget* parent)
    : QDialog(parent), ScreenBase(this, u"Fkoji_sub_kankyo"_s), project_(project)
{
    setObjectName(u"F_koji_sub_kankyo"_s);
    setWindowTitle(u"設定"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);

    auto* tax = new QGroupBox(u" 消費税 "_s, this);
    tax->setToolTip(u"金額の表示方法を選択します。"_s);
    auto* th = new QHBoxLayout(tax);
    RB_NUKI = new QRadioButton(u"税抜き(&N)"_s, tax);
    RB_NUKI->setObjectName(u"RB_NUKI"_s);
    RB_KOMI = new QRadioButton(u"税込み(&K)"_s, tax);
    RB_KOMI->setObjectName(u"RB_KOMI"_s);
    th->addWidget(RB_NUKI);
    th->addWidget(RB_KOMI);
    v->addWidget(tax);

    auto* meisai = new QGroupBox(u" 内訳の表示 "_s, this);
    auto* mh = new QHBoxLayout(meisai);
    CB_MEISAI = new QCheckBox(u"請負・入金の内訳を表示する(&U)"_s, meisai);
    CB_MEISAI->setObjectName(u"CB_MEISAI"_s);
    mh->addWidget(CB_MEISAI);
    v->addWidget(meisai);

    auto* colours = new QGroupBox(u" 色 "_s, this);
    auto* cg = new QGridLayout(colours);
    P_KCOLOR = ColourSwatch::inGrid(cg, 0, u"請負金額"_s, u"P_KCOLOR"_s);
    P_SCOLOR = ColourSwatch::inGrid(cg, 1, u"請求金額"_s, u"P_SCOLOR"_s);
    P_NCOLOR = ColourSwatch::inGrid(cg, 2, u"入金額"_s, u"P_NCOLOR"_s);
    Button3 = new QPushButton(u"初期化(&I)"_s, colours);
    Button3->setObjectName(u"Button3"_s);
    Button3->setToolTip(u"設定した色を初期化します。"_s);
    cg->addWidget(Button3, 3, 1);
    v->addWidget(colours);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(u"OK"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setDefault(true);
    Button2 = new QPushButton(u"キャンセル"_s, this);
    Button2->setObjectName(u"Button2"_s);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    v->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, [this] { guard([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

void TF_koji_sub_kankyo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    OK_FLG = false;
    CB_MEISAI->setChecked(project_->MEISAI_FLG == u"True"_s);
    (project_->TAX_NUKI_FLG == u"True"_s ? RB_NUKI : RB_KOMI)->setChecked(true);
    const ProgramSettings& s = ScreenContext::settings();
    P_KCOLOR->setColour(s.ColKColor);
    P_SCOLOR->setColour(s.ColSColor);
    P_NCOLOR->setColour(s.ColNColor);
}

void TF_koji_sub_kankyo::Button3Click()
{
    for (ColourSwatch* s : {P_KCOLOR, P_SCOLOR, P_NCOLOR})
        s->setColour(Colors::clWindow);
}

void TF_koji_sub_kankyo::Button1Click()
{
    ProgramSettings& s = ScreenContext::settings();
    s.ColKColor = P_KCOLOR->colour();
    s.ColSColor = P_SCOLOR->colour();
    s.ColNColor = P_NCOLOR->colour();
    project_->MEISAI_FLG = CB_MEISAI->isChecked() ? u"True"_s : u"False"_s;
    project_->TAX_NUKI_FLG = RB_NUKI->isChecked() ? u"True"_s : u"False"_s;
    auto group = project_->settings();
    group->setValue(u"MeisaiFlg"_s, project_->MEISAI_FLG);
    group->setValue(u"TaxNukiFlg"_s, project_->TAX_NUKI_FLG);
    for (const char* name : {"ColKColor", "ColSColor", "ColNColor"})
        s.saveValue(QString::fromLatin1(name));
    ColourSwatch::storeCustomColours();
    OK_FLG = true;
    accept();
}

void TF_koji_sub_kankyo::Button2Click()
{
    OK_FLG = false;
    reject();
}
