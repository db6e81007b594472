#pragma once
// Report templates are kept as readable JSON sources (print/*.json) and made into .xlsx workbooks by the
// build with libxlsxwriter. A source names its sheets with their paper, margins, header and footer,
// column widths, row heights, named formats, cells and merged ranges:
//   {"font": {"name": "ＭＳ Ｐゴシック", "size": 11},
//    "sheets": [{"name": "明細", "paper": 9, "orientation": "portrait", "scale": 100, "fitToWidth": 1,
//                "margins": [left, right, top, bottom, header, footer] (mm), "header": "&L…", "footer": "&C…",
//                "printArea": "A1:L50", "printTitles": "1:3",
//                "columns": {"A": 12, "B:D": 9.5}, "rows": {"1": 24, "7:50": 18},
//                "formats": {"kin": {"numFormat": "#,##0", "border": "thin", "align": "right", …}},
//                "cells": {"A1": "text", "B7": ["**KIN", "kin"], "A7:L50": [null, "grid"]},
//                "merges": {"A1:E1": ["**TITLE", "title"]}}]}
// A cells entry over a range gives every cell the format and the first cell the value. Format keys: font,
// size, bold, italic, underline, color, fill ("#RRGGBB"), numFormat, align, valign, wrap, indent,
// border / top / bottom / left / right ("thin", "medium", "hair", "dotted", "double", "thick"), borderColor.
#include <QByteArray>
#include <QString>

namespace xlsx {

// Writes the workbook of a source; throws std::runtime_error naming the sheet and key it cannot use.
void buildTemplate(const QByteArray& json, const QString& outputPath);

}  // namespace xlsx
