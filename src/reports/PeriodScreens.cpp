#include "PeriodScreens.h"

QStringList periodWindowCommands()
{
    return {};
}

QWidget* createPeriodWindow(const QString& command, QWidget* owner)
{
    Q_UNUSED(command);
    Q_UNUSED(owner);
    return nullptr;
}

void registerPeriodScreens()
{
}
