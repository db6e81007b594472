/*
 * Binds one check box to the UchiwakeVisible flag of the Fkessai settings group, which the payment
 * list reads again after OK.
 */
#include "Fkessai_kankyo.h"

#include <QCheckBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

TF_kessai_kankyo::TF_kessai_kankyo(QWidget* parent) : OptionDialog(parent, u"Fkessai"_s, u"支払設定"_s)
{
    setObjectName(u"F_kessai_kankyo"_s);
    CB_KEI = bindFlag(addCheck(addGroup(u" 表示 "_s), u"CB_KEI"_s, u"支払区分ごとの金額を表示する(&C)"_s), u"UchiwakeVisible"_s);
    BB_COMMIT->setDefault(true);
    fixSize();
}
