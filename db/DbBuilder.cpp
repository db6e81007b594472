#include "DbBuilder.h"

#include <data/DMdb_lookup.h>
#include <platform/Cp932.h>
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

namespace {

// One line of the national CSV: commas split fields, double quotes around a field are removed.
QStringList splitCsvLine(const QString& line)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                cur += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == QLatin1Char(',') && !quoted) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

}  // namespace

int loadZipCsv(sql::Connection& conn, const QString& csvPath)
{
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        throw sql::DbError(QStringLiteral("cannot read %1").arg(csvPath), QStringLiteral("load postal codes"));
    const QStringList lines = Cp932::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    auto tx = conn.startTransaction(100);
    sql::Query ins(conn, QStringLiteral("INSERT INTO T_ZIP (ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI) "
                                        "VALUES (:ZIPCODE, :TODOUHUKEN, :SIKUTYOUSON, :TYOUIKI)"));
    int n = 0;
    for (const QString& raw : lines) {
        const QStringList f = splitCsvLine(raw.trimmed());
        if (f.size() < 9)
            continue;
        const QString code = f.at(2);
        ins.setParam(QStringLiteral("ZIPCODE"), code.left(3) + QLatin1Char('-') + code.mid(3, 4));
        ins.setParam(QStringLiteral("TODOUHUKEN"), f.at(6));
        ins.setParam(QStringLiteral("SIKUTYOUSON"), f.at(7));
        ins.setParam(QStringLiteral("TYOUIKI"), f.at(8));
        ins.exec(tx.get());
        ++n;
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
