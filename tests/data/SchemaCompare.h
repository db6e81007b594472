#pragma once
// Compares the user tables of a database with a reference file of column definitions and lists
// every difference as one readable line. Header-only, for the schema tests.
//
// Reference file: one column per line, "TABLE COLUMN TYPE [LENGTH] [NOT NULL]", "#" starts a
// comment. TYPE is VARCHAR, CHAR, SMALLINT, INTEGER, BIGINT, NUMERIC, DOUBLE, TIMESTAMP, DATE or
// BLOB; VARCHAR and CHAR take their character length, or "?" to check the type only.
// Query errors are not caught: they reach the caller as sql::DbError.
#include <sql/Query.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace schemacheck {

struct ColumnDef {
    QString type;        // one of the TYPE words above; anything else as the database reports it
    int length = -1;     // character length of VARCHAR/CHAR; -1: not checked
    bool notNull = false;
};

// Table -> column -> definition; QMap keeps the report in name order.
using Schema = QMap<QString, QMap<QString, ColumnDef>>;

inline bool isTextType(const QString& type)
{
    return type == QLatin1String("VARCHAR") || type == QLatin1String("CHAR");
}

inline QString describe(const ColumnDef& c, bool withNull = true)
{
    QString s = c.type;
    if (isTextType(c.type))
        s += QLatin1Char('(') + (c.length < 0 ? QStringLiteral("?") : QString::number(c.length)) + QLatin1Char(')');
    if (withNull && c.notNull)
        s += QLatin1String(" NOT NULL");
    return s;
}

// Reads the reference file. Lines that cannot be understood go to errors (with their line number),
// so that a typo in the file shows up as a difference instead of being skipped.
inline Schema readReference(const QString& referenceFile, QStringList* errors)
{
    static const QStringList knownTypes{
        QStringLiteral("VARCHAR"), QStringLiteral("CHAR"),   QStringLiteral("SMALLINT"),
        QStringLiteral("INTEGER"), QStringLiteral("BIGINT"), QStringLiteral("NUMERIC"),
        QStringLiteral("DOUBLE"),  QStringLiteral("TIMESTAMP"), QStringLiteral("DATE"),
        QStringLiteral("BLOB")};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));

    Schema schema;
    QFile file(referenceFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errors->append(QStringLiteral("cannot read reference file %1: %2").arg(referenceFile, file.errorString()));
        return schema;
    }
    QTextStream in(&file);
    int lineNo = 0;
    while (!in.atEnd()) {
        ++lineNo;
        QString line = in.readLine();
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        QStringList t = line.trimmed().toUpper().split(blanks, Qt::SkipEmptyParts);
        if (t.isEmpty())
            continue;
        const auto bad = [&](const QString& why) {
            errors->append(QStringLiteral("reference line %1: %2: %3").arg(lineNo).arg(why, line.trimmed()));
        };
        if (t.size() < 3) {
            bad(QStringLiteral("expected TABLE COLUMN TYPE"));
            continue;
        }
        ColumnDef def;
        def.type = t.at(2);
        int next = 3;
        if (def.type == QLatin1String("DOUBLE") && t.value(next) == QLatin1String("PRECISION"))
            ++next;
        if (!knownTypes.contains(def.type)) {
            bad(QStringLiteral("unknown type %1").arg(def.type));
            continue;
        }
        if (isTextType(def.type)) {
            const QString len = t.value(next++);
            bool ok = false;
            const int n = len.toInt(&ok);
            if (len == QLatin1String("?"))
                def.length = -1;
            else if (ok && n > 0)
                def.length = n;
            else {
                bad(QStringLiteral("%1 needs a length or ?").arg(def.type));
                continue;
            }
        }
        const QStringList rest = t.mid(next);
        if (rest == QStringList{QStringLiteral("NOT"), QStringLiteral("NULL")})
            def.notNull = true;
        else if (!rest.isEmpty()) {
            bad(QStringLiteral("unexpected \"%1\"").arg(rest.join(QLatin1Char(' '))));
            continue;
        }
        auto& columns = schema[t.at(0)];
        if (columns.contains(t.at(1))) {
            bad(QStringLiteral("column listed twice"));
            continue;
        }
        columns.insert(t.at(1), def);
    }
    return schema;
}

