// The project list at volume, each figure beside the bare Firebird fetch of the same rows: the window
// opening on every project, and a free word narrowing it, over a database whose cost lines (T_DENPYO)
// run into the millions. Run by hand:
// QT_QPA_PLATFORM=offscreen build/bin/bench_project_list [projects [cost lines]]
#include <TestDb.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/ProjectLists.h>
#include <platform/Settings.h>
#include <projects/Fkoji.h>
#include <sql/Query.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <climits>

namespace {

// Projects with a customer each tenth, a contract each, names that a word of two letters finds in
// about one project in twenty.
QString projectBlock(int from, int to)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN "
               "WHILE (I <= %2) DO BEGIN "
               "INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, KOJI_NAME_S, KOJI_NAME_KANA, CUST_ID, KOKI_S, KOKI_E, KANSEI,"
               " JV, JYUTYU_KUBUN_ID, K_FOLDER_ID, KOJI_BIKOU, KOJI_BASYO2) VALUES ("
               " LPAD(:I + 100, 10, '0'), LPAD(:I, 6, '0'), '工事名称' || :I,"
               " IIF(MOD(:I, 20) = 0, 'AB' || '棟新築工事' || :I, '倉庫改修工事' || :I), 'こうじ' || :I,"
               " LPAD(MOD(:I, 500) + 1, 10, '0'), '2024-04-01', '2025-03-31', IIF(MOD(:I, 3) = 0, '完成', '未成'),"
               " 'でない', '0000000001', '0000000000', IIF(MOD(:I, 7) = 0, '備考 ' || :I, NULL), '東京都千代田区');"
               "INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_NAME, K_DATE, K_MONEY, TAX, K_MONEY_KOMI) VALUES ("
               " LPAD(:I, 10, '0'), '1', LPAD(:I + 100, 10, '0'), '本体工事', '2024-04-01', 1000000 + :I, 100000, 1100000 + :I);"
               " I = I + 1; END END")
        .arg(from)
        .arg(to);
}

QString customerBlock()
{
    return QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 500) DO BEGIN "
        "INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S) VALUES (LPAD(:I, 10, '0'), LPAD(:I, 5, '0'),"
        " '顧客' || :I, '顧客' || :I); I = I + 1; END END");
}

// Cost lines spread over the projects.
QString lineBlock(int from, int to, int projects)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
               "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, KOJI_ID, KAMOKU_ID, DENPYO_DATE, KINGAKU, TAX, KINGAKU_KOMI,"
               " NIPPO_FLG) VALUES (LPAD(:I, 10, '0'), LPAD(:I / 10, 10, '0'), LPAD(MOD(:I, %3) + 101, 10, '0'), '410',"
               " '2024-06-01', 1000, 100, 1100, '0'); I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(projects);
}

// The bare fetch: every row read and every column decoded, nothing kept.
qint64 bareFetch(sql::Connection& conn, const ListStatement& s, int* count)
{
    // The clock starts before the query is built, so preparing, binding and opening count as well
    // as the fetch.
    QElapsedTimer t;
    t.start();
    sql::Query q(conn, s.text);
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    int n = 0;
    qint64 chars = 0;
    while (q.next()) {
        ++n;
        // The column count is fixed here and has to agree with the select list that
        // ProjectLists::projectList produces.
        for (int c = 0; c < 39; ++c)
            chars += q.value(c).toString().size();
    }
    *count = n;
    // Read while q is still open, so closing the query is not part of the figure.
    return t.elapsed();
}

QString ratio(qint64 a, qint64 b)
{
    // A bare time below one millisecond reads as 0, and the dash avoids dividing by it; 150
    // against 100 gives "1.50x".
    return b > 0 ? QString::number(double(a) / double(b), 'f', 2) + QStringLiteral("x") : QStringLiteral("-");
}

}  // namespace

