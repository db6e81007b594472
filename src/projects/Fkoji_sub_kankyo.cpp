/*
 * Ties radio buttons and a check box to the text flags of the open project dialog. Each binding
 * pairs a reader, which compares the flag with "True", with an optional writer, so the constructor
 * only declares the links and the option dialog's base decides when they run.
 */
#include "Fkoji_sub_kankyo.h"

#include "Fkoji_sub.h"

#include <controls/ColourSwatch.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TF_koji_sub_kankyo::TF_koji_sub_kankyo(TF_koji_sub* project, QWidget* parent)
    : OptionDialog(parent, u"Fkoji_sub_kankyo"_s, u"設定"_s)
{
    setObjectName(u"F_koji_sub_kankyo"_s);
    // The project dialog's own flags ("True" / "False"), kept in its settings.
    auto flag = [project](QString TF_koji_sub::*member, const QString& key) {
        // One writer serves both flags: it sets the member first and stores that same text, so
        // project and settings agree. The project is held as a plain pointer and must outlive this
        // dialog.
        return [project, member, key](bool on) {
            project->*member = Settings::flagText(on);
            project->settings()->setValue(key, project->*member);
        };
    };
    auto* tax = new QGroupBox(u" 消費税 "_s, this);
    tax->setToolTip(u"金額の表示方法を選択します。"_s);
    auto* th = new QHBoxLayout(tax);
    RB_NUKI = bindFlag(new QRadioButton(u"税抜き(&N)"_s, tax), [project] { return project->TAX_NUKI_FLG == u"True"_s; },
                       flag(&TF_koji_sub::TAX_NUKI_FLG, u"TaxNukiFlg"_s));
    RB_NUKI->setObjectName(u"RB_NUKI"_s);
    // No writer here: both buttons show one flag, and RB_NUKI writes it for on and off alike. Any
    // text other than "True", an empty one included, selects this button.
    RB_KOMI = bindFlag(new QRadioButton(u"税込み(&K)"_s, tax), [project] { return project->TAX_NUKI_FLG != u"True"_s; }, {});
    RB_KOMI->setObjectName(u"RB_KOMI"_s);
    for (QRadioButton* b : {RB_NUKI, RB_KOMI})
        b->setToolTip(u"金額の表示方法を選択します。"_s);
    th->addWidget(RB_NUKI);
    th->addWidget(RB_KOMI);
    body()->addWidget(tax);

    CB_MEISAI = bindFlag(addCheck(addGroup(u" 内訳の表示 "_s), u"CB_MEISAI"_s, u"請負・入金の内訳を表示する(&U)"_s),
                         [project] { return project->MEISAI_FLG == u"True"_s; }, flag(&TF_koji_sub::MEISAI_FLG, u"MeisaiFlg"_s));

    const QList<ColourSwatch*> colours = amountColours(u" 色 "_s, false);
    P_KCOLOR = colours.at(0);
    P_SCOLOR = colours.at(1);
    P_NCOLOR = colours.at(2);
    commitOnEnter();
    fixSize();
}
