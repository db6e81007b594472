/*
 * Builds the settings dialog shared by the three period reports. One table of check boxes says
 * which report offers which column; the constructor walks it, skips what does not apply and binds
 * the rest to the report window's Visible properties and to the settings. The report's kind also
 * picks the caption, the settings group and the object name, so the report pointer must be valid
 * from the first initialiser on.
 */
#include "Fperiod_kankyo.h"

#include "Fperiod_report.h"

#include <controls/ColourSwatch.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Kind = TF_period_report::Kind;

// One row of the check box table. The property text serves both as the settings key and as the
// name given to the report's visible() and setVisible(), so it must match the names the report
// window reads.
struct Box {
    const char* name;
    QString caption;
    const char* property;
    bool misei, kansei, cust;
};

// From top to bottom.
const QList<Box>& allBoxes()
{
    // CB_S_DATE and CB_SASHIHIKI share the shortcut S; this works because the first is offered for
    // Kansei alone and the second for Misei alone.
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

}  // namespace

TF_period_kankyo::TF_period_kankyo(TF_period_report* report)
    : OptionDialog(report, groupOf(report->kind()), captionOf(report->kind()), {.escapeCancels = false}), report_(report)
{
    const Kind kind = report->kind();
    setObjectName(kind == Kind::Misei ? u"F_misei_kankyo"_s : kind == Kind::Kansei ? u"F_kansei_kankyo"_s
                                                                                : u"F_cust_kosei_kankyo"_s);
    // The columns: as the window shows them, stored under the report's group and handed to the window.
    QGroupBox* grid = addGroup(u" グリッドの表示 "_s, u"GroupBox1"_s);
    for (const Box& b : allBoxes()) {
        if (!has(b, kind))
            continue;
        const QString property = QString::fromLatin1(b.property);
        // The setter and getter copy the property text, because they are called after the loop has
        // moved on.
        QCheckBox* box = bindFlag(
            addCheck(grid, QString::fromLatin1(b.name), b.caption), [this, property] { return report_->visible(property) == u"True"; },
            [this, property](bool on) {
                settings()->setValue(property, Settings::flagText(on));
                report_->setVisible(property, Settings::flagText(on));
            });
        boxes.insert(box->objectName(), box);
    }

    const QList<ColourSwatch*> colours = amountColours(u" グリッド色 "_s, true);
    colours.first()->parentWidget()->setObjectName(u"GroupBox3"_s);
    for (ColourSwatch* swatch : colours)
        swatch->setFixedWidth(90);
    P_KCOLOR = colours.at(0);
    P_SCOLOR = colours.at(1);
    P_NCOLOR = colours.at(2);
    P_GCOLOR = colours.at(3);
    Button3 = findChild<QPushButton*>(u"Button3"_s);
    commitOnEnter();
    setMinimumWidth(254);
    fixSize();
}

// Reads no values itself, since the boxes are bound in the constructor; it moves the focus to the
// commit button once that exists.
void TF_period_kankyo::readValues()
{
    if (BB_COMMIT)
        BB_COMMIT->setFocus();
}
