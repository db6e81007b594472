#pragma once
// Short names for declaring the cells of a RowReport in the report files of the two-row lists, the
// stock reports and the daily reports.
#include "RowReport.h"

namespace rowcells {

using Cell = RowReport::Cell;
using Put = RowReport::Put;

inline Cell make(const QString& placeholder, const QString& field, Put put, bool skipNull = false)
{
    Cell c;
    c.placeholder = placeholder;
    c.field = field;
    c.put = put;
    c.skipNull = skipNull;
    return c;
}
// Text as stored; an empty value writes an empty text.
inline Cell text(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Text); }
// A date; not written when null.
inline Cell date(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Date, true); }
// A fixed-point number; not written when null.
inline Cell amount(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Amount, true); }
// A fixed-point number; 0 when null.
inline Cell numberOrZero(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::NumberOrZero); }
// A ten-digit number as the integer it reads as; other text leaves the cell as it is.
inline Cell id(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Id); }
inline Cell integer(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Integer); }
// A number as its general text ("1.5", "2024"); empty text when null.
inline Cell numberText(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::NumberText); }
// "●" when the value is "1".
inline Cell mark(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Mark); }
// The number as text in a pattern (",0.####"); not written when null.
inline Cell pattern(const QString& placeholder, const QString& field, const QString& p)
{
    Cell c = make(placeholder, field, Put::Pattern, true);
    c.pattern = p;
    return c;
}
// `word` when the value is not empty.
inline Cell present(const QString& placeholder, const QString& field, const QString& word)
{
    Cell c = make(placeholder, field, Put::Present);
    c.mark = word;
    return c;
}
// The cell written only when the request's flag is "1".
inline Cell gated(Cell c, const QString& flag)
{
    c.gate = flag;
    return c;
}

}  // namespace rowcells
