// Postal-code dictionary update against a real postal-code database: the fields taken from the
// national CSV, and that a cancel, a malformed line or a database error leaves the old rows.
#include "DataModulesFixture.h"

#include <data/RunProgress.h>
#include <data/ZipUpdate.h>
#include <sql/Query.h>

#include <QStringEncoder>
#include <QtTest>
#include <TestMain.h>

using namespace sql;
using namespace Qt::Literals::StringLiterals;
using Status = ZipUpdate::Result::Status;

namespace {

// Keeps what a run reports, so a test can compare it afterwards. With cancelAt left at -1 no line
// position matches it, and the run is let through to its end.
struct Recorder : RunProgress {
    int cancelAt = -1;
    int steps = -1;
    QList<int> positions;
    void begin(int n) override { steps = n; }
    bool advance(int position) override
    {
        // Stored before the comparison, so the position that cancels is in the list too: cancelAt
        // = 2 leaves {1, 2}.
        positions << position;
        return position != cancelAt;
    }
};

// One line of the CSV in its 15 fields, without a line end; callers add it. Values go in as they
// are, so a double quote in one of them would end its field early.
QString nationalLine(const QString& code, const QString& pref, const QString& city, const QString& town)
{
    // The third field carries the whole code, the second its first three digits and two blanks:
    // 1020072 gives "102  " and "1020072".
    return u"13101,\"%1\",\"%2\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ｲｲﾀﾞﾊﾞｼ\",\"%3\",\"%4\",\"%5\",0,0,1,0,0,0"_s
        .arg(code.left(3) + u"  "_s, code, pref, city, town);
}

}  // namespace

// Every test gets a zip database of its own, reached through dm->SQLC_ZIP as the update itself
// reaches it. The tests write a CSV, run the update and compare the result and the table with what
// they were before. QObject has to stay the first base, since moc requires it.
class tst_ZipUpdate : public QObject, DataModulesFixture {
    Q_OBJECT

    std::unique_ptr<TestDb> zipDb;
    QTemporaryDir dir;

    // Returns the path of a new file, or an empty string if it cannot be opened. The tail is
    // written as raw bytes after the encoded text, so a test can add bytes that no QString would
    // encode to.
    QString write(const QString& text, const QByteArray& tail = {})
    {
        // Counts over all tests, because dir lives as long as the test object: a second file never
        // overwrites an earlier one.
        static int n = 0;
        const QString path = dir.filePath(u"ken_all_%1.csv"_s.arg(++n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        QStringEncoder enc("windows-31j");
        f.write(enc.encode(text));
        f.write(tail);
        return path;
    }
    // The whole table as "code|prefecture|city|town" strings. Sorting by code and town makes two
    // readings comparable whatever order the rows were written in.
    QStringList rows()
    {
        Query q(dm->SQLC_ZIP, u"SELECT ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI FROM T_ZIP ORDER BY ZIPCODE, TYOUIKI"_s);
        q.open();
        QStringList out;
        while (q.next())
            out << q.row().constFirst().toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString() + u'|' +
                       q.value(3).toString();
        return out;
    }

private slots:
    void init()
    {
        // Has to come first: dm is used below to point the zip connection at the scratch database.
        QVERIFY(setUpModules());
        zipDb = std::make_unique<TestDb>(TestDb::Kind::Zip);
        QVERIFY(zipDb->isValid());
        dm->SQLC_ZIP.setParams(zipDb->params());
        QVERIFY_DB(dm->SQLC_ZIP.connect());
        // The tests for kept rows compare the table before and after; on an empty table they would
        // pass without showing anything.
        QVERIFY(!rows().isEmpty());
    }
    void cleanup()
    {
        // Disconnected while its database still exists; the modules that own the connection go
        // last.
        dm->SQLC_ZIP.disconnect();
        zipDb.reset();
        tearDownModules();
    }

    void formatZipCode_data();
    void formatZipCode();
    void normaliseCode_data();
    void normaliseCode();
    void replacesTheTable();
    void failureLeavesTheOldRows_data();
    void failureLeavesTheOldRows();
    void manyLinesGoInBatches();
    void cancelLeavesTheOldRows();
    void refusedWhileATransactionIsOpen();
};

void tst_ZipUpdate::formatZipCode_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("code");
    QTest::newRow("seven digits") << u"0600000"_s << u"060-0000"_s;
    // The hyphen follows the third digit whatever the length: 06000 becomes 060-00.
    QTest::newRow("shorter") << u"06000"_s << u"060-00"_s;
}

void tst_ZipUpdate::formatZipCode()
{
    QFETCH(QString, field);
    QFETCH(QString, code);
    QCOMPARE(ZipUpdate::formatZipCode(field), code);
}

void tst_ZipUpdate::normaliseCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("whole");
    QTest::newRow("seven digits") << u"3500902"_s << u"350-0902"_s << true;
    QTest::newRow("hyphenated") << u"350-0902"_s << u"350-0902"_s << true;
    QTest::newRow("full-width with a long dash") << u"３５０ー０９０２"_s << u"350-0902"_s << true;
    QTest::newRow("blanks around") << u" 350 0902 "_s << u"350-0902"_s << true;
    // A hyphen is set as soon as a fourth digit follows, so 3500 becomes 350-0, while three digits
    // stay bare. Neither counts as a full code.
    QTest::newRow("four digits") << u"3500"_s << u"350-0"_s << false;
    QTest::newRow("three digits") << u"350"_s << u"350"_s << false;
    QTest::newRow("eight digits stay") << u"35009021"_s << u"35009021"_s << false;
    QTest::newRow("not a code") << u"東京"_s << u"東京"_s << false;
}