// The user tables of the database (views and system tables left out) as the system tables
// describe them.
inline Schema readDatabase(sql::Connection& conn)
{
    sql::Query q(conn, QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME) AS TABLE_NAME, TRIM(RF.RDB$FIELD_NAME) AS COLUMN_NAME, "
        "  F.RDB$FIELD_TYPE AS FIELD_TYPE, COALESCE(F.RDB$FIELD_SCALE, 0) AS FIELD_SCALE, "
        "  F.RDB$CHARACTER_LENGTH AS CHARACTERS, "
        // a column is NOT NULL by its own flag or by its domain's
        "  CASE WHEN COALESCE(RF.RDB$NULL_FLAG, 0) = 1 OR COALESCE(F.RDB$NULL_FLAG, 0) = 1 THEN 1 ELSE 0 END AS NOT_NULL "
        "FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"));
    q.open();
    Schema schema;
    while (q.next()) {
        ColumnDef def;
        const int type = q.value(QStringLiteral("FIELD_TYPE")).toInt();
        const bool scaled = q.value(QStringLiteral("FIELD_SCALE")).toInt() < 0;
        switch (type) {
        case 7:   def.type = scaled ? QStringLiteral("NUMERIC") : QStringLiteral("SMALLINT"); break;
        case 8:   def.type = scaled ? QStringLiteral("NUMERIC") : QStringLiteral("INTEGER"); break;
        case 16:  def.type = scaled ? QStringLiteral("NUMERIC") : QStringLiteral("BIGINT"); break;
        case 10:  def.type = QStringLiteral("FLOAT"); break;
        case 27:  def.type = QStringLiteral("DOUBLE"); break;
        case 35:  def.type = QStringLiteral("TIMESTAMP"); break;
        case 12:  def.type = QStringLiteral("DATE"); break;
        case 13:  def.type = QStringLiteral("TIME"); break;
        case 261: def.type = QStringLiteral("BLOB"); break;
        case 37:  def.type = QStringLiteral("VARCHAR"); break;
        case 14:  def.type = QStringLiteral("CHAR"); break;
        default:  def.type = QStringLiteral("TYPE%1").arg(type); break;
        }
        if (isTextType(def.type)) {
            const QVariant len = q.value(QStringLiteral("CHARACTERS"));
            def.length = len.isValid() ? len.toInt() : -1;
        }
        def.notNull = q.value(QStringLiteral("NOT_NULL")).toInt() == 1;
        schema[q.value(QStringLiteral("TABLE_NAME")).toString().trimmed()]
            .insert(q.value(QStringLiteral("COLUMN_NAME")).toString().trimmed(), def);
    }
    return schema;
}

// Empty when the database matches the reference file; otherwise one line per difference.
inline QStringList compareSchema(sql::Connection& conn, const QString& referenceFile)
{
    QStringList diffs;
    const Schema expected = readReference(referenceFile, &diffs);
    const Schema actual = readDatabase(conn);

    for (auto t = expected.begin(); t != expected.end(); ++t) {
        const auto found = actual.constFind(t.key());
        if (found == actual.constEnd()) {
            diffs << QStringLiteral("missing table %1").arg(t.key());
            continue;
        }
        const auto& have = found.value();
        for (auto c = t.value().begin(); c != t.value().end(); ++c) {
            const QString where = t.key() + QLatin1Char('.') + c.key();
            const auto col = have.constFind(c.key());
            if (col == have.constEnd()) {
                diffs << QStringLiteral("missing column %1 %2").arg(where, describe(c.value()));
                continue;
            }
            const ColumnDef& want = c.value();
            const ColumnDef& got = col.value();
            if (got.type != want.type)
                diffs << QStringLiteral("%1: type %2, expected %3").arg(where, describe(got, false), describe(want, false));
            else if (want.length >= 0 && got.length != want.length)
                diffs << QStringLiteral("%1: length %2, expected %3").arg(where).arg(got.length).arg(want.length);
            if (got.notNull != want.notNull)
                diffs << QStringLiteral("%1: %2, expected %3").arg(where,
                    got.notNull ? QStringLiteral("NOT NULL") : QStringLiteral("nullable"),
                    want.notNull ? QStringLiteral("NOT NULL") : QStringLiteral("nullable"));
        }
        for (auto c = have.begin(); c != have.end(); ++c)
            if (!t.value().contains(c.key()))
                diffs << QStringLiteral("extra column %1.%2 %3").arg(t.key(), c.key(), describe(c.value()));
    }
    for (auto t = actual.begin(); t != actual.end(); ++t)
        if (!expected.contains(t.key()))
            diffs << QStringLiteral("extra table %1").arg(t.key());
    return diffs;
}

}  // namespace schemacheck
