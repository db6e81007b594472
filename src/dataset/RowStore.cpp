/*
 * Stores rows as one tag byte and one 64-bit cell per slot, in blocks of rows. The tag says how to
 * read the cell: as the value itself, a short ASCII text, an offset and length in the text arena,
 * or an index into others_ for whatever fits no compact form. set picks the form, and the readers
 * follow the tag, so tag and cell must change together.
 */
#include "RowStore.h"

#include "ValueText.h"

#include <QDateTime>

#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr qint64 kMsecsPerDay = 86400000;
// A cell for arena text holds the length in its low 24 bits and the arena offset above them.
constexpr int kLengthBits = 24;
constexpr quint64 kLengthMask = (quint64(1) << kLengthBits) - 1;

// A local date and time from Julian day * 86 400 000 + msecs. Making a local QDateTime asks the
// system for the zone's offset (microseconds each time); dates repeat, so the last ones made are kept.
QDateTime localDateTime(qint64 x)
{
    struct Entry {
        qint64 key = std::numeric_limits<qint64>::min();
        QDateTime value;
    };
    // One cache per thread, so no lock is needed.
    thread_local std::unique_ptr<Entry[]> cache(new Entry[4096]);
    // The shift leaves the top 12 bits of the product, 0 to 4095, which is exactly the cache size;
    // the two must change together.
    Entry& e = cache[size_t((quint64(x) * 0x9E3779B97F4A7C15ull) >> 52)];
    if (e.key != x) {
        qint64 day = x / kMsecsPerDay;
        qint64 ms = x % kMsecsPerDay;
        // Division truncates toward zero, so times before Julian day 0 need a step down: x = -1
        // gives day 0 and ms -1, corrected to day -1 and 86399999.
        if (ms < 0) {
            ms += kMsecsPerDay;
            --day;
        }
        e.value = QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
        e.key = x;
    }
    return e.value;
}

}  // namespace

RowStore::RowStore(int slotCount) : slots_(slotCount) {}
RowStore::RowStore(RowStore&&) noexcept = default;
RowStore& RowStore::operator=(RowStore&&) noexcept = default;
RowStore::~RowStore() = default;

// Rows are numbered from 0 without gaps, so at most one new block is needed per call. The limit
// keeps kNoRow from becoming a real row's id.
RowId RowStore::addRow()
{
    if (rows_ == kNoRow - 1)
        qFatal("RowStore: too many rows");
    const RowId r = rows_;
    if ((r >> kBlockShift) >= blocks_.size()) {
        const size_t n = size_t(kBlockRows) * size_t(slots_);
        Block b;
        // only what rows take is touched, so a fresh block costs little memory until filled
        b.cells.reset(new quint64[n > 0 ? n : 1]);
        b.tags.reset(new quint8[n > 0 ? n : 1]);
        b.order.reset(new quint64[kBlockRows]);
        b.flags.reset(new quint8[kBlockRows]);
        blocks_.push_back(std::move(b));
    }
    ++rows_;
    order(r) = 0;
    flags(r) = 0;
    // The new arrays are uninitialised. Tags must be Null before the first set, which would
    // otherwise take a stray Other tag as a value to release. Cells can wait, since a Null tag
    // leaves them unread.
    if (slots_ > 0)
        std::memset(tagsOf(r), Null, size_t(slots_));
    return r;
}

void RowStore::clear()
{
    rows_ = 0;
    blocks_.clear();
    arena_.clear();
    // Marks the arena as full, so the next putText opens a block instead of writing to one that is
    // gone.
    arenaUsed_ = kArenaBlock;
    others_.clear();
    freeOthers_.clear();
}

// Offsets count through all blocks. A text never crosses a block border, so the pointer is good
// for its whole length.
const char* RowStore::arenaAt(quint64 offset) const
{
    return arena_[size_t(offset / kArenaBlock)].get() + offset % kArenaBlock;
}

// Copies the text, one byte per character if ascii, else two, and returns the packed cell. The
// text must fit in one block; set passes at most a quarter of one, which also bounds the tail
// given up when a new block starts.
quint64 RowStore::putText(const QChar* s, qsizetype n, bool ascii)
{
    const size_t bytes = ascii ? size_t(n) : size_t(n) * 2;
    size_t at = (arenaUsed_ + 1) & ~size_t(1);  // UTF-16 wants even addresses
    if (at + bytes > kArenaBlock) {
        arena_.emplace_back(new char[kArenaBlock]);
        at = 0;
    }
    char* p = arena_.back().get() + at;
    if (ascii) {
        const char16_t* u = reinterpret_cast<const char16_t*>(s);
        for (qsizetype i = 0; i < n; ++i)
            p[i] = char(u[i]);
    } else {
        std::memcpy(p, s, bytes);
    }
    arenaUsed_ = at + bytes;
    const quint64 offset = quint64(arena_.size() - 1) * kArenaBlock + at;
    return (offset << kLengthBits) | quint64(n);
}

// The caller must give the slot a new tag and cell afterwards, because the freed index may go to
// another slot.
void RowStore::release(quint8 tag, quint64 payload)
{
    // arena text is left where it is; it goes with the store
    if (tag == Other) {
        others_[size_t(payload)] = QVariant();
        freeOthers_.push_back(payload);
    }
}