// Fills the database, wires the data modules the window works through, then times window and bare
// fetch over the same two statements in three rounds and prints the best of each.
int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so the variable must be set
    // before; a value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int projects = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    const int lines = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000000;
    const QString word = QStringLiteral("AB");

    QTemporaryDir dir;
    // Sends user settings to a temporary directory, before the window exists, so that a run
    // neither picks up nor changes the user's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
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
    conn->executeImmediate(customerBlock());
    // Both ends of a block are inclusive, hence + 4999, and the minimum cuts the last one short:
    // 12000 projects go in as 1-5000, 5001-10000 and 10001-12000.
    for (int from = 1; from <= projects; from += 5000)
        conn->executeImmediate(projectBlock(from, std::min(projects, from + 4999)));
    for (int from = 1; from <= lines; from += 50000)
        conn->executeImmediate(lineBlock(from, std::min(lines, from + 49999), projects));
    out << projects << " projects and " << lines << " cost lines written in " << t.elapsed() << " ms\n";
    out.flush();
    conn.reset();

    TDM_db_m dm;
    // The global module pointers refer to locals of main, so they must be set before a window is
    // made and stay valid until the last one is deleted.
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
    // The bare reads run on a connection of their own, apart from the one the window's modules
    // share.
    auto bareConn = db.connect();
    const ListStatement all = ProjectLists::projectList({}, {}, {});
    // The word is passed as typed and converted in both directions, three spellings for one
    // search.
    const ListStatement narrowed = ProjectLists::projectList(
        {}, {word, ShellServices::HANKAKU_TO_ZENKAKU(word), ShellServices::ZENKAKU_TO_HANKAKU(word)}, {});
    int n = 0;
    bareFetch(*bareConn, all, &n);  // pages into the cache

    qint64 bareAll = LLONG_MAX, bareWord = LLONG_MAX, open = LLONG_MAX, typed = LLONG_MAX, built = LLONG_MAX;
    int nAll = 0, nWord = 0, shownAll = 0, shownWord = 0;
    // Each minimum is kept independently, so the two sides of a ratio may come from different
    // rounds.
    for (int i = 0; i < 3; ++i) {
        bareAll = std::min(bareAll, bareFetch(*bareConn, all, &nAll));
        bareWord = std::min(bareWord, bareFetch(*bareConn, narrowed, &nWord));

        t.restart();
        auto* w = new TF_koji;
        w->resize(1100, 600);
        w->show();
        QCoreApplication::processEvents();
        built = std::min(built, t.elapsed());
        // The window's first query comes a quarter second after it shows; this is that query.
        while (!dm.CDS_Q_KOJI->isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        // The clock restarts once the window's own first query is active, so neither building the
        // window nor that delay counts as opening the list.
        t.restart();
        w->KOJI_EXECSQL();
        QCoreApplication::processEvents();  // the grid paints its first page
        open = std::min(open, t.elapsed());
        shownAll = dm.CDS_Q_KOJI->recordCount();

        w->CB_WORD->lineEdit()->setText(word);
        // The timer has to stop before events are processed again; if it fired there, a second
        // query could fall into the timed stretch.
        w->Timer1->stop();  // the typing pause is the user's, not the list's
        t.restart();
        w->KOJI_EXECSQL();
        QCoreApplication::processEvents();
        typed = std::min(typed, t.elapsed());
        shownWord = dm.CDS_Q_KOJI->recordCount();
        w->close();
        delete w;
        QCoreApplication::processEvents();
    }
    // The times compare only if both sides delivered the same rows; a difference is reported but
    // leaves the exit code at 0.
    if (shownAll != nAll || shownWord != nWord)
        out << "row counts differ: window " << shownAll << "/" << shownWord << ", bare " << nAll << "/" << nWord << "\n";
    out << QStringLiteral("window with its folder tree built in %1 ms\n").arg(built);
    out << QStringLiteral("list opens on %1 projects:   %2 ms   bare query %3 ms   (%4)\n")
               .arg(nAll).arg(open, 6).arg(bareAll, 6).arg(ratio(open, bareAll));
    out << QStringLiteral("free word \"%1\", %2 projects:   %3 ms   bare query %4 ms   (%5)\n")
               .arg(word).arg(nWord).arg(typed, 6).arg(bareWord, 6).arg(ratio(typed, bareWord));
    // Cleared before the modules they point to are destroyed at the end of main.
    DM_db_list = nullptr;
    DM_db_lookup = nullptr;
    DM_db_m = nullptr;
    return 0;
}
