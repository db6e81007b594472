#include "PaymentScreens.h"

QStringList paymentWindowCommands()
{
    return {};
}

QWidget* createPaymentWindow(const QString& command, QWidget* owner)
{
    Q_UNUSED(command);
    Q_UNUSED(owner);
    return nullptr;
}

void registerPaymentScreens()
{
}
