// The stock-issue search and the daily-report line search at volume, each beside the bare Firebird
// fetch of the same statement: one month of issue lines (with the receipt line each draws on) and one
// month of daily-report lines out of a million cost lines, loaded through the windows into their
// dataset and grid. Every tenth line is an issue of the receipt line before it; two in ten are
// daily-report lines; the rest are purchase lines.
// Run by hand: QT_QPA_PLATFORM=offscreen build/bin/bench_line_searches [cost lines]
#include <TestDb.h>
#include <controls/ScreenContext.h>
#include <daily/Fnippo_serch.h>
#include <daily/Fnippo_serch_sql.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/LineSearches.h>
#include <platform/Settings.h>
#include <purchases/Fsyukko_serch.h>
#include <purchases/Fsyukko_serch_sql.h>
#include <sql/Query.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <climits>

namespace {

// Both counts also drive the MOD terms in lineBlock, which keeps its vendor ids within 101 to 300
// and its project ids within 101 to 1100, the ranges masterBlock inserts.
constexpr int kVendors = 200;
constexpr int kProjects = 1000;

QString masterBlock()
{
    // Ids start at 0000000101 because 100 is added to the counter, which leaves the stock project
    // 0000000002 used by lineBlock outside the generated range.
    return QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S, SYAIN_FLG, NIPPO_FLG) VALUES ("
        " LPAD(:I + 100, 10, '0'), 'G' || :I, '業者' || :I, '業者' || :I, '0', '1'); I = I + 1; END "
        "I = 1; WHILE (I <= %2) DO BEGIN "
        "INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, KOJI_NAME_S) VALUES (LPAD(:I + 100, 10, '0'), 'K' || :I,"
        " '工事' || :I, '工事' || :I); I = I + 1; END END")
        .arg(kVendors)
        .arg(kProjects);
}

// Ten lines a slip, the slip's month from its number: line 10 issues from line 9 (a receipt onto the
// stock project), lines 1 and 2 are a daily report's, the others purchases.
QString lineBlock(int from, int to)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE S INTEGER; DECLARE K INTEGER; DECLARE F VARCHAR(1);"
               " DECLARE G VARCHAR(10); DECLARE P VARCHAR(10); DECLARE R VARCHAR(10); DECLARE D DATE;"
               " BEGIN WHILE (I <= %2) DO BEGIN "
               "S = (I - 1) / 10 + 1; K = MOD(I, 10); D = DATEADD(MONTH, MOD(:S, 12), DATE '2024-01-15');"
               " F = '0'; G = LPAD(:S, 10, '0'); P = LPAD(MOD(:I, %4) + 101, 10, '0'); R = NULL;"
               " IF (K = 0) THEN BEGIN F = '2'; G = LPAD(:S + 5000000, 10, '0'); END"
               " ELSE IF (K = 9) THEN BEGIN P = '0000000002'; R = LPAD(:S + 5000000, 10, '0'); END"
               " ELSE IF (K <= 2) THEN BEGIN F = '1'; G = LPAD(:S + 8000000, 10, '0'); END "
               "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, KOJI_ID, KAMOKU_ID, DENPYO_DATE, DENPYO_Y,"
               " DENPYO_M, NOHIN_DATE, SU, TANI, TANKA, KINGAKU, TAX, KINGAKU_KOMI, NINKU_RITSU, NINKU, DENPYO_BIKOU,"
               " NIPPO_FLG, SYUKKO_DENPYO_GROUP_ID) VALUES ("
               " LPAD(:I, 10, '0'), :G, LPAD(MOD(:S, %3) + 101, 10, '0'), :P, '410', :D, EXTRACT(YEAR FROM :D),"
               " EXTRACT(MONTH FROM :D), :D, 8, 'h', 2000, 16000, 1600, 17600, 1, 1, '搬入' || :I, :F, :R);"
               " I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(kVendors)
        .arg(kProjects);
}

// Runs the statement with its own parameters and turns each column of each row into text, so the
// time covers preparing, executing and fetching, not just the first row.
qint64 bareFetch(sql::Connection& conn, const ListStatement& s, int* count)
{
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
        for (int c = 0; c < q.columnCount(); ++c)
            chars += q.value(c).toString().size();
    }
    *count = n;
    return t.elapsed();
}

QString ratio(qint64 a, qint64 b)
{
    // A query can finish in under a millisecond and read as 0, which gives a dash instead of a
    // division; 450 against 300 gives 1.50x.
    return b > 0 ? QString::number(double(a) / double(b), 'f', 2) + QStringLiteral("x") : QStringLiteral("-");
}

