#pragma once
// The numbers a user may type into the fields of slip and budget lines, declared on the fields so that
// an edit box and a grid cell refuse the same values by the same name: a tax rate is a percentage
// (0–100); every other number (quantities, prices, amounts, rates) stays within what an amount holds.
class ClientDataSet;

namespace entryranges {

// The largest whole amount the money type holds.
inline constexpr double AmountLimit = 922337203685477.0;

// Declares the ranges on the number fields of an open dataset (run from its afterOpen).
void declare(ClientDataSet& ds);

}  // namespace entryranges
