#pragma once
// A payment, invoice or receipt header exists from the moment its number is reserved: a bare row of
// its key alone, until the entry saves the slip or gives the number back. A program ended meanwhile,
// or a colleague's slip still open, leaves that bare row. Every save writes the slip's date, so a
// header with a date is a slip the user saved; the lists over these headers show only those.
#include <QString>

namespace SavedSlips {

// The condition on the header table under alias ("K.KESSAI_DATE IS NOT NULL").
inline QString payment(const QString& alias) { return alias + QStringLiteral(".KESSAI_DATE IS NOT NULL"); }
inline QString invoice(const QString& alias) { return alias + QStringLiteral(".SEIKYU_DATE IS NOT NULL"); }
inline QString receipt(const QString& alias) { return alias + QStringLiteral(".NYUKIN_DATE IS NOT NULL"); }

}  // namespace SavedSlips
