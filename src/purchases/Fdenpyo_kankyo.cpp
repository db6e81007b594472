#include "Fdenpyo_kankyo.h"

#include "ui_Fdenpyo_kankyo.h"

#include <controls/ColourSwatch.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>

#include <QColorDialog>

using namespace Qt::StringLiterals;

namespace {

// Setting name, member and default of each swatch, in the order they are stored.
struct RowColour {
    const char* name;
    TColor ProgramSettings::*member;
    TColor fallback;
};
constexpr RowColour kRows[] = {
    {"RecChkColor", &ProgramSettings::RecChkColor, 0xDDFFEC},
    {"InsRecColor", &ProgramSettings::InsRecColor, 0xEEEFFF},
    {"InsRecChkColor", &ProgramSettings::InsRecChkColor, 0xD3F4FE},
    {"RecSumColor", &ProgramSettings::RecSumColor, 0xFFE8F2},
    {"RecSumChkColor", &ProgramSettings::RecSumChkColor, 0xFFE8F2},
};

}  // namespace

TF_denpyo_kankyo::TF_denpyo_kankyo(QWidget* parent)
    : QDialog(parent), ScreenBase(this, u"Fdenpyo_kankyo"_s), ui(std::make_unique<Ui::Fdenpyo_kankyoForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    P_INSRECCOLOR = ui->P_INSRECCOLOR;
    P_INSRECCHKCOLOR = ui->P_INSRECCHKCOLOR;
    P_RECCHKCOLOR = ui->P_RECCHKCOLOR;
    P_RECSUMCOLOR = ui->P_RECSUMCOLOR;
    P_RECSUMCHKCOLOR = ui->P_RECSUMCHKCOLOR;
    connect(ui->BB_INI, &QPushButton::clicked, this, [this] { BB_INIClick(); });
    connect(ui->BB_OK, &QPushButton::clicked, this, [this] { guard([this] { BB_OKClick(); }); });
    connect(ui->BB_CANCEL, &QPushButton::clicked, this, [this] { BB_CANCELClick(); });
}

TF_denpyo_kankyo::~TF_denpyo_kankyo() = default;

void TF_denpyo_kankyo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    COMMIT_FLG = false;
    const ProgramSettings& s = ScreenContext::settings();
    ColourSwatch* swatches[] = {P_RECCHKCOLOR, P_INSRECCOLOR, P_INSRECCHKCOLOR, P_RECSUMCOLOR, P_RECSUMCHKCOLOR};
    for (int i = 0; i < 5; ++i)
        swatches[i]->setColour(s.*(kRows[i].member));
}

void TF_denpyo_kankyo::BB_INIClick()
{
    ColourSwatch* swatches[] = {P_RECCHKCOLOR, P_INSRECCOLOR, P_INSRECCHKCOLOR, P_RECSUMCOLOR, P_RECSUMCHKCOLOR};
    for (int i = 0; i < 5; ++i)
        swatches[i]->setColour(kRows[i].fallback);
}

void TF_denpyo_kankyo::BB_OKClick()
{
    ProgramSettings& s = ScreenContext::settings();
    ColourSwatch* swatches[] = {P_RECCHKCOLOR, P_INSRECCOLOR, P_INSRECCHKCOLOR, P_RECSUMCOLOR, P_RECSUMCHKCOLOR};
    for (int i = 0; i < 5; ++i) {
        s.*(kRows[i].member) = swatches[i]->colour();
        s.saveValue(QString::fromLatin1(kRows[i].name));
    }
    ColourSwatch::storeCustomColours();
    COMMIT_FLG = true;
    accept();
}

void TF_denpyo_kankyo::BB_CANCELClick()
{
    COMMIT_FLG = false;
    reject();
}
