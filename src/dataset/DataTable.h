#pragma once
// The rows a client dataset shares with its clones: their values in a RowStore, per row its base (load
// and insert) order and log status, the change log of the changed rows, and the open packet cursor.
// Internal to src/dataset.
#include "FieldDef.h"
#include "RowStore.h"

#include <sql/Query.h>

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class ClientDataSet;

enum class RowStatus : quint8 { Unchanged, Inserted, Modified, Deleted };

// A row with a logged change.
struct RowChange {
    quint64 seq = 0;        // order of the first logged change
    quint64 version = 0;    // new with every logged change
    QVariantList original;  // values as read, for a modification or deletion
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
    // Base order keys leave room for rows inserted between loaded ones.
    static constexpr quint64 kOrderStep = quint64(1) << 24;

    QList<FieldInfo> fields;
    QList<FieldDef> aggregates;
    int slotCount = 0;
    std::vector<FieldKind> slotKinds;
    int packet = 0;  // rows per fetch; 0 = all

    RowStore store;
    // Per row the store keeps its place in base order (rows in the table sort by it) and flags: its
    // status and whether it is in the table (a row being inserted is not yet, a dropped one no longer).
    QHash<RowId, RowChange> changes;
    quint64 lastOrder = 0;        // the greatest base order key given
    bool storageOrdered = true;   // base order is storage order
    RowId lastAppended = kNoRow;  // the row holding lastOrder
    quint64 idBase = 0;           // row ids (bookmarks) are idBase + storage index + 1

    std::vector<ClientDataSet*> views;
    ClientDataSet* owner = nullptr;      // the dataset that loaded the rows; runs onCalcFields for fetches
    std::unique_ptr<sql::Query> cursor;  // open while rows remain to fetch
    quint64 nextSeq = 1;
    quint64 nextVersion = 1;
    quint64 version = 1;  // bumps with every change of the rows

    // Rows written in a transaction that has not ended yet: id -> version written.
    sql::Transaction* writtenTx = nullptr;
    QHash<quint64, quint64> written;

    enum : quint8 { StatusMask = 0x03, InTable = 0x80 };

    RowStatus status(RowId r) const { return RowStatus(store.flags(r) & StatusMask); }
    void setStatus(RowId r, RowStatus s) { store.flags(r) = quint8((store.flags(r) & ~StatusMask) | quint8(s)); }
    bool inTable(RowId r) const { return r < store.size() && (store.flags(r) & InTable); }
    quint64 idOf(RowId r) const { return idBase + r + 1; }
    RowId rowOfId(quint64 id) const
    {
        return id > idBase && id - idBase - 1 < store.size() ? RowId(id - idBase - 1) : kNoRow;
    }

    // A row of nulls outside the table.
    RowId newRow()
    {
        return store.addRow();
    }
    // Puts a row into the table at the end of base order.
    void appendToTable(RowId r)
    {
        lastOrder += kOrderStep;
        store.order(r) = lastOrder;
        store.flags(r) |= InTable;
        if (lastAppended != kNoRow && r < lastAppended)
            storageOrdered = false;
        lastAppended = r;
    }
    // Puts a row into the table just before row `before` in base order.
    void insertIntoTable(RowId r, RowId before);
    void dropFromTable(RowId r)
    {
        store.flags(r) &= quint8(~InTable);
        changes.remove(r);
    }
    // Rows of the table (deleted ones included) in base order.
    std::vector<RowId> baseOrder() const;
    quint64 newVersion() { return nextVersion++; }
    // Removes every row; ids given so far stay unused.
    void clearRows()
    {
        idBase += store.size();
        store.clear();
        changes.clear();
        lastOrder = 0;
        storageOrdered = true;
        lastAppended = kNoRow;
    }

private:
    void renumber();
};
