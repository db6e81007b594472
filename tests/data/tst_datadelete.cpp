// Deletion of old data against a real database: balances carried into the opening balances, what is
// deleted, kept and moved, the allocation ratios of deleted projects, that a failure or a cancel
// leaves every row as it was and every index active, and that a run killed with its engine leaves a
// database the next start mends and tells of.
#include "DataModulesFixture.h"

#include <data/DMdb_delete.h>
#include <data/RunProgress.h>
#include <data/UnfinishedRuns.h>
#include <sql/Cancellation.h>
#include <sql/Query.h>

#include <QProcess>
#include <QThread>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using namespace sql;
using namespace Qt::Literals::StringLiterals;

namespace {

const QDate kCut(2020, 3, 31);

// The program's stop arriving at a step: what the signal's watcher does, then the time a save under
// way is given to finish (the deletion's transaction is one), so that its next statement is refused.
struct StopAt : RunProgress {
    int at;
    int last = 0;
    explicit StopAt(int step) : at(step) {}
    void begin(int) override {}
    bool advance(int position) override
    {
        last = position;
        if (position == at) {
            sql::Cancellation::stopAll();
            QTest::qSleep(1800);
        }
        return true;
    }
};

struct CancelAt : RunProgress {
    int at;
    int steps = 0;
    int last = 0;
    explicit CancelAt(int step) : at(step) {}
    void begin(int n) override { steps = n; }
    bool advance(int position) override
    {
        last = position;
        return position != at;
    }
};

}  // namespace

class tst_DataDelete : public QObject, DataModulesFixture {
    Q_OBJECT

    std::unique_ptr<TDM_db_delete> del;

