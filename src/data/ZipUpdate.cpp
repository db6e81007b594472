#include "ZipUpdate.h"

#include "DMdb_m.h"
#include "RunProgress.h"

#include <platform/CsvReader.h>

#include <QDebug>
#include <QStringList>

#include <vector>

namespace ZipUpdate {

namespace {

constexpr int kTransactionId_ZipUpdate = 100;
constexpr int kFieldsNeeded = 9;
// Rows per insert statement: one statement of many rows costs the engine far less than as many
// statements of one row.
constexpr int kBatch = 32;

const char* const kColumns_ZipUpdate[] = {"ZIPCODE", "TODOUHUKEN", "SIKUTYOUSON", "TYOUIKI"};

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
        for (const char* c : kColumns_ZipUpdate)
            cells << QStringLiteral("CAST(:%1%2 AS TYPE OF COLUMN T_ZIP.%1)").arg(QString::fromLatin1(c)).arg(i);
        rows << QStringLiteral("SELECT ") + cells.join(QStringLiteral(", ")) + QStringLiteral(" FROM RDB$DATABASE");
    }
    return QStringLiteral("INSERT INTO T_ZIP (ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI) ") + rows.join(QStringLiteral(" UNION ALL "));
}

}  // namespace

QString formatZipCode(const QString& sevenDigits)
{
    return sevenDigits.left(3) + QLatin1Char('-') + sevenDigits.mid(3, 4);
}

Result run(TDM_db_m& dm, const QString& csvPath, RunProgress* progress)
{
    Result result;
    sql::Connection& zip = dm.SQLC_ZIP;
    if (zip.inTransaction()) {
        result.status = Result::Status::Busy;
        return result;
    }
    QByteArray data;
    if (!CsvReader::readFile(csvPath, data, &result.detail)) {
        result.status = Result::Status::Unreadable;
        return result;
    }
    const int lines = CsvReader::lineCount(data);
    CsvReader reader(std::move(data));
    if (progress)
        progress->begin(lines);
    int written = 0;

    sql::Query& one = dm.SQLQ_ZIP_INSERT;
    sql::Query many(zip, batchInsert());
    QString names[kBatch][4];
    for (int i = 0; i < kBatch; ++i)
        for (int c = 0; c < 4; ++c)
            names[i][c] = QString::fromLatin1(kColumns_ZipUpdate[c]) + QString::number(i);
    const QString single[4] = {QStringLiteral("ZIPCODE"), QStringLiteral("TODOUHUKEN"), QStringLiteral("SIKUTYOUSON"),
                               QStringLiteral("TYOUIKI")};
    std::vector<Row> pending;
    pending.reserve(kBatch);

    try {
        // Until the commit other users keep seeing the old rows; a rollback leaves them.
        auto tx = zip.startTransaction(kTransactionId_ZipUpdate);
        dm.SQLQ_ZIP_DELETE.clearParams();
        dm.SQLQ_ZIP_DELETE.exec(tx.get());
        one.clearParams();

        // Writes the pending rows: a full batch in one statement; when that fails, or for the last
        // rows, one by one, so that the row the database refuses is known by its line.
        auto flush = [&]() -> bool {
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
                pending.push_back({{formatZipCode(reader.field(2)), reader.field(6), reader.field(7), reader.field(8)}, reader.line()});
                if (int(pending.size()) == kBatch && !flush())
                    return result;
                if (progress && !progress->advance(reader.linesRead())) {
                    tx->rollback();
                    result.status = Result::Status::Cancelled;
                    return result;
                }
            }
        } catch (const CsvError& e) {
            result.status = Result::Status::BadLine;
            result.line = e.line();
            result.detail = e.message();
            return result;
        }
        if (!flush())
            return result;
        tx->commit();
        result.status = Result::Status::Done;
        result.rows = written;
    } catch (const sql::DbError& e) {
        qWarning() << "postal-code update:" << e.operation() << e.message();
        result.status = Result::Status::Failed;
        result.detail = e.message();
    }
    return result;
}

}  // namespace ZipUpdate
