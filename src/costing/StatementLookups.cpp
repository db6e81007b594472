/*
 * Backs the code fields of the statement dialogs: finding the text for a code, choosing a code in
 * a picker and keeping typed codes in upper case. Lookup and picker both answer with an empty
 * string when nothing is found or chosen, so callers need just one test.
 */
#include "StatementLookups.h"

#include <controls/PickerRegistry.h>
#include <data/DMdb_lookup.h>
#include <dataset/ClientDataSet.h>

#include <QLineEdit>

namespace StatementLookups {

QString lookupText(ClientDataSet* TDM_db_lookup::*member, const QString& codeField, const QString& code,
                   const QString& result)
{
    // The pointer to member selects the dataset, and is applied only once the lookup module
    // exists.
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->*member : nullptr;
    if (!ds || !ds->isActive() || code.isEmpty())
        return {};
    const QVariant v = ds->lookup(codeField, {code}, result);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

QString pick(PickerKind kind, const QString& code, const QString& codeColumn, const QString& mode)
{
    PickerRegistry& registry = PickerRegistry::instance();
    if (!registry.has(kind))
        return {};
    std::unique_ptr<Picker> picker = registry.create(kind);
    if (!mode.isEmpty())
        picker->setListMode(mode);
    // Pickers wrapped around a dialog are positioned through that dialog; the others open on the
    // code and also take it as search text.
    if (auto* adapter = dynamic_cast<PickerDialogAdapter*>(picker.get())) {
        adapter->dialog().openAt(code);
    } else {
        picker->open(code);
        picker->setSearchText(code);
    }
    if (!picker->exec())
        return {};
    return picker->chosenValue(codeColumn).toString();
}

void upperCase(QLineEdit* e, int maxLength)
{
    e->setMaxLength(maxLength);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        if (text.toUpper() != text) {
            // setText moves the cursor to the end, so its place is saved and restored to allow
            // typing mid-code. textEdited does not fire for setText, so the handler does not call
            // itself.
            const int at = e->cursorPosition();
            e->setText(text.toUpper());
            e->setCursorPosition(at);
        }
    });
}

}  // namespace StatementLookups
