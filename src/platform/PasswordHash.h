#pragma once
// Passwords are kept as salted PBKDF2-HMAC-SHA256 hashes in one text, "pbkdf2$<iterations>$<salt>$<hash>"
// (salt and hash in base64), never in clear. A stored text that is not such a hash is a password kept
// in clear by an older system: it is compared as it is, and the caller replaces it by its hash.
// Nothing throws.
#include <QString>

namespace PasswordHash {

// A new hash of the password with a fresh random salt.
QString hash(const QString& password);
QString hash(const QString& password, int iterations);

// True when the typed password matches the stored text: a hash is verified, anything else is compared
// exactly (case and blanks count). A null stored text matches nothing.
bool verify(const QString& password, const QString& stored);

// True when the stored text is one of our hashes (so it needs no replacing).
bool isHashed(const QString& stored);

// The length of a hash text with the default iterations: what a column must hold.
int hashLength();

constexpr int kDefaultIterations = 100000;

}  // namespace PasswordHash
