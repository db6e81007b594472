#pragma once
// The declaration of one client-dataset field, made before open (or in beforeOpen). Data fields not
// declared come from the result columns; a declared data field takes its type and size from its column
// when they are left open.
#include <QString>

class ClientDataSet;

enum class FieldType { Unknown, Text, Int16, Int32, Int64, Double, Money, Timestamp };

// Data: a column of the result. InMemory: stored per row, writable, never sent to SQL. Calculated:
// filled by onCalcFields. Lookup: read from another dataset by key. Aggregate: a sum over the visible
// rows, read with ClientDataSet::aggregate.
enum class FieldKind { Data, InMemory, Calculated, Lookup, Aggregate };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    FieldKind kind = FieldKind::Data;
    int size = 0;  // text: CP932 bytes (VARCHAR(n) holds 2n); 0 = the column's size, or unbounded
    bool key = false;
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    QString label;
    QString displayFormat;
    QString editFormat;
    int tag = 0;
    QString origin;  // column in the update table when it differs from the name

    // Lookup: keyFields of this dataset ("A;B") matched against lookupKeyFields of lookupDataSet.
    QString keyFields;
    ClientDataSet* lookupDataSet = nullptr;
    QString lookupKeyFields;
    QString lookupResultField;

    // Aggregate: "SUM(A) + SUM(B) - SUM(C)". Null without a visible row; with blankWithoutValues also
    // when no visible row holds a value in any of its fields (a column left blank in every row).
    QString expression;
    bool blankWithoutValues = false;

    static FieldDef data(const QString& name, FieldType type = FieldType::Unknown, int size = 0)
    {
        FieldDef d;
        d.name = name;
        d.type = type;
        d.size = size;
        return d;
    }
    static FieldDef inMemory(const QString& name, FieldType type, int size = 0)
    {
        FieldDef d = data(name, type, size);
        d.kind = FieldKind::InMemory;
        return d;
    }
    static FieldDef calculated(const QString& name, FieldType type, int size = 0)
    {
        FieldDef d = data(name, type, size);
        d.kind = FieldKind::Calculated;
        return d;
    }
    static FieldDef lookup(const QString& name, const QString& keyFields, ClientDataSet* dataSet,
                           const QString& lookupKeyFields, const QString& resultField)
    {
        FieldDef d = data(name);
        d.kind = FieldKind::Lookup;
        d.keyFields = keyFields;
        d.lookupDataSet = dataSet;
        d.lookupKeyFields = lookupKeyFields;
        d.lookupResultField = resultField;
        return d;
    }
    static FieldDef aggregate(const QString& name, const QString& expression)
    {
        FieldDef d = data(name);
        d.kind = FieldKind::Aggregate;
        d.expression = expression;
        return d;
    }
};
