#pragma once
// The values of a client dataset's rows in contiguous storage: per row one 8-byte cell and one tag byte
// per slot and its base order, in blocks of rows that never move; text in a character arena beside them (one byte per
// character for ASCII, two otherwise, up to seven ASCII characters inside the cell). Values of a kind
// the cells do not hold (byte arrays, odd date kinds) are kept aside as QVariant. A value reads back as
// the QVariant it was stored as. Internal to src/dataset.
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

using RowId = quint32;
constexpr RowId kNoRow = 0xffffffffu;

class RowStore {
public:
    enum Tag : quint8 {
        Null,        // invalid QVariant
        Int,         // int
        Int64,       // qint64
        Double,      // double
        DateTime,    // local QDateTime: Julian day * 86 400 000 + msecs of the day
        NullString,  // QString()
        Ascii,       // arena text, one byte per character
        Utf16,       // arena text, two bytes per character
        Other,       // a QVariant kept aside
        Inline0,     // Inline0 + n: n ASCII characters in the cell (the empty, non-null string for n = 0)
    };
    static constexpr int kInlineMax = 7;

    explicit RowStore(int slotCount = 0);
    RowStore(RowStore&&) noexcept;
    RowStore& operator=(RowStore&&) noexcept;
    ~RowStore();

    int slotCount() const { return slots_; }
    RowId size() const { return rows_; }
    // Adds a row of nulls.
    RowId addRow();
    void clear();

    QVariant get(RowId r, int slot) const;
    void set(RowId r, int slot, const QVariant& v);
    // A local date and time, as set(QDateTime(date, time)) stores it, without making the QDateTime.
    void setLocalDateTime(RowId r, int slot, qint64 julianDay, int msecsOfDay);
    QVariantList values(RowId r) const;
    void setValues(RowId r, const QVariantList& v);

    // Per row beside its values: its base order key and the table's flags for it (0 for a new row).
    quint64& order(RowId r) { return blocks_[r >> kBlockShift].order[r & (kBlockRows - 1)]; }
    quint64 order(RowId r) const { return blocks_[r >> kBlockShift].order[r & (kBlockRows - 1)]; }
    quint8& flags(RowId r) { return blocks_[r >> kBlockShift].flags[r & (kBlockRows - 1)]; }
    quint8 flags(RowId r) const { return blocks_[r >> kBlockShift].flags[r & (kBlockRows - 1)]; }

    quint8 tag(RowId r, int slot) const { return tagsOf(r)[slot]; }
    const quint64& payload(RowId r, int slot) const { return cellsOf(r)[slot]; }
    bool isNull(RowId r, int slot) const;
    // The characters of a text cell (Ascii, Utf16, Inline): pointer and length; wide tells which kind.
    const void* textOf(RowId r, int slot, qsizetype& length, bool& wide) const;
    const QVariant& other(RowId r, int slot) const { return others_[size_t(payload(r, slot))]; }

private:
    static constexpr int kBlockShift = 12;  // rows per block: 4096
    static constexpr RowId kBlockRows = RowId(1) << kBlockShift;
    static constexpr size_t kArenaBlock = size_t(1) << 20;

    quint64* cellsOf(RowId r) const
    {
        return blocks_[r >> kBlockShift].cells.get() + size_t(r & (kBlockRows - 1)) * size_t(slots_);
    }
    quint8* tagsOf(RowId r) const
    {
        return blocks_[r >> kBlockShift].tags.get() + size_t(r & (kBlockRows - 1)) * size_t(slots_);
    }
    void release(quint8 tag, quint64 payload);
    quint64 putText(const QChar* s, qsizetype n, bool ascii);
    const char* arenaAt(quint64 offset) const;

    struct Block {
        std::unique_ptr<quint64[]> cells;
        std::unique_ptr<quint8[]> tags;
        std::unique_ptr<quint64[]> order;
        std::unique_ptr<quint8[]> flags;
    };
    int slots_ = 0;
    RowId rows_ = 0;
    std::vector<Block> blocks_;
    std::vector<std::unique_ptr<char[]>> arena_;
    size_t arenaUsed_ = kArenaBlock;  // in the last arena block
    std::vector<QVariant> others_;
    std::vector<quint64> freeOthers_;
};
