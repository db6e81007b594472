/*
 * Turns a password into a self-describing text and checks a typed password against such a text.
 * The text carries its own iteration count and salt, so verify() can repeat the derivation and
 * compare the resulting bytes. parse() alone decides whether a text counts as a hash, and both
 * verify() and isHashed() rely on it.
 */
#include "PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <optional>

namespace PasswordHash {

namespace {

const QString kScheme = QStringLiteral("pbkdf2");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored text asking for more work than this is not ours: refused rather than computed.
constexpr int kMaxIterations = 10000000;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<Parsed> parse(const QString& stored)
{
    // The base64 alphabet has no "$", so a well-formed text splits into exactly four parts.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return std::nullopt;
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The hash must have the length derive() produces, or the comparison could not succeed; the
    // salt may be shorter than the 16 bytes hash() makes, down to 8.
    if (!salt || !hash || salt.decoded.size() < 8 || hash.decoded.size() != kHashBytes)
        return std::nullopt;
    return Parsed{iterations, salt.decoded, hash.decoded};
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kHashBytes);
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

}  // namespace

QString hash(const QString& password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Four 32-bit words cover all 16 bytes; the array is uninitialized, so kSaltBytes must remain
    // a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / int(sizeof(quint32)));
    const QByteArray key = derive(password, salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

QString hash(const QString& password)
{
    return hash(password, kDefaultIterations);
}

bool verify(const QString& password, const QString& stored)
{
    if (stored.isNull())
        return false;
    // The count comes from the text, so changing kDefaultIterations leaves existing hashes
    // verifiable.
    if (const std::optional<Parsed> p = parse(stored))
        return sameBytes(derive(password, p->salt, p->iterations), p->hash);
    return password == stored;
}

bool isHashed(const QString& stored)
{
    return parse(stored).has_value();
}

// Base64 with padding takes 4 characters per 3 bytes begun: 16 bytes give 24, 32 give 44. With
// 100000 iterations the sum is 6+1+6+1+24+1+44 = 83.
int hashLength()
{
    // "pbkdf2$" + digits + "$" + base64(16) + "$" + base64(32)
    return int(kScheme.size()) + 1 + int(QString::number(kDefaultIterations).size()) + 1 + 24 + 1 + 44;
}

}  // namespace PasswordHash
