#include "Fnendo_syukei_kankyo.h"

#include "Fnendo_syukei.h"

#include <controls/ColourSwatch.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QString checkedText(const QCheckBox* box)
{
    return box->isChecked() ? u"True"_s : u"False"_s;
}
}  // namespace

TF_nendo_syukei_kankyo::TF_nendo_syukei_kankyo(TF_nendo_syukei* screen, QWidget* parent)
    : OptionDialog(parent, u"Fnendo_syukei"_s, u"年度別集計表設定"_s), screen_(screen)
{
    setObjectName(u"F_nendo_syukei_kankyo"_s);

    auto* shown = new QGroupBox(u" グリッドの表示 "_s, this);
    shown->setObjectName(u"GroupBox1"_s);
    auto* sl = new QVBoxLayout(shown);
    auto box = [shown, sl](const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, shown);
        b->setObjectName(QString::fromLatin1(name));
        sl->addWidget(b);
        return b;
    };
    CB_UKEOI = box("CB_UKEOI", u"請負金額内訳(&U)"_s);
    CB_NYUKIN = box("CB_NYUKIN", u"入金額内訳(&N)"_s);
    CB_GENKA = box("CB_GENKA", u"原価内訳(&G)"_s);
    body()->addWidget(shown);

    auto* colours = new QGroupBox(u" グリッド色 "_s, this);
    colours->setObjectName(u"GroupBox2"_s);
    auto* cg = new QGridLayout(colours);
    P_KCOLOR = ColourSwatch::inGrid(cg, 0, u"請負金額"_s, u"P_KCOLOR"_s);
    P_SCOLOR = ColourSwatch::inGrid(cg, 1, u"請求金額"_s, u"P_SCOLOR"_s);
    P_NCOLOR = ColourSwatch::inGrid(cg, 2, u"入金額"_s, u"P_NCOLOR"_s);
    P_GCOLOR = ColourSwatch::inGrid(cg, 3, u"原価"_s, u"P_GCOLOR"_s);
    Button3 = new QPushButton(u"初期化(&I)"_s, colours);
    Button3->setObjectName(u"Button3"_s);
    Button3->setToolTip(u"設定した色を初期化します。"_s);
    cg->addWidget(Button3, 4, 1);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    body()->addWidget(colours);

    Button1 = BB_COMMIT;
    Button2 = BB_CANCEL;
    if (Button1)
        Button1->setDefault(true);
    fixSize();
}

void TF_nendo_syukei_kankyo::readValues()
{
    if (screen_) {
        CB_UKEOI->setChecked(screen_->KeiyakuMeisaiVisible == u"True");
        CB_NYUKIN->setChecked(screen_->NyukinMeisaiVisible == u"True");
        CB_GENKA->setChecked(screen_->GenkaMeisaiVisible == u"True");
    }
    const ProgramSettings& s = ScreenContext::settings();
    P_KCOLOR->setColour(s.ColKColor);
    P_SCOLOR->setColour(s.ColSColor);
    P_NCOLOR->setColour(s.ColNColor);
    P_GCOLOR->setColour(s.ColGColor);
}

void TF_nendo_syukei_kankyo::Button3Click()
{
    for (ColourSwatch* s : {P_KCOLOR, P_SCOLOR, P_NCOLOR, P_GCOLOR})
        s->setColour(Colors::clWindow);
}

bool TF_nendo_syukei_kankyo::commitChecks()
{
    {
        auto group = settings();
        group->setValue(u"KeiyakuMeisaiVisible"_s, checkedText(CB_UKEOI));
        group->setValue(u"NyukinMeisaiVisible"_s, checkedText(CB_NYUKIN));
        group->setValue(u"GenkaMeisaiVisible"_s, checkedText(CB_GENKA));
    }
    ProgramSettings& s = ScreenContext::settings();
    s.ColKColor = P_KCOLOR->colour();
    s.ColSColor = P_SCOLOR->colour();
    s.ColNColor = P_NCOLOR->colour();
    s.ColGColor = P_GCOLOR->colour();
    for (const char* name : {"ColKColor", "ColSColor", "ColNColor", "ColGColor"})
        s.saveValue(QString::fromLatin1(name));
    ColourSwatch::storeCustomColours();
    if (screen_) {
        screen_->SetKeiyakuMeisaiVisible(checkedText(CB_UKEOI));
        screen_->SetNyukinMeisaiVisible(checkedText(CB_NYUKIN));
        screen_->SetGenkaMeisaiVisible(checkedText(CB_GENKA));
    }
    return true;
}
