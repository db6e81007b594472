#pragma once
// A scratch table for the grid tests and a dataset over it: Japanese names, amounts, a remark, a date
// and a SORT_ID, written through parameters as the program writes them.
#include <TestDb.h>
#include <dataset/ClientDataSet.h>
#include <sql/Query.h>

#include <QDate>
#include <QVariant>
#include <memory>

namespace gridtest {

struct Row {
    QString cd;
    QVariant name;
    QVariant kingaku;
    QVariant bikou;
    int sortId = 0;
    QVariant d;
};

inline void createTable(sql::Connection& c, const QList<Row>& rows)
{
    c.executeImmediate(QStringLiteral(
        "CREATE TABLE T_GRID (CD VARCHAR(10) NOT NULL PRIMARY KEY, NAME VARCHAR(40), KINGAKU DOUBLE PRECISION, "
        "BIKOU VARCHAR(100), SORT_ID INTEGER, D TIMESTAMP)"));
    sql::Query ins(c, QStringLiteral("INSERT INTO T_GRID (CD, NAME, KINGAKU, BIKOU, SORT_ID, D) "
                                     "VALUES (:CD, :NAME, :KINGAKU, :BIKOU, :SORT_ID, :D)"));
    for (const Row& r : rows) {
        ins.setParam(QStringLiteral("CD"), r.cd);
        ins.setParam(QStringLiteral("NAME"), r.name);
        ins.setParam(QStringLiteral("KINGAKU"), r.kingaku);
        ins.setParam(QStringLiteral("BIKOU"), r.bikou);
        ins.setParam(QStringLiteral("SORT_ID"), r.sortId);
        ins.setParam(QStringLiteral("D"), r.d);
        ins.exec();
    }
}

inline std::unique_ptr<ClientDataSet> openGrid(sql::Connection& c, const QString& where = QString())
{
    auto ds = std::make_unique<ClientDataSet>(&c);
    ds->setCommandText(QStringLiteral("SELECT CD, NAME, KINGAKU, BIKOU, SORT_ID, D FROM T_GRID ") + where +
                       QStringLiteral(" ORDER BY CD"));
    ds->open();
    return ds;
}

}  // namespace gridtest
