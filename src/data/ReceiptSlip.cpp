/*
 * Holds one shared instance of each entry, built on its first call, so the code that installs an
 * entry and the code that calls it reach the same object.
 */
#include "ReceiptSlip.h"

namespace ReceiptSlip {

const QString& noNumber()
{
    static const QString none = QStringLiteral("0000000000");
    return none;
}

Opener<QString()>& reserve()
{
    static Opener<QString()> entry{QStringLiteral("ReceiptSlip::reserve"), [] { return noNumber(); }};
    return entry;
}

Opener<bool(QWidget*, const OpenRequest&)>& open()
{
    static Opener<bool(QWidget*, const OpenRequest&)> entry{QStringLiteral("ReceiptSlip::open")};
    return entry;
}

Opener<bool()>& isOpen()
{
    static Opener<bool()> entry{QStringLiteral("ReceiptSlip::isOpen")};
    return entry;
}

}  // namespace ReceiptSlip