    void exec(const QString& sqlText, const QVariantMap& params = {})
    {
        Query q(dm->SQLC_DB, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec();
    }
    QVariant scalar(const QString& sqlText, const QVariantMap& params = {})
    {
        Query q(dm->SQLC_DB, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }
    QStringList column(const QString& sqlText)
    {
        Query q(dm->SQLC_DB, sqlText);
        q.open();
        QStringList out;
        while (q.next())
            out << q.row().constFirst().toString();
        return out;
    }
    int count(const QString& table) { return scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
    double balance(const QString& table, const QString& key, const QString& id)
    {
        return scalar(u"SELECT KAISHI_ZANDAKA FROM %1 WHERE %2 = :ID"_s.arg(table, key), {{u"ID"_s, id}}).toDouble();
    }
    // The purchase ledger's balance of a vendor at a date: opening balance, the purchase and daily-report
    // lines with their month by slip date, less payments.
    double ledger(const QString& vendor, const QDate& at)
    {
        const double lines = scalar(u"SELECT SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE GYOSYA_ID = :G AND DENPYO_DATE <= :D "
                                    "AND NIPPO_FLG IN ('0', '1') AND DENPYO_Y IS NOT NULL AND DENPYO_M IS NOT NULL"_s,
                                    {{u"G"_s, vendor}, {u"D"_s, at}})
                                 .toDouble();
        const double paid = scalar(u"SELECT SUM(KESSAI_KOMI) FROM T_KES_MIDASHI WHERE GYOSYA_ID = :G AND KESSAI_DATE <= :D"_s,
                                   {{u"G"_s, vendor}, {u"D"_s, at}})
                                .toDouble();
        return balance(u"T_GYOSYA"_s, u"GYOSYA_ID"_s, vendor) + lines - paid;
    }
    QStringList inactiveIndexes()
    {
        return column(u"SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$INDEX_INACTIVE = 1"_s);
    }
    void line(const char* id, const char* vendor, QDate slip, QDate delivery, const char* project, const QVariant& nippo,
              double amount, const char* kosyu = nullptr, const char* place = nullptr)
    {
        exec(u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, DENPYO_DATE, DENPYO_Y, DENPYO_M, NOHIN_DATE, "
             "KOJI_ID, KOSYU_ID, NOHINSAKI_ID, NIPPO_FLG, KINGAKU, KINGAKU_KOMI) VALUES (:ID, :ID, :G, :D, :Y, :M, :N, :K, :KS, "
             ":NS, :F, :A, :A)"_s,
             {{u"ID"_s, QString::fromLatin1(id)},
              {u"Y"_s, slip.year()},
              {u"M"_s, slip.month()},
              {u"G"_s, QString::fromLatin1(vendor)},
              {u"D"_s, slip},
              {u"N"_s, delivery},
              {u"K"_s, QString::fromLatin1(project)},
              {u"KS"_s, kosyu ? QVariant(QString::fromLatin1(kosyu)) : QVariant()},
              {u"NS"_s, place ? QVariant(QString::fromLatin1(place)) : QVariant()},
              {u"F"_s, nippo},
              {u"A"_s, amount}});
    }
    QVariantList denpyo(const char* id)
    {
        Query q(dm->SQLC_DB, u"SELECT GYOSYA_ID, KOJI_ID, KOSYU_ID, NOHINSAKI_ID FROM T_DENPYO WHERE DENPYO_ID = :ID"_s);
        q.setParam(u"ID"_s, QString::fromLatin1(id));
        q.open();
        return q.next() ? q.row() : QVariantList();
    }

    // Vendors V1 (opening 1000) and V2 (none), customer C1 (opening 500), project P1 completed before
    // the cut-off with work type, budget, contract and allocation rows, P2 completed after it, P3 open.
    void fill()
    {
        exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, SYAIN_FLG, KAISHI_ZANDAKA) VALUES ('0000000101', 'V1', 'V1', '0', 1000)"_s);
        exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, SYAIN_FLG) VALUES ('0000000102', 'V2', 'V2', '1')"_s);
        exec(u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME_S, KAISHI_ZANDAKA) VALUES ('0000000201', 'C1', 'C1', 500)"_s);
        for (const auto& [id, end, state] : {std::tuple{"0000000010", QDate(2020, 3, 1), "完成"},
                                             std::tuple{"0000000011", QDate(2020, 5, 1), "完成"},
                                             std::tuple{"0000000012", QDate(2020, 1, 1), "未成"}})
            exec(u"INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOKI_E, KANSEI) VALUES (:ID, :ID, :E, :K)"_s,
                 {{u"ID"_s, QString::fromLatin1(id)}, {u"E"_s, end}, {u"K"_s, QString::fromUtf8(state)}});
        exec(u"INSERT INTO T_KOSYU (KOJI_ID, KOSYU_ID, KOSYU_CD) VALUES ('0000000010', '0000000501', '1')"_s);
        exec(u"INSERT INTO T_KOSYU (KOJI_ID, KOSYU_ID, KOSYU_CD) VALUES ('0000000011', '0000000502', '1')"_s);
        exec(u"INSERT INTO T_KOSYU_YOSAN (KOSYU_ID, KOJI_ID, KAMOKU_ID, GYOSYA_ID) VALUES ('0000000501', '0000000010', '410', '0000000101')"_s);
        exec(u"INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID) VALUES ('0000000601', '1', '0000000010')"_s);
        exec(u"INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID) VALUES ('0000000602', '1', '0000000011')"_s);
        for (const auto& [month, item, project, ratio] :
             {std::tuple{QDate(2020, 1, 1), "S1", "0000000010", "12.5"}, std::tuple{QDate(2020, 1, 1), "S1", "0000000010", "20"},
              std::tuple{QDate(2020, 2, 1), "S1", "0000000010", "10"}, std::tuple{QDate(2020, 1, 1), "S1", "0000000011", "40"},
              std::tuple{QDate(2020, 1, 1), "S1", "-000000001", "7"}})
            exec(u"INSERT INTO T_HAIFU (SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU, CHANGE_FLG) VALUES (:D, :S, :K, :R, '1')"_s,
                 {{u"D"_s, month}, {u"S"_s, QString::fromLatin1(item)}, {u"K"_s, QString::fromLatin1(project)}, {u"R"_s, QString::fromLatin1(ratio)}});

        line("0000000001", "0000000101", QDate(2020, 3, 20), QDate(2020, 3, 20), "0000000012", u"0"_s, 110);
        line("0000000002", "0000000101", QDate(2020, 3, 25), QDate(2020, 3, 25), "0000000012", QVariant(), 220);  // no NIPPO_FLG
        line("0000000003", "0000000101", QDate(2020, 4, 20), QDate(2020, 3, 28), "0000000012", u"0"_s, 330);  // April slip
        line("0000000004", "0000000101", QDate(2020, 3, 10), QDate(2020, 3, 10), "0000000002", u"0"_s, 440);  // stock receipt
        line("0000000005", "0000000000", QDate(2020, 3, 15), QDate(2020, 3, 15), "0000000012", u"2"_s, 50, "0000000501", "0000000701");
        line("0000000006", "0000000102", QDate(2020, 2, 1), QDate(2020, 2, 1), "0000000012", u"1"_s, 77.7);
        line("0000000007", "0000000102", QDate(2020, 5, 1), QDate(2020, 5, 1), "0000000012", u"0"_s, 999);
        line("0000000008", "0000000101", QDate(2020, 3, 31), QDate(2020, 3, 31), "0000000012", u""_s, 5);
        line("0000000009", "0000000102", QDate(2020, 4, 10), QDate(2020, 4, 10), "0000000010", u"0"_s, 30, "0000000501");

        exec(u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE, KESSAI_KOMI) VALUES ('0000000801', '0000000101', :D, 300)"_s,
             {{u"D"_s, kCut}});
        exec(u"INSERT INTO T_KES_SYU (KES_GROUP_ID, KES_SYU_ID, KESSAI_KOMI) VALUES ('0000000801', '0000000811', 300)"_s);
        exec(u"INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOJI_ID) VALUES ('0000000801', '1', '0000000012')"_s);
        exec(u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE, KESSAI_KOMI) VALUES ('0000000802', '0000000101', :D, 100)"_s,
             {{u"D"_s, QDate(2020, 4, 30)}});
        exec(u"INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOJI_ID, KOSYU_ID) VALUES ('0000000802', '2', '0000000010', '0000000501')"_s);