void RowStore::set(RowId r, int slot, const QVariant& v)
{
    quint8& tag = tagsOf(r)[slot];
    quint64& cell = cellsOf(r)[slot];
    // Must come before the cell is overwritten, or the index into others_ would be lost.
    if (tag == Other)
        release(tag, cell);
    const QMetaType mt = v.metaType();
    switch (mt.id()) {
    case QMetaType::UnknownType:
        tag = Null;
        cell = 0;
        return;
    case QMetaType::Int:
        tag = Int;
        // Widened with its sign, so get can narrow it back: -1 stays -1.
        cell = quint64(qint64(*static_cast<const int*>(v.constData())));
        return;
    case QMetaType::LongLong:
        tag = Int64;
        cell = quint64(*static_cast<const qint64*>(v.constData()));
        return;
    case QMetaType::Double: {
        tag = Double;
        std::memcpy(&cell, v.constData(), sizeof(double));
        return;
    }
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // A null QString has its own tag, so it comes back as a QString and not as an invalid
        // QVariant.
        if (s.isNull()) {
            tag = NullString;
            cell = 0;
            return;
        }
        const qsizetype n = s.size();
        const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
        char16_t acc = 0;
        // ORing all units together shows in one pass whether any is 0x80 or above.
        for (qsizetype i = 0; i < n; ++i)
            acc |= u[i];
        const bool ascii = acc < 0x80;
        if (ascii && n <= kInlineMax) {
            quint64 c = 0;
            char* p = reinterpret_cast<char*>(&c);
            for (qsizetype i = 0; i < n; ++i)
                p[i] = char(u[i]);
            // The tag carries the length, so all bytes of the cell are free for text: "AB" gets
            // Inline0 + 2.
            tag = quint8(Inline0 + n);
            cell = c;
            return;
        }
        // The size is reckoned at two bytes per character even for ASCII. Longer text goes to
        // others_ below.
        if (quint64(n) <= kLengthMask && size_t(n) * 2 <= kArenaBlock / 4) {
            cell = putText(s.constData(), n, ascii);
            tag = ascii ? Ascii : Utf16;
            return;
        }
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
        // Only local times fit, as the cell has no room for a zone; others are kept whole in
        // others_.
        if (dt.isValid() && dt.timeSpec() == Qt::LocalTime) {
            tag = DateTime;
            cell = quint64(dt.date().toJulianDay() * kMsecsPerDay + dt.time().msecsSinceStartOfDay());
            return;
        }
        break;
    }
    default:
        break;
    }
    if (freeOthers_.empty()) {
        others_.push_back(v);
        cell = others_.size() - 1;
    } else {
        cell = freeOthers_.back();
        freeOthers_.pop_back();
        others_[size_t(cell)] = v;
    }
    tag = Other;
}

// Writes the cell that set would write for the same local time, without building a QDateTime. Day
// 2451545 at 0 ms is stored as 211813488000000.
void RowStore::setLocalDateTime(RowId r, int slot, qint64 julianDay, int msecsOfDay)
{
    quint8& tag = tagsOf(r)[slot];
    quint64& cell = cellsOf(r)[slot];
    if (tag == Other)
        release(tag, cell);
    tag = DateTime;
    cell = quint64(julianDay * kMsecsPerDay + msecsOfDay);
}

QVariant RowStore::get(RowId r, int slot) const
{
    const quint8 tag = tagsOf(r)[slot];
    const quint64 cell = cellsOf(r)[slot];
    switch (tag) {
    case Null:
        return {};
    case Int:
        return QVariant(int(qint64(cell)));
    case Int64:
        return QVariant(qint64(cell));
    case Double: {
        double d;
        std::memcpy(&d, &cell, sizeof d);
        return QVariant(d);
    }
    case DateTime:
        return QVariant(localDateTime(qint64(cell)));
    case NullString:
        return QVariant(QString());
    case Ascii:
        return QVariant(QString::fromLatin1(arenaAt(cell >> kLengthBits), qsizetype(cell & kLengthMask)));
    case Utf16:
        return QVariant(QString(reinterpret_cast<const QChar*>(arenaAt(cell >> kLengthBits)), qsizetype(cell & kLengthMask)));
    case Other:
        return others_[size_t(cell)];
    // Each tag from Inline0 up is an inline text of tag - Inline0 characters, so a new kind of tag
    // must be numbered below Inline0.
    default: {
        const qsizetype n = tag - Inline0;
        if (n == 0)
            return QVariant(QString(QLatin1StringView("")));
        return QVariant(QString::fromLatin1(reinterpret_cast<const char*>(&cellsOf(r)[slot]), n));
    }
    }
}

bool RowStore::isNull(RowId r, int slot) const
{
    const quint8 tag = tagsOf(r)[slot];
    if (tag == Null)
        return true;
    return tag == Other && ValueText::isNull(others_[size_t(cellsOf(r)[slot])]);
}

// Gives access to the text without copying; length counts characters, not bytes. Null slots, other
// types and text kept in others_ give nullptr and length 0.
const void* RowStore::textOf(RowId r, int slot, qsizetype& length, bool& wide) const
{
    const quint8 tag = tagsOf(r)[slot];
    // Must stay a reference: for inline text the returned pointer leads into the row's own cell
    // and holds only until that slot is set again.
    const quint64& cell = cellsOf(r)[slot];
    switch (tag) {
    case Ascii:
        length = qsizetype(cell & kLengthMask);
        wide = false;
        return arenaAt(cell >> kLengthBits);
    case Utf16:
        length = qsizetype(cell & kLengthMask);
        wide = true;
        return arenaAt(cell >> kLengthBits);
    default:
        if (tag >= Inline0) {
            length = tag - Inline0;
            wide = false;
            return &cell;
        }
        length = 0;
        wide = false;
        return nullptr;
    }
}

QVariantList RowStore::values(RowId r) const
{
    QVariantList v;
    v.reserve(slots_);
    for (int s = 0; s < slots_; ++s)
        v << get(r, s);
    return v;
}

void RowStore::setValues(RowId r, const QVariantList& v)
{
    // A short list sets the remaining slots to null; values beyond the slot count are ignored.
    for (int s = 0; s < slots_; ++s)
        set(r, s, s < v.size() ? v.at(s) : QVariant());
}
