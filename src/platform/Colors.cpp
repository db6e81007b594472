/*
 * Translates between stored 32-bit colour values, hexadecimal text and QColor. The high byte
 * decides the way in: system colours are looked up in a palette by index, everything else is split
 * into its three low bytes. The way back yields fixed colours only, so a system colour that passes
 * through QColor no longer follows the palette.
 */
#include "Colors.h"

#include <QGuiApplication>

namespace Colors {

namespace {

// The lowest byte is red, the reverse of the usual RRGGBB notation: 0xF0CAA6 gives red 0xA6 (166),
// green 0xCA (202) and blue 0xF0 (240).
QColor fixed(quint32 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// System colours without a palette role keep the values of the classic desktop scheme.
QColor systemColour(int index, const QPalette& p)
{
    // Cases that name no colour group use the palette's current group; the caption cases name
    // Active or Inactive, so they stay distinct whatever that group is.
    switch (index) {
    case 0: return p.color(QPalette::Button);                              // scroll bar
    case 1: return fixed(0x000000);                                        // desktop
    case 2: return p.color(QPalette::Active, QPalette::Highlight);         // active caption
    case 3: return p.color(QPalette::Inactive, QPalette::Highlight);       // inactive caption
    case 4: return p.color(QPalette::Window);                              // menu
    case 5: return p.color(QPalette::Base);                                // window
    case 6: return p.color(QPalette::Shadow);                              // window frame
    case 7: return p.color(QPalette::WindowText);                          // menu text
    case 8: return p.color(QPalette::Text);                                // window text
    case 9: return p.color(QPalette::Active, QPalette::HighlightedText);   // caption text
    case 10: return p.color(QPalette::Mid);                                // active border
    case 11: return p.color(QPalette::Midlight);                           // inactive border
    case 12: return p.color(QPalette::Dark);                               // application workspace
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);                             // button face
    case 16: return p.color(QPalette::Dark);                               // button shadow
    case 17: return p.color(QPalette::Disabled, QPalette::Text);           // grey text
    case 18: return p.color(QPalette::ButtonText);
    case 19: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return p.color(QPalette::Light);                              // button highlight
    case 21: return p.color(QPalette::Shadow);                             // 3D dark shadow
    case 22: return p.color(QPalette::Midlight);                           // 3D light
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    // Index 25 has no case and falls to the default, Base, as does any index above 30.
    case 26: return p.color(QPalette::Link);                               // hot light
    case 27: return fixed(0xF0CAA6);                                       // gradient active caption
    case 28: return fixed(0xF2E4D7);                                       // gradient inactive caption
    case 29: return p.color(QPalette::Highlight);                          // menu highlight
    case 30: return p.color(QPalette::Window);                             // menu bar
    default: return p.color(QPalette::Base);
    }
}

}  // namespace

QColor toQColor(TColor c)
{
    // The palette is fetched at each call, so a changed desktop scheme shows in the next
    // conversion, while a QColor already handed out keeps its old value.
    return toQColor(c, QGuiApplication::palette());
}

QColor toQColor(TColor c, const QPalette& palette)
{
    // For clBtnFace, 0xFF00000F, the high byte marks a system colour and the low byte gives index
    // 15, the Button role. The two middle bytes are ignored.
    if (isSystemColor(c))
        return systemColour(int(quint32(c) & 0xFF), palette);
    return fixed(quint32(c));
}

TColor toTColor(const QColor& c)
{
    // Converted first because the colour may be held in another model such as HSV. An invalid
    // QColor has zero components and comes out as black.
    const QColor rgb = c.toRgb();
    return TColor(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

QColor fromHexText(const QString& bbggrr)
{
    bool ok = false;
    // Digits beyond the sixth are accepted as long as the number fits 32 bits, but fixed() drops
    // them.
    const uint v = bbggrr.trimmed().toUInt(&ok, 16);
    if (!ok || bbggrr.trimmed().isEmpty())
        return {};
    return fixed(v);
}

QString toHexText(const QColor& c)
{
    // Padding with zeros keeps six digits: pure red is 0x0000FF and gives "0000FF", not "FF".
    return QStringLiteral("%1").arg(quint32(toTColor(c)), 6, 16, QLatin1Char('0')).toUpper();
}

}  // namespace Colors
