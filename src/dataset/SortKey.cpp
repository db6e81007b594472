#include "SortKey.h"

#include "ValueText.h"

#include <platform/Cp932.h>
#include <platform/Money.h>

#include <QDateTime>
#include <QStringEncoder>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

constexpr qint64 kMsecsPerDay_SortKey = 86400000;

// Memory for a large buffer. Fresh memory is paid for page by page when first touched; large
// buffers ask for huge pages where the system offers them, which cuts that cost many times over.
char* allocateLarge(size_t n, bool huge)
{
#ifdef Q_OS_LINUX
    constexpr size_t kHugePage = size_t(1) << 21;
    if (huge && n >= kHugePage) {
        const size_t rounded = (n + kHugePage - 1) & ~(kHugePage - 1);
        if (void* p = std::aligned_alloc(kHugePage, rounded)) {
            madvise(p, rounded, MADV_HUGEPAGE);
            return static_cast<char*>(p);
        }
    }
#else
    Q_UNUSED(huge);
#endif
    char* p = static_cast<char*>(std::malloc(n > 0 ? n : 1));
    if (!p)
        throw std::bad_alloc();
    return p;
}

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

namespace {

// CP932 bytes of n UTF-16 or one-byte characters, escaped, then the end mark.
template <class Char>
void appendChars(std::string& out, const Char* s, qsizetype n)
{
    const size_t start = out.size();
    out.resize(start + 1 + 2 * size_t(n) + 2 + size_t(n));  // room for every byte escaped
    char* p = out.data() + start;
    *p++ = '\1';
    Cp932Table& t = cp932();
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 e = t.entry(char16_t(s[i]));
        if (e & Cp932Table::Bad) {
            p = out.data() + start + 1;  // a text CP932 cannot hold sorts as the empty text, as its bytes are none
            break;
        }
        const quint32 count = (e >> Cp932Table::CountShift) & 3;
        if (count == 2) {
            *p++ = char((e >> 8) & 0xff);
            *p++ = char(e & 0xff);  // a second byte is never 0
        } else if (count == 1) {
            const char b = char(e & 0xff);
            *p++ = b;
            if (b == 0)
                *p++ = char(0xff);  // a 0 inside the text sorts before every other byte, after the end
        }
    }
    *p++ = '\0';
    *p++ = '\0';
    out.resize(size_t(p - out.data()));
}

}  // namespace

void appendText(std::string& out, const QChar* s, qsizetype n)
{
    appendChars(out, reinterpret_cast<const char16_t*>(s), n);
}