        exec(u"INSERT INTO T_S_MIDASHI (SEIKYU_ID, CUST_ID, SEIKYU_DATE, S_GOKEI, KOJI_ID, K_ID) VALUES ('0000000901', '0000000201', :D, 1000, '0000000012', NULL)"_s,
             {{u"D"_s, QDate(2020, 3, 1)}});
        exec(u"INSERT INTO T_SEIKYU (SEIKYU_ID, MEISAI_ID) VALUES ('0000000901', 1)"_s);
        exec(u"INSERT INTO T_S_MIDASHI (SEIKYU_ID, CUST_ID, SEIKYU_DATE, S_GOKEI, KOJI_ID, K_ID) VALUES ('0000000902', '0000000201', :D, 2000, '0000000010', '0000000601')"_s,
             {{u"D"_s, QDate(2020, 4, 1)}});
        exec(u"INSERT INTO T_N_MIDASHI (N_GROUP_ID, CUST_ID, NYUKIN_DATE, NYUKIN_KOMI) VALUES ('0000000951', '0000000201', :D, 600)"_s,
             {{u"D"_s, QDate(2020, 3, 15)}});
        exec(u"INSERT INTO T_NYUKIN_SYU (N_GROUP_ID, N_SYU_ID) VALUES ('0000000951', '0000000961')"_s);
        exec(u"INSERT INTO T_NYUKIN (N_GROUP_ID, NYUKIN_ID, KOJI_ID) VALUES ('0000000951', '0000000000', '0000000012')"_s);
        exec(u"INSERT INTO T_N_MIDASHI (N_GROUP_ID, CUST_ID, NYUKIN_DATE, NYUKIN_KOMI) VALUES ('0000000952', '0000000201', :D, 50)"_s,
             {{u"D"_s, QDate(2020, 4, 15)}});
        exec(u"INSERT INTO T_NYUKIN (N_GROUP_ID, NYUKIN_ID, KOJI_ID, K_ID) VALUES ('0000000952', '0000000000', '0000000010', '0000000601')"_s);
    }

    // Every table the deletion touches, as one comparable text.
    QString snapshot()
    {
        QStringList out;
        for (const char* sqlText :
             {"SELECT GYOSYA_ID, KAISHI_ZANDAKA FROM T_GYOSYA ORDER BY 1", "SELECT CUST_ID, KAISHI_ZANDAKA FROM T_CUSTMOR ORDER BY 1",
              "SELECT DENPYO_ID, GYOSYA_ID, KOJI_ID, KOSYU_ID, NOHINSAKI_ID FROM T_DENPYO ORDER BY 1",
              "SELECT KES_GROUP_ID FROM T_KES_MIDASHI ORDER BY 1", "SELECT KES_SYU_ID FROM T_KES_SYU ORDER BY 1",
              "SELECT KES_NEBIKI_ID, KOJI_ID, KOSYU_ID FROM T_KES_NEBIKI ORDER BY 1", "SELECT SEIKYU_ID, KOJI_ID, K_ID FROM T_S_MIDASHI ORDER BY 1",
              "SELECT SEIKYU_ID FROM T_SEIKYU ORDER BY 1", "SELECT N_GROUP_ID FROM T_N_MIDASHI ORDER BY 1",
              "SELECT N_SYU_ID FROM T_NYUKIN_SYU ORDER BY 1", "SELECT N_GROUP_ID, KOJI_ID, K_ID FROM T_NYUKIN ORDER BY 1",
              "SELECT KOJI_ID FROM T_KOJI ORDER BY 1", "SELECT KOSYU_ID FROM T_KOSYU ORDER BY 1",
              "SELECT KOSYU_ID FROM T_KOSYU_YOSAN ORDER BY 1", "SELECT K_ID, KOJI_ID FROM T_KEIYAKU ORDER BY 1",
              "SELECT SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU, CHANGE_FLG FROM T_HAIFU ORDER BY 1, 2, 3, 4"}) {
            Query q(dm->SQLC_DB, QString::fromLatin1(sqlText));
            q.open();
            while (q.next()) {
                QStringList cells;
                for (const QVariant& v : q.row())
                    cells << (v.isValid() ? v.toString() : u"<null>"_s);
                out << cells.join(u'|');
            }
            out << u"--"_s;
        }
        return out.join(u'\n');
    }

    QTemporaryDir home_;   // the settings the deletion notes itself in, shared with its child
    QString grown_;        // the sample grown to many cost lines, made once

    // The deletion of every group up to the sample's last day, in a process of its own on a copy of
    // the grown sample, killed at the repeat-th report of a step at or past position, after delayMs;
    // false with the reason when it ended by itself.
    bool killDeletionAt(const QString& path, int position, int repeat, int delayMs, QString& why)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_CONFIG_HOME"_s, home_.path());
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(VELNA_DELETE_CHILD), {path, u"2015-03-31"_s});
        if (!child.waitForStarted()) {
            why = child.errorString();
            return false;
        }
        int seen = 0;
        QString last;
        while (child.state() != QProcess::NotRunning && seen < repeat) {
            if (!child.canReadLine() && !child.waitForReadyRead(60000))
                break;
            while (child.canReadLine() && seen < repeat) {
                last = QString::fromUtf8(child.readLine()).trimmed();
                bool number = false;
                if (last.toInt(&number) >= position && number)
                    ++seen;
            }
        }
        if (seen >= repeat) {
            if (delayMs > 0)
                QThread::msleep(delayMs);
            child.kill();
        }
        child.waitForFinished(60000);
        why = u"the run ended by itself (%1)"_s.arg(last);
        return seen >= repeat && child.exitStatus() == QProcess::CrashExit;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home_.path());
    }
    void init()
    {
        QVERIFY(setUpModules());
        QVERIFY(lookup->Master_Open());  // as in the program: the lookups are open during the run
        del = std::make_unique<TDM_db_delete>(&dm->SQLC_DB);
        QVERIFY_DB(fill());
    }
    void cleanup()
    {
        sql::Cancellation::resume();
        del.reset();
        tearDownModules();
    }

    void allThreeGroups();
    void purchasesOnlyLeaveCustomersAlone();
    void failureRollsBackEverything();
    void cancelRollsBackEverything_data();
    void cancelRollsBackEverything();
    void stopRollsBackEverything_data();
    void stopRollsBackEverything();
    void nothingToDeleteStillCommits();
    void refusedWhileATransactionIsOpen();
    void killedRunIsMendedAndToldOnce_data();
    void killedRunIsMendedAndToldOnce();
};

