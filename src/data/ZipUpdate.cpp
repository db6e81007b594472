/*
 * Fills T_ZIP from a postal-code CSV and brings typed codes into the form stored there. Both run()
 * overloads supply a delete and a one-row insert to runWith(), which reads the whole file, then
 * empties the table and writes the rows in batches inside one transaction. Leaving before the
 * commit, by a return or an exception, keeps the old rows. formatZipCode() shapes the codes of the
 * import and of normaliseCode() alike, so a typed code can match a stored one.
 */
#include "ZipUpdate.h"

#include "DMdb_m.h"
#include "RunProgress.h"

#include <platform/CsvReader.h>
#include <sql/Query.h>

#include <QDebug>
#include <QStringList>

#include <vector>

namespace ZipUpdate {

namespace {

constexpr int kTransactionId_ZipUpdate = 100;
// The highest index read below is 8, so a line needs nine fields.
constexpr int kFieldsNeeded = 9;
// Rows per insert statement: one statement of many rows costs the engine far less than as many
// statements of one row.
constexpr int kBatch = kBatchRows;

const char* const kColumns_ZipUpdate[] = {"ZIPCODE", "TODOUHUKEN", "SIKUTYOUSON", "TYOUIKI"};

// The line number travels with the values, because a row is written long after the reader has
// moved past it.
struct Row {
    QString values[4];
    int line;
};

// INSERT … SELECT of kBatch rows of bound values, each cast to its column's type, joined by UNION ALL.
QString batchInsert()
{
    QStringList rows;
    for (int i = 0; i < kBatch; ++i) {
        QStringList cells;
        // Parameters are named by column and row, ZIPCODE0 to TYOUIKI63; runWith() builds the same
        // names. The cast gives each one a type, which a bare parameter in a SELECT list does not
        // have.
        for (const char* c : kColumns_ZipUpdate)
            cells << QStringLiteral("CAST(:%1%2 AS TYPE OF COLUMN T_ZIP.%1)").arg(QString::fromLatin1(c)).arg(i);
        // RDB$DATABASE holds exactly one row, so each SELECT yields one row of values.
        rows << QStringLiteral("SELECT ") + cells.join(QStringLiteral(", ")) + QStringLiteral(" FROM RDB$DATABASE");
    }
    return QStringLiteral("INSERT INTO T_ZIP (ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI) ") + rows.join(QStringLiteral(" UNION ALL "));
}

}  // namespace

QString formatZipCode(const QString& sevenDigits)
{
    return sevenDigits.left(3) + QLatin1Char('-') + sevenDigits.mid(3, 4);
}

namespace {

Result runWith(sql::Connection& zip, sql::Query& deleteAll, sql::Query& one, const QString& csvPath, RunProgress* progress)
{
    Result result;
    // The run commits or rolls back as a whole, so it must not join a transaction that is already
    // under way.
    if (zip.inTransaction()) {
        result.status = Result::Status::Busy;
        return result;
    }
    QByteArray data;
    // Read before the transaction starts, so an unreadable file leaves the table untouched.
    if (!CsvReader::readFile(csvPath, data, &result.detail)) {
        result.status = Result::Status::Unreadable;
        return result;
    }
    // Counted first, because the next line moves the data into the reader.
    const int lines = CsvReader::lineCount(data);
    CsvReader reader(std::move(data));
    if (progress)
        progress->begin(lines);
    int written = 0;

    sql::Query many(zip, batchInsert());
    QString names[kBatch][4];
    // All 256 names (64 rows of 4 columns) are built once and reused for every full batch.
    for (int i = 0; i < kBatch; ++i)
        for (int c = 0; c < 4; ++c)
            names[i][c] = QString::fromLatin1(kColumns_ZipUpdate[c]) + QString::number(i);
    const QString single[4] = {QStringLiteral("ZIPCODE"), QStringLiteral("TODOUHUKEN"), QStringLiteral("SIKUTYOUSON"),
                               QStringLiteral("TYOUIKI")};
    std::vector<Row> pending;
    pending.reserve(kBatch);

    try {
        // Until the commit other users keep seeing the old rows; a rollback leaves them.
        // A stop or a cancel rolls it back at once, however much it wrote.
        sql::TransactionOptions bulk;
        bulk.undoLog = false;
        auto tx = zip.startTransaction(kTransactionId_ZipUpdate, bulk);
        deleteAll.clearParams();
        deleteAll.exec(tx.get());
        one.clearParams();

        // Writes the pending rows: a full batch in one statement; when that fails, or for the last
        // rows, one by one, so that the row the database refuses is known by its line.
        auto flush = [&]() -> bool {
            // The statement has parameters for exactly kBatch rows: a file of 130 lines goes out
            // as 64, 64 and then 2 single inserts.
            if (int(pending.size()) == kBatch) {
                for (int i = 0; i < kBatch; ++i)
                    for (int c = 0; c < 4; ++c)
                        many.setParam(names[i][c], pending[size_t(i)].values[c]);
                try {
                    many.exec(tx.get());
                    written += kBatch;
                    pending.clear();
                    return true;
                } catch (const sql::DbError&) {
                    // The statement left nothing behind; its rows are tried singly below.
                }
            }
            for (const Row& r : pending) {
                for (int c = 0; c < 4; ++c)
                    one.setParam(single[c], r.values[c]);
                try {
                    one.exec(tx.get());
                } catch (const sql::DbError& e) {
                    // A cancel is not the row's fault; the outer handler reports it as Cancelled,
                    // without a line.
                    if (e.kind() == sql::DbError::Kind::Cancelled)
                        throw;
                    result.status = Result::Status::Failed;
                    result.line = r.line;
                    result.detail = e.message();
                    qWarning() << "postal-code update, line" << r.line << e.message();
                    return false;
                }
                ++written;
            }
            pending.clear();
            return true;
        };

        try {
            while (reader.next()) {
                if (reader.fieldCount() < kFieldsNeeded) {
                    result.status = Result::Status::BadLine;
                    result.line = reader.line();
                    result.detail = QStringLiteral("項目の数が足りません。");
                    return result;  // tx rolls back
                }
                // Field indexes count from 0, so 2 is the third field of the line.
                pending.push_back({{formatZipCode(reader.field(2)), reader.field(6), reader.field(7), reader.field(8)}, reader.line()});
                if (int(pending.size()) == kBatch && !flush())
                    return result;
                // A false from advance() is the user's cancel; the rows written so far go with the
                // rollback.
                if (progress && !progress->advance(reader.linesRead())) {
                    tx->rollback();
                    result.status = Result::Status::Cancelled;
                    return result;
                }
            }
        } catch (const CsvError& e) {
            // The reader names the bad line itself; database errors pass this handler by and reach
            // the outer one.
            result.status = Result::Status::BadLine;
            result.line = e.line();
            result.detail = e.message();
            return result;
        }
        // Writes what is left after the last full batch; without it those rows would be missing
        // from the commit.
        if (!flush())
            return result;
        tx->commit();
        result.status = Result::Status::Done;
        result.rows = written;
    } catch (const sql::DbError& e) {
        // Also reached when the start, the delete or the commit fails; result.line stays 0, as no
        // line of the file is to blame.
        qWarning() << "postal-code update:" << e.operation() << e.message();
        // The program is stopping: rolled back as a cancel is.
        result.status = e.kind() == sql::DbError::Kind::Cancelled ? Result::Status::Cancelled : Result::Status::Failed;
        result.detail = e.message();
    }
    return result;
}

QChar halfWidth(QChar c)
{
    // Shifted by its distance from the full-width zero: U+FF13 is 3 above U+FF10 and gives "3".
    if (c >= QChar(0xFF10) && c <= QChar(0xFF19))
        return QChar(c.unicode() - 0xFF10 + u'0');
    // The dashes a Japanese input method gives for "-".
    switch (c.unicode()) {
    case 0xFF0D: case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015:
    case 0x2212: case 0x30FC: case 0xFF70:
        return QLatin1Char('-');
    default:
        return c;
    }
}

}  // namespace

Result run(TDM_db_m& dm, const QString& csvPath, RunProgress* progress)
{
    // A connection that cannot be opened becomes a Failed result, so the caller has one way of
    // learning of it.
    try {
        dm.zipConnection();
    } catch (const sql::DbError& e) {
        Result result;
        result.status = Result::Status::Failed;
        result.detail = e.message();
        return result;
    }
    return runWith(dm.SQLC_ZIP, dm.SQLQ_ZIP_DELETE, dm.SQLQ_ZIP_INSERT, csvPath, progress);
}

Result run(sql::Connection& zip, const QString& csvPath, RunProgress* progress)
{
    sql::Query deleteAll(zip, QStringLiteral("DELETE FROM T_ZIP"));
    sql::Query one(zip, QStringLiteral("INSERT INTO T_ZIP (ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI) "
                                       "VALUES (:ZIPCODE, :TODOUHUKEN, :SIKUTYOUSON, :TYOUIKI)"));
    return runWith(zip, deleteAll, one, csvPath, progress);
}

QString normaliseCode(const QString& typed)
{
    QString s;
    s.reserve(typed.size());
    for (const QChar c : typed) {
        if (c.isSpace())
            continue;
        s += halfWidth(c);
    }
    // Tested after the conversion, so "３５００９０２" counts as seven digits. A text that already has
    // its hyphen fails the test and gets no second one.
    bool digits = s.size() >= 4 && s.size() <= 7;
    // isDigit() also accepts digits of other scripts; the limit of 0x80 leaves the ASCII ones.
    for (const QChar c : s)
        digits = digits && c.isDigit() && c.unicode() < 0x80;
    return digits ? formatZipCode(s) : s;
}

bool isFullCode(const QString& code)
{
    // The length is checked first, which keeps every at() below in range.
    if (code.size() != 8 || code.at(3) != QLatin1Char('-'))
        return false;
    for (int i = 0; i < 8; ++i)
        if (i != 3 && !(code.at(i) >= QLatin1Char('0') && code.at(i) <= QLatin1Char('9')))
            return false;
    return true;
}

bool dictionaryEmpty(sql::Connection& zip)
{
    // One row is enough for the answer, so a full dictionary is not read through.
    sql::Query q(zip, QStringLiteral("SELECT FIRST 1 1 FROM T_ZIP"));
    q.setReadOnly(true);
    q.open();
    const bool empty = !q.next();
    q.close();
    return empty;
}

}  // namespace ZipUpdate
