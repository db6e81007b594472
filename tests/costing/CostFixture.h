/*
 * Sets up a database for one test and fills it with costing rows. A successful start() opens one
 * connection and builds both data modules on it, so the modules read what the builders have
 * written; stop() takes this down again. The builders run their statements through exec(), which
 * dereferences conn, so start() must have returned true first. Slips and discounts draw their keys
 * from a counter in the struct, while projects, accounts and sub-accounts are named by the caller.
 */
#pragma once
// A private company database with the totals modules on it, and builders that write projects,
// sub-accounts, cost lines, payment discounts and hand-set ratios through bound parameters. Amounts
// with tax come from the one tax rule (amount × rate / 100, then rounded).
#include <TestDb.h>
#include <data/DMcant_haifu.h>
#include <data/DMdb_syukei.h>
#include <data/Rounding.h>
#include <sql/Query.h>

#include <QDate>
#include <memory>

namespace costtest {

// Leap years come out right: monthEnd(2024, 2) is 29 February. A month outside 1 to 12 gives an
// invalid date.
inline QDate monthEnd(int y, int m)
{
    const QDate d(y, m, 1);
    return QDate(y, m, d.daysInMonth());
}

inline Money yen(double v)
{
    return Money(v);
}

// Members are destroyed in reverse order of declaration, so the modules go before the connection
// and the connection before the database, even without stop().
struct CostDb {
    std::unique_ptr<TestDb> db;
    std::unique_ptr<sql::Connection> conn;
    std::unique_ptr<TDM_db_syukei> syukei;
    std::unique_ptr<TDM_cant_haifu> cant;
    // Neither start() nor stop() resets this, so numbers keep rising when one fixture object
    // serves several tests.
    int nextId = 1;

    // On false the modules were not built, and the caller should skip the test; stop() may still
    // be called.
    bool start()
    {
        db = std::make_unique<TestDb>();
        if (!db->isValid())
            return false;
        conn = db->connect();
        syukei = std::make_unique<TDM_db_syukei>(conn.get());
        cant = std::make_unique<TDM_cant_haifu>(conn.get());
        return true;
    }

    void stop()
    {
        // The modules were built on a plain pointer to the connection, so they go first. Resetting
        // an empty pointer does nothing.
        cant.reset();
        syukei.reset();
        conn.reset();
        db.reset();
    }

    // Pads to ten digits: 12 becomes "0000000012".
    QString id() { return QStringLiteral("%1").arg(nextId++, 10, 10, QLatin1Char('0')); }

    void exec(const QString& text, const QVariantMap& params)
    {
        // Keys of params are the placeholder names without the colon.
        sql::Query q(*conn, text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec();
    }

    void project(const QString& kojiId, const QString& haifuFlg)
    {
        exec(QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, HAIFU_FLG) VALUES (:ID, :CD, :N, :F)"),
             {{"ID", kojiId}, {"CD", kojiId.right(5)}, {"N", QStringLiteral("工事") + kojiId}, {"F", haifuFlg}});
    }

    // An id without a row changes nothing and raises no error.
    void setHaifuFlg(const QString& kojiId, const QString& haifuFlg)
    {
        exec(QStringLiteral("UPDATE T_KOJI SET HAIFU_FLG = :F WHERE KOJI_ID = :ID"), {{"ID", kojiId}, {"F", haifuFlg}});
    }

    // A sub-account of an account with its proration account (empty: none).
    void subAccount(const QString& hojoId, const QString& kamokuId, const QString& anbunId)
    {
        exec(QStringLiteral("INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME,"
                            " ANBUN_KAMOKU_ID) VALUES (:ID, :K, :CD, :N, :A)"),
             {{"ID", hojoId}, {"K", kamokuId}, {"CD", hojoId.right(5)}, {"N", QStringLiteral("補助") + hojoId},
              {"A", anbunId.isEmpty() ? QVariant() : QVariant(anbunId)}});
    }

    // A cost line; the amount with tax from the tax rule at rate percent.
    void line(const QString& kojiId, const QString& kamokuId, const QString& hojoId, const QString& saimokuId, int y,
              int m, double amount, double rate = 10, const QString& kosyuId = {})
    {
        const Money net = yen(amount);
        // The rate is a percentage: 250 at 20 gives 50 tax, so 300 with tax.
        const Money gross = net + rounding::taxWithoutPartner(net, yen(rate));
        exec(QStringLiteral("INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, KOJI_ID, KOSYU_ID, KAMOKU_ID,"
                            " HOJO_KAMOKU_ID, SAIMOKU_ID, NOHIN_DATE, SYUKEI_DATE, KINGAKU, KINGAKU_KOMI)"
                            " VALUES (:ID, :ID, :KOJI, :KOSYU, :K, :H, :S, :D, :D, :KIN, :KOMI)"),
             {{"ID", id()}, {"KOJI", kojiId}, {"KOSYU", kosyuId.isEmpty() ? QVariant() : QVariant(kosyuId)},
              {"K", kamokuId}, {"H", hojoId}, {"S", saimokuId}, {"D", monthEnd(y, m)}, {"KIN", net.toDouble()},
              {"KOMI", gross.toDouble()}});
    }

    // The amount is passed as a positive figure and lowers the cost: a line of 100 with a discount
    // of 150 totals -50.
    void discount(const QString& kojiId, const QString& kamokuId, const QString& hojoId, int y, int m, double amount,
                  double rate = 10, const QString& kosyuId = {})
    {
        const Money net = yen(amount);
        const Money gross = net + rounding::taxWithoutPartner(net, yen(rate));
        exec(QStringLiteral("INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOJI_ID, KOSYU_ID, KAMOKU_ID,"
                            " HOJO_KAMOKU_ID, KESSAI, KESSAI_KOMI, SYUKEI_DATE) VALUES (:ID, :ID, :KOJI, :KOSYU, :K, :H,"
                            " :KIN, :KOMI, :D)"),
             {{"ID", id()}, {"KOJI", kojiId}, {"KOSYU", kosyuId.isEmpty() ? QVariant() : QVariant(kosyuId)},
              {"K", kamokuId}, {"H", hojoId}, {"D", monthEnd(y, m)}, {"KIN", net.toDouble()},
              {"KOMI", gross.toDouble()}});
    }

    // The percentage stays text, so a test can also store something that is no number, such as
    // "6O".
    void ratio(int y, int m, const QString& saimokuId, const QString& kojiId, const QString& percent)
    {
        exec(QStringLiteral("INSERT INTO T_HAIFU (SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU, CHANGE_FLG)"
                            " VALUES (:D, :S, :K, :R, '1')"),
             {{"D", monthEnd(y, m)}, {"S", saimokuId}, {"K", kojiId}, {"R", percent}});
    }
};

}  // namespace costtest
