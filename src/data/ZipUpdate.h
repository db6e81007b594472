#pragma once
// Replaces the postal-code dictionary T_ZIP with the national postal-code CSV in one transaction
// (TransactionID 100) of the postal-code connection: fields 3, 7, 8 and 9 of each line become the
// hyphenated code, prefecture, city and town area. A malformed line, a database error or a cancel
// rolls everything back, so the old rows stay. Shows nothing; the screen reports the result.
// Also what the address searches ask of the dictionary: a typed code in its stored form, and
// whether the dictionary holds anything at all.
#include <QString>

class RunProgress;
class TDM_db_m;
namespace sql {
class Connection;
}

namespace ZipUpdate {

struct Result {
    enum class Status { Done, Cancelled, Busy, Unreadable, BadLine, Failed };
    Status status = Status::Done;
    int line = 0;     // line of the file that stopped the run (BadLine, and Failed while inserting)
    QString detail;   // the reader's, the file system's or the server's own text
    int rows = 0;     // rows written (Done)
};

// Rows per insert statement of the update.
constexpr int kBatchRows = 64;

// "0600000" → "060-0000"; a shorter code keeps what there is after the hyphen.
QString formatZipCode(const QString& sevenDigits);

// A postal code as typed, in the form the dictionary holds: full-width digits and dashes become
// half-width, blanks go, and four to seven digits without a hyphen get one after the third
// ("3500902" → "350-0902", "3500" → "350-0"). Any other text comes back trimmed.
QString normaliseCode(const QString& typed);
// "350-0902": three digits, a hyphen and four digits.
bool isFullCode(const QString& code);

// The update through the statements of the postal-code data module (郵便番号辞書更新).
Result run(TDM_db_m& dm, const QString& csvPath, RunProgress* progress);
// The same on any connection to a postal-code database (the set-up fills the shipped one so).
Result run(sql::Connection& zip, const QString& csvPath, RunProgress* progress);

// True when T_ZIP holds no row (the dictionary was never loaded). Throws sql::DbError.
bool dictionaryEmpty(sql::Connection& zip);

}  // namespace ZipUpdate
