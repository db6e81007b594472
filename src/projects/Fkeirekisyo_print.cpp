/*
 * Keeps the four print options of the track record in the settings and lets the user edit them.
 * load and save work without a dialog; the dialog binds its check boxes to the same keys, fills
 * the tax choice through load and writes it in commitChecks.
 */
#include "Fkeirekisyo_print.h"

#include <controls/ScreenSupport.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kGroup = u"Fkoji"_s;

}  // namespace

TF_keirekisyo_print::Options TF_keirekisyo_print::load()
{
    auto s = Settings::open();
    s->beginGroup(kGroup);
    Options o;
    o.GIJYUTSUSYA_FLG = Settings::readFlag(*s, u"GIJYUTSUSYA_FLG"_s, true);
    o.ACCOUNT_FLG = Settings::readFlag(*s, u"ACCOUNT_FLG"_s, true);
    o.JISSEKI_FLG = Settings::readFlag(*s, u"JISSEKI_FLG"_s, true);
    bool ok = false;
    const int tax = s->value(u"TAX_FLG"_s).toString().toInt(&ok);
    // Accepts only 0 and 1; a missing value, "abc" or "2" all give 0.
    o.TAX_FLG = ok && (tax == 0 || tax == 1) ? tax : 0;
    return o;
}

void TF_keirekisyo_print::save(const Options& o)
{
    auto s = Settings::open();
    s->beginGroup(kGroup);
    Settings::writeFlag(*s, u"GIJYUTSUSYA_FLG"_s, o.GIJYUTSUSYA_FLG);
    Settings::writeFlag(*s, u"ACCOUNT_FLG"_s, o.ACCOUNT_FLG);
    Settings::writeFlag(*s, u"JISSEKI_FLG"_s, o.JISSEKI_FLG);
    s->setValue(u"TAX_FLG"_s, o.TAX_FLG);
}

TF_keirekisyo_print::TF_keirekisyo_print(QWidget* parent) : OptionDialog(parent, kGroup, u"工事経歴書印刷設定"_s)
{
    setObjectName(u"F_keirekisyo_print"_s);
    body()->addWidget(new GradientPanel(u"【作成オプション】"_s, this));
    // The settings key comes from the object name: "CB_ACCOUNT" becomes "ACCOUNT_FLG". Renaming a
    // box therefore separates it from the key load reads. The default of true has to agree with
    // load.
    auto box = [this](const char* name, const QString& text) {
        auto* b = new QCheckBox(text, this);
        b->setObjectName(QString::fromLatin1(name));
        body()->addWidget(b);
        return bindFlag(b, QString::fromLatin1(name).replace(u"CB_"_s, QString()) + u"_FLG"_s, true);
    };
    CB_GIJYUTSUSYA = box("CB_GIJYUTSUSYA", u"配置技術者を印刷する(&G)"_s);
    CB_ACCOUNT = box("CB_ACCOUNT", u"会計期間を印刷する(&A)"_s);
    CB_JISSEKI = box("CB_JISSEKI", u"実績のない業種も印刷する(&J)"_s);
    auto* tax = new QHBoxLayout;
    auto* label = new QLabel(u"消費税区分(&T)"_s, this);
    CB_TAX = new QComboBox(this);
    CB_TAX->setObjectName(u"CB_TAX"_s);
    CB_TAX->addItems({u"税抜"_s, u"税込"_s});
    CB_TAX->setMinimumWidth(100);
    label->setBuddy(CB_TAX);
    tax->addWidget(label);
    tax->addWidget(CB_TAX);
    tax->addStretch();
    body()->addLayout(tax);
    commitOnEnter();
    fixSize();
}

void TF_keirekisyo_print::readValues()
{
    // TAX_FLG is 0 or 1 after load and so doubles as the index, which ties the order of the two
    // entries to the stored values.
    CB_TAX->setCurrentIndex(load().TAX_FLG);
}

// An empty selection, index -1, is stored as 0.
bool TF_keirekisyo_print::commitChecks()
{
    settings()->setValue(u"TAX_FLG"_s, CB_TAX->currentIndex() == 1 ? 1 : 0);
    return true;
}
