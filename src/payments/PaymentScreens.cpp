#include "PaymentScreens.h"

#include "Fkessai_yotei.h"
#include "Fmiharai_ichiran.h"

QStringList paymentWindowCommands()
{
    return {QStringLiteral("A_SHIHARAI_YOTEI"), QStringLiteral("A_KAIKAKE")};
}

QWidget* createPaymentWindow(const QString& command, QWidget* owner)
{
    Q_UNUSED(owner);
    if (command == QLatin1String("A_SHIHARAI_YOTEI"))
        return F_kessai_yotei ? static_cast<QWidget*>(F_kessai_yotei) : new TF_kessai_yotei;
    if (command == QLatin1String("A_KAIKAKE"))
        return F_miharai_ichiran ? static_cast<QWidget*>(F_miharai_ichiran) : new TF_miharai_ichiran;
    return nullptr;
}

void registerPaymentScreens()
{
}
