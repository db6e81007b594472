/*
 * Lets the user choose the five row colours of the slip entry, each shown as a swatch bound to a
 * member of ProgramSettings. The constructor does all the work; binding, resetting and saving are
 * left to OptionDialog.
 */
#include "Fdenpyo_kankyo.h"

#include <controls/ColourSwatch.h>
#include <platform/Settings.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

TF_denpyo_kankyo::TF_denpyo_kankyo(QWidget* parent) : OptionDialog(parent, u"Fdenpyo_kankyo"_s, u"設定"_s)
{
    setObjectName(u"F_denpyo_kankyo"_s);
    auto* box = new QGroupBox(u" 色 "_s, this);
    box->setObjectName(u"GB_COLOR"_s);
    // Giving the group box as parent installs the grid as its layout and makes the box its owner.
    auto* grid = new QGridLayout(box);
    // Label, panel, setting and the colour 初期化 puts back, top to bottom.
    auto row = [&](int at, const QString& label, const QString& name, TColor ProgramSettings::*member,
                   const QString& setting, TColor reset) {
        // One call ties the swatch to the settings member, the setting's name and its reset
        // colour, so these three must be changed together.
        return bindColour(ColourSwatch::inGrid(grid, at, label, name), member, setting, reset);
    };
    P_INSRECCOLOR = row(0, u"新規レコード"_s, u"P_INSRECCOLOR"_s, &ProgramSettings::InsRecColor, u"InsRecColor"_s, 0xEEEFFF);
    P_INSRECCHKCOLOR = row(1, u"新規レコード（チェック済）"_s, u"P_INSRECCHKCOLOR"_s, &ProgramSettings::InsRecChkColor,
                           u"InsRecChkColor"_s, 0xD3F4FE);
    P_RECCHKCOLOR = row(2, u"既存レコード（チェック済）"_s, u"P_RECCHKCOLOR"_s, &ProgramSettings::RecChkColor, u"RecChkColor"_s,
                        0xDDFFEC);
    P_RECSUMCOLOR = row(3, u"小計レコード"_s, u"P_RECSUMCOLOR"_s, &ProgramSettings::RecSumColor, u"RecSumColor"_s, 0xFFE8F2);
    P_RECSUMCHKCOLOR = row(4, u"小計レコード（チェック済）"_s, u"P_RECSUMCHKCOLOR"_s, &ProgramSettings::RecSumChkColor,
                           u"RecSumChkColor"_s, 0xFFE8F2);
    QPushButton* reset = colourReset(box);
    reset->setObjectName(u"BB_INI"_s);
    // Column 2 of the first row, to the right of the swatches.
    grid->addWidget(reset, 0, 2);
    body()->addWidget(box);
    BB_COMMIT->setDefault(true);
    // Comes last, since the size can only be fixed once the box and its rows are in place.
    fixSize();
}
