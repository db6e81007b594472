#include "Fkeirekisyo_print.h"

#include <controls/ScreenSupport.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kGroup = u"Fkoji"_s;

}  // namespace

TF_keirekisyo_print::Options TF_keirekisyo_print::load()
{
    auto s = Settings::open();
    s->beginGroup(kGroup);
    Options o;
    o.GIJYUTSUSYA_FLG = s->value(u"GIJYUTSUSYA_FLG"_s).toString() != u"False"_s;
    o.ACCOUNT_FLG = s->value(u"ACCOUNT_FLG"_s).toString() != u"False"_s;
    o.JISSEKI_FLG = s->value(u"JISSEKI_FLG"_s).toString() != u"False"_s;
    bool ok = false;
    const int tax = s->value(u"TAX_FLG"_s).toString().toInt(&ok);
    o.TAX_FLG = ok && (tax == 0 || tax == 1) ? tax : 0;
    return o;
}

void TF_keirekisyo_print::save(const Options& o)
{
    auto s = Settings::open();
    s->beginGroup(kGroup);
    auto flag = [](bool on) { return on ? u"True"_s : u"False"_s; };
    s->setValue(u"GIJYUTSUSYA_FLG"_s, flag(o.GIJYUTSUSYA_FLG));
    s->setValue(u"ACCOUNT_FLG"_s, flag(o.ACCOUNT_FLG));
    s->setValue(u"JISSEKI_FLG"_s, flag(o.JISSEKI_FLG));
    s->setValue(u"TAX_FLG"_s, o.TAX_FLG);
}

TF_keirekisyo_print::TF_keirekisyo_print(QWidget* parent) : QDialog(parent), ScreenBase(this, kGroup)
{
    setObjectName(u"F_keirekisyo_print"_s);
    setWindowTitle(u"工事経歴書印刷設定"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
    root->addWidget(new GradientPanel(u"【作成オプション】"_s, this));
    auto box = [this](const char* name, const QString& text) {
        auto* b = new QCheckBox(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    CB_GIJYUTSUSYA = box("CB_GIJYUTSUSYA", u"配置技術者を印刷する(&G)"_s);
    CB_ACCOUNT = box("CB_ACCOUNT", u"会計期間を印刷する(&A)"_s);
    CB_JISSEKI = box("CB_JISSEKI", u"実績のない業種も印刷する(&J)"_s);
    for (QCheckBox* b : {CB_GIJYUTSUSYA, CB_ACCOUNT, CB_JISSEKI})
        root->addWidget(b);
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
    root->addLayout(tax);

    BB_OK = new QPushButton(u"OK"_s, this);
    BB_OK->setObjectName(u"BB_OK"_s);
    BB_OK->setDefault(true);
    BB_CANCEL = new QPushButton(u"キャンセル"_s, this);
    BB_CANCEL->setObjectName(u"BB_CANCEL"_s);
    BB_CANCEL->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_OK);
    buttons->addWidget(BB_CANCEL);
    root->addLayout(buttons);
    connect(BB_OK, &QPushButton::clicked, this, [this] { guard([this] { BB_OKClick(); }); });
    connect(BB_CANCEL, &QPushButton::clicked, this, [this] { BB_CANCELClick(); });
    useFocusColour();
}

void TF_keirekisyo_print::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    OK_FLG = false;
    const Options o = load();
    CB_GIJYUTSUSYA->setChecked(o.GIJYUTSUSYA_FLG);
    CB_ACCOUNT->setChecked(o.ACCOUNT_FLG);
    CB_JISSEKI->setChecked(o.JISSEKI_FLG);
    CB_TAX->setCurrentIndex(o.TAX_FLG);
    Screen::centreOnMainWindow(this);
}

void TF_keirekisyo_print::keyPressEvent(QKeyEvent* event)
{
    // Enter on a check box moves on; on the tax list and the OK button it confirms.
    if (enterOnButton(event))
        return;
    QDialog::keyPressEvent(event);
}

void TF_keirekisyo_print::BB_OKClick()
{
    save({.GIJYUTSUSYA_FLG = CB_GIJYUTSUSYA->isChecked(),
          .ACCOUNT_FLG = CB_ACCOUNT->isChecked(),
          .JISSEKI_FLG = CB_JISSEKI->isChecked(),
          .TAX_FLG = CB_TAX->currentIndex() == 1 ? 1 : 0});
    OK_FLG = true;
    accept();
}

void TF_keirekisyo_print::BB_CANCELClick()
{
    OK_FLG = false;
    reject();
}
