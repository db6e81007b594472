#include "ZipUpdate.h"

#include "DMdb_m.h"
#include "RunProgress.h"

#include <platform/CsvReader.h>

#include <QDebug>

namespace ZipUpdate {

namespace {

constexpr int kTransactionId = 100;
constexpr int kFieldsNeeded = 9;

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

    sql::Query& ins = dm.SQLQ_ZIP_INSERT;
    const QString zipcode = QStringLiteral("ZIPCODE"), todouhuken = QStringLiteral("TODOUHUKEN"),
                  sikutyouson = QStringLiteral("SIKUTYOUSON"), tyouiki = QStringLiteral("TYOUIKI");
    try {
        // Until the commit other users keep seeing the old rows; a rollback leaves them.
        auto tx = zip.startTransaction(kTransactionId);
        dm.SQLQ_ZIP_DELETE.clearParams();
        dm.SQLQ_ZIP_DELETE.exec(tx.get());
        ins.clearParams();
        try {
            while (reader.next()) {
                const QStringList& f = reader.fields();
                if (f.size() < kFieldsNeeded) {
                    result.status = Result::Status::BadLine;
                    result.line = reader.line();
                    result.detail = QStringLiteral("項目の数が足りません。");
                    return result;  // tx rolls back
                }
                ins.setParam(zipcode, formatZipCode(f.at(2)));
                ins.setParam(todouhuken, f.at(6));
                ins.setParam(sikutyouson, f.at(7));
                ins.setParam(tyouiki, f.at(8));
                try {
                    ins.exec(tx.get());
                } catch (const sql::DbError& e) {
                    result.status = Result::Status::Failed;
                    result.line = reader.line();
                    result.detail = e.message();
                    qWarning() << "postal-code update, line" << reader.line() << e.message();
                    return result;
                }
                ++written;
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
