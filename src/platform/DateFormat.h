#pragma once
// The program's one date form: "yyyy/MM/dd" (2024/01/05), whatever the user's regional settings say
// and even when they change while the program runs. Screens format and read dates through here.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace DateFormat {

// Qt format text of the program's dates.
QString pattern();

// "yyyy/MM/dd"; empty for a null or invalid date. A date-time gives its date part.
QString toText(const QDate& date);
QString toText(const QDateTime& dateTime);

// Reads "yyyy/M/d" (month and day of one or two digits); a null date for any other text.
// Screens that accept looser typing normalise it first (GetDateStr).
QDate fromText(const QString& text);

// Typed date entry: "yyyy/m/d", a year of one or two digits within fifty years of today's, or "m/d"
// of today's year; blanks may surround numbers and separators. Nothing for any other text.
std::optional<QDate> scan(const QString& text, const QDate& today);

// The refusal of a typed text that is no date, with the forms scan() reads; with dayOfPeriod also the
// day alone that a slip line's date takes (that day of the slip's period). Every date field says it in
// these words.
QString refusal(bool dayOfPeriod = false);

// The locale every widget uses by default: Japanese conventions, so date edits show "yyyy/MM/dd".
// It is fixed for the whole run; changes to the system locale are not followed.
QLocale programLocale();
void install();

}  // namespace DateFormat
