// The customer window at volume, each figure beside the bare Firebird fetch of the same rows: the
// window opening on every customer, and a kana tab narrowing the list. Run by hand:
// QT_QPA_PLATFORM=offscreen build/bin/bench_customers [customers]
#include <TestDb.h>
#include <controls/KanaTabs.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/PartnerLists.h>
#include <masters/Fcustmor.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <climits>

namespace {

// Readings cycle through the hiragana rows, so that each kana tab holds its share of the customers.
QString fillBlock(int from, int to)
{
    // The loop runs inside the server, so a whole range of customers costs one statement. MOD(I,
    // 44) + 1 picks kana 1 to 44 of the 46, あ to わ: customer 5 takes the sixth, か, and customer 44
    // starts again at あ. The か row is kana 6 to 10, so 5685 of 50000 customers fall on it. Every
    // tenth customer has a remark, the others NULL.
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE K VARCHAR(46); BEGIN "
               "K = 'あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん';"
               "WHILE (I <= %2) DO BEGIN "
               "INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S, CUST_NAME_KANA, YUBIN, ADDRESS1, ADDRESS2,"
               " TEL, SHIMEBI, NYUKIN_TSUKI, NYUKINBI, TAX_HASU, CUST_BIKOU) VALUES ("
               " LPAD(:I, 10, '0'), LPAD(:I, 5, '0'), '株式会社顧客' || :I, '顧客' || :I,"
               " SUBSTRING(:K FROM MOD(:I, 44) + 1 FOR 1) || 'こきゃく' || :I, '100-' || LPAD(MOD(:I, 10000), 4, '0'),"
               " '東京都', '千代田区', '03-1234-' || LPAD(MOD(:I, 10000), 4, '0'), '末日', '翌月', '末日', '四捨五入',"
               " IIF(MOD(:I, 10) = 0, '備考あり ' || :I, NULL));"
               " I = I + 1; END END")
        .arg(from)
        .arg(to);
}

// The bare fetch: every row read and every column decoded, nothing kept.
qint64 bareFetch(sql::Connection& conn, const ListStatement& s, int* count)
{
    QElapsedTimer t;
    t.start();
    sql::Query q(conn, s.text);
    // The values are bound by name from the statement's own map, so the same function serves the
    // full list and the kana list.
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    int n = 0;
    qint64 chars = 0;
    while (q.next()) {
        ++n;
        // Columns 0 to 24 are read by position; the number has to follow the column list of the
        // statements in PartnerLists.
        for (int c = 0; c < 25; ++c)
            chars += q.value(c).toString().size();
    }
    *count = n;
    return t.elapsed();
}

// Gives a / b with two decimals, 150 and 100 as "1.50x", and a dash when b is 0, as for a fetch
// under one millisecond.
QString ratio(qint64 a, qint64 b)
{
    return b > 0 ? QString::number(double(a) / double(b), 'f', 2) + QStringLiteral("x") : QStringLiteral("-");
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt chooses the platform plugin while QApplication is constructed, so the variable must be
    // set before that. A value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;

    QTemporaryDir dir;
    // User settings go to a temporary directory that is removed when main ends, so the run neither
    // reads nor changes those of the person running it. The path has to be set before a QSettings
    // object is created.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    ProgramSettings settings;
    settings.GridSave = false;
    ScreenContext::setSettings(&settings);
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    auto conn = db.connect();
    QElapsedTimer t;
    t.start();
    // Blocks of 10000: 25000 customers go in as 1 to 10000, 10001 to 20000 and 20001 to 25000, the
    // last one cut by std::min.
    for (int from = 1; from <= rows; from += 10000)
        conn->executeImmediate(fillBlock(from, std::min(rows, from + 9999)));
    out << rows << " customers written in " << t.elapsed() << " ms\n";
    conn.reset();

    // The global pointers refer to locals of main. dm is declared before lookup and lists because
    // both use its connection, and so it is also destroyed after them.
    TDM_db_m dm;
    DM_db_m = &dm;
    dm.SQLC_DB.setParams(db.params());
    dm.SQLC_DB.connect();
    TDM_db_lookup lookup;
    DM_db_lookup = &lookup;
    lookup.setConnection(&dm.SQLC_DB);
    TDM_db_list lists(&dm.SQLC_DB);
    DM_db_list = &lists;
    if (!lookup.Master_Open()) {
        out << "lookups did not open\n";
        return 1;
    }
    auto bareConn = db.connect();
    const ListStatement all = PartnerLists::fullList(PartnerLists::Partner::Customer);
    // The 2 is the kana tab, the same index that TC_KANA is set to below; the two must change
    // together for the counts to agree.
    const ListStatement ka = PartnerLists::conditionList(PartnerLists::Partner::Customer, {}, 2);
    int n = 0;
    bareFetch(*bareConn, all, &n);  // pages into the cache

    qint64 bareAll = LLONG_MAX, bareKa = LLONG_MAX, open = LLONG_MAX, tab = LLONG_MAX;
    int nAll = 0, nKa = 0, shownAll = 0, shownKa = 0;
    for (int i = 0; i < 3; ++i) {
        bareAll = std::min(bareAll, bareFetch(*bareConn, all, &nAll));
        bareKa = std::min(bareKa, bareFetch(*bareConn, ka, &nKa));

        t.restart();
        auto* w = new TF_custmor;
        w->resize(1100, 600);
        w->show();
        // The window counts as open only once its dataset is active, so events are run until then
        // and the wait is part of the figure.
        while (!dm.CDS_Q_CUSTMOR->isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();  // the grid paints its first page
        open = std::min(open, t.elapsed());
        shownAll = dm.CDS_Q_CUSTMOR->recordCount();

        t.restart();
        // The window is new in each round, so the tab change really narrows a full list every
        // time. Running the events afterwards brings the repaint into the time.
        w->TC_KANA->setCurrentIndex(2);
        QCoreApplication::processEvents();
        tab = std::min(tab, t.elapsed());
        shownKa = dm.CDS_Q_CUSTMOR->recordCount();
        w->close();
        delete w;
        QCoreApplication::processEvents();
    }
    // Unequal counts mean that the times belong to different sets of rows, so they are reported
    // ahead of the figures.
    if (shownAll != nAll || shownKa != nKa)
        out << "row counts differ: window " << shownAll << "/" << shownKa << ", bare " << nAll << "/" << nKa << "\n";
    out << QStringLiteral("window opens on %1 customers: %2 ms   bare fetch %3 ms   (%4)\n")
               .arg(nAll).arg(open, 6).arg(bareAll, 6).arg(ratio(open, bareAll));
    out << QStringLiteral("kana tab か, %1 customers:   %2 ms   bare fetch %3 ms   (%4)\n")
               .arg(nKa).arg(tab, 6).arg(bareKa, 6).arg(ratio(tab, bareKa));
    // The globals are cleared while the modules still exist, so none of them points to a destroyed
    // module as main returns.
    DM_db_list = nullptr;
    DM_db_lookup = nullptr;
    DM_db_m = nullptr;
    return 0;
}
