#pragma once
// The rows of a condition dialog as the slip-search clauses read them (data/SlipSearch.h): the lists
// whose WHERE text comes from a table of row declarations take their conditions from here.
#include <data/SlipSearch.h>

#include <initializer_list>

class ConditionDialog;

namespace ConditionRows {

// Row n: whether it is ticked; a date range row's dates (null where the text is no date), a month
// row's year and month; otherwise its relation, its text (a code trimmed, a free text as typed) and
// the id it came to (a lookup row's id, a choice row's item data; the text of a choice row is the
// choice shown).
SlipSearch::Condition condition(const ConditionDialog& d, int n);
// The rows given, by number.
SlipSearch::Conditions conditions(const ConditionDialog& d, std::initializer_list<int> rows);

}  // namespace ConditionRows
