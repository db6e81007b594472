#pragma once
// A screen's paper setting "PrintSize" as the lists that offer B4 read it: exactly "A4" prints on A4
// (PrintRequest::PrintSize ""), anything else, nothing included, on B4 ("(B4)").
#include <QSettings>
#include <QString>

inline QString storedPrintSize(const QSettings& screenSettings)
{
    return screenSettings.value(QStringLiteral("PrintSize")).toString() == QLatin1String("A4") ? QString()
                                                                                                : QStringLiteral("(B4)");
}