void tst_DataDelete::allThreeGroups()
{
    const double ledgerBefore = ledger(u"0000000101"_s, QDate(2020, 6, 30));
    const TDM_db_delete::Result r = del->DATA_DELETE({kCut, true, true, true});
    QCOMPARE(int(r.status), int(TDM_db_delete::Result::Status::Done));

    // 1000 + 110 + 440 (stock, handed on) − 300 paid: the balance the vendor's lists showed. The lines
    // without kind (no or an empty NIPPO_FLG, older data) count in no list and so not here (issue 85);
    // the April slip delivered in March stays out, as it stays in the table.
    QCOMPARE(balance(u"T_GYOSYA"_s, u"GYOSYA_ID"_s, u"0000000101"_s), 1250.0);
    QCOMPARE(balance(u"T_GYOSYA"_s, u"GYOSYA_ID"_s, u"0000000102"_s), 77.7);
    QCOMPARE(ledger(u"0000000101"_s, QDate(2020, 6, 30)), ledgerBefore);
    QCOMPARE(balance(u"T_CUSTMOR"_s, u"CUST_ID"_s, u"0000000201"_s), 900.0);  // 500 + 1000 − 600

    QCOMPARE(column(u"SELECT DENPYO_ID FROM T_DENPYO ORDER BY 1"_s),
             (QStringList{u"0000000003"_s, u"0000000004"_s, u"0000000005"_s, u"0000000007"_s, u"0000000009"_s}));
    QCOMPARE(denpyo("0000000004"), (QVariantList{u"0000000000"_s, u"0000000002"_s, QVariant(), QVariant()}));
    QCOMPARE(denpyo("0000000005"), (QVariantList{u"0000000000"_s, u"0000000001"_s, QVariant(), QVariant()}));
    QCOMPARE(denpyo("0000000009"), (QVariantList{u"0000000102"_s, u"-000000001"_s, QVariant(), QVariant()}));
    QCOMPARE(denpyo("0000000003"), (QVariantList{u"0000000101"_s, u"0000000012"_s, QVariant(), QVariant()}));

    QCOMPARE(column(u"SELECT KES_GROUP_ID FROM T_KES_MIDASHI"_s), QStringList{u"0000000802"_s});
    QCOMPARE(count(u"T_KES_SYU"_s), 0);
    QCOMPARE(column(u"SELECT KOJI_ID || '/' || COALESCE(KOSYU_ID, '-') FROM T_KES_NEBIKI"_s), QStringList{u"-000000001/-"_s});
    QCOMPARE(column(u"SELECT SEIKYU_ID || '/' || KOJI_ID || '/' || K_ID FROM T_S_MIDASHI"_s),
             QStringList{u"0000000902/-000000001/-000000001"_s});
    QCOMPARE(count(u"T_SEIKYU"_s), 0);
    QCOMPARE(column(u"SELECT N_GROUP_ID FROM T_N_MIDASHI"_s), QStringList{u"0000000952"_s});
    QCOMPARE(count(u"T_NYUKIN_SYU"_s), 0);
    QCOMPARE(column(u"SELECT N_GROUP_ID || '/' || KOJI_ID || '/' || K_ID FROM T_NYUKIN"_s),
             QStringList{u"0000000952/-000000001/-000000001"_s});

    // P1 goes with its work type, budget and contract; P2 (completed after the cut-off) and P3 stay.
    QVERIFY(!column(u"SELECT KOJI_ID FROM T_KOJI"_s).contains(u"0000000010"_s));
    QVERIFY(column(u"SELECT KOJI_ID FROM T_KOJI"_s).contains(u"0000000011"_s));
    QVERIFY(column(u"SELECT KOJI_ID FROM T_KOJI"_s).contains(u"0000000012"_s));
    QVERIFY(column(u"SELECT KOJI_ID FROM T_KOJI"_s).contains(u"-000000001"_s));
    QCOMPARE(column(u"SELECT KOSYU_ID FROM T_KOSYU"_s), QStringList{u"0000000502"_s});
    QCOMPARE(count(u"T_KOSYU_YOSAN"_s), 0);
    QCOMPARE(column(u"SELECT K_ID FROM T_KEIYAKU ORDER BY 1"_s), (QStringList{u"-000000001"_s, u"0000000602"_s}));

    // Allocation: P1's rows summed per month and item under "-000000001"; its own row untouched.
    QCOMPARE(column(u"SELECT CAST(SYUKEI_DATE AS DATE) || '/' || KOJI_ID || '/' || HAIFU_RITSU || '/' || CHANGE_FLG FROM T_HAIFU "
                    "ORDER BY SYUKEI_DATE, KOJI_ID, HAIFU_RITSU"_s),
             (QStringList{u"2020-01-01/-000000001/32.5/0"_s, u"2020-01-01/-000000001/7/1"_s, u"2020-01-01/0000000011/40/1"_s,
                          u"2020-02-01/-000000001/10/0"_s}));

    QCOMPARE(inactiveIndexes(), QStringList());
    QVERIFY_DB(lookup->Master_Refresh());
}

