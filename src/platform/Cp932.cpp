#include "Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Cp932 {

namespace {
constexpr const char* kCodec = "windows-31j";
}

EncodeResult encode(const QString& text)
{
    EncodeResult r;
    // Ids, codes and numbers are plain ASCII, the same bytes in CP932.
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        r.bytes = text.toLatin1();
        return r;
    }
    QStringEncoder enc(kCodec);
    r.bytes = enc.encode(text);
    if (!enc.hasError())
        return r;
    // Find the culprit so the user can be told which character to change.
    r.ok = false;
    r.bytes.clear();
    for (int i = 0; i < text.size();) {
        const int len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        QStringEncoder one(kCodec);
        const QByteArray probe = one.encode(ch);  // converting is lazy until assigned
        Q_UNUSED(probe);
        if (one.hasError()) {
            r.badChar = ch;
            r.badPos = i;
            break;
        }
        i += len;
    }
    return r;
}

QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QString decode(const char* data, qsizetype size)
{
    // Ids, codes and numbers are plain ASCII: no converter needed.
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(data, size);
    // Opening a converter is costly; one per thread serves every complete text.
    thread_local QStringDecoder dec(kCodec);
    return dec.decode(QByteArrayView(data, size));
}

int byteLength(const QString& text)
{
    const EncodeResult r = encode(text);
    return r.ok ? int(r.bytes.size()) : -1;
}

}  // namespace Cp932
