#pragma once
// Replaces the postal-code dictionary T_ZIP with the national postal-code CSV in one transaction
// (TransactionID 100) of the postal-code connection: fields 3, 7, 8 and 9 of each line become the
// hyphenated code, prefecture, city and town area. A malformed line, a database error or a cancel
// rolls everything back, so the old rows stay. Shows nothing; the screen reports the result.
#include <QString>

class RunProgress;
class TDM_db_m;

namespace ZipUpdate {

struct Result {
    enum class Status { Done, Cancelled, Busy, Unreadable, BadLine, Failed };
    Status status = Status::Done;
    int line = 0;     // line of the file that stopped the run (BadLine, and Failed while inserting)
    QString detail;   // the reader's, the file system's or the server's own text
    int rows = 0;     // rows written (Done)
};

// "0600000" → "060-0000"; a shorter code keeps what there is after the hyphen.
QString formatZipCode(const QString& sevenDigits);

Result run(TDM_db_m& dm, const QString& csvPath, RunProgress* progress);

}  // namespace ZipUpdate