void tst_DataDelete::purchasesOnlyLeaveCustomersAlone()
{
    QCOMPARE(int(del->DATA_DELETE({kCut, true, false, false}).status), int(TDM_db_delete::Result::Status::Done));
    QCOMPARE(balance(u"T_GYOSYA"_s, u"GYOSYA_ID"_s, u"0000000101"_s), 1250.0);
    QCOMPARE(balance(u"T_CUSTMOR"_s, u"CUST_ID"_s, u"0000000201"_s), 500.0);
    QCOMPARE(count(u"T_S_MIDASHI"_s), 2);
    QCOMPARE(count(u"T_KOJI"_s), 7);
}

void tst_DataDelete::failureRollsBackEverything()
{
    // A database rule that refuses the last statement of the invoices group.
    QVERIFY_DB(dm->SQLC_DB.executeImmediate(u"CREATE EXCEPTION E_NO_DELETE 'refused'"_s));
    QVERIFY_DB(dm->SQLC_DB.executeImmediate(
        u"CREATE TRIGGER T_N_MIDASHI_NO_DELETE FOR T_N_MIDASHI BEFORE DELETE AS BEGIN EXCEPTION E_NO_DELETE; END"_s));
    const QString before = snapshot();
    const TDM_db_delete::Result r = del->DATA_DELETE({kCut, true, true, true});
    QCOMPARE(int(r.status), int(TDM_db_delete::Result::Status::Failed));
    QVERIFY2(r.message.contains(u"refused"_s), qPrintable(r.message));
    QCOMPARE(snapshot(), before);
    QCOMPARE(inactiveIndexes(), QStringList());
    QVERIFY(!dm->SQLC_DB.inTransaction());
}

