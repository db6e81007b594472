#include "SortKey.h"

#include "ValueText.h"

#include <platform/Cp932.h>
#include <platform/Money.h>

#include <QDateTime>
#include <QStringEncoder>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr qint64 kMsecsPerDay = 86400000;

// CP932 codes per UTF-16 unit, learnt from the codec one character at a time and kept for the thread:
// encoding a text then costs a table look-up per character instead of a codec per text.
class Cp932Table {
public:
    enum : quint32 { Known = 0x80000000u, Bad = 0x40000000u, CountShift = 24 };

    quint32 entry(char16_t c)
    {
        quint32& e = table_[c];
        if (!(e & Known))
            e = learn(c);
        return e;
    }

private:
    static quint32 learn(char16_t c)
    {
        if (QChar::isSurrogate(c))
            return Known | Bad;  // CP932 has nothing outside the basic plane
        QStringEncoder enc("windows-31j");
        const QChar ch(c);
        const QByteArray b = enc.encode(QStringView(&ch, 1));
        if (enc.hasError() || b.size() > 2)
            return Known | Bad;
        quint32 e = Known | (quint32(b.size()) << CountShift);
        for (qsizetype i = 0; i < b.size(); ++i)
            e |= quint32(quint8(b.at(i))) << (8 * (b.size() - 1 - i));
        return e;
    }

    std::unique_ptr<quint32[]> table_{new quint32[65536]()};
};

Cp932Table& cp932()
{
    thread_local Cp932Table t;
    return t;
}

void putBigEndian(std::string& out, quint64 x)
{
    char b[8];
    for (int i = 7; i >= 0; --i) {
        b[i] = char(x & 0xff);
        x >>= 8;
    }
    out.append(b, 8);
}

void endText(std::string& out)
{
    out.push_back('\0');
    out.push_back('\0');
}

void putByte(std::string& out, quint8 b)
{
    out.push_back(char(b));
    if (b == 0)
        out.push_back(char(0xff));  // a 0 byte inside the text sorts before every other byte, after the end
}

}  // namespace

namespace SortKey {

void appendNull(std::string& out)
{
    out.push_back('\0');
}

void appendInt(std::string& out, qint64 x)
{
    out.push_back('\1');
    putBigEndian(out, quint64(x) ^ (quint64(1) << 63));
}

void appendDouble(std::string& out, double d)
{
    out.push_back('\1');
    if (d == 0.0)
        d = 0.0;  // -0 equals 0
    quint64 bits = std::bit_cast<quint64>(std::isnan(d) ? std::numeric_limits<double>::quiet_NaN() : d);
    bits = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
    putBigEndian(out, bits);
}

void appendText(std::string& out, const QChar* s, qsizetype n)
{
    out.push_back('\1');
    const size_t start = out.size();
    Cp932Table& t = cp932();
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 e = t.entry(s[i].unicode());
        if (e & Cp932Table::Bad) {
            out.resize(start);  // a text CP932 cannot hold sorts as the empty text, as its bytes are none
            break;
        }
        const int count = int((e >> Cp932Table::CountShift) & 3);
        if (count == 2) {
            out.push_back(char((e >> 8) & 0xff));
            out.push_back(char(e & 0xff));  // a second byte is never 0
        } else if (count == 1) {
            putByte(out, quint8(e & 0xff));
        }
    }
    endText(out);
}

void appendAscii(std::string& out, const char* s, qsizetype n)
{
    out.push_back('\1');
    const size_t start = out.size();
    Cp932Table& t = cp932();
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 e = t.entry(char16_t(quint8(s[i])));
        if (e & Cp932Table::Bad) {
            out.resize(start);
            break;
        }
        const int count = int((e >> Cp932Table::CountShift) & 3);
        if (count == 2) {
            out.push_back(char((e >> 8) & 0xff));
            out.push_back(char(e & 0xff));
        } else if (count == 1) {
            putByte(out, quint8(e & 0xff));
        }
    }
    endText(out);
}

void appendValue(std::string& out, const QVariant& v, FieldType t)
{
    if (ValueText::isNull(v)) {
        appendNull(out);
        return;
    }
    switch (t) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        appendInt(out, v.toLongLong());
        return;
    case FieldType::Double:
    case FieldType::Money:
        appendDouble(out, v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble());
        return;
    case FieldType::Timestamp: {
        const QDateTime dt = v.toDateTime();
        appendInt(out, dt.isValid() ? dt.date().toJulianDay() * kMsecsPerDay + dt.time().msecsSinceStartOfDay()
                                    : std::numeric_limits<qint64>::min());
        return;
    }
    default: {
        const QString s = v.toString();
        appendText(out, s.constData(), s.size());
        return;
    }
    }
}

