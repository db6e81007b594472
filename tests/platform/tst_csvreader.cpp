// The Shift-JIS CSV reader: records and fields as spreadsheets and the postal service write them, the
// line numbers it reports, and the bytes it refuses.
#include <platform/CsvReader.h>

#include <QStringEncoder>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The encoder converts only when its result is turned into a QByteArray, so hasError must be asked
// after that. The assertion catches test text that has no form in this encoding.
QByteArray sjis(const QString& text)
{
    QStringEncoder enc("windows-31j");
    QByteArray b = enc.encode(text);
    Q_ASSERT(!enc.hasError());
    return b;
}

// Reads to the end and, if asked, stores each record's line number at the same index as the
// record. A CsvError from next() passes through to the caller.
QList<QStringList> readAll(const QByteArray& data, QList<int>* lines = nullptr)
{
    CsvReader r(data);
    QList<QStringList> out;
    while (r.next()) {
        out << r.fields();
        if (lines)
            *lines << r.line();
    }
    return out;
}

}  // namespace

class tst_CsvReader : public QObject {
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void malformed_data();
    void malformed();
    void lineCount_data();
    void lineCount();
    void rewindReadsAgain();
    void readFileReportsMissingFile();
};

void tst_CsvReader::records_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<QStringList>>("expected");
    QTest::addColumn<QList<int>>("lines");

    using L = QList<QStringList>;
    QTest::newRow("CR LF with header") << sjis(u"CodeNo,顧客名\r\n001,株式会社山田\r\n002,㈱川田\r\n"_s)
                                      << L{{u"CodeNo"_s, u"顧客名"_s}, {u"001"_s, u"株式会社山田"_s}, {u"002"_s, u"㈱川田"_s}}
                                      << QList<int>{1, 2, 3};
    QTest::newRow("LF, last line without end") << QByteArray("a,b\nc,d") << L{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
    // A lone CR ends a line just as LF and CR LF do.
    QTest::newRow("CR only") << QByteArray("a\rb\r") << L{{"a"}, {"b"}} << QList<int>{1, 2};
    // Inside quotes a comma is text and two quotes stand for one, so the second field reads say
    // "hi".
    QTest::newRow("quoted comma and doubled quote")
        << QByteArray("\"1,234\",\"say \"\"hi\"\"\",x\r\n") << L{{"1,234", "say \"hi\"", "x"}} << QList<int>{1};
    QTest::newRow("line breaks inside quotes keep the following line numbers right")
        << sjis(u"\"東京都\r\n千代田区\",1\r\n\"a\nb\nc\",2\r\nlast,3\r\n"_s)
        << L{{u"東京都\r\n千代田区"_s, u"1"_s}, {u"a\nb\nc"_s, u"2"_s}, {u"last"_s, u"3"_s}} << QList<int>{1, 3, 6};
    QTest::newRow("blanks inside a field do not split it")
        << sjis(u"13101,\"100  \",以下に 掲載が ない場合, 前後の空白 \r\n"_s)
        << L{{u"13101"_s, u"100  "_s, u"以下に 掲載が ない場合"_s, u" 前後の空白 "_s}} << QList<int>{1};
    // Four commas make five fields; the one after the last comma is empty but present.
    QTest::newRow("empty fields and a trailing comma")
        << QByteArray(",a,,\"\",\r\n") << L{{"", "a", "", "", ""}} << QList<int>{1};
    QTest::newRow("empty lines are no records") << QByteArray("\r\na\r\n\r\n\nb\r\n\r\n") << L{{"a"}, {"b"}} << QList<int>{2, 5};
    // 表 and ソ end in the byte of a backslash, half-width katakana are single bytes.
    QTest::newRow("trail bytes and half-width katakana")
        << sjis(u"表示,ソフト,ｻｯﾎﾟﾛｼ,①Ⅱ,\\1,234\r\n"_s)
        << L{{u"表示"_s, u"ソフト"_s, u"ｻｯﾎﾟﾛｼ"_s, u"①Ⅱ"_s, u"\\1"_s, u"234"_s}} << QList<int>{1};
    // A quote is special only at the start of a field.
    QTest::newRow("quote inside an unquoted field stays") << QByteArray("5\"2,x\n") << L{{"5\"2", "x"}} << QList<int>{1};
}

void tst_CsvReader::records()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<QStringList>, expected);
    QFETCH(QList<int>, lines);
    QList<int> gotLines;
    QCOMPARE(readAll(data, &gotLines), expected);
    QCOMPARE(gotLines, lines);
}

