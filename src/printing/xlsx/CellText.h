#pragma once
// The text a cell shows for its value and number format, as the spreadsheet prints it. The codes the
// templates use are read: General, digits (0 # ?), thousands separators, decimals, percent, quoted and
// escaped literals, [Red]-style colours, up to four sections (positive; negative; zero; text) and the
// date parts y, m, d, aaa/ddd with h, m, s. A code outside these (fractions, exponents, conditions,
// eras) shows the value as General does, never an error text. Pure; nothing throws.
#include "XlsxModel.h"

#include <QColor>
#include <QString>

#include <optional>

namespace xlsx {

struct CellText {
    QString text;
    std::optional<QColor> color;  // a colour section ([Red]) overrides the font's
    bool numeric = false;         // numbers and dates align right under General alignment
};

// date1904: the workbook counts days from 1904-01-01.
CellText formatCell(const CellValue& value, const CellStyle& style, bool date1904 = false);
CellText formatValue(const CellValue& value, const QString& code, bool date1904 = false);
QString formatGeneral(double value);

}  // namespace xlsx
