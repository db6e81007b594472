#pragma once
// The contract and receipt-kind screens as the rest of the program reaches them: the contract slip as
// the project form's contract dialog (ProjectOpeners), the contract (UkeoiList) and receipt-kind
// (NyukinKubunList) pickers of code entry and the balance list (MinyukinList). Called by
// registerSalesScreens at start-up.
class PickerRegistry;

void registerContractScreens(PickerRegistry& registry);
