#pragma once
// What the engine's SJIS_0208 character set can hold, and the CP932 codes written for it. CP932 gives
// the IBM extension characters (lead bytes 0xFA-0xFC, such as 髙 﨑) a second code among the
// NEC-selected IBM extensions or NEC special characters; the engine refuses the former in every
// comparison, so text goes to the database in the latter. Characters with no code the engine takes
// (the user-defined area, emoji, anything outside CP932) are refused. Throws nothing.
#include <platform/Cp932.h>

#include <QByteArray>
#include <QString>

namespace sql::sjis0208 {

// CP932 bytes of text in the codes the engine takes; !ok names the first character it cannot take.
Cp932::EncodeResult encode(const QString& text);

// Bytes as stored (possibly by an older version) rewritten to the codes the engine takes: IBM
// extension codes to their second code, characters without any such code to the substitute 〓.
// Returns the input unchanged when it holds nothing to rewrite; *substituted counts the 〓.
QByteArray repair(const QByteArray& stored, int* substituted = nullptr);

// Whether bytes hold a lead byte the engine refuses in comparisons (cheap pre-check for repair).
bool holdsRefusedCodes(const QByteArray& bytes);

}  // namespace sql::sjis0208
