#pragma once
// Two kinds of failure: the database refused something (DbError), or the caller misused the layer (SqlLogicError).
#include <QList>
#include <QString>
#include <stdexcept>

namespace sql {

class DbError : public std::runtime_error {
public:
    // Cancelled: the program is stopping (sql::Cancellation); the run gives up without a word.
    enum class Kind { Other, LockConflict, KeyViolation, Truncation, Connection, Encoding, Cancelled };

    DbError(const QString& message, const QString& operation, const QString& sqlText = {},
            int sqlCode = 0, QList<long> gdsCodes = {});

    // The server's own text (or ours, for client-side refusals such as text CP932 cannot hold).
    const QString& message() const { return message_; }
    const QString& operation() const { return operation_; }
    const QString& sqlText() const { return sqlText_; }
    int sqlCode() const { return sqlCode_; }
    const QList<long>& gdsCodes() const { return gdsCodes_; }
    bool hasCode(long gds) const { return gdsCodes_.contains(gds); }
    Kind kind() const;
    // The database file is held by another process's embedded engine (another copy of the program,
    // perhaps in another desktop session or of another user on this PC).
    bool fileInUseElsewhere() const;

private:
    QString message_, operation_, sqlText_;
    int sqlCode_;
    QList<long> gdsCodes_;
};

class SqlLogicError : public std::logic_error {
public:
    explicit SqlLogicError(const QString& what);
};

}  // namespace sql