void tst_CsvReader::malformed_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("line");
    // Number of records next() delivers before it throws; those ahead of the bad spot must still
    // be readable.
    QTest::addColumn<int>("goodRecords");

    const int enc = int(CsvError::Kind::Encoding);
    QTest::newRow("byte 0x80 on line 3") << QByteArray("a\r\nb\r\nx\x80y\r\nz\r\n") << enc << 3 << 2;
    QTest::newRow("byte 0xFF") << QByteArray("\xFF") << enc << 1 << 0;
    QTest::newRow("lead byte without trail at the end") << QByteArray("ok\n\x82") << enc << 2 << 1;
    QTest::newRow("lead byte before a line end") << QByteArray("ok\n\x82\r\n") << enc << 2 << 1;
    QTest::newRow("unassigned double-byte code") << QByteArray("a\n\x85\x40\n") << enc << 2 << 1;
    QTest::newRow("bad byte on the second line of a quoted field")
        << QByteArray("a\n\"x\r\ny\x80\",1\n") << enc << 3 << 1;
    QTest::newRow("unassigned code on the third line of a quoted field")
        << QByteArray("a\n\"x\ny\nz\x85\x40\",1\n") << enc << 4 << 1;
    // Here the line of the opening quote is reported, 2, although the open field swallows the rest
    // of the data.
    QTest::newRow("quote never closed") << QByteArray("a\n\"open,1\nb,2\n") << int(CsvError::Kind::UnclosedQuote) << 2 << 1;
    QTest::newRow("text after a closing quote") << QByteArray("a\nb\n\"x\"y,1\n") << int(CsvError::Kind::TextAfterQuote) << 3 << 2;
    // Put together from pieces with explicit lengths, because a QByteArray made from a plain
    // literal would end at the NUL.
    QTest::newRow("NUL byte") << QByteArray("a\nb", 3) + QByteArray(1, '\0') + QByteArray("\n") << int(CsvError::Kind::ControlByte) << 2 << 1;
}

void tst_CsvReader::malformed()
{
    QFETCH(QByteArray, data);
    QFETCH(int, kind);
    QFETCH(int, line);
    QFETCH(int, goodRecords);
    // Built outside the try block: bad data is expected to be reported by next(), not by the
    // constructor.
    CsvReader r(data);
    int good = 0;
    try {
        while (r.next())
            ++good;
        // QFAIL leaves the function, so the checks below run only after an exception was caught.
        QFAIL("no error");
    } catch (const CsvError& e) {
        QCOMPARE(int(e.kind()), kind);
        QCOMPARE(e.line(), line);
        QVERIFY(!e.message().isEmpty());
    }
    QCOMPARE(good, goodRecords);
}

void tst_CsvReader::lineCount_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << QByteArray() << 0;
    // CR LF counts as one line end, and the end of the last line does not open another line. An
    // unfinished last line, as in the next row, counts too.
    QTest::newRow("CR LF ended") << QByteArray("a\r\nb\r\n") << 2;
    QTest::newRow("no end on the last line") << QByteArray("a\nb") << 2;
    QTest::newRow("CR only") << QByteArray("a\rb\rc") << 3;
}

void tst_CsvReader::lineCount()
{
    QFETCH(QByteArray, data);
    QFETCH(int, lines);
    QCOMPARE(CsvReader::lineCount(data), lines);
}

void tst_CsvReader::rewindReadsAgain()
{
    // Three records on four lines, since the quoted field of the second contains a line break.
    CsvReader r(sjis(u"見出し\r\n\"一\r\n二\"\r\n三\r\n"_s));
    while (r.next()) {
    }
    QCOMPARE(r.recordCount(), 3);
    QCOMPARE(r.linesRead(), 4);
    r.rewind();
    QVERIFY(r.next());
    QCOMPARE(r.field(0), u"見出し"_s);
    // An index past the last field gives an empty string; the header has just one field.
    QCOMPARE(r.field(5), QString());
    QCOMPARE(r.line(), 1);
}

void tst_CsvReader::readFileReportsMissingFile()
{
    // A new temporary directory is empty, so the file is sure to be missing.
    QTemporaryDir dir;
    QByteArray data("old");
    QString error;
    QVERIFY(!CsvReader::readFile(dir.filePath(u"missing.csv"_s), data, &error));
    QVERIFY(!error.isEmpty());
}

VELNA_TEST_APPLESS_MAIN(tst_CsvReader)
#include "tst_csvreader.moc"
