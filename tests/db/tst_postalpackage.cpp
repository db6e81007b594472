// The shipped postal-code dictionary: built empty, and filled once from Japan Post's data in the
// format of the npm package jquery-jpostal-ja (a small package made here; the tests never fetch it)
// through the program's postal update.
#include <DbBuilder.h>
#include <PostalPackage.h>
#include <TestDb.h>
#include <platform/Cp932.h>
#include <sql/Query.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// Converts a small hand-made package to a CSV file and loads it into an empty T_ZIP table,
// comparing results with exact expected rows. initTestCase() writes the package once into a
// temporary directory, and the tests share it read-only while putting their own output under
// separate names there. jsonp() and write() produce the input files; rows() flattens the table to
// one string per row, ordered by code and town so that whole lists can be compared.
QStringList rows(sql::Connection& c)
{
    sql::Query q(c, u"SELECT ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI FROM T_ZIP ORDER BY ZIPCODE, TYOUIKI"_s);
    q.open();
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString() + u'|' + q.value(3).toString();
    return out;
}

// Creates missing parent directories first. A file that cannot be opened and a short write both
// give false.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One file of the package: a JSONP call over its rows, as the package ships them (\u escapes).
QByteArray jsonp(const QList<QStringList>& rows)
{
    QJsonArray all;
    for (const QStringList& r : rows)
        all.append(QJsonArray::fromStringList(r));
    const QString text = QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
    QByteArray escaped;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            escaped += char(c.unicode());
        else
            escaped += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return "jQuery_jpostal_callback(\n" + escaped + "\n);\n";
}

}  // namespace

