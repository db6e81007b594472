#include "CodeEntry.h"

#include "PickerRegistry.h"

#include <dataset/Field.h>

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
    bool chosen = false;
    QVariant value;
    QVariantMap row;
    {
        const std::unique_ptr<Picker> picker = registry.create(request.kind, request.scope, request.code);
        picker->open(request.code);
        picker->setSearchText(request.code);
        chosen = picker->exec();
        if (chosen)
            value = request.storeColumn.isEmpty() ? QVariant(picker->chosenId()) : picker->chosenValue(request.storeColumn);
        if (chosen)
            for (const QString& c : request.chosenColumns)
                row.insert(c, picker->chosenValue(c));
    }
    // Stored once the picker is gone, so that the field's own handlers see no picker open.
    if (chosen) {
        request.field->setValue(value);
        if (request.onChosen)
            request.onChosen(row);
    } else {
        request.field->clear();
    }
}

}  // namespace CodeEntry
