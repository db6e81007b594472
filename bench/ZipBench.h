#pragma once
// The bare floor of a postal-dictionary load: the rows inserted by one prepared statement in one
// transaction, which the program's own postal update is measured against.
#include <TestDb.h>
#include <sql/Query.h>

#include <QElapsedTimer>
#include <QString>

#include <vector>

struct ZipRow {
    QString code, pref, city, town;  // code as stored ("100-0001")
};

inline qint64 bareZipLoad(const TestDb& db, const std::vector<ZipRow>& rows)
{
    using namespace Qt::StringLiterals;
    sql::Connection conn(db.params());
    conn.connect();
    QElapsedTimer t;
    t.start();
    auto tx = conn.startTransaction(100);
    sql::Query del(conn, u"DELETE FROM T_ZIP"_s);
    del.exec(tx.get());
    sql::Query ins(conn, u"INSERT INTO T_ZIP (ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI) VALUES (:ZIPCODE, :TODOUHUKEN, :SIKUTYOUSON, :TYOUIKI)"_s);
    for (const ZipRow& r : rows) {
        ins.setParam(u"ZIPCODE"_s, r.code);
        ins.setParam(u"TODOUHUKEN"_s, r.pref);
        ins.setParam(u"SIKUTYOUSON"_s, r.city);
        ins.setParam(u"TYOUIKI"_s, r.town);
        ins.exec(tx.get());
    }
    tx->commit();
    return t.elapsed();
}