class tst_PostalPackage : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Set in initTestCase(), which runs before the tests; the directory it points into is removed
    // together with dir.
    QString package;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        package = dir.filePath(u"jquery-jpostal-ja"_s);
        QVERIFY(write(package + u"/package.json"_s, R"({"name": "jquery-jpostal-ja", "version": "9.9.9"})"));
        // The third field carries the version of the data, which the conversion reports apart from
        // the version in package.json.
        const QStringList info{u"_000info"_s, {}, u"ver2.13 2025-09-25"_s, {}, {}, {}, {}, {}, {}};
        QVERIFY(write(package + u"/json/000.json"_s, jsonp({info, {u"_000"_s, {}, {}, {}, {}, {}, {}, {}, {}}})));
        // The first-three-digits row, two codes of towns, a code of a business (its street and name
        // have no column), one with a character Shift-JIS cannot hold and a quote inside a name.
        const QString kana[] = {u"ﾄｳｷｮｳﾄ"_s, u"ﾁﾖﾀﾞｸ"_s};
        QVERIFY(write(package + u"/json/100.json"_s,
                      jsonp({{u"_100"_s, u"東京都"_s, u"千代田区"_s, {}, {}, {}, kana[0], kana[1], {}},
                             {u"_1000000"_s, u"東京都"_s, u"千代田区"_s, {}, {}, {}, kana[0], kana[1], {}},
                             {u"_1000001"_s, u"東京都"_s, u"千代田区"_s, u"千代田"_s, {}, {}, kana[0], kana[1], u"ﾁﾖﾀﾞ"_s},
                             {u"_1008111"_s, u"東京都"_s, u"千代田区"_s, u"千代田"_s, u"１－１"_s, u"宮内庁"_s, kana[0], kana[1],
                              u"ﾁﾖﾀﾞ"_s},
                             {u"_1000002"_s, u"東京都"_s, u"千代田区"_s, u"\U00020BB7野町"_s, {}, {}, kana[0], kana[1], {}}})));
        QVERIFY(write(package + u"/json/350.json"_s,
                      jsonp({{u"_3500902"_s, u"埼玉県"_s, u"川越市"_s, u"中台元町"_s, {}, {}, u"ｻｲﾀﾏｹﾝ"_s, u"ｶﾜｺﾞｴｼ"_s,
                              u"ﾅｶﾀﾞｲﾓﾄﾏﾁ"_s},
                             {u"_3500903"_s, u"埼玉県"_s, u"川越市"_s, u"\"北\"町"_s, {}, {}, u"ｻｲﾀﾏｹﾝ"_s, u"ｶﾜｺﾞｴｼ"_s, {}}})));
    }

    void shippedDictionaryIsEmptyTheTestsOneIsNot()
    {
        const QString path = dir.filePath(u"empty/ZIP.FDB"_s);
        QVERIFY_DB(dbbuild::createDatabase(dbbuild::Kind::Zip, TestDb::sourceDir(), path));
        sql::Connection c(TestDb::paramsFor(path));
        QVERIFY_DB(c.connect());
        QVERIFY(rows(c).isEmpty());
        // TestDb's postal database comes with sample rows, while the one built above by
        // createDatabase() alone has none.
        TestDb sample(TestDb::Kind::Zip);
        QVERIFY(sample.isValid());
        auto s = sample.connect();
        QVERIFY(rows(*s).contains(u"100-0005|東京都|千代田区|丸の内（次のビルを除く）"_s));
    }

    void packageBecomesTheNationalFile()
    {
        QVERIFY(postal::hasPackage(package));
        QVERIFY(!postal::hasPackage(dir.filePath(u"missing"_s)));
        const QString csv = dir.filePath(u"KEN_ALL.CSV"_s);
        postal::Conversion c;
        try {
            c = postal::writeNationalCsv(package, csv);
        } catch (const std::exception& e) {
            // QFAIL returns from the test, so the checks below only see a completed conversion.
            QFAIL(e.what());
        }
        QCOMPARE(c.version, u"9.9.9"_s);
        QCOMPARE(c.dataVersion, u"ver2.13 2025-09-25"_s);
        // Of the seven rows in 100.json and 350.json, the three-digit "_100" gives no line and
        // 1000002 is skipped for its character, which leaves five.
        QCOMPARE(c.rows, 5);
        QCOMPARE(c.skipped, 1);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = Cp932::decode(f.readAll()).split(u"\r\n"_s);
        // Index 1 is the second line, code 1000001; the first holds 1000000. The old three-digit
        // code is padded with blanks to five. value() gives an empty string if the file is too
        // short, so the comparison fails without a crash.
        QCOMPARE(lines.value(1),
                 u",\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0"_s);
        // Five lines, each ended by CR LF, split into six pieces, the last one empty.
        QCOMPARE(lines.size(), 6);  // the last line ends too
    }

    void emptyDictionaryIsFilledOnce()
    {
        const QString path = dir.filePath(u"filled/ZIP.FDB"_s);
        QVERIFY_DB(dbbuild::createDatabase(dbbuild::Kind::Zip, TestDb::sourceDir(), path));
        sql::Connection c(TestDb::paramsFor(path));
        QVERIFY_DB(c.connect());
        const QString csv = dir.filePath(u"filled/KEN_ALL.CSV"_s);
        postal::Load load;
        try {
            load = postal::fillEmptyDictionary(c, package, csv);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(load.rows, 5);
        // Codes gain their hyphen, and the row without a town ends in a bare bar. 100-8111 keeps
        // only its town, and the quotes around 北 survive the way through the CSV file.
        QCOMPARE(rows(c), (QStringList{u"100-0000|東京都|千代田区|"_s, u"100-0001|東京都|千代田区|千代田"_s,
                                       u"100-8111|東京都|千代田区|千代田"_s, u"350-0902|埼玉県|川越市|中台元町"_s,
                                       u"350-0903|埼玉県|川越市|\"北\"町"_s}));

        // A dictionary that holds rows (loaded before, or by the user's update) is left as it is.
        QVERIFY_DB(sql::Query(c, u"DELETE FROM T_ZIP WHERE ZIPCODE <> '350-0902'"_s).exec());
        // One row is left, which is enough for the dictionary to count as filled: the call reports
        // 0 rows and the four deleted ones stay away.
        try {
            load = postal::fillEmptyDictionary(c, package, csv);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(load.rows, 0);
        QCOMPARE(rows(c), QStringList{u"350-0902|埼玉県|川越市|中台元町"_s});
    }

    void unreadablePackageIsNamed()
    {
        const QString broken = dir.filePath(u"broken"_s);
        // Present but empty, so that the package is found and the failure comes from the data
        // file.
        QVERIFY(write(broken + u"/package.json"_s, "{}"));
        QVERIFY(write(broken + u"/json/100.json"_s, "<html>not found</html>"));
        try {
            postal::writeNationalCsv(broken, dir.filePath(u"broken.csv"_s));
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            // The message has to name the file that could not be read, not just report a failure.
            QVERIFY2(QString::fromStdString(e.what()).contains(u"100.json"_s), e.what());
        }
    }
};

VELNA_TEST_GUILESS_MAIN(tst_PostalPackage)
#include "tst_postalpackage.moc"
