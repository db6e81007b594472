// Client dataset at volume, each figure beside the bare Firebird fetch of the same rows: 100 000 rows
// of 25 columns, 1 000 000 rows with the memory they add, an index on a text column over them, and
// 1 000 posts with that index active. Run by hand: build/bin/bench_dataset_load [rows]
#include <TestDb.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DataSetModel.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {

// Resident memory of this process in MB.
double rssMb()
{
    // The second field of statm is the resident size in pages: 25600 pages of 4096 bytes give 100
    // MB. Where the file can't be read the result is 0, and the memory differences printed later
    // are then 0 as well.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    if (parts.size() < 2)
        return 0;
    return double(parts.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A cost-line table of 25 columns: codes, dates, amounts, a Japanese item name and sparse remarks.
const char* const kCreate =
    "CREATE TABLE T_BENCH_LINE ("
    " LINE_ID INTEGER NOT NULL PRIMARY KEY, DENPYO_ID VARCHAR(10), KOJI_ID VARCHAR(10), KOSYU_ID VARCHAR(10),"
    " GYOSYA_ID VARCHAR(10), KAMOKU_ID VARCHAR(5), DENPYO_DATE DATE, SYUKEI_DATE TIMESTAMP, HINMEI VARCHAR(60),"
    " KIKAKU VARCHAR(40), TANI VARCHAR(4), SURYO DOUBLE PRECISION, TANKA DOUBLE PRECISION,"
    " KINGAKU DOUBLE PRECISION, TAX DOUBLE PRECISION, TAX_RITSU DOUBLE PRECISION, TAX_KBN SMALLINT,"
    " SORT_ID INTEGER, BIKOU VARCHAR(100), TANTO_ID VARCHAR(5), SYOKEI_FLG VARCHAR(1), KBN SMALLINT,"
    " SEQ_NO INTEGER, UPD_USER VARCHAR(10), UPD_DATE TIMESTAMP)";

QString fillBlock(int from, int to)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE H INTEGER; BEGIN "
               "WHILE (I <= %2) DO BEGIN H = MOD(I * 7919, 200003); "
               "INSERT INTO T_BENCH_LINE VALUES (:I, LPAD(MOD(:I, 50000), 10, '0'), LPAD(MOD(:I, 3000), 10, '0'),"
               " LPAD(MOD(:I, 40), 10, '0'), LPAD(MOD(:I * 13, 2000), 10, '0'), LPAD(MOD(:I, 300), 5, '0'),"
               " DATEADD(MOD(:I, 3650) DAY TO DATE '2015-04-01'),"
               " DATEADD(MOD(:I, 86400) SECOND TO TIMESTAMP '2016-01-01 00:00:00'),"
               " '鉄筋材料　異形棒鋼 D' || :H, '規格 ' || MOD(:I, 97) || 'mm', '本', MOD(:I, 50) + 0.5,"
               " MOD(:I, 1000) * 10.25, MOD(:I, 50000) * 12.5, MOD(:I, 5000) * 1.25, 0.1, MOD(:I, 3), MOD(:I, 100),"
               " IIF(MOD(:I, 10) = 0, '備考あり ' || :I, NULL), LPAD(MOD(:I, 200), 5, '0'), IIF(MOD(:I, 7) = 0, '1', ''),"
               " MOD(:I, 5), :I, 'USER' || MOD(:I, 20), DATEADD(MOD(:I, 1000) MINUTE TO TIMESTAMP '2024-01-01 08:00:00'));"
               " I = I + 1; END END")
        .arg(from)
        .arg(to);
}

QString selectRows(int n, const char* order = "LINE_ID")
{
    // LINE_ID runs from 1 without gaps, so the condition yields exactly n rows as long as n is not
    // above the number filled. The order is pasted into the statement as text and has to be a
    // column name.
    return QStringLiteral("SELECT * FROM T_BENCH_LINE WHERE LINE_ID <= %1 ORDER BY %2").arg(n).arg(QLatin1String(order));
}

