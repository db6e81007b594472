#pragma once
// Helpers shared by the dataset tests: scratch tables in the test copy, a statement log kept by a
// trigger (so a test sees exactly which statements an apply sent), and reading a dataset's view
// without moving its cursor.
#include <TestDb.h>
#include <dataset/ClientDataSet.h>
#include <sql/Query.h>

#include <QDate>
#include <QStringList>

namespace dstest {

inline QVariant scalar(sql::Connection& c, const QString& sqlText)
{
    sql::Query q(c, sqlText);
    q.open();
    return q.next() ? q.value(0) : QVariant();
}

inline QStringList strings(sql::Connection& c, const QString& sqlText)
{
    sql::Query q(c, sqlText);
    q.open();
    QStringList r;
    while (q.next())
        r << (q.isNull(0) ? QStringLiteral("<null>") : q.value(0).toString());
    return r;
}

// The values of one field over the view, in view order ("<null>" for null).
inline QStringList viewColumn(const ClientDataSet& ds, const QString& fieldName)
{
    QStringList r;
    const int f = ds.fieldByName(fieldName).index();
    for (int i = 0; i < ds.viewRowCount(); ++i) {
        const QVariant v = ds.cellValue(i, f);
        r << (v.isValid() ? ds.fieldByName(fieldName).type() == FieldType::Text ? v.toString()
                                                                                 : QString::number(v.toDouble())
                          : QStringLiteral("<null>"));
    }
    return r;
}

// T_DS with a statement log: every INSERT/UPDATE/DELETE on it leaves "I:id", "U:id" or "D:id" in T_LOG.
inline void createScratch(sql::Connection& c)
{
    c.executeImmediate(QStringLiteral(
        "CREATE TABLE T_DS (ID VARCHAR(5) NOT NULL PRIMARY KEY, CD VARCHAR(5), NAME VARCHAR(20), SORT_ID INTEGER, "
        "KINGAKU DOUBLE PRECISION, TAX DOUBLE PRECISION, SYOKEI_FLG VARCHAR(1), D TIMESTAMP, N SMALLINT)"));
    c.executeImmediate(QStringLiteral("CREATE TABLE T_LOG (N INTEGER, ENTRY VARCHAR(20))"));
    c.executeImmediate(QStringLiteral("CREATE SEQUENCE G_LOG"));
    c.executeImmediate(QStringLiteral(
        "CREATE TRIGGER TR_DS_LOG FOR T_DS AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
        "INSERT INTO T_LOG (N, ENTRY) VALUES (NEXT VALUE FOR G_LOG, "
        "CASE WHEN INSERTING THEN 'I:' || NEW.ID WHEN UPDATING THEN 'U:' || OLD.ID ELSE 'D:' || OLD.ID END); END"));
    // through parameters: the sentinel "黑" (CP932 0xFC4B) is refused inside statement text
    sql::Query ins(c, QStringLiteral("INSERT INTO T_DS (ID, CD, NAME, SORT_ID, KINGAKU, TAX, SYOKEI_FLG, D, N) "
                                     "VALUES (:ID, :CD, :NAME, :SORT_ID, :KINGAKU, :TAX, :SYOKEI_FLG, :D, :N)"));
    const QVariant null;
    const QList<QVariantList> rows{
        {"0000000001", "A01", "工事A", 1, 100.0, 10.0, "", QDate(2015, 4, 30), 1},
        {"0000000002", "A02", "工事B", 0, 200.0, 20.0, null, null, 2},
        {"0000000003", "B01", "材料", 2, 300.0, null, "1", QDate(2015, 5, 1), 3},
        {"0000000004", "B02", "工具", 0, null, 5.0, "0", null, 4},
        {"0000000005", "C01", "黑黑黑黑黑", -1, 50.0, 5.0, "1", QDate(2015, 3, 31), 5},
    };
    const QStringList names{"ID", "CD", "NAME", "SORT_ID", "KINGAKU", "TAX", "SYOKEI_FLG", "D", "N"};
    for (const QVariantList& r : rows) {
        for (int i = 0; i < names.size(); ++i)
            ins.setParam(names.at(i), r.at(i));
        ins.exec();
    }
}

inline QStringList statementLog(sql::Connection& c)
{
    return strings(c, QStringLiteral("SELECT ENTRY FROM T_LOG ORDER BY N"));
}

inline void clearLog(sql::Connection& c)
{
    c.executeImmediate(QStringLiteral("DELETE FROM T_LOG"));
}

}  // namespace dstest
