/*
 * Shows one amount read-only and asks whether to transfer it. The caller hands the amount over
 * with setAmount() and reads the answer from TENKI_FLG, which is a reference to the base class's
 * COMMIT_FLG and not a second flag.
 */
#include "Fcalc_kisyu_kin.h"

#include <controls/FormRows.h>
#include <controls/ScreenSupport.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TF_calc_kisyu_kin::TF_calc_kisyu_kin(QWidget* parent)
    : OptionDialog(parent, u"Fcalc_kisyu_kin"_s, u"自動計算"_s, {.commit = u"はい(&Y)"_s, .cancel = u"いいえ(&N)"_s})
{
    setObjectName(u"F_calc_kisyu_kin"_s);
    auto* form = new QFormLayout;
    E_KISYU_KIN = new QLineEdit(this);
    E_KISYU_KIN->setObjectName(u"E_KISYU_KIN"_s);
    FormRows::readOnlyLook(E_KISYU_KIN);
    E_KISYU_KIN->setAlignment(Qt::AlignRight);
    E_KISYU_KIN->setMinimumWidth(160);
    form->addRow(u"既収金"_s, E_KISYU_KIN);
    body()->addLayout(form);
    body()->addWidget(new QLabel(u"入金伝票から集計した既収金を転記します。よろしいですか？"_s, this));
    BB_COMMIT->setFocus();
    fixSize();
}

void TF_calc_kisyu_kin::setAmount(Money amount)
{
    // An amount without a value shows as 0, not as an empty field.
    E_KISYU_KIN->setText(amount.orZero().toGroupedString(0));
}
