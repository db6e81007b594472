/*
 * Turns a field's request for a choice, thrown as an exception out of Field::setText, into a
 * picker and writes the outcome back to the field. Other exceptions are not caught here.
 */
#include "CodeEntry.h"

#include "PickerRegistry.h"

#include <dataset/Field.h>

#include <stdexcept>

namespace CodeEntry {

void setText(Field& field, const QString& text)
{
    try {
        field.setText(text);
    } catch (const CodePickRequest& request) {
        pick(request);
    }
}

void pick(const CodePickRequest& request)
{
    PickerRegistry& registry = PickerRegistry::instance();
    if (request.dropWhilePickerOpen && registry.exists(request.kind))
        return;
    if (!registry.has(request.kind))
        throw std::logic_error("no picker registered for this kind");
    bool chosen = false;
    QVariant value;
    QVariantMap row;
    {
        // A copy, since the request is const; narrowToCode is set for this picker alone.
        PickerScope scope = request.scope;
        scope.narrowToCode = true;
        const std::unique_ptr<Picker> picker = registry.pick(request.kind, request.code, scope);
        chosen = picker != nullptr;
        if (chosen) {
            // The values are copied out while the picker still exists; it is destroyed at the end
            // of this block. Without a storeColumn the chosen id is stored.
            value = request.storeColumn.isEmpty() ? QVariant(picker->chosenId()) : picker->chosenValue(request.storeColumn);
            for (const QString& c : request.chosenColumns)
                row.insert(c, picker->chosenValue(c));
        }
    }
    // Stored once the picker is gone, so that the field's own handlers see no picker open.
    if (chosen) {
        request.field->setValue(value);
        // Called after the field has its value, with the chosenColumns of the picked row.
        if (request.onChosen)
            request.onChosen(row);
    } else {
        request.field->clear();
    }
}

}  // namespace CodeEntry
