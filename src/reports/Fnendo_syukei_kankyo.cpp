/*
 * Builds the settings dialog of the fiscal-year totals screen, all of it in the constructor. Check
 * boxes are bound to a getter and a setter: the getter reads the screen's text flag, the setter
 * writes the choice to the settings and back to the screen. The colour swatches and buttons come
 * from the base class and are published here under the dialog's own member names.
 */
#include "Fnendo_syukei_kankyo.h"

#include "Fnendo_syukei.h"

#include <controls/ColourSwatch.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

TF_nendo_syukei_kankyo::TF_nendo_syukei_kankyo(TF_nendo_syukei* screen, QWidget* parent)
    : OptionDialog(parent, u"Fnendo_syukei"_s, u"年度別集計表設定"_s)
{
    setObjectName(u"F_nendo_syukei_kankyo"_s);

    // A column group: shown as the window has it, stored under its name and handed to the window.
    QGroupBox* shown = addGroup(u" グリッドの表示 "_s, u"GroupBox1"_s);
    auto group = [this, screen, shown](const QString& name, const QString& caption, QString TF_nendo_syukei::*member,
                                       const QString& key) {
        // Without a screen the box reads as unchecked, and setting it still reaches the settings.
        return bindFlag(
            addCheck(shown, name, caption), [screen, member] { return screen && screen->*member == u"True"_s; },
            [this, screen, member, key](bool on) {
                settings()->setValue(key, Settings::flagText(on));
                if (screen)
                    screen->*member = Settings::flagText(on);
            });
    };
    CB_UKEOI = group(u"CB_UKEOI"_s, u"請負金額内訳(&U)"_s, &TF_nendo_syukei::KeiyakuMeisaiVisible, u"KeiyakuMeisaiVisible"_s);
    CB_NYUKIN = group(u"CB_NYUKIN"_s, u"入金額内訳(&N)"_s, &TF_nendo_syukei::NyukinMeisaiVisible, u"NyukinMeisaiVisible"_s);
    CB_GENKA = group(u"CB_GENKA"_s, u"原価内訳(&G)"_s, &TF_nendo_syukei::GenkaMeisaiVisible, u"GenkaMeisaiVisible"_s);

    // The swatches are told apart by position alone, so the indexes below must follow the order
    // amountColours() returns.
    const QList<ColourSwatch*> colours = amountColours(u" グリッド色 "_s, true);
    colours.first()->parentWidget()->setObjectName(u"GroupBox2"_s);
    P_KCOLOR = colours.at(0);
    P_SCOLOR = colours.at(1);
    P_NCOLOR = colours.at(2);
    P_GCOLOR = colours.at(3);
    Button1 = BB_COMMIT;
    Button2 = BB_CANCEL;
    Button3 = findChild<QPushButton*>(u"Button3"_s);
    commitOnEnter();
    fixSize();
}
