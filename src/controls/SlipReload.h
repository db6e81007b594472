#pragma once
// A list row opens the slip dialog of another folder; a saved slip reads the list again.
#include "ScreenContext.h"

#include <QString>
#include <functional>

class ListWindow;

namespace Screen {

// Opens the dialog (busy cursor while it runs). When it saved, reload() runs and the cursor goes back
// to the row whose keyField it stood on. The count and the commands are refreshed either way.
// True when the dialog saved.
bool openSlipAndReload(ListWindow& window, ScreenContext::SlipKind kind, const ScreenContext::SlipOpenRequest& request,
                       const std::function<void()>& reload, const QString& keyField = QStringLiteral("DENPYO_ID"));

}  // namespace Screen
