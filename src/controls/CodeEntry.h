#pragma once
// Typed text written into a data field by a widget or a grid cell. When the field's entry cannot
// take a code at once (CodePickRequest from the data module), the picker of its kind is shown with
// the code and the choice stored; closing it without a choice clears the field. Validation and
// database errors pass to the caller, the picker already closed.
#include <data/CodeEntry.h>

class Field;

namespace CodeEntry {

void setText(Field& field, const QString& text);
// Shows the picker a request names and stores the choice; a request whose kind of picker is already
// open, and that asks to be dropped then, changes nothing.
void pick(const CodePickRequest& request);

}  // namespace CodeEntry
