// The purchase slip list and the purchase-line search at volume, each beside the bare Firebird fetch of
// the same rows: one month of slips and one month of lines out of a million cost lines (about 100 000
// slips of ten lines over twelve months), loaded through the windows into their dataset and grid.
// Run by hand: QT_QPA_PLATFORM=offscreen build/bin/bench_purchase_lists [cost lines]
#include <TestDb.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/SlipSearch.h>
#include <platform/Settings.h>
#include <purchases/Fdenpyo.h>
#include <purchases/Fdenpyo_serch.h>
#include <purchases/Fdenpyo_serch_sql.h>
#include <purchases/Fdenpyo_sql.h>
#include <sql/Query.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <climits>

namespace {

// Both blocks below use these sizes: masterBlock writes vendor ids 101 to 300 and project ids 101
// to 1100, and lineBlock takes its numbers modulo the same constants plus 101, so each cost line
// points at an existing master row.
constexpr int kVendors = 200;
constexpr int kProjects = 1000;

// Two loops share one counter, which has to go back to 1 in between or the projects would start at
// 201. An id is the counter plus 100, padded to ten digits: vendor 1 becomes 0000000101.
QString masterBlock()
{
    return QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S, SYAIN_FLG) VALUES (LPAD(:I + 100, 10, '0'),"
        " 'G' || :I, '仕入先' || :I, '仕入先' || :I, '0'); I = I + 1; END "
        "I = 1; WHILE (I <= %2) DO BEGIN "
        "INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, KOJI_NAME_S) VALUES (LPAD(:I + 100, 10, '0'), 'K' || :I,"
        " '工事' || :I, '工事' || :I); I = I + 1; END END")
        .arg(kVendors)
        .arg(kProjects);
}

// Ten lines a slip; the slip's month from its number, so that each month holds a twelfth.
QString lineBlock(int from, int to)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE S INTEGER; BEGIN WHILE (I <= %2) DO BEGIN "
               "S = (I - 1) / 10 + 1; "
               "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, KOJI_ID, KAMOKU_ID, DENPYO_DATE, DENPYO_Y,"
               " DENPYO_M, NOHIN_DATE, SU, TANI, TANKA, KINGAKU, TAX, KINGAKU_KOMI, DENPYO_BIKOU, NIPPO_FLG) VALUES ("
               " LPAD(:I, 10, '0'), LPAD(:S, 10, '0'), LPAD(MOD(:S, %3) + 101, 10, '0'), LPAD(MOD(:I, %4) + 101, 10, '0'),"
               " '410', '2024-06-30', 2024, MOD(:S, 12) + 1, '2024-06-15', 10, 'kg', 100, 1000, 100, 1100, '搬入' || :I, '0');"
               " I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(kVendors)
        .arg(kProjects);
}

// The clock starts before the query is built, so binding, opening and fetching are all counted.
// Every column is read and turned into text, so the time covers the values and not just stepping
// through the rows. count must not be null.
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

// 300 against 200 gives 1.50x; a bare time that rounds to 0 ms gives a dash, which avoids dividing
// by zero.
QString ratio(qint64 a, qint64 b)
{
    return b > 0 ? QString::number(double(a) / double(b), 'f', 2) + QStringLiteral("x") : QStringLiteral("-");
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. A value already given is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;

    QTemporaryDir dir;
    // User-scope settings go to the temporary directory from here on, so a run leaves the user's
    // own settings alone.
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
    // 120 000 lines would go in as 1 to 50 000, 50 001 to 100 000 and 100 001 to 120 000; std::min
    // cuts the last block.
    for (int from = 1; from <= lines; from += 50000)
        conn->executeImmediate(lineBlock(from, std::min(lines, from + 49999)));
    out << lines << " cost lines in " << (lines + 9) / 10 << " slips written in " << t.elapsed() << " ms\n";
    out.flush();
    conn.reset();

    // The modules are locals published through global pointers. The others are given the address
    // of dm.SQLC_DB, so dm is declared first and is destroyed last.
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
    TDM_db_shiire shiire(&dm.SQLC_DB);
    DM_db_shiire = &shiire;

    SlipSearch::Condition month;
    month.on = true;
    month.year = 2024;
    month.month = 6;
    const ListStatement slips = SlipSearch::slipList({{SlipSearch::ListMonth, month}});
    const ListStatement found = SlipSearch::purchaseLineSearch({{SlipSearch::Month, month}});
    auto bareConn = db.connect();
    int n = 0;
    bareFetch(*bareConn, found, &n);  // pages into the cache

    // Each figure keeps the fastest of three rounds; starting at the largest value lets the first
    // round always replace it.
    qint64 bareSlips = LLONG_MAX, bareLines = LLONG_MAX, listed = LLONG_MAX, searched = LLONG_MAX;
    int nSlips = 0, nLines = 0, shownSlips = 0, shownLines = 0;
    for (int i = 0; i < 3; ++i) {
        bareSlips = std::min(bareSlips, bareFetch(*bareConn, slips, &nSlips));
        bareLines = std::min(bareLines, bareFetch(*bareConn, found, &nLines));

        // A new window each round keeps rows loaded earlier out of the timing. Its conditions are
        // set before the clock restarts, so only the load and the events it leaves queued are
        // measured.
        auto* list = new TF_denpyo;
        list->resize(1100, 600);
        list->conditions()->rowYear(SlipSearch::ListMonth)->setValue(2024);
        list->conditions()->rowMonth(SlipSearch::ListMonth)->setValue(6);
        t.restart();
        list->DENPYO_EXECSQL();
        QCoreApplication::processEvents();
        listed = std::min(listed, t.elapsed());
        shownSlips = shiire.CDS_Q_DENPYO->recordCount();
        delete list;

        auto* search = new TF_denpyo_serch;
        search->resize(1100, 600);
        search->conditions()->rowCheck(SlipSearch::Month)->setChecked(true);
        search->conditions()->rowYear(SlipSearch::Month)->setValue(2024);
        search->conditions()->rowMonth(SlipSearch::Month)->setValue(6);
        t.restart();
        search->SERCH_EXECSQL();
        QCoreApplication::processEvents();
        searched = std::min(searched, t.elapsed());
        // The list is reached through the window, so its count has to be read before the delete;
        // the slip count above comes from the data module, which outlives the window.
        shownLines = search->list().recordCount();
        delete search;
        QCoreApplication::processEvents();
    }
    // The times compare only if both sides read the same rows. A difference is reported, but the
    // figures are still printed.
    if (shownSlips != nSlips || shownLines != nLines)
        out << "row counts differ: windows " << shownSlips << "/" << shownLines << ", bare " << nSlips << "/" << nLines << "\n";
    out << QStringLiteral("slip list of one month, %1 slips:   %2 ms   bare query %3 ms   (%4)\n")
               .arg(nSlips).arg(listed, 6).arg(bareSlips, 6).arg(ratio(listed, bareSlips));
    out << QStringLiteral("line search of one month, %1 lines:   %2 ms   bare query %3 ms   (%4)\n")
               .arg(nLines).arg(searched, 6).arg(bareLines, 6).arg(ratio(searched, bareLines));
    // The globals are cleared while the modules still exist, so none is left pointing at a
    // destroyed local.
    DM_db_shiire = nullptr;
    DM_db_list = nullptr;
    DM_db_lookup = nullptr;
    DM_db_m = nullptr;
    return 0;
}