void appendAscii(std::string& out, const char* s, qsizetype n)
{
    appendChars(out, reinterpret_cast<const unsigned char*>(s), n);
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
        appendInt(out, dt.isValid() ? dt.date().toJulianDay() * kMsecsPerDay_SortKey + dt.time().msecsSinceStartOfDay()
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

KeyStore& KeyStore::operator=(const KeyStore& other)
{
    if (this == &other)
        return *this;
    clear();
    const size_t n = other.refCount_;
    if (n > 0)
        addRefs(RowId(n - 1));
    for (RowId r = 0; r < n; ++r)
        ref(r) = other.ref(r);
    // keys go again into fresh chunks, packed
    for (RowId r = 0; r < n; ++r) {
        Ref& x = ref(r);
        if (x.len == kNone)
            continue;
        x.at = store(reinterpret_cast<const char*>(other.bytes(other.ref(r))), x.len);
    }
    return *this;
}

void KeyStore::clear()
{
    refBlocks_.clear();
    refCount_ = 0;
    chunks_.clear();
    current_ = size_t(-1);
    used_ = 0;
    total_ = 0;
    garbage_ = 0;
}

quint32 KeyStore::store(const char* key, size_t n)
{
    total_ += n;
    const bool own = n > kChunk / 2;  // a key this long has a chunk to itself
    if (own || current_ >= chunks_.size() || used_ + n > kChunk) {
        if (chunks_.size() + 1 >= (size_t(1) << (32 - kChunkShift)))
            qFatal("KeyStore: index keys exceed their space");
        // the first chunk in small pages: a small index stays small
        chunks_.emplace_back(allocateLarge(own ? n : kChunk, !chunks_.empty()));
        if (own) {
            std::memcpy(chunks_.back().get(), key, n);
            return quint32((chunks_.size() - 1) << kChunkShift);
        }
        current_ = chunks_.size() - 1;
        used_ = 0;
    }
    std::memcpy(chunks_[current_].get() + used_, key, n);
    const quint32 at = quint32((current_ << kChunkShift) | used_);
    used_ += n;
    return at;
}

// References up to row upTo; blocks are touched only as far as they are used, the first one in small
// pages so that a small index stays small.
void KeyStore::addRefs(RowId upTo)
{
    while ((size_t(upTo) >> kRefShift) >= refBlocks_.size())
        refBlocks_.emplace_back(allocateLarge(sizeof(Ref) << kRefShift, !refBlocks_.empty()));
    for (; refCount_ <= upTo; ++refCount_)
        new (&ref(RowId(refCount_))) Ref();
}

void KeyStore::set(RowId r, const std::string& key)
{
    if (r >= refCount_)
        addRefs(r);
    Ref& x = ref(r);
    if (x.len != kNone)
        garbage_ += x.len;
    if (garbage_ > (size_t(1) << 22) && garbage_ > total_ / 2)
        compact();
    x.at = store(key.data(), key.size());
    x.len = quint32(key.size());
    quint64 p = 0;
    const size_t n = std::min<size_t>(8, key.size());
    for (size_t i = 0; i < 8; ++i)
        p = (p << 8) | (i < n ? quint8(key[i]) : 0);
    x.prefix = p;
}

void KeyStore::compact()
{
    std::vector<std::unique_ptr<char, FreeDeleter>> old;
    old.swap(chunks_);
    current_ = size_t(-1);
    used_ = 0;
    total_ = 0;
    garbage_ = 0;
    const size_t n = refCount_;
    for (RowId r = 0; r < n; ++r) {
        Ref& x = ref(r);
        if (x.len == kNone)
            continue;
        const char* from = old[x.at >> kChunkShift].get() + (x.at & (kChunk - 1));
        x.at = store(from, x.len);
    }
}

int KeyStore::compare(RowId a, RowId b) const
{
    const Ref& x = ref(a);
    const Ref& y = ref(b);
    if (x.prefix != y.prefix)
        return x.prefix < y.prefix ? -1 : 1;
    if (x.len <= 8 && y.len <= 8)
        return x.len < y.len ? -1 : x.len > y.len ? 1 : 0;
    const quint32 n = std::min(x.len, y.len);
    if (n > 8) {
        const int c = std::memcmp(bytes(x) + 8, bytes(y) + 8, n - 8);
        if (c)
            return c < 0 ? -1 : 1;
    }
    return x.len < y.len ? -1 : x.len > y.len ? 1 : 0;
}

int KeyStore::compare(RowId a, const std::string& key) const
{
    const Ref& x = ref(a);
    const size_t n = std::min<size_t>(x.len, key.size());
    const int c = n ? std::memcmp(bytes(x), key.data(), n) : 0;
    if (c)
        return c < 0 ? -1 : 1;
    return x.len < key.size() ? -1 : x.len > key.size() ? 1 : 0;
}

quint64 KeyStore::chunk(RowId r, size_t at) const
{
    const Ref& x = ref(r);
    if (at == 0)
        return x.prefix;
    if (at >= x.len)
        return 0;
    const unsigned char* p = bytes(x) + at;
    const size_t n = std::min<size_t>(8, x.len - at);
    quint64 v = 0;
    for (size_t i = 0; i < 8; ++i)
        v = (v << 8) | (i < n ? p[i] : 0);
    return v;
}

void KeyStore::sortRows(std::vector<RowId>& rows) const
{
    // Most significant eight bytes first; a group that shares them is sorted on by the next eight.
    // Every comparison is then between integers held in the array being sorted.
    // rows come in base order, so their index in it breaks ties
    struct E {
        quint64 chunk;
        quint32 seq;
        RowId id;
    };
    const std::unique_ptr<char, FreeDeleter> buffer(allocateLarge(sizeof(E) * rows.size(), rows.size() > 65536));
    E* es = reinterpret_cast<E*>(buffer.get());
    for (size_t i = 0; i < rows.size(); ++i)
        es[i] = {0, quint32(i), rows[i]};
    const auto byChunk = [](const E& a, const E& b) { return a.chunk != b.chunk ? a.chunk < b.chunk : a.seq < b.seq; };
    struct Range {
        size_t from, to, depth;
    };
    std::vector<Range> todo{{0, rows.size(), 0}};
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
            std::sort(es + g.from, es + g.to, byChunk);
        for (size_t i = g.from; i < g.to;) {
            size_t j = i + 1;
            while (j < g.to && es[j].chunk == es[i].chunk)
                ++j;
            // keys that share their first depth + 8 bytes are equal when the first ends there
            if (j - i > 1 && ref(es[i].id).len > g.depth + 8)
                todo.push_back({i, j, g.depth + 8});
            i = j;
        }
    }
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = es[i].id;
}
