#include "SalesScreens.h"

#include "ContractScreens.h"
#include "Fmisyu.h"
#include "Fnyukin_yotei.h"
#include "Fukeoi.h"
#include "Furiagetyo.h"
#include "Furikake_ichiran.h"
#include "SalesSlips.h"

#include <controls/PickerRegistry.h>

using namespace Qt::StringLiterals;

namespace SalesScreens {

Opener<void(QWidget*, const QString&, const QDate&, const QDate&)> ledgerDrillIn(u"SalesScreens::ledgerDrillIn"_s);

}  // namespace SalesScreens

QStringList salesWindowCommands()
{
    return {u"A_URIKAKETYO"_s, u"A_URIKAKE_ICHIRAN"_s, u"A_NYUKIN_YOTEI"_s, u"A_MISYU_ICHIRAN"_s, u"A_M_UKEOI"_s};
}

QWidget* createSalesWindow(const QString& command, QWidget* owner)
{
    Q_UNUSED(owner);
    // A ledger opened by a drill-down is the one the command brings forward.
    if (command == u"A_URIKAKETYO"_s)
        return F_uriagetyo ? static_cast<QWidget*>(F_uriagetyo) : new TF_uriagetyo;
    if (command == u"A_URIKAKE_ICHIRAN"_s)
        return F_urikake_ichiran ? static_cast<QWidget*>(F_urikake_ichiran) : new TF_urikake_ichiran;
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
    // The invoice and receipt forms come later; until then the ledger's commands say so.
    SalesSlips::installPlaceholders();
    registerContractScreens(PickerRegistry::instance());
    SalesScreens::ledgerDrillIn.install([](QWidget*, const QString& custCd, const QDate& from, const QDate& to) {
        TF_uriagetyo::openFor({custCd, from, to});
    });
}
