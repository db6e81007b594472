/*
 * Runs a slip dialog for a list window and, after a save, reloads the list and returns to the row
 * the user was on.
 */
#include "SlipReload.h"

#include "ListWindow.h"
#include "ScreenSupport.h"

#include <dataset/ClientDataSet.h>

namespace Screen {

bool openSlipAndReload(ListWindow& window, ScreenContext::SlipKind kind, const ScreenContext::SlipOpenRequest& request,
                       const std::function<void()>& reload, const QString& keyField)
{
    bool saved = false;
    {
        BusyCursor busy;
        saved = ScreenContext::openSlip(kind, &window, request);
    }
    if (saved) {
        ClientDataSet& ds = window.list();
        // Read before reload() replaces the rows; a closed or empty list gives an invalid key and
        // no locate.
        const QVariant key = ds.isActive() && !ds.isEmpty() ? ds.fieldByName(keyField).value() : QVariant();
        reload();
        if (key.isValid())
            ds.locate(keyField, {key});
    }
    window.Record_Count();
    window.CommandCheck();
    return saved;
}

}  // namespace Screen
