#include "DbBuilder.h"

#include <data/DMdb_lookup.h>
#include <data/ZipUpdate.h>
#include <platform/CsvReader.h>
#include <platform/DbCredentials.h>
#include <sql/Query.h>
#include <sql/SqlScript.h>

#include <QDir>
#include <QFile>

namespace dbbuild {

sql::ConnectionParams localParams(const QString& path)
{
    sql::ConnectionParams p;
    p.database = path;
    p.user = DbCredentials::user();
    p.password = DbCredentials::password();
    return p;
}

void runScriptFolder(sql::Connection& conn, const QString& folder)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            throw sql::DbError(QStringLiteral("cannot read %1").arg(file.fileName()), QStringLiteral("build database"));
        sql::ScriptRunner runner(conn);
        try {
            runner.run(QString::fromUtf8(file.readAll()));
        } catch (const sql::DbError& e) {
            throw sql::DbError(e.message(), f + QLatin1Char(' ') + e.operation(), e.sqlText(), e.sqlCode(), e.gdsCodes());
        }
    }
}


int loadZipCsv(sql::Connection& conn, const QString& csvPath)
{
    QByteArray data;
    QString error;
    if (!CsvReader::readFile(csvPath, data, &error))
        throw sql::DbError(QStringLiteral("cannot read %1: %2").arg(csvPath, error), QStringLiteral("load postal codes"));
    auto tx = conn.startTransaction(100);
    sql::Query ins(conn, QStringLiteral("INSERT INTO T_ZIP (ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI) "
                                        "VALUES (:ZIPCODE, :TODOUHUKEN, :SIKUTYOUSON, :TYOUIKI)"));
    CsvReader reader(data);
    int n = 0;
    try {
        while (reader.next()) {
            if (reader.fieldCount() < 9)
                throw sql::DbError(QStringLiteral("%1: line %2 has too few fields").arg(csvPath).arg(reader.line()),
                                   QStringLiteral("load postal codes"));
            ins.setParam(QStringLiteral("ZIPCODE"), ZipUpdate::formatZipCode(reader.field(2)));
            ins.setParam(QStringLiteral("TODOUHUKEN"), reader.field(6));
            ins.setParam(QStringLiteral("SIKUTYOUSON"), reader.field(7));
            ins.setParam(QStringLiteral("TYOUIKI"), reader.field(8));
            ins.exec(tx.get());
            ++n;
        }
    } catch (const CsvError& e) {
        throw sql::DbError(QStringLiteral("%1: line %2: %3").arg(csvPath).arg(e.line()).arg(e.message()),
                           QStringLiteral("load postal codes"));
    }
    tx->commit();
    return n;
}

void createDatabase(Kind kind, const QString& sourceDir, const QString& path)
{
    if (QFile::exists(path))
        throw sql::DbError(QStringLiteral("%1 already exists").arg(path), QStringLiteral("create database"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString tmp = path + QStringLiteral(".building");
    QFile::remove(tmp);
    const sql::ConnectionParams params = localParams(tmp);
    try {
        sql::Connection::createDatabase(params);
        sql::Connection conn(params);
        conn.connect();
        const QDir src(sourceDir);
        if (kind == Kind::Zip) {
            runScriptFolder(conn, src.filePath(QStringLiteral("zip")));
            loadZipCsv(conn, src.filePath(QStringLiteral("zip/KEN_ALL_SAMPLE.CSV")));
        } else {
            runScriptFolder(conn, src.filePath(QStringLiteral("base")));
            if (kind != Kind::Base) {
                // The shipped files are at the current level, reached by the very upgrade users run.
                TDM_db_lookup lookup;
                lookup.setConnection(&conn);
                if (!lookup.DB_UPDATE())
                    throw sql::DbError(QStringLiteral("schema upgrade failed"), QStringLiteral("create database"));
            }
            if (kind == Kind::Sample)
                runScriptFolder(conn, src.filePath(QStringLiteral("sample")));
        }
        conn.disconnect();
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    // Appears under its real name only when complete.
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        throw sql::DbError(QStringLiteral("cannot rename %1").arg(tmp), QStringLiteral("create database"));
    }
}

}  // namespace dbbuild
