#pragma once
// Index keys: the index fields of a row encoded into one byte string whose byte order (memcmp) is the
// order ValueText::compare gives field by field: NULL first, text by its CP932 bytes, numbers and
// timestamps by value. Each field's bytes end where they end (text is escaped and terminated), so no
// key is the beginning of another. KeyStore keeps one key per row; sortRows orders rows by key, ties by
// base order. Internal to src/dataset.
#include "FieldDef.h"
#include "RowStore.h"

#include <QVariant>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace SortKey {

void appendNull(std::string& out);
void appendInt(std::string& out, qint64 x);
void appendDouble(std::string& out, double d);
// Text: the CP932 bytes of the characters, or none when one of them has no CP932 code (as Cp932::encode).
void appendText(std::string& out, const QChar* s, qsizetype n);
void appendAscii(std::string& out, const char* s, qsizetype n);
// A value of a field of type t.
void appendValue(std::string& out, const QVariant& v, FieldType t);
// A stored cell of a field of type t, read without making a QVariant where the cell allows.
void appendCell(std::string& out, const RowStore& store, RowId r, int slot, FieldType t);

}  // namespace SortKey

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

class KeyStore {
public:
    KeyStore() = default;
    KeyStore(const KeyStore& other) { *this = other; }
    KeyStore& operator=(const KeyStore& other);

    void clear();
    bool has(RowId r) const { return r < refCount_ && ref(r).len != kNone; }
    void set(RowId r, const std::string& key);
    // <0, 0, >0 as memcmp of the two keys
    int compare(RowId a, RowId b) const;
    int compare(RowId a, const std::string& key) const;
    bool equals(RowId r, const std::string& key) const { return has(r) && compare(r, key) == 0; }

    // Sorts rows given in base order by key, ties in base order.
    void sortRows(std::vector<RowId>& rows) const;

private:
    // Keys and their references sit in blocks that never move: adding one never copies the others.
    static constexpr quint32 kNone = 0xffffffffu;
    static constexpr int kRefShift = 17;  // 2 MB of references a block
    static constexpr int kChunkShift = 21;
    static constexpr size_t kChunk = size_t(1) << kChunkShift;
    struct Ref {
        quint64 prefix = 0;  // the first 8 bytes, big-endian, zero-padded
        quint32 at = 0;      // chunk << kChunkShift | offset
        quint32 len = kNone;
    };
    const Ref& ref(RowId r) const { return reinterpret_cast<const Ref*>(refBlocks_[r >> kRefShift].get())[r & ((1u << kRefShift) - 1)]; }
    Ref& ref(RowId r) { return reinterpret_cast<Ref*>(refBlocks_[r >> kRefShift].get())[r & ((1u << kRefShift) - 1)]; }
    void addRefs(RowId upTo);
    const unsigned char* bytes(const Ref& x) const
    {
        return reinterpret_cast<const unsigned char*>(chunks_[x.at >> kChunkShift].get()) + (x.at & (kChunk - 1));
    }
    quint32 store(const char* key, size_t n);
    quint64 chunk(RowId r, size_t at) const;
    void compact();

    std::vector<std::unique_ptr<char, FreeDeleter>> refBlocks_;  // references made so far: refCount_
    size_t refCount_ = 0;
    std::vector<std::unique_ptr<char, FreeDeleter>> chunks_;
    size_t current_ = size_t(-1);  // the chunk keys are added to
    size_t used_ = 0;              // in that chunk
    size_t total_ = 0;
    size_t garbage_ = 0;
};