// Sets a window's date condition to the same month that main gives the bare statements; the two
// must agree or the row counts differ. The row is ticked before values() is read, so what is
// written back was taken after the tick, with just the two dates changed.
void june(ConditionDialog* d, int dateRow)
{
    d->rowCheck(dateRow)->setChecked(true);
    ConditionValues v = d->values();
    v.fields.insert(QStringLiteral("S_DATE"), QDate(2024, 6, 1));
    v.fields.insert(QStringLiteral("E_DATE"), QDate(2024, 6, 30));
    d->setValues(v);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads the variable when QApplication is constructed, so it is set first; a platform
    // chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;

    QTemporaryDir dir;
    // User settings are redirected to a temporary directory before any window exists, so the run
    // neither reads nor changes the user's own.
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
    conn->executeImmediate(masterBlock());
    // Batches of 50,000 lines, the last cut to the number asked for: 120,000 lines run as 1 to
    // 50000, 50001 to 100000 and 100001 to 120000.
    for (int from = 1; from <= lines; from += 50000)
        conn->executeImmediate(lineBlock(from, std::min(lines, from + 49999)));
    out << lines << " cost lines (" << lines / 10 << " issue lines) written in " << t.elapsed() << " ms\n";
    // The text stream buffers, so without this the line would not show until later output or the
    // end.
    out.flush();
    conn.reset();

    TDM_db_m dm;
    // The windows are constructed without arguments, so the data modules are put into these
    // globals before the first window is made. The modules are locals of main, and dm is declared
    // first because the others use its connection and must be destroyed before it.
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
    TDM_db_shiire shiire(&dm.SQLC_DB);
    DM_db_shiire = &shiire;

    SlipSearch::Condition month;
    month.on = true;
    month.from = QDate(2024, 6, 1);
    month.to = QDate(2024, 6, 30);
    // The conditions are keyed by the same Date values that june() receives as the row to tick.
    const ListStatement issues = SlipSearch::Issue::search({{SlipSearch::Issue::Date, month}});
    const ListStatement daily = SlipSearch::Daily::search({{SlipSearch::Daily::Date, month}});
    // The bare side has a connection of its own, apart from the one the windows use through dm.
    auto bareConn = db.connect();
    int n = 0;
    bareFetch(*bareConn, issues, &n);  // pages into the cache
    bareFetch(*bareConn, daily, &n);

    qint64 bareIssues = LLONG_MAX, bareDaily = LLONG_MAX, searchedIssues = LLONG_MAX, searchedDaily = LLONG_MAX;
    int nIssues = 0, nDaily = 0, shownIssues = 0, shownDaily = 0;
    QString emptyReceipts;
    // The lowest of three rounds is kept for each of the four times, bare and window runs taking
    // turns so that a busy spell does not fall on one side alone.
    for (int i = 0; i < 3; ++i) {
        bareIssues = std::min(bareIssues, bareFetch(*bareConn, issues, &nIssues));
        bareDaily = std::min(bareDaily, bareFetch(*bareConn, daily, &nDaily));

        // A new window each round starts without the previous round's rows. Creating it and
        // setting its conditions stay outside the clock, which restarts just before the search.
        auto* issue = new TF_syukko_serch;
        issue->resize(1100, 600);
        june(issue->conditions(), SlipSearch::Issue::Date);
        t.restart();
        issue->SERCH_EXECSQL();
        // Inside the timing, so that work the search leaves in the event queue is counted as well.
        QCoreApplication::processEvents();
        searchedIssues = std::min(searchedIssues, t.elapsed());
        shownIssues = issue->list().recordCount();
        // The last row is read after the clock, to report whether that issue line came with a
        // receipt line.
        issue->list().last();
        emptyReceipts = issue->list().fieldByName(QStringLiteral("SHIIRE_DENPYO_ID")).asString().isEmpty() ? QStringLiteral("yes")
                                                                                                         : QStringLiteral("no");
        delete issue;

        auto* search = new TF_nippo_serch;
        search->resize(1100, 600);
        june(search->conditions(), SlipSearch::Daily::Date);
        t.restart();
        search->SERCH_EXECSQL();
        QCoreApplication::processEvents();
        searchedDaily = std::min(searchedDaily, t.elapsed());
        shownDaily = search->list().recordCount();
        delete search;
        QCoreApplication::processEvents();
    }
    // The times compare only if both sides read the same number of rows. A difference is reported
    // but does not change the exit code.
    if (shownIssues != nIssues || shownDaily != nDaily)
        out << "row counts differ: windows " << shownIssues << "/" << shownDaily << ", bare " << nIssues << "/" << nDaily << "\n";
    out << QStringLiteral("issue search of one month, %1 lines (last without receipt: %2):   %3 ms   bare query %4 ms   (%5)\n")
               .arg(nIssues).arg(emptyReceipts).arg(searchedIssues, 6).arg(bareIssues, 6).arg(ratio(searchedIssues, bareIssues));
    out << QStringLiteral("daily search of one month, %1 lines:   %2 ms   bare query %3 ms   (%4)\n")
               .arg(nDaily).arg(searchedDaily, 6).arg(bareDaily, 6).arg(ratio(searchedDaily, bareDaily));
    // Cleared while the modules still exist, so no global points to a destroyed object once main's
    // locals go.
    DM_db_shiire = nullptr;
    DM_db_list = nullptr;
    DM_db_lookup = nullptr;
    DM_db_m = nullptr;
    return 0;
}
