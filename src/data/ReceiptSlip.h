#pragma once
// The receipt slip (入金伝票), which the sales folder builds, as the folders that open it see it: the
// number reservation, the dialog on a new or an existing slip, and whether one is open now. The
// sales folder installs the three at start-up; until then the payment folder installs stand-ins that
// say the screen is not there yet.
#include "Openers.h"

#include <QString>

class QWidget;

namespace ReceiptSlip {

struct OpenRequest {
    QString nGroupId;  // the reserved number of a new slip, or the slip to open
    bool isNew = false;
    QString custId;    // a new slip's customer; empty: none
};

// INSERT_T_N_MIDASHI: a reserved receipt number, "0000000000" when the reservation failed.
Opener<QString()>& reserve();
// Shows the receipt slip dialog modally; true when it was registered.
Opener<bool(QWidget* parent, const OpenRequest& request)>& open();
// A receipt slip dialog is open (F_nyukin_sub is set).
Opener<bool()>& isOpen();

// "0000000000"
const QString& noNumber();

}  // namespace ReceiptSlip
