#pragma once
// The database speaks Shift-JIS (CP932) on the wire; every text crossing that boundary goes through here.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Cp932 {

struct EncodeResult {
    QByteArray bytes;
    bool ok = true;
    QString badChar;  // first character CP932 cannot hold, when !ok
    int badPos = -1;
};

EncodeResult encode(const QString& text);
QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype size);
// Length of the text in CP932 bytes (rules stated in bytes count these); -1 when it cannot be encoded.
int byteLength(const QString& text);

// 黑 (0xFC4B), the highest character: the codes of summary rows are five of it, so that they sort after
// every real code. A function, so that constants of other files built from it never see it before its
// own initialisation.
inline constexpr QChar Highest{0x9ED1};
inline QString highCode()
{
    return QString(5, Highest);
}

}  // namespace Cp932
