#pragma once
// The images of the main window's commands, drawn rather than loaded: a rounded tile in the colour of
// the command's tool-bar tab with one character of its caption. The normal, greyed (disabled) and
// lighter (under the mouse) images stand in for the three image lists of the commands.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace CommandIcon {

QIcon make(const QString& glyph, const QColor& colour);
// One image of such an icon: the tile `size` pixels square.
QPixmap tile(const QString& glyph, const QColor& colour, int size);

// The colour of a tool-bar tab's commands ("売上", "仕入" …); grey for any other caption.
QColor tabColour(const QString& tab);

}  // namespace CommandIcon
