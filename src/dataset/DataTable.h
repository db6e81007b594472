#pragma once
// The rows a client dataset shares with its clones: base (load and insert) order, the change log kept
// on the rows themselves, and the open packet cursor. Internal to src/dataset.
#include "FieldDef.h"

#include <sql/Query.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class ClientDataSet;

enum class RowStatus { Unchanged, Inserted, Modified, Deleted };

struct DataRow {
    quint64 id = 0;
    QVariantList values;    // one per slot
    QVariantList original;  // values as read, kept from the first logged modification or deletion
    RowStatus status = RowStatus::Unchanged;
    quint64 changeSeq = 0;  // order of the first logged change
    quint64 version = 0;    // bumps with every logged change

    void set(int slot, const QVariant& v)
    {
        values[slot] = v;
        if (size_t(slot) < encValid_.size())
            encValid_[size_t(slot)] = false;
    }
    void setAll(const QVariantList& v)
    {
        values = v;
        encValid_.clear();
    }
    void invalidateEncoding() { encValid_.clear(); }
    // CP932 bytes of a text slot, kept for sorting.
    const QByteArray& encoded(int slot) const;

private:
    mutable std::vector<QByteArray> enc_;
    mutable std::vector<bool> encValid_;
};

struct FieldInfo {
    FieldDef def;         // type and size resolved
    int slot = -1;        // -1 for lookup fields
    int column = -1;      // result column, -1 when none
    QString relation;     // table the column comes from
    QString columnName;   // the column's name in that table
    bool blob = false;
    bool nullable = true;
    bool convertOnLoad = false;  // declared type differs from the column's
    int decl = -1;               // index among the declared fields, -1 when taken from the result
};

struct DataTable {
    QList<FieldInfo> fields;
    QList<FieldDef> aggregates;
    int slotCount = 0;
    std::vector<FieldKind> slotKinds;
    int packet = 0;                      // rows per fetch; 0 = all
    std::vector<std::unique_ptr<DataRow>> rows;
    std::vector<ClientDataSet*> views;
    ClientDataSet* owner = nullptr;      // the dataset that loaded the rows; runs onCalcFields for fetches
    std::unique_ptr<sql::Query> cursor;  // open while rows remain to fetch
    quint64 nextRowId = 1;
    quint64 nextSeq = 1;
    quint64 version = 1;                 // bumps with every change of the rows

    // Rows written in a transaction that has not ended yet: id -> version written.
    sql::Transaction* writtenTx = nullptr;
    QHash<quint64, quint64> written;

    std::unique_ptr<DataRow> newRow()
    {
        auto r = std::make_unique<DataRow>();
        r->id = nextRowId++;
        for (int i = 0; i < slotCount; ++i)
            r->values << QVariant();
        return r;
    }
    int indexOf(const DataRow* r) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].get() == r)
                return int(i);
        return -1;
    }
};