// The bare fetch: every row read and decoded, nothing kept.
qint64 bareFetch(sql::Connection& conn, const QString& sqlText, int* count = nullptr)
{
    // The clock covers preparing, executing and fetching. The row count is handed back only when
    // the caller passes a place for it, as the cache warming and the sorted fetch do not.
    QElapsedTimer t;
    t.start();
    sql::Query q(conn, sqlText);
    q.open();
    int n = 0;
    while (q.next())
        ++n;
    if (count)
        *count = n;
    return t.elapsed();
}

QString ratio(qint64 a, qint64 b)
{
    // A fetch that took 0 ms has no ratio, and a dash is printed instead.
    return b > 0 ? QString::number(double(a) / double(b), 'f', 2) + QStringLiteral("x") : QStringLiteral("-");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int bigRows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    // A smaller run shrinks both parts: with 5000 as argument, the first part and the large one
    // each work on 5000 rows.
    const int smallRows = std::min(100000, bigRows);
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    auto conn = db.connect();
    QElapsedTimer t;
    t.start();
    conn->executeImmediate(QString::fromLatin1(kCreate));
    // The table is filled in blocks of 100000, one statement each; std::min cuts the last block to
    // the number asked for.
    for (int from = 1; from <= bigRows; from += 100000)
        conn->executeImmediate(fillBlock(from, std::min(bigRows, from + 99999)));
    out << "table of " << bigRows << " rows x 25 columns filled in " << t.elapsed() << " ms\n";
    bareFetch(*conn, selectRows(bigRows));  // pages into the cache
    out.flush();

    // 100 000 rows: best of three each.
    {
        qint64 bare = LLONG_MAX, load = LLONG_MAX;
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            bare = std::min(bare, bareFetch(*conn, selectRows(smallRows), &n));
            // The clock restarts before the dataset is constructed, so the load time covers
            // creating, opening and fetching. The dataset ends with each pass, and none of these
            // is alive when the memory of the large one is measured.
            t.restart();
            ClientDataSet ds(conn.get());
            ds.setCommandText(selectRows(smallRows));
            ds.open();
            // Fetching to the end makes the figure cover every row, as the bare fetch does, and
            // makes the record count below comparable.
            ds.fetchAll();
            load = std::min(load, t.elapsed());
            if (ds.recordCount() != n)
                out << "row count " << ds.recordCount() << " differs from " << n << "\n";
            // The model is timed in the last pass only, after the load time has been taken and
            // with the clock restarted, so it adds nothing to the load.
            if (i == 2) {
                t.restart();
                DataSetModel model(&ds, {{QStringLiteral("DENPYO_ID"), QStringLiteral("伝票")},
                                         {QStringLiteral("HINMEI"), QStringLiteral("品名")},
                                         {QStringLiteral("KINGAKU"), QStringLiteral("金額")}});
                qint64 touched = 0;
                // Column 1 is HINMEI in the list given to the model. For 100000 rows the loop asks
                // for 1000 names.
                for (int r = 0; r < model.rowCount(); r += 100)  // what a scrolling view asks for
                    touched += model.data(model.index(r, 1)).toString().size();
                out << "table model over " << n << " rows, every 100th name: " << t.elapsed() << " ms\n";
            }
        }
        out << QStringLiteral("%1 rows load:            %2 ms   bare fetch %3 ms   (%4)\n")
                   .arg(n)
                   .arg(load, 6)
                   .arg(bare, 6)
                   .arg(ratio(load, bare));
        out.flush();
    }

    // 1 000 000 rows, kept for the index and the posts.
    int n = 0;
    const qint64 bare = bareFetch(*conn, selectRows(bigRows), &n);
    // Memory is read after the bare fetch and just before the dataset is created, so what the
    // fetch itself took is already in the starting value.
    const double rss0 = rssMb();
    t.restart();
    // This dataset lives to the end of main: the index is built on it and the posts change it, so
    // their figures depend on this load having finished.
    ClientDataSet ds(conn.get());
    ds.setCommandText(selectRows(bigRows));
    ds.open();
    ds.fetchAll();
    const qint64 load = t.elapsed();
    const double rss1 = rssMb();
    out << QStringLiteral("%1 rows load:          %2 ms   bare fetch %3 ms   (%4), memory added %5 MB\n")
               .arg(n)
               .arg(load, 6)
               .arg(bare, 6)
               .arg(ratio(load, bare))
               .arg(rss1 - rss0, 0, 'f', 0);
    out.flush();

    // The server's own sort by the same column is the measure for the index. It includes fetching
    // the rows again, while the index works on rows already in memory.
    const qint64 bareSorted = bareFetch(*conn, selectRows(bigRows, "HINMEI"));
    t.restart();
    ds.setIndexFieldNames(QStringLiteral("HINMEI"));
    const qint64 index = t.elapsed();
    const double rss2 = rssMb();
    out << QStringLiteral("index on HINMEI over %1 rows: %2 ms   bare fetch ORDER BY HINMEI %3 ms, memory added %4 MB\n")
               .arg(ds.recordCount())
               .arg(index, 6)
               .arg(bareSorted, 6)
               .arg(rss2 - rss1, 0, 'f', 0);
    out.flush();

    // Posts with the index active: the index field (the row moves), then another field (it stays).
    Field& name = ds.fieldByName(QStringLiteral("HINMEI"));
    Field& amount = ds.fieldByName(QStringLiteral("KINGAKU"));
    const int posts = 1000;
    // A fixed seed gives the same positions in every run with the same number of rows, so two runs
    // can be compared.
    quint32 seed = 12345;
    auto nextPos = [&] {
        // The unsigned product wraps at 32 bits by definition. The low eight bits, which vary
        // least in such a generator, are dropped, and the remainder plus 1 gives a record number
        // from 1 to the count. The first call with 1000000 rows turns the seed into 3554416254,
        // then 13884438, and returns 884439. The dataset must not be empty, as the count is the
        // divisor.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(ds.recordCount())) + 1;
    };
    qint64 moving = 0, staying = 0;
    for (int i = 0; i < posts; ++i) {
        // Moving to the record comes before the restart of the clock, so only edit, assignment and
        // post are measured. They are summed in nanoseconds because a single post can be far below
        // a millisecond.
        ds.setRecNo(nextPos());
        t.restart();
        ds.edit();
        name.setValue(QStringLiteral("鉄筋材料　異形棒鋼 D%1").arg(nextPos()));
        ds.post();
        moving += t.nsecsElapsed();
    }
    for (int i = 0; i < posts; ++i) {
        ds.setRecNo(nextPos());
        t.restart();
        ds.edit();
        // KINGAKU is not part of the index, so the difference from the loop above shows what
        // moving a row within the index costs.
        amount.setValue(double(i));
        ds.post();
        staying += t.nsecsElapsed();
    }
    qint64 inserting = 0;
    for (int i = 0; i < posts; ++i) {
        t.restart();
        ds.append();
        // The new keys continue after the filled ones, from 1000001 for a full table, so no
        // appended row repeats a LINE_ID. The columns not set here are left as append provides
        // them.
        ds.fieldByName(QStringLiteral("LINE_ID")).setValue(bigRows + 1 + i);
        name.setValue(QStringLiteral("鉄筋材料　異形棒鋼 D%1").arg(nextPos()));
        ds.post();
        inserting += t.nsecsElapsed();
    }
    // Nanoseconds divided by 1e6 give milliseconds for all the posts of a loop. With 1000 posts
    // the same number is also the microseconds of one: 25.0 ms in total is 25 microseconds a post.
    out << QStringLiteral("%1 posts with the index active over %2 rows: %3 ms moving the row, %4 ms "
                          "another field, %5 ms appending (%6 changes logged)\n")
               .arg(posts)
               .arg(bigRows)
               .arg(double(moving) / 1e6, 0, 'f', 1)
               .arg(double(staying) / 1e6, 0, 'f', 1)
               .arg(double(inserting) / 1e6, 0, 'f', 1)
               .arg(ds.changeCount());
    return 0;
}