void tst_ZipUpdate::normaliseCode()
{
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QFETCH(bool, whole);
    QCOMPARE(ZipUpdate::normaliseCode(typed), code);
    // Checked on the normalised code, not on the typed text: "3500902" is judged as "350-0902".
    QCOMPARE(ZipUpdate::isFullCode(code), whole);
}

void tst_ZipUpdate::replacesTheTable()
{
    const QString path = write(nationalLine(u"1020072"_s, u"東京都"_s, u"千代田区"_s, u"飯田橋"_s) + u"\r\n"_s +
                               // blanks and a comma inside a quoted field belong to it
                               nationalLine(u"1000001"_s, u"東京都"_s, u"千代田区"_s, u"千代田（次のビルを除く,地階・階層不明）"_s) +
                               u"\r\n"_s + nationalLine(u"0600000"_s, u"北海道"_s, u"札幌市 中央区"_s, u"以下に掲載がない場合"_s) + u"\r\n"_s);
    // The file lists its codes out of order; rows() sorts them, so the expected list starts with
    // 060-0000.
    Recorder progress;
    const ZipUpdate::Result r = ZipUpdate::run(*dm, path, &progress);
    QCOMPARE(int(r.status), int(Status::Done));
    QCOMPARE(r.rows, 3);
    // Exactly the three lines of the file: the rows the database started with are gone. The comma
    // in the second town did not split its field.
    QCOMPARE(rows(), (QStringList{u"060-0000|北海道|札幌市 中央区|以下に掲載がない場合"_s,
                                  u"100-0001|東京都|千代田区|千代田（次のビルを除く,地階・階層不明）"_s,
                                  u"102-0072|東京都|千代田区|飯田橋"_s}));
    // The run announces the number of lines first, then reports each line by its position, counted
    // from 1.
    QCOMPARE(progress.steps, 3);
    QCOMPARE(progress.positions, (QList<int>{1, 2, 3}));
    QVERIFY(!dm->SQLC_ZIP.inTransaction());
}

void tst_ZipUpdate::failureLeavesTheOldRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("status");
    // The line the result must name, counted from 1.
    QTest::addColumn<int>("line");

    const QString good = nationalLine(u"1020072"_s, u"東京都"_s, u"千代田区"_s, u"飯田橋"_s) + u"\r\n"_s;
    QTest::newRow("too few fields on line 3") << good + good + u"13101,\"102  \",\"1020072\"\r\n"_s + good << QByteArray()
                                              << int(Status::BadLine) << 3;
    QTest::newRow("not Shift-JIS on line 2") << good << QByteArray("13101,\"102\x80\"\r\n") << int(Status::BadLine) << 2;
    QTest::newRow("quote never closed on line 2") << good + u"13101,\"102\r\n"_s + good << QByteArray() << int(Status::BadLine) << 2;
    // The line itself is well formed and it is the database that refuses the value, hence Failed
    // and not BadLine.
    QTest::newRow("town area too long for its column on line 2")
        << good + nationalLine(u"1020072"_s, u"東京都"_s, u"千代田区"_s, QString(41, u'町')) + u"\r\n"_s << QByteArray()
        << int(Status::Failed) << 2;
}

