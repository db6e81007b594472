#pragma once
// How the print hosts turn a dataset value into what a cell gets: patterned numbers (",0.####" …),
// plain decimals, general text, ten-digit ids as numbers, remarks on one line, ";" as line breaks and
// the marker of summary rows. Independent of the machine's locale; nothing here throws.
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace printvalue {

// Null, an invalid variant or a null amount.
bool isNull(const QVariant& v);
// The value as a double (amounts included); nullopt for null or text that is no number.
std::optional<double> number(const QVariant& v);
// The value as a date: a date, the date of a timestamp, or text starting "2026/04/01" or "2026-04-01";
// an invalid date for null or other text.
QDate date(const QVariant& v);

// ",0.####", ",0.##", ",0", "#,0", "#,0.##", "#,0.####": thousands separators, as many decimals as the
// pattern has "#" or "0" after the point, trailing zeros dropped (a "0" after the point is kept).
// Always "," and "."; "" for null.
QString formatNumber(const QVariant& v, const QString& pattern);
// Without separators, trailing zeros dropped ("1500.25", "3", "-0.5"); "" for null.
QString plainDecimal(const QVariant& v);
// Up to 15 significant digits, as a spreadsheet's general format writes a number; "" for null.
QString general(const QVariant& v);
// A ten-digit id ("0000000123") as the integer it reads as; nullopt for text that is no whole number.
std::optional<qint64> idNumber(const QVariant& v);
// Every line break removed: CR LF, a lone CR and a lone LF alike.
QString oneLine(const QString& text);
// Each ";" starts a new line.
QString semicolonLines(const QString& text);
// The code of summary rows ("黑黑黑黑黑"), which sorts after every real code.
QString summaryMarker();
bool isSummaryMarker(const QVariant& v);

}  // namespace printvalue
