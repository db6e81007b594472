#pragma once
// What a screen's text says it shows (app/expected/<table>/<file>.txt) held against what the probe
// describes of the running program (app/screens/<table>/<file>.txt). The rules are in
// app/expected/README.md: a line is shown when one line of the description's section holds its words
// in order, indented lines within the block their upper line matched, some sections in order.
#include <QString>
#include <QStringList>

namespace expected {

// A line cut into words at spaces; a text in 「」 or "" is one word.
QStringList words(const QString& line);

// Every expected line the description does not show, each a message naming the file, the section, the
// line and the nearest line the program shows; empty when all are shown. A malformed expected file
// (an unknown rule in a kept difference, a line before the first section) is a failure too.
QStringList compare(const QString& expectedText, const QString& description, const QString& file);

}  // namespace expected
