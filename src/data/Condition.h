#pragma once
// One row of a condition dialog as the data modules read it: plain values, never SQL text (every value
// is bound). Whether it is ticked, its relation, what was typed and the id a typed code came to, or a
// month row's year and month, or a date range row's dates.
#include <QDate>
#include <QString>

// How a row's value is compared. The dialogs show it as its caption (relationCaption).
enum class Relation {
    Is,        // である
    IsNot,     // でない
    AtLeast,   // 以上
    AtMost,    // 以下
    Contains,  // を含む
};

// "である" …: what a dialog's relation list and a report's heading show.
QString relationCaption(Relation relation);

struct Condition {
    bool on = false;
    Relation relation = Relation::Is;
    QString text;       // the typed value (a code trimmed, a free text as typed); a choice row's choice
    QString id;         // a lookup row's id (empty: the code matched nothing), a choice row's item data
    QString name;       // the name a code came to, shown beside it
    QString fullWidth, halfWidth;  // a remark's other spellings (empty: the text)
    int year = 0, month = 0;       // a month row
    QDate from, to;                // a date range row; null where the text is no date

    // "でない": the rows that do not match.
    bool negated() const { return relation == Relation::IsNot; }
    // A code was typed (whether or not it matched anything).
    bool typed() const { return !text.isEmpty(); }
    bool operator==(const Condition&) const = default;
};
