// Loads a 100 000-row list into a client dataset and shows it through the table model, printing the
// times. Run by hand: build/bin/bench_dataset_load
#include <TestDb.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DataSetModel.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    auto conn = db.connect();
    const int rows = 100000;
    conn->executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
        "WHILE (I <= 100000) DO BEGIN "
        "INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S, CUST_NAME_KANA, KAISHI_ZANDAKA) "
        "VALUES (LPAD(:I, 10, '0'), 'C' || :I, '株式会社テスト建設' || :I, 'テスト' || :I, 'てすと' || :I, :I * 1.5); "
        "I = I + 1; END END"));

    QElapsedTimer t;
    t.start();
    {
        sql::Query q(*conn, QStringLiteral("SELECT * FROM T_CUSTMOR ORDER BY CUST_ID"));
        q.open();
        int n = 0;
        while (q.next())
            ++n;
        out << "plain query over the rows: " << t.elapsed() << " ms (" << n << ")\n";
    }
    t.restart();
    {
        sql::Query q(*conn, QStringLiteral("SELECT * FROM T_CUSTMOR ORDER BY CUST_ID"));
        q.open();
        int n = 0;
        while (q.next())
            ++n;
        out << "plain query again (pages cached): " << t.elapsed() << " ms\n";
    }
    t.restart();
    ClientDataSet ds(conn.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM T_CUSTMOR ORDER BY CUST_ID"));
    ds.open();
    ds.fetchAll();
    const qint64 load = t.elapsed();

    t.restart();
    DataSetModel model(&ds, {{QStringLiteral("CUST_CD"), QStringLiteral("CodeNo")},
                             {QStringLiteral("CUST_NAME"), QStringLiteral("顧客名")},
                             {QStringLiteral("KAISHI_ZANDAKA"), QStringLiteral("開始残高")}});
    qint64 touched = 0;
    for (int r = 0; r < model.rowCount(); r += 1000)  // what a scrolling view asks for
        touched += model.data(model.index(r, 1)).toString().size();
    const qint64 view = t.elapsed();

    out << "rows loaded: " << ds.recordCount() << " (expected " << rows << ")\n";
    out << "load into dataset: " << load << " ms\n";
    out << "table model over it: " << view << " ms (" << touched << ")\n";
    out << "total: " << (load + view) << " ms\n";
    return 0;
}
