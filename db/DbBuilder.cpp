/*
 * Builds a database by running folders of SQL scripts over one connection to a file with a
 * temporary name, which is renamed at the end. Depending on the kind, the schema upgrade, sample
 * scripts or a postal CSV come in between. Failures travel as sql::DbError, and the temporary file
 * is removed on the way out.
 */
#include "DbBuilder.h"

#include <data/DMdb_lookup.h>
#include <data/ZipUpdate.h>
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
    // The order is by text, so 10_x.sql would run before 2_x.sql. A folder without scripts runs
    // nothing and raises no error.
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            throw sql::DbError(QStringLiteral("cannot read %1").arg(file.fileName()), QStringLiteral("build database"));
        sql::ScriptRunner runner(conn);
        try {
            runner.run(QString::fromUtf8(file.readAll()));
        } catch (const sql::DbError& e) {
            // Puts the script's file name in front of the operation and keeps the SQL text and
            // codes.
            throw sql::DbError(e.message(), f + QLatin1Char(' ') + e.operation(), e.sqlText(), e.sqlCode(), e.gdsCodes());
        }
    }
}


int loadZipCsv(sql::Connection& conn, const QString& csvPath)
{
    // The program's own postal update, so that the shipped rows are what a user's update writes.
    const ZipUpdate::Result r = ZipUpdate::run(conn, csvPath, nullptr);
    if (r.status != ZipUpdate::Result::Status::Done)
        throw sql::DbError(QStringLiteral("%1: line %2: %3").arg(csvPath).arg(r.line).arg(r.detail),
                           QStringLiteral("load postal codes"));
    return r.rows;
}

void createDatabase(Kind kind, const QString& sourceDir, const QString& path)
{
    // Checked outside the try block, so an existing database is never touched by the clean-up.
    if (QFile::exists(path))
        throw sql::DbError(QStringLiteral("%1 already exists").arg(path), QStringLiteral("create database"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString tmp = path + QStringLiteral(".building");
    // An interrupted run may have left its file behind.
    QFile::remove(tmp);
    const sql::ConnectionParams params = localParams(tmp);
    try {
        sql::Connection::createDatabase(params);
        sql::Connection conn(params);
        conn.connect();
        const QDir src(sourceDir);
        if (kind == Kind::Zip || kind == Kind::ZipSample) {
            runScriptFolder(conn, src.filePath(QStringLiteral("zip")));
            if (kind == Kind::ZipSample)
                loadZipCsv(conn, src.filePath(QStringLiteral("zip/KEN_ALL_SAMPLE.CSV")));
        } else {
            runScriptFolder(conn, src.filePath(QStringLiteral("base")));
            // The sample scripts come after the upgrade and so have to fit the upgraded schema,
            // not the base one.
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
        // The file must be closed before it is renamed.
        conn.disconnect();
    } catch (...) {
        // Unwinding has already destroyed conn when this runs.
        QFile::remove(tmp);
        throw;
    }
    // Appears under its real name only when complete.
    if (!QFile::rename(tmp, path)) {
        // QFile::rename does not overwrite, so this is also reached when a file has appeared at
        // path in the meantime.
        QFile::remove(tmp);
        throw sql::DbError(QStringLiteral("cannot rename %1").arg(tmp), QStringLiteral("create database"));
    }
}

}  // namespace dbbuild
