#pragma once
// One SQL statement with named parameters (":NAME"), bound by value, never pasted into the text.
// Without a transaction of its own it runs in the connection's open explicit transaction, or else
// in a private read-committed one (committed after exec, held while a cursor stays open).
#include "Connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace sql {

struct ColumnInfo {
    QString name;       // alias as the select list gives it
    QString field;      // underlying column, empty for expressions
    QString relation;   // underlying table
    int sqlType = 0;    // SQL_VARYING, SQL_DOUBLE … (nullable bit cleared)
    int subType = 0;
    int byteLength = 0; // size in bytes: VARCHAR(200) in SJIS_0208 reports 400
    int scale = 0;
    int charSet = 0;
    bool nullable = true;
    bool isText() const;

    // What a value of this column reads as; scaled integers (NUMERIC, DECIMAL) read as Double.
    enum class ValueKind { Text, Int16, Int32, Int64, Double, Timestamp, Date, Time, TextBlob, Blob, Boolean, Other };
    ValueKind valueKind() const;
};

struct QueryPrivate;

class Query {
public:
    explicit Query(Connection& conn, const QString& sqlText = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setSql(const QString& sqlText);
    const QString& sql() const;
    // Off for texts whose colons are not parameters (procedure bodies).
    void setParamCheck(bool on);
    // Makes the private transaction (used when neither a transaction is given nor an explicit one is
    // open) read-only: a cursor left open for a long time then holds nothing back.
    void setReadOnly(bool on);

    void clearParams();
    void setParam(const QString& name, const QVariant& value);  // invalid QVariant = NULL
    QStringList paramNames() const;                              // in order of first use

    void open(Transaction* tx = nullptr);
    bool next();
    bool isOpen() const;
    void close();
    // Runs a statement that returns no cursor; returns the rows it affected. A statement that returns
    // one row (EXECUTE PROCEDURE, RETURNING) leaves it readable through value().
    qint64 exec(Transaction* tx = nullptr);

    int columnCount() const;
    const ColumnInfo& column(int i) const;
    int columnIndex(const QString& name) const;  // -1 when absent; case-insensitive
    QVariant value(int i) const;
    QVariant value(const QString& name) const;
    bool isNull(int i) const { return !value(i).isValid(); }
    QVariantList row() const;

    Connection& connection() const;

private:
    friend class Connection;
    friend class Transaction;
    void releaseHandles();
    void releaseIfUsing(TxHandle* h);
    std::unique_ptr<QueryPrivate> d;
};

// Splits ":NAME" parameters out of a statement, ignoring quoted text and comments.
struct ParsedSql {
    QString text;            // with "?" in place of each parameter
    QStringList occurrences; // parameter name per "?"
};
ParsedSql parseNamedParams(const QString& sqlText);

}  // namespace sql