void appendCell(std::string& out, const RowStore& store, RowId r, int slot, FieldType t)
{
    const quint8 tag = store.tag(r, slot);
    if (tag == RowStore::Null) {
        appendNull(out);
        return;
    }
    switch (t) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        if (tag == RowStore::Int || tag == RowStore::Int64) {
            appendInt(out, qint64(store.payload(r, slot)));
            return;
        }
        break;
    case FieldType::Double:
    case FieldType::Money:
        if (tag == RowStore::Double) {
            appendDouble(out, std::bit_cast<double>(store.payload(r, slot)));
            return;
        }
        if (tag == RowStore::Int || tag == RowStore::Int64) {
            appendDouble(out, double(qint64(store.payload(r, slot))));
            return;
        }
        break;
    case FieldType::Timestamp:
        if (tag == RowStore::DateTime) {
            appendInt(out, qint64(store.payload(r, slot)));
            return;
        }
        break;
    default:
        if (tag == RowStore::Ascii || tag >= RowStore::Inline0) {
            qsizetype n = 0;
            bool wide = false;
            const void* p = store.textOf(r, slot, n, wide);
            appendAscii(out, static_cast<const char*>(p), n);
            return;
        }
        if (tag == RowStore::Utf16) {
            qsizetype n = 0;
            bool wide = false;
            const void* p = store.textOf(r, slot, n, wide);
            appendText(out, static_cast<const QChar*>(p), n);
            return;
        }
        break;
    }
    appendValue(out, store.get(r, slot), t);
}

}  // namespace SortKey

// ---------------------------------------------------------------------------------------------

void KeyStore::clear()
{
    refs_.clear();
    bytes_.clear();
    garbage_ = 0;
}

void KeyStore::set(RowId r, const std::string& key)
{
    if (r >= refs_.size())
        refs_.resize(size_t(r) + 1 + refs_.size() / 4);
    Ref& ref = refs_[r];
    if (ref.len != kNone)
        garbage_ += ref.len;
    if (garbage_ > (size_t(1) << 20) && garbage_ > bytes_.size() / 2)
        compact();
    if (bytes_.size() + key.size() >= size_t(kNone))
        qFatal("KeyStore: index keys exceed 4 GB");
    ref.off = quint32(bytes_.size());
    ref.len = quint32(key.size());
    bytes_.append(key);
    quint64 p = 0;
    const size_t n = std::min<size_t>(8, key.size());
    for (size_t i = 0; i < 8; ++i)
        p = (p << 8) | (i < n ? quint8(key[i]) : 0);
    ref.prefix = p;
}

void KeyStore::compact()
{
    std::string fresh;
    fresh.reserve(bytes_.size() - garbage_);
    for (Ref& ref : refs_) {
        if (ref.len == kNone)
            continue;
        const quint32 off = quint32(fresh.size());
        fresh.append(bytes_, ref.off, ref.len);
        ref.off = off;
    }
    bytes_ = std::move(fresh);
    garbage_ = 0;
}

int KeyStore::compare(RowId a, RowId b) const
{
    const Ref& x = refs_[a];
    const Ref& y = refs_[b];
    if (x.prefix != y.prefix)
        return x.prefix < y.prefix ? -1 : 1;
    if (x.len <= 8 && y.len <= 8)
        return x.len < y.len ? -1 : x.len > y.len ? 1 : 0;
    const quint32 n = std::min(x.len, y.len);
    if (n > 8) {
        const int c = std::memcmp(bytes_.data() + x.off + 8, bytes_.data() + y.off + 8, n - 8);
        if (c)
            return c < 0 ? -1 : 1;
    }
    return x.len < y.len ? -1 : x.len > y.len ? 1 : 0;
}

int KeyStore::compare(RowId a, const std::string& key) const
{
    const Ref& x = refs_[a];
    const size_t n = std::min<size_t>(x.len, key.size());
    const int c = n ? std::memcmp(bytes_.data() + x.off, key.data(), n) : 0;
    if (c)
        return c < 0 ? -1 : 1;
    return x.len < key.size() ? -1 : x.len > key.size() ? 1 : 0;
}

quint64 KeyStore::chunk(RowId r, size_t at) const
{
    const Ref& ref = refs_[r];
    if (at == 0)
        return ref.prefix;
    if (at >= ref.len)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + ref.off + at;
    const size_t n = std::min<size_t>(8, ref.len - at);
    quint64 x = 0;
    for (size_t i = 0; i < 8; ++i)
        x = (x << 8) | (i < n ? p[i] : 0);
    return x;
}

void KeyStore::sortRows(std::vector<RowId>& rows, const std::vector<quint64>& order) const
{
    // Most significant eight bytes first; a group that shares them is sorted on by the next eight.
    // Every comparison is then between integers held in the array being sorted.
    struct E {
        quint64 chunk;
        quint64 order;
        RowId id;
    };
    std::vector<E> es(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        es[i] = {0, order[rows[i]], rows[i]};
    const auto byChunk = [](const E& a, const E& b) { return a.chunk != b.chunk ? a.chunk < b.chunk : a.order < b.order; };
    struct Range {
        size_t from, to, depth;
    };
    std::vector<Range> todo{{0, es.size(), 0}};
    while (!todo.empty()) {
        const Range g = todo.back();
        todo.pop_back();
        bool same = true;
        for (size_t i = g.from; i < g.to; ++i) {
            es[i].chunk = chunk(es[i].id, g.depth);
            same = same && es[i].chunk == es[g.from].chunk;
        }
        // a group comes in base order, so one that shares the bytes is in order already
        if (!same)
            std::sort(es.begin() + qsizetype(g.from), es.begin() + qsizetype(g.to), byChunk);
        for (size_t i = g.from; i < g.to;) {
            size_t j = i + 1;
            while (j < g.to && es[j].chunk == es[i].chunk)
                ++j;
            // keys that share their first depth + 8 bytes are equal when the first ends there
            if (j - i > 1 && refs_[es[i].id].len > g.depth + 8)
                todo.push_back({i, j, g.depth + 8});
            i = j;
        }
    }
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = es[i].id;
}
