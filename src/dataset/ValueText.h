#pragma once
// Field values as text: the raw text, display and edit formats in the notation the screens declare
// (",0", "#,##0.00", "yyyy/mm/dd"), typed text parsed back, and values converted to a field's type.
// Conversions and parses throw DataSetError; nothing is truncated or rounded away silently.
#include "FieldDef.h"

#include <QDateTime>
#include <QVariant>

namespace ValueText {

bool isInteger(FieldType t);
bool isNumeric(FieldType t);
bool isNull(const QVariant& v);

// The value's plain text: integers as digits, doubles with up to 15 significant digits,
// timestamps as "yyyy/MM/dd" (with the time when it is not midnight); "" for null.
QString plain(const QVariant& v, FieldType t);

// Formats a value; an empty format gives plain(). Null gives "".
QString format(const QVariant& v, FieldType t, const QString& fmt);
QString formatNumber(double x, const QString& fmt);
QString formatDateTime(const QDateTime& dt, const QString& fmt);

// Typed text to a value of type t; "" is null. Throws DataSetError for the field; its message names
// the field by label (the name shown on screen) when one is given, else names no field: a column
// name means nothing to the user.
QVariant parse(const QString& text, FieldType t, const QString& fieldName, const QString& label = {});

// Any value to the stored form of type t (QString, int, qint64, double, QDateTime); checks the CP932
// byte size of text when size > 0. Throws DataSetError for the field, named as parse() names it.
QVariant convert(const QVariant& v, FieldType t, int size, const QString& fieldName, const QString& label = {});

// The refusal of a value out of range: 「label」の値が範囲を超えています。 (without a label, 値が…)
QString rangeRefusal(const QString& label);
// The field as a message names it: 「label」 and the particle; without a label, unnamed.
QString subject(const QString& label, const QString& particle, const QString& unnamed = {});

// Equality as stored: null equals only null; doubles compare bit for bit through their value.
bool same(const QVariant& a, const QVariant& b);

// Order of two stored values of one type: null first, text by CP932 bytes.
int compare(const QVariant& a, const QVariant& b, FieldType t);
int compareBytes(const QByteArray& a, const QByteArray& b);

}  // namespace ValueText
