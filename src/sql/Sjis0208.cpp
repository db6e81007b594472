#include "Sjis0208.h"

#include <QHash>

namespace sql::sjis0208 {

namespace {

bool isLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The engine's lead bytes: JIS X 0208 rows and the NEC ranges below 0xF0.
bool engineLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
}

bool engineSingle(unsigned char b)
{
    return b < 0x80 || (b >= 0xA1 && b <= 0xDF);
}

// IBM extension code -> the code of the same character the engine takes, derived from the codec
// itself: every code with an engine lead byte that decodes to the character an IBM code decodes to.
const QHash<quint16, quint16>& secondCodes()
{
    static const QHash<quint16, quint16> map = [] {
        QHash<QString, quint16> accepted;
        for (int lead = 0x81; lead <= 0xEF; ++lead) {
            if (!engineLead(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char b[2] = {char(lead), char(trail)};
                const QString ch = Cp932::decode(b, 2);
                if (ch.size() == 1 && ch.at(0) != QChar::ReplacementCharacter && !accepted.contains(ch))
                    accepted.insert(ch, quint16(lead << 8 | trail));
            }
        }
        QHash<quint16, quint16> m;
        for (int lead = 0xFA; lead <= 0xFC; ++lead) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char b[2] = {char(lead), char(trail)};
                const auto it = accepted.constFind(Cp932::decode(b, 2));
                if (it != accepted.constEnd())
                    m.insert(quint16(lead << 8 | trail), *it);
            }
        }
        return m;
    }();
    return map;
}

enum class Step { Keep, Rewrite, Refuse };

// Looks at the character starting at bytes[i]; sets len to its byte count and code to its
// replacement when Rewrite.
Step classify(const QByteArray& bytes, qsizetype i, int& len, quint16& code)
{
    const auto b = static_cast<unsigned char>(bytes.at(i));
    if (!isLead(b) || i + 1 >= bytes.size()) {
        len = 1;
        return engineSingle(b) ? Step::Keep : Step::Refuse;
    }
    len = 2;
    if (engineLead(b))
        return Step::Keep;
    const quint16 c = quint16(b << 8 | static_cast<unsigned char>(bytes.at(i + 1)));
    const auto it = secondCodes().constFind(c);
    if (it == secondCodes().constEnd())
        return Step::Refuse;
    code = *it;
    return Step::Rewrite;
}

// Runs over bytes; onRefuse decides what a refused character becomes (false: give up).
template <typename OnRefuse>
bool rewrite(const QByteArray& in, QByteArray& out, OnRefuse onRefuse)
{
    out.clear();
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size();) {
        int len = 1;
        quint16 code = 0;
        switch (classify(in, i, len, code)) {
        case Step::Keep:
            out.append(in.constData() + i, len);
            break;
        case Step::Rewrite:
            out.append(char(code >> 8));
            out.append(char(code & 0xFF));
            break;
        case Step::Refuse:
            if (!onRefuse(out))
                return false;
            break;
        }
        i += len;
    }
    return true;
}

}  // namespace

bool holdsRefusedCodes(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        int len = 1;
        quint16 code = 0;
        if (classify(bytes, i, len, code) != Step::Keep)
            return true;
        i += len;
    }
    return false;
}

Cp932::EncodeResult encode(const QString& text)
{
    Cp932::EncodeResult r = Cp932::encode(text);
    if (!r.ok || !holdsRefusedCodes(r.bytes))
        return r;
    QByteArray out;
    if (rewrite(r.bytes, out, [](QByteArray&) { return false; })) {
        r.bytes = out;
        return r;
    }
    // Name the character: the first one whose own code the engine cannot take.
    r.ok = false;
    r.bytes.clear();
    for (int i = 0; i < text.size();) {
        const int n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, n);
        const Cp932::EncodeResult one = Cp932::encode(ch);
        QByteArray ignored;
        if (!rewrite(one.bytes, ignored, [](QByteArray&) { return false; })) {
            r.badChar = ch;
            r.badPos = i;
            break;
        }
        i += n;
    }
    return r;
}

QByteArray repair(const QByteArray& stored, int* substituted)
{
    int subs = 0;
    if (!holdsRefusedCodes(stored)) {
        if (substituted)
            *substituted = 0;
        return stored;
    }
    QByteArray out;
    rewrite(stored, out, [&subs](QByteArray& o) {
        o.append("\x81\xAC", 2);  // 〓, the customary mark for a character that cannot be shown
        ++subs;
        return true;
    });
    if (substituted)
        *substituted = subs;
    return out;
}

}  // namespace sql::sjis0208
