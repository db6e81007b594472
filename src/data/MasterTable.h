#pragma once
// The statements every master screen needs about its table, declared once and run by the data layer
// on the main data module's connection: the full list, a new record's id from the table's id
// procedure, the automatic code, duplicate counts and usage counts. Screens hold none of this SQL.
// Database errors are thrown (sql::DbError); a missing main data module is a start-up fault.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// A list statement and the values bound to it.
struct ListStatement {
    QString text;
    QVariantMap params;
};

// What a typed search puts on a list. Every text is bound and matched literally (its "%", "_" and
// "\" match themselves); empty texts add nothing.
struct ListSearch {
    enum class Match { Contains, Prefix };
    struct Term {
        QStringList columns;  // the row matches when any of them matches
        QString text;
        Match match = Match::Contains;
    };
    QList<Term> terms;  // every term must hold
    QString kanaColumn; // with kanaTab > 0: the reading begins with one of the tab's kana
    int kanaTab = 0;
};

struct MasterTable {
    QString table;         // "T_NOHINSAKI"
    QString idField;       // "NOHINSAKI_ID"
    QString codeField;     // "NOHINSAKI_CD"; empty: the master has no code
    QString idProcedure;   // "STR_GET_NOHINSAKI_ID": MAXID + 1 gives a new id
    QString orderBy;       // the list's order; empty: the code
    QString builtInId;     // a row the numbering leaves out (the built-in account)
    QString columns;       // the select list of searchStatement; empty: every column

    // "SELECT * FROM <table> ORDER BY <order>", with an optional condition (bound parameters only).
    QString listStatement(const QString& condition = {}) const;
    // The list narrowed by a typed search: rows with an id (when idField is set) that match every term
    // and the kana tab. Throws ValidationError when a text holds a character the database cannot store.
    ListStatement searchStatement(const ListSearch& search) const;
    // A new record's id: the procedure's MAXID + 1, ten digits.
    QString nextId() const;
    // The greatest code as a whole number among the rows other than excludeId; nothing when a code is
    // not a number (the automatic code is then refused). 0 for an empty table.
    std::optional<qint64> maxCode(const QString& excludeId) const;
    // The length of the greatest code in text order among the same rows (the width a new code keeps).
    int codeWidth(const QString& excludeId) const;
    // Rows whose column holds value, other than those whose excludeColumn holds excludeValue.
    int countOthers(const QString& column, const QString& value, const QString& excludeColumn,
                    const QString& excludeValue) const;
    // The same within the rows whose withinColumn holds withinValue (a name unique per account).
    int countOthers(const QString& column, const QString& value, const QString& excludeColumn,
                    const QString& excludeValue, const QString& withinColumn, const QVariant& withinValue) const;
    // The greatest value of a column (null for an empty table).
    QVariant maxOf(const QString& column) const;

    // Rows of table whose column holds value: the usage checks before a deletion.
    static int countUses(const QString& table, const QString& column, const QString& value);
    // Whether table holds no row yet (a list a new company must fill before it can pick from it).
    static bool isEmpty(const QString& table);
    // The first column of a count statement (bound parameters only): the total of a list that
    // fetches its rows in packets.
    static int countRows(const QString& statement, const QVariantMap& params);
    // Columns of the row whose column keyColumn holds key (empty when there is none): a record read
    // by its id for the names shown beside a code.
    static QVariantMap rowOf(const QString& table, const QString& keyColumn, const QVariant& key, const QStringList& columns);
};
