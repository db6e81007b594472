#pragma once
// Colours as the settings store keeps them: 32-bit values $00BBGGRR for a fixed colour, or $FF0000nn
// for system colour nn, which follows the desktop's palette. One conversion each way.
#include <QColor>
#include <QPalette>
#include <QString>

using TColor = qint32;

namespace Colors {

constexpr TColor systemColor(int index) { return TColor(0xFF000000u | quint32(index)); }

// The system colours the program uses by name.
constexpr TColor clScrollBar = systemColor(0);
constexpr TColor clActiveCaption = systemColor(2);
constexpr TColor clWindow = systemColor(5);
constexpr TColor clWindowFrame = systemColor(6);
constexpr TColor clWindowText = systemColor(8);
constexpr TColor clActiveBorder = systemColor(10);
constexpr TColor clHighlight = systemColor(13);
constexpr TColor clHighlightText = systemColor(14);
constexpr TColor clBtnFace = systemColor(15);
constexpr TColor clBtnShadow = systemColor(16);
constexpr TColor clGrayText = systemColor(17);
constexpr TColor clBtnText = systemColor(18);
constexpr TColor clBtnHighlight = systemColor(20);
constexpr TColor clInfoText = systemColor(23);
constexpr TColor clInfoBk = systemColor(24);
constexpr TColor clGradientActiveCaption = systemColor(27);

// Fixed colours with their usual names.
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clRed = 0x0000FF;

constexpr bool isSystemColor(TColor c) { return (quint32(c) & 0xFF000000u) == 0xFF000000u; }

// A fixed colour as such; a system colour from the palette (the application's when none is given).
// Any other high byte (invalid values) is read as the fixed colour of its low three bytes.
QColor toQColor(TColor c);
QColor toQColor(TColor c, const QPalette& palette);

// $00BBGGRR of the colour; alpha is dropped.
TColor toTColor(const QColor& c);

// The custom colours of the colour dialog are kept as six hexadecimal digits BBGGRR ("FFFFFF").
// Text that is not a hexadecimal number gives an invalid QColor.
QColor fromHexText(const QString& bbggrr);
QString toHexText(const QColor& c);

}  // namespace Colors
