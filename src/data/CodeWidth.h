#pragma once
// Code width change: every code of one master table rewritten as its number zero-padded to a width
// of 1 to 10 digits, in one transaction (TransactionID 4) of the business connection. Either every
// code changes or none: codes that are not whole numbers refuse the change before anything is
// written, and a change that would make two different codes equal is rolled back. The reserved
// projects "0000000000", "0000000001" and "0000000002" keep their codes. Shows nothing.
#include <QString>

namespace sql {
class Connection;
}

namespace CodeWidth {

struct Target {
    QString idColumn;
    QString codeColumn;
    QString table;
};

struct Result {
    enum class Status { Done, BadWidth, NotNumeric, Busy, Collision, Failed };
    Status status = Status::Done;
    QString detail;  // the offending code (NotNumeric, Collision) or the server's text (Failed)
    int rows = 0;    // codes rewritten
};

// One of the masters whose list offers the change (the eleven tables with their code and id columns).
bool isKnownTarget(const Target& target);
// A code as the change reads it: optional minus sign and digits only, within the 32-bit range.
bool readWholeNumber(const QString& code, qint64* value = nullptr);
// The number with at least width digits, zeros in front and the sign ahead: 12 → "00012", -4 → "-004".
QString padded(qint64 number, int width);

Result change(sql::Connection& connection, const Target& target, int width);

}  // namespace CodeWidth
