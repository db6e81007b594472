/*
 * Builds the options dialog of the stock list: one check box bound to the KeiVisible setting, OK
 * as default button, fixed size.
 */
#include "Fzaiko_kankyo.h"

#include <QCheckBox>
#include <QPushButton>

TF_zaiko_kankyo::TF_zaiko_kankyo(QWidget* parent) : OptionDialog(parent, QStringLiteral("Fzaiko"), QStringLiteral("在庫設定"))
{
    setObjectName(QStringLiteral("F_zaiko_kankyo"));
    CB_KEI = bindFlag(addCheck(addGroup(QStringLiteral(" 表示 ")), QStringLiteral("CB_KEI"), QStringLiteral("摘要ごとの計を表示する(&C)")),
                      QStringLiteral("KeiVisible"));
    BB_COMMIT->setDefault(true);
    fixSize();
}
