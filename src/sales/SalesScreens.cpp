#include "SalesScreens.h"

#include "ContractScreens.h"

#include <controls/PickerRegistry.h>

QStringList salesWindowCommands()
{
    return {};
}

QWidget* createSalesWindow(const QString& command, QWidget* owner)
{
    Q_UNUSED(command);
    Q_UNUSED(owner);
    return nullptr;
}

void registerSalesScreens()
{
    registerContractScreens(PickerRegistry::instance());
}