void tst_DataDelete::cancelRollsBackEverything_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("after the vendor balances") << 1;
    QTest::newRow("with the purchase indexes off") << 10;
    QTest::newRow("after the purchase statements") << 29;
    QTest::newRow("in the project group") << 110;
}

void tst_DataDelete::cancelRollsBackEverything()
{
    QFETCH(int, step);
    const QString before = snapshot();
    CancelAt progress(step);
    const TDM_db_delete::Result r = del->DATA_DELETE({kCut, true, true, true}, &progress);
    QCOMPARE(int(r.status), int(TDM_db_delete::Result::Status::Cancelled));
    QCOMPARE(progress.last, step);
    QVERIFY(progress.steps > step);
    QCOMPARE(snapshot(), before);
    QCOMPARE(inactiveIndexes(), QStringList());
}

void tst_DataDelete::stopRollsBackEverything_data()
{
    cancelRollsBackEverything_data();
}

// A stop signal while the deletion runs: its statement is cut, everything rolled back, every index
// active, and the result says cancelled, not failed.
void tst_DataDelete::stopRollsBackEverything()
{
    QFETCH(int, step);
    const QString before = snapshot();
    StopAt progress(step);
    const TDM_db_delete::Result r = del->DATA_DELETE({kCut, true, true, true}, &progress);
    sql::Cancellation::resume();
    QCOMPARE(int(r.status), int(TDM_db_delete::Result::Status::Cancelled));
    QCOMPARE(progress.last, step);
    QCOMPARE(snapshot(), before);
    QCOMPARE(inactiveIndexes(), QStringList());
    QVERIFY(!dm->SQLC_DB.inTransaction());
}

void tst_DataDelete::nothingToDeleteStillCommits()
{
    CancelAt progress(-1);
    const TDM_db_delete::Result r = del->DATA_DELETE({QDate(1990, 1, 1), true, true, true}, &progress);
    QCOMPARE(int(r.status), int(TDM_db_delete::Result::Status::Done));
    // Balances, 41 indexes off, the statements, 41 on with their statistics, the allocation step, the commit.
    QCOMPARE(progress.steps, 2 + 41 + 6 + 5 + 4 + 5 + 1 + 2 * 41 + 1);
    QCOMPARE(progress.last, progress.steps);
    QCOMPARE(inactiveIndexes(), QStringList());
    QCOMPARE(count(u"T_DENPYO"_s), 9);
}

