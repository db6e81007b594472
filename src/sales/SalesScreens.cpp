#include "SalesScreens.h"

#include "Furiagetyo.h"
#include "Furikake_ichiran.h"
#include "SalesSlips.h"

using namespace Qt::StringLiterals;

QStringList salesWindowCommands()
{
    return {u"A_URIKAKETYO"_s, u"A_URIKAKE_ICHIRAN"_s};
}

QWidget* createSalesWindow(const QString& command, QWidget* owner)
{
    Q_UNUSED(owner);
    // A ledger opened by a drill-down is the one the command brings forward.
    if (command == u"A_URIKAKETYO"_s)
        return F_uriagetyo ? static_cast<QWidget*>(F_uriagetyo) : new TF_uriagetyo;
    if (command == u"A_URIKAKE_ICHIRAN"_s)
        return F_urikake_ichiran ? static_cast<QWidget*>(F_urikake_ichiran) : new TF_urikake_ichiran;
    return nullptr;
}

void registerSalesScreens()
{
    // The invoice and receipt forms come later; until then the ledger's commands say so.
    SalesSlips::installPlaceholders();
}
