#pragma once
// What client datasets throw. DataSetError: the data cannot take a value or request (text too long
// for its column, a required value missing, filter text that does not parse); its message is written
// for the user. DataSetRangeError: a value refused as out of range, the row left as it was. DataSetLogicError: the caller misused the dataset (a data field written outside edit
// mode, an apply without an update table). AbortError: the silent cancel a hook raises with Abort().
#include <QString>
#include <exception>
#include <stdexcept>

class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString& message, const QString& fieldName = {});
    const QString& message() const { return message_; }
    const QString& fieldName() const { return fieldName_; }

private:
    QString message_;
    QString fieldName_;
};

// A value refused because it or what its field hooks computed from it does not fit its type (an
// amount beyond the money range): the row was put back as it was before the value was written.
class DataSetRangeError : public DataSetError {
public:
    using DataSetError::DataSetError;
};

class DataSetLogicError : public std::logic_error {
public:
    explicit DataSetLogicError(const QString& what);
};

class AbortError : public std::exception {
public:
    const char* what() const noexcept override;
};

// Stops the current operation without a message: from beforeInsert no row is added, from beforePost
// the row stays in edit with the values typed so far.
[[noreturn]] void Abort();
