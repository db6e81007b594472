#pragma once
// The one boundary every typed search goes through (lists, pickers, find pop-ups, the postal search):
// the text travels as a bound LIKE pattern in which the user's "%" and "_" match themselves, and a
// character the database cannot store is refused before the query with a sentence naming it.
#include <QString>
#include <QStringList>
#include <optional>

namespace SearchText {

// "\", "%" and "_" escaped with "\", so that they match themselves.
QString escapeLike(const QString& text);
QString containsPattern(const QString& text);  // "%text%"
QString prefixPattern(const QString& text);    // "text%"
// "COL LIKE CAST(:P AS VARCHAR(250)) ESCAPE '\'": the cast lets a pattern longer than the column through.
QString like(const QString& column, const QString& param);
// The longest search text the lists take, in characters.
constexpr int kSearchMaxLength = 100;

// Whether a search text can match a value of a column that holds maxBytes bytes (CP932: half-width
// characters 1, others 2; maxBytes 0: not known). A longer text can be neither equal to nor contained
// in any value, and bound as a parameter the database would refuse it; the caller decides such a
// condition before the query. For equality the blanks at the end do not count (the database pads
// the shorter text with blanks when it compares); a text that cannot be encoded is left to the query.
bool fitsColumn(const QString& text, int maxBytes, bool forEquality);
// text without the blanks at its end: what the database compares for equality.
QString withoutTrailingBlanks(const QString& text);

// The sentence refusing text that holds a character the database cannot store; nothing when the
// text can be searched for.
std::optional<QString> refusal(const QString& text);
// Throws a ValidationError with that sentence.
void check(const QString& text, const QString& fieldName = {});

// The hiragana a kana tab (0 全, 1 あ … 10 わ) stands for, voiced and semi-voiced kana included; none
// for 全 or an index out of range. Small kana and katakana belong to no tab.
QStringList kanaInitials(int tab);
constexpr int kKanaTabCount = 11;

}  // namespace SearchText

// The name the master lists have always used for the same helpers.
namespace MasterSql = SearchText;
