#pragma once
// A table of screens: each row opens a screen as a user does on a copy of the sample company (the main
// window's command, then keys), describes it with the probe and compares the description with the row's
// file beside the table (screens/<table>/<file>.txt); a difference fails the row with a line diff. The
// description is then held against what the screen's text says it shows (expected/<table>/<file>.txt,
// ExpectedScreen.h): every expected line it does not show fails the row.
// VELNA_PROBE_UPDATE=1 writes the files instead, for review with git diff. One program start (and log-on)
// per table, or per part of it (VELNA_SCREEN_PART=<k>/<n>: the rows k, k + n, k + 2n …, as ctest runs
// it); each walk of a row runs on the screen freshly opened, and every window the row opened is closed
// after it (closing is cleanup: a cancel without its questions). Between gestures the table waits for
// the program's deferred work (controls/PendingWork) and a short stillness.
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TestDb;
class TF_main;

struct ScreenRow {
    QString file;            // the description's file, without ".txt"; also the row's name
    QString command;         // the main window's command that opens the screen ("A_M_KOJI")
    QStringList keys = {};   // then these keys, each to the focus ("F5", "F1", "Alt+E", "Esc", "text:0001")
    QStringList run = {};    // the keys of a run (F5, F8): commands and buttons before and after it
    // Keys whose effect is described (what they open), each entry on a fresh screen: one key ("F1") or
    // keys pressed in turn ("Tab F2": to the grid, then 編集).
    QStringList tries = {};
    // A grid layout the user keeps (app/screens/layouts/<layout>), in the layout folder while the row
    // walks: columns the standard layout hides, shown.
    QString layout = {};
};
Q_DECLARE_METATYPE(ScreenRow)

class ScreenTable {
public:
    // Which company the data selection opens: the sample (the program presets its periods to the
    // sample's months) or the company's own data, an empty company without users (no log-on; backup
    // and restore usable).
    enum class Data { Sample, Own };
    explicit ScreenTable(QString table, Data data = Data::Sample);
    ~ScreenTable();
    ScreenTable(const ScreenTable&) = delete;
    ScreenTable& operator=(const ScreenTable&) = delete;

    // initTestCase: the settings in a folder of the table's own, the sample company, the main window
    // logged on as 東雲 健一 with its menu up (or the own data, without a log-on).
    void start();
    // cleanupTestCase.
    void stop();

    // screens_data: the rows of the table.
    static void addRows(const QList<ScreenRow>& rows);
    // screens: the row's description against its file.
    void check(const ScreenRow& row);

    // The row's description as the probe writes it, dates as they show (check writes them as words).
    QString describe(const ScreenRow& row);

private:
    // app/<folder>/<table>/<file>.txt: the description ("screens") or what the text says ("expected").
    QString filePath(const QString& folder, const ScreenRow& row) const;

    QString table_;
    Data data_;
    QTemporaryDir settingsDir_;
    std::unique_ptr<TestDb> own_;
    std::unique_ptr<TestDb> sample_;
    std::unique_ptr<TestDb> zip_;
    TF_main* main_ = nullptr;
};

// The test of a table: its rows, each compared with its file. A table of a family of screens is
//   class tst_ScreensSales : public ScreenTableTest {
//       Q_OBJECT
//   public:
//       tst_ScreensSales() : ScreenTableTest(u"sales"_s) {}
//       QList<ScreenRow> rows() const override { return {{.file = u"…"_s, .command = u"A_…"_s}}; }
//   };
class ScreenTableTest : public QObject {
    Q_OBJECT
public:
    // A whole table run by hand (no VELNA_SCREEN_PART) runs longer than Qt's watchdog allows a test
    // function: it gets an hour unless QTEST_FUNCTION_TIMEOUT says otherwise.
    explicit ScreenTableTest(QString table, ScreenTable::Data data = ScreenTable::Data::Sample);
    virtual QList<ScreenRow> rows() const = 0;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void screens_data();
    void screens();

private:
    ScreenTable table_;
};
