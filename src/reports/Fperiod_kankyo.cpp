#include "Fperiod_kankyo.h"

#include "Fperiod_report.h"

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

using Kind = TF_period_report::Kind;

struct Box {
    const char* name;
    QString caption;
    const char* property;
    bool misei, kansei, cust;
};

// From top to bottom.
const QList<Box>& allBoxes()
{
    static const QList<Box> boxes{
        {"CB_CUST_NAME", u"顧客名(&K)"_s, "CustVisible", true, true, false},
        {"CB_EIGYO_NAME", u"営業担当(&E)"_s, "EigyoVisible", true, true, false},
        {"CB_TANTO_NAME", u"工事担当(&T)"_s, "TantoVisible", true, true, false},
        {"CB_GIJYUTSUSYA_NAME", u"配置技術者(&H)"_s, "GijyutsusyaVisible", true, true, false},
        {"CB_KOKI_E", u"完成予定日(&Y)"_s, "KanseibiVisible", true, false, false},
        {"CB_S_DATE", u"着工日(&S)"_s, "TyakkobiVisible", false, true, false},
        {"CB_UKEOI", u"請負金額内訳(&U)"_s, "KeiyakuMeisaiVisible", true, true, true},
        {"CB_NYUKIN", u"入金額内訳(&N)"_s, "NyukinMeisaiVisible", true, true, true},
        {"CB_GENKA", u"原価内訳(&G)"_s, "GenkaMeisaiVisible", true, true, true},
        {"CB_SASHIHIKI", u"収支差額(&S)"_s, "SashihikiVisible", true, false, false},
        {"CB_RIEKI", u"粗利益(&R)"_s, "RiekiVisible", true, false, false},
    };
    return boxes;
}

bool has(const Box& b, Kind k)
{
    return k == Kind::Misei ? b.misei : k == Kind::Kansei ? b.kansei : b.cust;
}

QString captionOf(Kind k)
{
    return k == Kind::Misei ? u"未成工事集計表設定"_s : k == Kind::Kansei ? u"完成工事集計表設定"_s : u"顧客別集計表設定"_s;
}

QString groupOf(Kind k)
{
    return k == Kind::Misei ? u"Fmisei"_s : k == Kind::Kansei ? u"Fkansei"_s : u"Fcust_kosei"_s;
}

// The four colour settings, top to bottom.
struct Colour {
    const char* panel;
    QString label;
    const char* setting;
    TColor ProgramSettings::*member;
};
const QList<Colour>& colours()
{
    static const QList<Colour> c{
        {"P_KCOLOR", u"請負金額"_s, "ColKColor", &ProgramSettings::ColKColor},
        {"P_SCOLOR", u"請求金額"_s, "ColSColor", &ProgramSettings::ColSColor},
        {"P_NCOLOR", u"入金額"_s, "ColNColor", &ProgramSettings::ColNColor},
        {"P_GCOLOR", u"原価"_s, "ColGColor", &ProgramSettings::ColGColor},
    };
    return c;
}

}  // namespace

TF_period_kankyo::TF_period_kankyo(TF_period_report* report)
    : OptionDialog(report, groupOf(report->kind()), captionOf(report->kind())), report_(report)
{
    const Kind kind = report->kind();
    setObjectName(kind == Kind::Misei ? u"F_misei_kankyo"_s : kind == Kind::Kansei ? u"F_kansei_kankyo"_s
                                                                                : u"F_cust_kosei_kankyo"_s);
    auto* grid = new QGroupBox(u" グリッドの表示 "_s, this);
    grid->setObjectName(u"GroupBox1"_s);
    auto* column = new QVBoxLayout(grid);
    for (const Box& b : allBoxes()) {
        if (!has(b, kind))
            continue;
        auto* box = new QCheckBox(b.caption, grid);
        box->setObjectName(QString::fromLatin1(b.name));
        column->addWidget(box);
        boxes.insert(box->objectName(), box);
    }
    body()->addWidget(grid);

    auto* colourBox = new QGroupBox(u" グリッド色 "_s, this);
    colourBox->setObjectName(u"GroupBox3"_s);
    auto* rows = new QGridLayout(colourBox);
    int r = 0;
    for (const Colour& c : colours()) {
        auto* swatch = new ColourSwatch(colourBox);
        swatch->setObjectName(QString::fromLatin1(c.panel));
        swatch->setColour(Colors::clWindow);
        // The dialog opens on the panel's own colour.
        swatch->setPickFromOwnColour(true);
        swatch->setMinimumWidth(90);
        auto* label = new QLabel(c.label, colourBox);
        label->setBuddy(swatch);
        rows->addWidget(label, r, 0);
        rows->addWidget(swatch, r, 1);
        ++r;
    }
    P_KCOLOR = colourBox->findChild<ColourSwatch*>(u"P_KCOLOR"_s);
    P_SCOLOR = colourBox->findChild<ColourSwatch*>(u"P_SCOLOR"_s);
    P_NCOLOR = colourBox->findChild<ColourSwatch*>(u"P_NCOLOR"_s);
    P_GCOLOR = colourBox->findChild<ColourSwatch*>(u"P_GCOLOR"_s);
    Button3 = new QPushButton(u"初期化(&I)"_s, colourBox);
    Button3->setObjectName(u"Button3"_s);
    Button3->setToolTip(u"設定した色を初期化します。"_s);
    Button3->setAutoDefault(false);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    rows->addWidget(Button3, r, 1, Qt::AlignRight);
    body()->addWidget(colourBox);
    setMinimumWidth(254);
    fixSize();
}

void TF_period_kankyo::readValues()
{
    for (const Box& b : allBoxes())
        if (QCheckBox* box = boxes.value(QString::fromLatin1(b.name)))
            box->setChecked(report_->visible(QString::fromLatin1(b.property)) == u"True");
    const ProgramSettings& s = ScreenContext::settings();
    for (const Colour& c : colours())
        findChild<ColourSwatch*>(QString::fromLatin1(c.panel))->setColour(s.*(c.member));
    if (BB_COMMIT)
        BB_COMMIT->setFocus();
}

void TF_period_kankyo::Button3Click()
{
    for (ColourSwatch* p : {P_KCOLOR, P_SCOLOR, P_NCOLOR, P_GCOLOR})
        p->setColour(Colors::clWindow);
}

bool TF_period_kankyo::commitChecks()
{
    // The columns under the report's group and on the window.
    {
        auto store = settings();
        for (const Box& b : allBoxes())
            if (QCheckBox* box = boxes.value(QString::fromLatin1(b.name))) {
                const QString v = box->isChecked() ? u"True"_s : u"False"_s;
                store->setValue(QString::fromLatin1(b.property), v);
                report_->setVisible(QString::fromLatin1(b.property), v);
            }
    }
    // The colours for the whole program, and the colour dialog's custom colours.
    ProgramSettings& s = ScreenContext::settings();
    for (const Colour& c : colours()) {
        s.*(c.member) = findChild<ColourSwatch*>(QString::fromLatin1(c.panel))->colour();
        s.saveValue(QString::fromLatin1(c.setting));
    }
    ColourSwatch::storeCustomColours();
    return true;
}
