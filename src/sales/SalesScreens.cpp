#include "SalesScreens.h"

#include "Fmisyu.h"
#include "Fnyukin_yotei.h"
#include "Fukeoi.h"

#include <controls/MessageBox.h>

using namespace Qt::StringLiterals;

namespace SalesScreens {

Opener<void(QWidget*, const QString&, const QDate&, const QDate&)> ledgerDrillIn(u"SalesScreens::ledgerDrillIn"_s);

}  // namespace SalesScreens

QStringList salesWindowCommands()
{
    return {u"A_NYUKIN_YOTEI"_s, u"A_MISYU_ICHIRAN"_s, u"A_M_UKEOI"_s};
}

QWidget* createSalesWindow(const QString& command, QWidget* owner)
{
    Q_UNUSED(owner);
    if (command == u"A_NYUKIN_YOTEI")
        return F_nyukin_yotei ? static_cast<QWidget*>(F_nyukin_yotei) : new TF_nyukin_yotei;
    if (command == u"A_MISYU_ICHIRAN")
        return F_misyu ? static_cast<QWidget*>(F_misyu) : new TF_misyu;
    if (command == u"A_M_UKEOI")
        return F_ukeoi ? static_cast<QWidget*>(F_ukeoi) : new TF_ukeoi;
    return nullptr;
}

void registerSalesScreens()
{
    // Until the sales ledger exists, its drill says so.
    if (!SalesScreens::ledgerDrillIn.ready())
        SalesScreens::ledgerDrillIn.installPlaceholder([](QWidget* parent, const QString&, const QDate&, const QDate&) {
            Msg::info(u"この機能はまだ利用できません。"_s, parent);
        });
}