void tst_DataDelete::refusedWhileATransactionIsOpen()
{
    auto tx = dm->SQLC_DB.startTransaction(1);
    QCOMPARE(int(del->DATA_DELETE({kCut, true, false, false}).status), int(TDM_db_delete::Result::Status::Busy));
    tx->rollback();
    QCOMPARE(count(u"T_DENPYO"_s), 9);
}

void tst_DataDelete::killedRunIsMendedAndToldOnce_data()
{
    QTest::addColumn<int>("position");  // the step reported
    QTest::addColumn<int>("repeat");    // its report, counting the bounded parts of a statement
    QTest::addColumn<int>("delayMs");   // after it
    // Steps: 1 the vendors' balances, 2-26 the purchase indexes off, 26 the lines deleted in parts,
    // 27-31 the payments and the stock lines, 33-82 the purchase indexes on with their statistics,
    // 83-112 the invoices and receipts, 113-146 the completed projects, 147 the commit.
    QTest::newRow("deleting the lines") << 26 << 3 << 0;
    QTest::newRow("moving the stock issues") << 31 << 1 << 0;
    QTest::newRow("switching the indexes on") << 40 << 1 << 0;
    QTest::newRow("in the projects' indexes") << 133 << 1 << 0;
    QTest::newRow("committing") << 146 << 1 << 0;
}

// A deletion killed with its embedded engine part-way: what the engine had written of it is half
// done. The next start, before it opens the database, mends it: the engine's full validation then
// finds nothing, no row went (the run is one transaction), every index is on, and the user is told
// once that the deletion did not take place (or, killed after its commit went through, that it did).
void tst_DataDelete::killedRunIsMendedAndToldOnce()
{
    QFETCH(int, position);
    QFETCH(int, repeat);
    QFETCH(int, delayMs);
    if (TestDb::usesServer())
        QSKIP("a server's engine lives on when its client is killed");
    if (grown_.isEmpty()) {
        const QString path = home_.filePath(u"grown.fdb"_s);
        QVERIFY(QFile::copy(TestDb::templatePath(TestDb::Kind::Sample), path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        Connection c(TestDb::paramsFor(path));
        QVERIFY_DB(c.connect());
        QVERIFY_DB(TestDb::growLargestProject(c, 60000));
        c.disconnect();
        QCOMPARE(TestDb::validationReport(path), QString());
        grown_ = path;
    }
    const QString path = home_.filePath(u"killed.fdb"_s);
    QFile::remove(path);
    QVERIFY(QFile::copy(grown_, path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // The sample's own lines (the copies' ids start with 9): read along the key, so that what the
    // killed run left is not all cleared away by this count.
    const auto lines = [&path] {
        Connection c(TestDb::paramsFor(path));
        c.connect();
        Query q(c, u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_ID < '9'"_s);
        q.open();
        q.next();
        return q.value(0).toLongLong();
    };
    qint64 before = 0;
    QVERIFY_DB(before = lines());

    QString why;
    QVERIFY2(killDeletionAt(path, position, repeat, delayMs, why), qPrintable(why));
    const std::optional<UnfinishedRuns::CutDeletion> cut = UnfinishedRuns::cutDeletion();
    QVERIFY(cut);
    QCOMPARE(cut->database, path);

    // The next start: mended before anything opens the file, then told once.
    TDM_db_delete::mendCutDeletion();
    QCOMPARE(TestDb::validationReport(path), QString());
    const QStringList said = UnfinishedRuns::tidyUp();
    QCOMPARE(said.size(), 1);
    qint64 after = 0;
    QVERIFY_DB(after = lines());
    if (after == before)
        QVERIFY2(said.first().startsWith(u"前回のデータの削除は、途中で終了したため完了していません。"_s), qPrintable(said.first()));
    else
        QVERIFY2(position == 146 && said.first().startsWith(u"前回のデータの削除は、終了する直前に完了していました。"_s),
                 qPrintable(said.first()));
    QVERIFY(UnfinishedRuns::tidyUp().isEmpty());
    Connection c(TestDb::paramsFor(path));
    QVERIFY_DB(c.connect());
    Query q(c, u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_INACTIVE = 1"_s);
    QVERIFY_DB(q.open());
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

VELNA_TEST_MAIN(tst_DataDelete)
#include "tst_datadelete.moc"
