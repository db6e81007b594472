#pragma once
// Sums over the rows of a dataset that count the row being edited with the values typed so far: the
// field handlers check with them that the totals the rows feed stay inside the money range before a
// value is taken (Money throws std::overflow_error, which the dataset turns into a refusal naming the
// field typed).
#include <dataset/ClientDataSet.h>
#include <platform/Money.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace rowsums {

// The sum of column over the rows of ds (empty counts as 0), the current row as it stands in the edit;
// only rows for which counts() holds when it is given (it sees each row as the current row of its
// dataset). Throws std::overflow_error when the sum, or a value, leaves the money range.
Money sumWithCurrent(ClientDataSet& ds, const QString& column,
                     const std::function<bool(const ClientDataSet& row)>& counts = {});

// The same with the absolute values: a bound of every partial sum of the rows in any order.
Money absSumWithCurrent(ClientDataSet& ds, const QString& column);

// The header's fields set to their lines' sums (aggregate of lines -> field of header) in one edit and
// post; a sum over no line clears its field.
void putSums(ClientDataSet& header, ClientDataSet& lines,
             std::initializer_list<std::pair<const char*, const char*>> sums);

}  // namespace rowsums
