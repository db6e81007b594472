#pragma once
// Index keys: the index fields of a row encoded into one byte string whose byte order (memcmp) is the
// order ValueText::compare gives field by field: NULL first, text by its CP932 bytes, numbers and
// timestamps by value. Each field's bytes end where they end (text is escaped and terminated), so no
// key is the beginning of another. KeyStore keeps one key per row; sortRows orders rows by key, ties by
// base order. Internal to src/dataset.
#include "FieldDef.h"
#include "RowStore.h"

#include <QVariant>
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

class KeyStore {
public:
    void clear();
    void reserve(size_t rows)
    {
        if (refs_.size() < rows)
            refs_.resize(rows);
    }
    bool has(RowId r) const { return r < refs_.size() && refs_[r].len != kNone; }
    void set(RowId r, const std::string& key);
    // <0, 0, >0 as memcmp of the two keys
    int compare(RowId a, RowId b) const;
    int compare(RowId a, const std::string& key) const;
    bool equals(RowId r, const std::string& key) const { return has(r) && compare(r, key) == 0; }

    // Sorts rows (given in base order, with their base order keys) by key, ties by base order.
    void sortRows(std::vector<RowId>& rows, const std::vector<quint64>& order) const;

private:
    static constexpr quint32 kNone = 0xffffffffu;
    struct Ref {
        quint64 prefix = 0;  // the first 8 bytes, big-endian, zero-padded
        quint32 off = 0;
        quint32 len = kNone;
    };
    quint64 chunk(RowId r, size_t at) const;
    void compact();

    std::vector<Ref> refs_;
    std::string bytes_;
    size_t garbage_ = 0;
};