void tst_ZipUpdate::failureLeavesTheOldRows()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, tail);
    QFETCH(int, status);
    QFETCH(int, line);
    const QStringList before = rows();
    // No progress object is passed here: null is allowed, and the run then goes on without
    // reporting.
    const ZipUpdate::Result r = ZipUpdate::run(*dm, write(text, tail), nullptr);
    QCOMPARE(int(r.status), status);
    QCOMPARE(r.line, line);
    QVERIFY(!r.detail.isEmpty());
    QCOMPARE(rows(), before);
    QVERIFY(!dm->SQLC_ZIP.inTransaction());
}

void tst_ZipUpdate::manyLinesGoInBatches()
{
    // Several rows go in one statement: two full statements and six single rows.
    const int n = 2 * ZipUpdate::kBatchRows + 6;
    QString text;
    // The counter is padded to five digits behind "10", so codes rise with the line: i = 0 gives
    // 1000000, stored as 100-0000, and i = 12 gives 100-0012.
    for (int i = 0; i < n; ++i)
        text += nationalLine(u"10%1"_s.arg(i, 5, 10, QLatin1Char('0')), u"東京都"_s, u"千代田区"_s, u"町%1"_s.arg(i)) + u"\r\n"_s;
    const ZipUpdate::Result r = ZipUpdate::run(*dm, write(text), nullptr);
    QCOMPARE(int(r.status), int(Status::Done));
    QCOMPARE(r.rows, n);
    const QStringList all = rows();
    QCOMPARE(all.size(), n);
    QCOMPARE(all.first(), u"100-0000|東京都|千代田区|町0"_s);
    // Four digits are enough here while n is at most 10000; beyond that the codes would move on to
    // 101.
    QCOMPARE(all.last(), u"100-%1|東京都|千代田区|町%2"_s.arg(n - 1, 4, 10, QLatin1Char('0')).arg(n - 1));

    // A value the database refuses inside the second statement is still named by its line.
    const QStringList before = rows();
    // Line kBatchRows + 8 is the eighth row of the second statement. The loop counts from 0, so it
    // makes this line at i = badLine - 1.
    const int badLine = ZipUpdate::kBatchRows + 8;
    QString bad;
    for (int i = 0; i < n; ++i)
        bad += nationalLine(u"10%1"_s.arg(i, 5, 10, QLatin1Char('0')), u"東京都"_s, u"千代田区"_s,
                            i == badLine - 1 ? QString(41, u'町') : u"町"_s) + u"\r\n"_s;
    const ZipUpdate::Result failed = ZipUpdate::run(*dm, write(bad), nullptr);
    QCOMPARE(int(failed.status), int(Status::Failed));
    QCOMPARE(failed.line, badLine);
    QCOMPARE(rows(), before);
}

void tst_ZipUpdate::cancelLeavesTheOldRows()
{
    const QStringList before = rows();
    QString text;
    for (int i = 0; i < 5; ++i)
        text += nationalLine(u"102007%1"_s.arg(i), u"東京都"_s, u"千代田区"_s, u"飯田橋"_s) + u"\r\n"_s;
    Recorder progress;
    progress.cancelAt = 2;
    QCOMPARE(int(ZipUpdate::run(*dm, write(text), &progress).status), int(Status::Cancelled));
    // Nothing is reported after the refused position, though three more lines follow.
    QCOMPARE(progress.positions, (QList<int>{1, 2}));
    QCOMPARE(rows(), before);

    // A file that cannot be opened has a status of its own and leaves the table alone as well.
    QCOMPARE(int(ZipUpdate::run(*dm, dir.filePath(u"missing.csv"_s), nullptr).status), int(Status::Unreadable));
    QCOMPARE(rows(), before);
}

void tst_ZipUpdate::refusedWhileATransactionIsOpen()
{
    const QStringList before = rows();
    // Opened on the very connection the update writes through. The run must answer Busy instead of
    // joining a transaction that its caller may still roll back.
    auto tx = dm->SQLC_ZIP.startTransaction(1);
    QCOMPARE(int(ZipUpdate::run(*dm, write(nationalLine(u"1020072"_s, u"東京都"_s, u"千代田区"_s, u"飯田橋"_s)), nullptr).status),
             int(Status::Busy));
    tx->rollback();
    QCOMPARE(rows(), before);
}

VELNA_TEST_MAIN(tst_ZipUpdate)
#include "tst_zipupdate.moc"
