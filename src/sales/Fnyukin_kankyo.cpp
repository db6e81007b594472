/*
 * Builds the option dialog with a single check box, bound to the flag that shows or hides the
 * amounts per receipt kind.
 */
#include "Fnyukin_kankyo.h"

#include <QCheckBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

TF_nyukin_kankyo::TF_nyukin_kankyo(QWidget* parent) : OptionDialog(parent, u"Fnyukin"_s, u"入金設定"_s)
{
    setObjectName(u"F_nyukin_kankyo"_s);
    CB_KEI = bindFlag(addCheck(addGroup(u" 表示 "_s), u"CB_KEI"_s, u"入金区分ごとの金額を表示する(&C)"_s), u"UchiwakeVisible"_s);
    BB_COMMIT->setDefault(true);
    fixSize();
}
