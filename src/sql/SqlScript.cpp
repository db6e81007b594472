/*
 * Cuts a script into statements and runs them one by one on a connection. The splitter walks the
 * text once, copies strings and comments whole so that a terminator inside them ends nothing, and
 * takes SET TERM out itself because it changes how the rest is cut. The runner then looks at the
 * first words of each statement: transaction commands and tool settings are dealt with here, the
 * rest goes to the database in a transaction started when one is first needed.
 */
#include "SqlScript.h"

#include "Query.h"
#include "SqlError.h"

#include <QRegularExpression>

namespace sql {

namespace {

// The statement with leading comments and blanks removed, for recognising its command words.
QString stripLeadingComments(const QString& s)
{
    int i = 0;
    const int n = int(s.size());
    for (;;) {
        while (i < n && s.at(i).isSpace())
            ++i;
        if (i + 1 < n && s.at(i) == QLatin1Char('-') && s.at(i + 1) == QLatin1Char('-')) {
            const int j = int(s.indexOf(QLatin1Char('\n'), i));
            // A comment without an end runs to the end of the text, so a text of comments alone
            // comes out empty.
            i = j < 0 ? n : j + 1;
        } else if (i + 1 < n && s.at(i) == QLatin1Char('/') && s.at(i + 1) == QLatin1Char('*')) {
            const int j = int(s.indexOf(QStringLiteral("*/"), i + 2));
            i = j < 0 ? n : j + 2;
        } else {
            break;
        }
    }
    return s.mid(i);
}

QStringList words(const QString& s, int count)
{
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    // A short statement gives fewer words than asked for, so callers check the size or read with
    // value(), which is empty past the end.
    return stripLeadingComments(s).toUpper().split(ws, Qt::SkipEmptyParts).mid(0, count);
}

bool isDdl(const QString& first)
{
    static const QStringList ddl{QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
                                 QStringLiteral("RECREATE"), QStringLiteral("DECLARE"), QStringLiteral("GRANT"),
                                 QStringLiteral("REVOKE"), QStringLiteral("COMMENT")};
    return ddl.contains(first);
}

}  // namespace

QList<ScriptStatement> splitScript(const QString& script)
{
    QList<ScriptStatement> out;
    QString term = QStringLiteral(";");
    QString cur;
    int line = 1;
    int startLine = 0;
    const int n = int(script.size());
    auto flush = [&]() {
        const QString t = cur.trimmed();
        cur.clear();
        // A stray terminator or a comment after the last statement makes no statement.
        if (stripLeadingComments(t).isEmpty())
            return;
        const QStringList w = words(t, 2);
        if (w.size() == 2 && w.at(0) == QLatin1String("SET") && w.at(1) == QLatin1String("TERM")) {
            // "SET TERM ^ ;" arrives as "SET TERM ^", cut at the ";" still in force; dropping SET
            // and then TERM leaves "^".
            const QString rest = stripLeadingComments(t).mid(3).trimmed().mid(4).trimmed();
            if (!rest.isEmpty())
                term = rest;
            return;
        }
        out << ScriptStatement{t, startLine};
    };
    for (int i = 0; i < n;) {
        const QChar c = script.at(i);
        // A leading comment counts as the start, since it stays in the statement's text.
        if (cur.trimmed().isEmpty() && !c.isSpace() && startLine <= 0)
            startLine = line;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script.at(j) == c) {
                    // A doubled quote stays inside the string: 'it''s; ok' is copied as one piece
                    // and its ";" ends nothing.
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = std::min(j + 1, n);
            const QString part = script.mid(i, j - i);
            // The piece is skipped as a whole, so its newlines never reach the last branch, which
            // counts the others.
            line += int(part.count(QLatin1Char('\n')));
            cur += part;
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            int j = int(script.indexOf(QLatin1Char('\n'), i));
            j = j < 0 ? n : j;
            cur += script.mid(i, j - i);
            // Stops on the newline, not behind it, so that the last branch counts it.
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            int j = int(script.indexOf(QStringLiteral("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            const QString part = script.mid(i, j - i);
            line += int(part.count(QLatin1Char('\n')));
            cur += part;
            i = j;
        } else if (script.mid(i, term.size()) == term) {
            flush();
            // Only after flush(), which stores the old start line with the statement.
            startLine = 0;
            i += int(term.size());
        } else {
            if (c == QLatin1Char('\n'))
                ++line;
            cur += c;
            ++i;
        }
    }
    // The last statement may come without a terminator.
    flush();
    return out;
}

void ScriptRunner::run(const QString& script)
{
    if (conn_.inTransaction())
        throw SqlLogicError(QStringLiteral("script refused: a transaction is open"));
    const QList<ScriptStatement> stmts = splitScript(script);
    bool autoDdl = true;
    std::unique_ptr<Transaction> tx;
    auto commit = [&]() {
        if (tx && tx->isActive())
            tx->commit();
        tx.reset();
    };
    for (const ScriptStatement& s : stmts) {
        const QStringList w = words(s.text, 3);
        const QString w0 = w.value(0), w1 = w.value(1), w2 = w.value(2);
        if (w0 == QLatin1String("COMMIT")) {
            commit();
            continue;
        }
        if (w0 == QLatin1String("ROLLBACK")) {
            if (tx && tx->isActive())
                tx->rollback();
            tx.reset();
            continue;
        }
        if (w0 == QLatin1String("EXIT") || w0 == QLatin1String("QUIT"))
            break;
        if (w0 == QLatin1String("CONNECT") || (w0 == QLatin1String("CREATE") && w1 == QLatin1String("DATABASE")))
            continue;
        if (w0 == QLatin1String("SET")) {
            if (w1 == QLatin1String("AUTODDL")) {
                autoDdl = w2 != QLatin1String("OFF");
                continue;
            }
            // These two are statements for the database, so they go on to be run.
            if (w1 != QLatin1String("GENERATOR") && w1 != QLatin1String("STATISTICS"))
                continue;  // NAMES, SQL DIALECT, ECHO, LIST …: settings of the command-line tool
        }
        if (!tx)
            tx = conn_.startTransaction(txId_);
        try {
            // The query lives inside the try block, so it is destroyed before the transaction is
            // committed or rolled back.
            Query q(conn_);
            q.setParamCheck(false);
            q.setSql(s.text);
            q.exec(tx.get());
        } catch (const DbError& e) {
            tx.reset();  // rolls back
            throw DbError(e.message(), QStringLiteral("script line %1").arg(s.line), s.text, e.sqlCode(), e.gdsCodes());
        }
        // Commands handled above are not counted, and the count goes on growing over several calls
        // of run().
        ++executed_;
        // This commits the whole transaction: an INSERT that ran before a CREATE TABLE is
        // committed with it.
        if (autoDdl && isDdl(w0))
            commit();
    }
    commit();
}

}  // namespace sql
