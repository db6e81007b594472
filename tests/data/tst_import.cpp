// Import of customers, vendors and employees against a real database: the file's columns and record
// count, automatic and hand linking, the value rules of each field, and that a line that cannot be
// read, a duplicate code or a cancel leaves the table as it was.
#include "DataModulesFixture.h"

#include <data/DMdb_import.h>
#include <data/RunProgress.h>
#include <platform/CsvReader.h>
#include <sql/Cancellation.h>
#include <sql/Query.h>

#include <QStringEncoder>
#include <QtTest>
#include <TestMain.h>

using namespace sql;
using namespace Qt::Literals::StringLiterals;
using Status = TDM_db_import::Result::Status;

namespace {

// With at left at -1 no reported position matches, so the run is only recorded: steps keeps the
// total announced by begin, last the latest position reported. Setting at to a record's position
// makes that report ask for a cancel.
struct CancelAt : RunProgress {
    int at = -1;
    int steps = -1;
    int last = 0;
    void begin(int n) override { steps = n; }
    // Returning false is the request to cancel, which the import answers with Status::Cancelled.
    // The position is stored first, so last also holds the one refused.
    bool advance(int position) override
    {
        last = position;
        return position != at;
    }
};

// The program's stop arriving after a record: what the signal's watcher does, then the time a save
// under way is given to finish (the import's transaction is one), so that its next insert is refused.
struct StopAt : RunProgress {
    int at = -1;
    void begin(int) override {}
    // It returns true even at the stop, so the run can end only through sql::Cancellation and not
    // through the answer that CancelAt gives. That keeps the two ways of ending a run tested
    // apart.
    bool advance(int position) override
    {
        if (position == at) {
            sql::Cancellation::stopAll();
            QTest::qSleep(1800);
        }
        return true;
    }
};

// These are the values the import itself takes as the kind: AUTO_MATTING, OPEN_COLUMN_LIST and
// IMPORT all receive them. The text must therefore stay exactly as the import knows it.
const QString kCust = u"顧客"_s, kVendor = u"仕入先"_s, kEmployee = u"社員"_s;

}  // namespace

// Each test goes through the steps of the dialog: a file is written and opened, its columns are
// read and linked, IMPORT runs, and the table is then read back by SQL. The importer and the
// modules are made anew for each test, while the temporary directory lasts as long as the test
// object.
class tst_Import : public QObject, DataModulesFixture {
    Q_OBJECT

    std::unique_ptr<TDM_db_import> imp;
    QTemporaryDir dir;

    void exec(const QString& sqlText)
    {
        Query q(dm->SQLC_DB, sqlText);
        q.exec();
    }
    // Only the first row is returned. No row gives an empty list, which fails a comparison by its
    // length and so cannot pass for a row of nulls.
    QVariantList row(const QString& sqlText)
    {
        Query q(dm->SQLC_DB, sqlText);
        q.open();
        return q.next() ? q.row() : QVariantList();
    }
    // A null is written as <null> so that it cannot be taken for an empty string, which toString
    // would give for both.
    QStringList column(const QString& sqlText)
    {
        Query q(dm->SQLC_DB, sqlText);
        q.open();
        QStringList out;
        while (q.next())
            out << (q.isNull(0) ? u"<null>"_s : q.value(0).toString());
        return out;
    }
    // Writes the text as Shift-JIS and then the tail byte for byte, for sequences the encoder
    // would not produce. The counter gives each file its own name, since the directory is shared
    // by all tests. The file closes on return, so its content is on disk before the caller opens
    // it. If it cannot be created, the path returned is empty.
    QString write(const QString& text, const QByteArray& tail = {})
    {
        static int n = 0;
        const QString path = dir.filePath(u"import_%1.csv"_s.arg(++n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        QStringEncoder enc("windows-31j");
        f.write(enc.encode(text));
        f.write(tail);
        return path;
    }
    // Chooses the file as the dialog does: read, columns, automatic links.
    void choose(const QString& kind, const QString& text, bool titleLine = true)
    {
        QString error;
        // A failed check here returns from choose only, and the calling test goes on to its next
        // line.
        QVERIFY2(imp->FILE_OPEN(write(text), &error), qPrintable(error));
        // The columns must be read before they are linked: CSV_CHK fills CDS_IMPORT_COLUMN, and
        // AUTO_MATTING sets links on those rows.
        imp->CSV_CHK(titleLine);
        imp->AUTO_MATTING(kind);
    }
    // Gives one entry for each column of the file, in file order, as "title=table column", with
    // nothing after the sign when the column is not linked. The walk moves the dataset's cursor,
    // which is put back on the first row, so a test that needs another row has to select it
    // afterwards.
    QStringList mapping()
    {
        QStringList out;
        ClientDataSet& m = *imp->CDS_IMPORT_COLUMN;
        for (m.first(); !m.eof(); m.next())
            out << m.fieldByName(u"CSV_STR"_s).asString() + u'=' + m.fieldByName(u"COL_NAME"_s).asString();
        m.first();
        return out;
    }
    // Row counts from 1. The link joins two cursors: the current row of the file's columns, set
    // first, and the column located in the list for this kind. RE_LIST then ties them together.
    // The result is false when the kind does not offer the column, and then no link is made.
    bool linkByHand(int row, const QString& kind, const QString& colName)
    {
        imp->CDS_IMPORT_COLUMN->setRecNo(row);
        imp->OPEN_COLUMN_LIST(kind);
        const bool found = imp->CDS_COLUMN_LIST->locate(u"COL_NAME"_s, {colName});
        if (found)
            imp->RE_LIST();
        imp->CLOSE_COLUMN_LIST();
        return found;
    }

private slots:
    // Qt Test calls this before each test and, for tests with data, before each data row, so no
    // row sees records stored by another.
    void init()
    {
        QVERIFY(setUpModules());
        imp = std::make_unique<TDM_db_import>(&dm->SQLC_DB);
    }
    // This also runs after a failed test, so it has to cope with whatever state the test stopped
    // in.
    void cleanup()
    {
        // The stop is state of the whole process. A test that failed between stopAll and its own
        // resume would otherwise leave the following tests with refused statements.
        sql::Cancellation::resume();
        // The importer was given a pointer to the module's connection, so it goes before the
        // modules are torn down.
        imp.reset();
        tearDownModules();
    }

    // Qt Test pairs a slot with the one of the same name ending in _data, and runs it once for
    // each row added there. Renaming one of the two breaks the pair.
    void trimmedAndCut_data();
    void trimmedAndCut();
    void valueRules_data();
    void valueRules();
    void customersWithTitleLine();
    void firstLineAsData();
    void automaticLinkingIsExact();
    void handLinksAndTheFirstOfTwo();
    void failingLineRollsBackEverything_data();
    void failingLineRollsBackEverything();
    void failedInsertNamesTheLine();
    void shortNameCutToItsColumn();
    void vendorsTakeTheCompanyTerms();
    void employeesAlwaysTakeTheCompanyTerms();
    void storedDays_data();
    void storedDays();
    void codesOfBlanksOnly_data();
    void codesOfBlanksOnly();
    void cancelLeavesTheTable();
    void stopLeavesTheTable();
    void refusalsBeforeTheRun();
    void fileNotShiftJis();
    void fileThatCannotBeRead();
};

// The limit counts Shift-JIS bytes, not characters: a full-width character takes two, ASCII and
// half-width katakana one.
void tst_Import::trimmedAndCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("expected");
    // QString::trimmed would also remove the full-width space, because Qt counts it as white
    // space. The import's own rule has to keep it, as it is part of the value.
    QTest::newRow("blanks and controls trimmed, full-width space kept") << u" \t　山田\r\n"_s << 100 << u"　山田"_s;
    QTest::newRow("cut on a character boundary") << u"山田太郎"_s << 4 << u"山田"_s;
    // A is one byte and 山 two, which makes 3. 田 would bring it to 5, over the limit of 4, so the
    // result is one byte shorter than allowed.
    QTest::newRow("never half a character") << u"A山田"_s << 4 << u"A山"_s;
    // The voiced sound mark is a character of its own, so ﾔﾏﾀﾞ takes 4 bytes, and 太 with its two
    // would make 6.
    QTest::newRow("half-width katakana are one byte") << u"ﾔﾏﾀﾞ太"_s << 5 << u"ﾔﾏﾀﾞ"_s;
    QTest::newRow("fits") << u"abc"_s << 3 << u"abc"_s;
}

void tst_Import::trimmedAndCut()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(QString, expected);
    QCOMPARE(ImportRules::cutToBytes(ImportRules::trimmed(text), bytes), expected);
    // The result equals the expected text by now, so this bounds the length of the result as well.
    QVERIFY(ImportRules::byteLength(expected) <= bytes);
}

// The rule column chooses the ImportRules function. An expected null means the text is accepted
// but stores nothing, whereas "error" means the text cannot be read, which fails the line in a
// run. Only amounts and dates have rows that expect an error; days, months and classes turn
// unknown text into null.
void tst_Import::valueRules_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");  // QString "error" when the text does not read
    const QVariant null;
    const QVariant error(u"error"_s);
    // The yen sign is written as a backslash because Shift-JIS gives both the same byte, 0x5C.
    QTest::newRow("amount with yen sign and separators") << u"amount"_s << u"\\1,234,567"_s << QVariant(1234567.0);
    QTest::newRow("amount with decimals") << u"amount"_s << u"1,234.5"_s << QVariant(1234.5);
    QTest::newRow("amount negative") << u"amount"_s << u"-500"_s << QVariant(-500.0);
    QTest::newRow("amount rounded to four places") << u"amount"_s << u"0.123456"_s << QVariant(0.1235);
    QTest::newRow("amount empty") << u"amount"_s << u""_s << null;
    QTest::newRow("amount letters") << u"amount"_s << u"12a"_s << error;
    QTest::newRow("amount point only") << u"amount"_s << u"."_s << error;
    QTest::newRow("day month end") << u"day"_s << u"末日"_s << QVariant(u"末日"_s);
    QTest::newRow("day 25") << u"day"_s << u"25"_s << QVariant(u"25"_s);
    // One or two digits stay as written, so 05 keeps its zero, while longer text loses its leading
    // zeros, as 005 becomes 5 in the next row.
    QTest::newRow("day 05 kept as written") << u"day"_s << u"05"_s << QVariant(u"05"_s);
    QTest::newRow("day 005") << u"day"_s << u"005"_s << QVariant(u"5"_s);
    QTest::newRow("day 0031") << u"day"_s << u"0031"_s << QVariant(u"31"_s);
    QTest::newRow("day 0000000010") << u"day"_s << u"0000000010"_s << QVariant(u"10"_s);
    // The range is checked on the number left after the zeros: 032 is 32, beyond 31, and 000 is 0,
    // below 1. Both give null.
    QTest::newRow("day 032") << u"day"_s << u"032"_s << null;
    QTest::newRow("day 000") << u"day"_s << u"000"_s << null;
    // A general number parser would read this as 10. Only plain digits count as a day.
    QTest::newRow("day 1e1") << u"day"_s << u"1e1"_s << null;
    QTest::newRow("day 32") << u"day"_s << u"32"_s << null;
    QTest::newRow("day 0") << u"day"_s << u"0"_s << null;
    // The month's end has one accepted spelling, 末日. Words of like meaning are not translated,
    // just as 来月 is no month while 翌月 is.
    QTest::newRow("day 月末") << u"day"_s << u"月末"_s << null;
    QTest::newRow("month 翌月") << u"month"_s << u"翌月"_s << QVariant(u"翌月"_s);
    QTest::newRow("month 3ヶ月後") << u"month"_s << u"3ヶ月後"_s << QVariant(u"3ヶ月後"_s);
    QTest::newRow("month 来月") << u"month"_s << u"来月"_s << null;
    QTest::newRow("class 工事未払金") << u"class"_s << u"工事未払金"_s << QVariant(u"工事未払金"_s);
    QTest::newRow("class other") << u"class"_s << u"売掛金"_s << null;
    QTest::newRow("date slashes") << u"date"_s << u"1980/4/1"_s << QVariant(QDate(1980, 4, 1));
    QTest::newRow("date with time") << u"date"_s << u"1980-04-01 10:30:00"_s << QVariant(QDate(1980, 4, 1));
    QTest::newRow("date empty") << u"date"_s << u""_s << null;
    // A day that the month lacks is an error. It is not carried over into March.
    QTest::newRow("date 31 February") << u"date"_s << u"1980/2/31"_s << error;
    QTest::newRow("date text") << u"date"_s << u"昭和55年"_s << error;
}

void tst_Import::valueRules()
{
    QFETCH(QString, rule);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const bool wantError = expected == QVariant(u"error"_s);
    if (rule == u"amount"_s) {
        // There are three outcomes: no value in the optional is unreadable text, a null Money is
        // an empty cell, and anything else is the amount. An unreadable text is settled by the
        // comparison of has_value, so the value is compared only when there is one.
        const std::optional<Money> m = ImportRules::amount(text);
        QCOMPARE(!m.has_value(), wantError);
        if (m)
            QCOMPARE(m->isNull() ? QVariant() : QVariant(m->toDouble()), expected);
    } else if (rule == u"date"_s) {
        // Dates follow the same pattern, with an invalid QDate inside the optional standing for an
        // empty cell.
        const std::optional<QDate> d = ImportRules::date(text);
        QCOMPARE(!d.has_value(), wantError);
        if (d)
            QCOMPARE(d->isValid() ? QVariant(*d) : QVariant(), expected);
    } else if (rule == u"day"_s) {
        QCOMPARE(ImportRules::day(text), expected);
    } else if (rule == u"month"_s) {
        QCOMPARE(ImportRules::month(text), expected);
    } else {
        QCOMPARE(ImportRules::payableClass(text), expected);
    }
}

void tst_Import::customersWithTitleLine()
{
    // This record sets where the new keys begin: the highest key is 0000000005, so the three
    // imported records get 6, 7 and 8.
    QVERIFY_DB(exec(u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD) VALUES ('0000000005', 'OLD')"_s));
    // Gives the category name 元請 a key to be resolved to. 下請, used by the second record, is left
    // without one on purpose.
    QVERIFY_DB(exec(u"INSERT INTO T_C_SYOZOKU (SYOZOKU_ID, SYOZOKU_CD, SYOZOKU_NAME) VALUES ('0000000003', '1', '元請')"_s));
    // The quoted cells hold commas that must not split them: the first name and both amounts. メモ
    // matches no column of the table, so its cells are ignored.
    choose(kCust, u"CodeNo,顧客名,締め日,入金月,入金日,開始残高,顧客区分,メモ,TEL\r\n"
                  "a01,\"株式会社 山田,建設\",末日,翌月,25,\"\\1,234,567\",元請,x,03-1111-2222\r\n"
                  "A02,川田工務店,32,来月,05,,下請, ,\r\n"
                  "A03,,月末,翌々月,31,\"1,234.5\",,,\r\n"_s);
    QCOMPARE(imp->RecCount(), 3);
    QCOMPARE(mapping(), (QStringList{u"CodeNo=CUST_CD"_s, u"顧客名=CUST_NAME"_s, u"締め日=SHIMEBI"_s, u"入金月=NYUKIN_TSUKI"_s,
                                     u"入金日=NYUKINBI"_s, u"開始残高=KAISHI_ZANDAKA"_s, u"顧客区分=SYOZOKU_ID"_s, u"メモ="_s,
                                     u"TEL=TEL"_s}));

    CancelAt progress;
    const TDM_db_import::Result r = imp->IMPORT(kCust, &progress);
    QCOMPARE(int(r.status), int(Status::Done));
    QCOMPARE(r.rows, 3);
    QCOMPARE(progress.steps, 3);
    QCOMPARE(progress.last, 3);

    // The code is stored in capitals, a01 becoming A01, and the keys follow the order of the lines
    // in the file.
    QCOMPARE(column(u"SELECT CUST_ID || ':' || CUST_CD FROM T_CUSTMOR ORDER BY CUST_ID"_s),
             (QStringList{u"0000000005:OLD"_s, u"0000000006:A01"_s, u"0000000007:A02"_s, u"0000000008:A03"_s}));
    // Two of these values have no column in the file: the short name is taken from the name, and
    // TAX_HASU gets its default. The category is stored as the key found for its name.
    QCOMPARE(row(u"SELECT CUST_NAME, CUST_NAME_S, SHIMEBI, NYUKIN_TSUKI, NYUKINBI, KAISHI_ZANDAKA, SYOZOKU_ID, TAX_HASU, TEL "
                  "FROM T_CUSTMOR WHERE CUST_ID = '0000000006'"_s),
             (QVariantList{u"株式会社 山田,建設"_s, u"株式会社 山田,建設"_s, u"末日"_s, u"翌月"_s, u"25"_s, 1234567.0,
                           u"0000000003"_s, u"四捨五入"_s, u"03-1111-2222"_s}));
    // 32 and 来月 are no terms; 05 stays as written; an unknown category and an empty amount give null.
    QCOMPARE(row(u"SELECT CUST_NAME, SHIMEBI, NYUKIN_TSUKI, NYUKINBI, KAISHI_ZANDAKA, SYOZOKU_ID, TEL FROM T_CUSTMOR "
                  "WHERE CUST_ID = '0000000007'"_s),
             (QVariantList{u"川田工務店"_s, QVariant(), QVariant(), u"05"_s, QVariant(), QVariant(), QVariant()}));
    // An empty name leaves both names empty, whatever the line before held.
    QCOMPARE(row(u"SELECT CUST_NAME, CUST_NAME_S, SHIMEBI, NYUKIN_TSUKI, NYUKINBI, KAISHI_ZANDAKA FROM T_CUSTMOR "
                  "WHERE CUST_ID = '0000000008'"_s),
             (QVariantList{QVariant(), QVariant(), QVariant(), u"翌々月"_s, u"31"_s, 1234.5}));
    // The optimizer is left the table's new selectivity: four keys.
    QCOMPARE(row(u"SELECT CASE WHEN RDB$STATISTICS > 0 THEN CAST(1 / RDB$STATISTICS AS INTEGER) END FROM RDB$INDICES "
                  "WHERE RDB$INDEX_NAME = 'PK_T_CUSTMOR'"_s)
                 .value(0)
                 .toInt(),
             4);
}

// Without a title line the first record is data, yet its cells still serve as the captions of the
// columns, so both lines are counted and links have to be set by hand.
void tst_Import::firstLineAsData()
{
    choose(kCust, u"B01,東建設\r\nB02,西建設\r\n"_s, false);
    QCOMPARE(imp->RecCount(), 2);
    QCOMPARE(mapping(), (QStringList{u"B01="_s, u"東建設="_s}));
    QVERIFY(linkByHand(1, kCust, u"CUST_CD"_s));
    QVERIFY(linkByHand(2, kCust, u"CUST_NAME"_s));
    QCOMPARE(int(imp->IMPORT(kCust).status), int(Status::Done));
    QCOMPARE(column(u"SELECT CUST_CD || ':' || CUST_NAME FROM T_CUSTMOR ORDER BY CUST_ID"_s),
             (QStringList{u"B01:東建設"_s, u"B02:西建設"_s}));

    // Switching to the title line reads the columns again, unlinked, and counts one record less.
    imp->CSV_CHK(true);
    QCOMPARE(imp->RecCount(), 1);
    QCOMPARE(mapping(), (QStringList{u"B01="_s, u"東建設="_s}));
}

void tst_Import::automaticLinkingIsExact()
{
    // Each title differs from a match in one respect: a leading blank, full-width letters, the
    // customers' caption instead of the vendors'. Only the exact CodeNo and 仕入先名 are linked. The
    // empty title is fifth in the line and is shown as F5.
    choose(kVendor, u" CodeNo,ＣｏｄｅＮｏ,CodeNo,仕入先名,,顧客名\r\nx,y,z,w,v,u\r\n"_s);
    QCOMPARE(mapping(), (QStringList{u" CodeNo="_s, u"ＣｏｄｅＮｏ="_s, u"CodeNo=GYOSYA_CD"_s, u"仕入先名=GYOSYA_NAME"_s, u"F5="_s,
                                     u"顧客名="_s}));
    // The employee list offers 生年月日 and 給与締め日, not 敬称 or 掛け区分; customers have no short name.
    imp->OPEN_COLUMN_LIST(kEmployee);
    QStringList captions;
    for (imp->CDS_COLUMN_LIST->first(); !imp->CDS_COLUMN_LIST->eof(); imp->CDS_COLUMN_LIST->next())
        captions << imp->CDS_COLUMN_LIST->fieldByName(u"COL_CAPTION"_s).asString();
    QVERIFY(captions.contains(u"生年月日"_s) && captions.contains(u"給与締め日"_s));
    QVERIFY(!captions.contains(u"敬称"_s) && !captions.contains(u"掛け区分"_s));
    imp->OPEN_COLUMN_LIST(kCust);
    // The short name is derived from the name during the run, so it must not be offered as a
    // target.
    QVERIFY(!imp->CDS_COLUMN_LIST->locate(u"COL_NAME"_s, {u"CUST_NAME_S"_s}));
    imp->CLOSE_COLUMN_LIST();
}

// Two columns of the file may be linked to one column of the table. The run then takes the value
// of the one that comes first in the file, here 03-1.
void tst_Import::handLinksAndTheFirstOfTwo()
{
    choose(kCust, u"コード,電話1,電話2\r\nC1,03-1,03-2\r\n"_s);
    QCOMPARE(mapping(), (QStringList{u"コード="_s, u"電話1="_s, u"電話2="_s}));
    QVERIFY(linkByHand(1, kCust, u"CUST_CD"_s));
    QVERIFY(linkByHand(2, kCust, u"TEL"_s));
    QVERIFY(linkByHand(3, kCust, u"TEL"_s));
    QCOMPARE(mapping(), (QStringList{u"コード=CUST_CD"_s, u"電話1=TEL"_s, u"電話2=TEL"_s}));
    QCOMPARE(int(imp->IMPORT(kCust).status), int(Status::Done));
    QCOMPARE(column(u"SELECT TEL FROM T_CUSTMOR"_s), QStringList{u"03-1"_s});

    imp->CDS_IMPORT_COLUMN->setRecNo(2);
    // RE_CLEAR works on the current row alone, so 電話2 keeps its link to the same column.
    imp->RE_CLEAR();
    QCOMPARE(mapping(), (QStringList{u"コード=CUST_CD"_s, u"電話1="_s, u"電話2=TEL"_s}));
}

// The reason stays empty where the message already says everything. It is filled where a cell was
// read but its value refused, and then names the value.
void tst_Import::failingLineRollsBackEverything_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");

    // The line named is the file's line where the record begins, the title line counted.
    QTest::newRow("empty code on line 4") << kCust << u"CodeNo,顧客名\r\nA1,一\r\nA2,二\r\n,三\r\nA4,四\r\n"_s << 4 << QString()
                                          << u"ファイルの4行目　CodeNoのデータを読込めません。\r\n\r\nデータ：　"_s;
    // Customers cannot be stored without a code.
    QTest::newRow("customer code of blanks only") << kCust << u"CodeNo,顧客名\r\nA1,一\r\n\"  \",二\r\n"_s << 3 << QString()
                                                  << u"ファイルの3行目　CodeNoのデータを読込めません。\r\n\r\nデータ：　  "_s;
    // Codes are compared in capitals. The reason shows the code as it would be stored, OLD1, while
    // the message quotes the cell as the file has it, old1.
    QTest::newRow("code already registered, in other case") << kCust << u"CodeNo\r\nA1\r\nold1\r\n"_s << 3
                                                            << u"No： OLD1 はすでに登録されています。"_s
                                                            << u"ファイルの3行目　CodeNoのデータを読込めません。\r\n\r\nデータ：　old1"_s;
    // The first A1 was inserted by this same run and is not committed yet, so the check for
    // duplicates has to see the run's own records too.
    QTest::newRow("code twice in the file") << kCust << u"CodeNo\r\nA1\r\nA2\r\na1\r\n"_s << 4
                                            << u"No： A1 はすでに登録されています。"_s
                                            << u"ファイルの4行目　CodeNoのデータを読込めません。\r\n\r\nデータ：　a1"_s;
    // Vendors and employees share T_GYOSYA and differ by SYAIN_FLG. A code must be free in both
    // groups, so the vendor V9 blocks the employee V9.
    QTest::newRow("employee code equal to a vendor's") << kEmployee << u"CodeNo\r\nV9\r\n"_s << 2
                                                       << u"No： V9 はすでに登録されています。"_s
                                                       << u"ファイルの2行目　CodeNoのデータを読込めません。\r\n\r\nデータ：　V9"_s;
    QTest::newRow("amount with letters") << kVendor << u"CodeNo,開始残高\r\nG1,100\r\nG2,百円\r\n"_s << 3
                                         << u"'百円' は数値として認識できません。"_s
                                         << u"ファイルの3行目　開始残高のデータを読込めません。\r\n\r\nデータ：　百円"_s;
    QTest::newRow("birthday that is no date") << kEmployee << u"CodeNo,生年月日\r\nE1,1980/4/1\r\nE2,1980/13/1\r\n"_s << 3
                                              << u"'1980/13/1' は日付として認識できません。"_s
                                              << u"ファイルの3行目　生年月日のデータを読込めません。\r\n\r\nデータ：　1980/13/1"_s;
    // A record with more or fewer fields than the title would be stored shifted or cut.
    QTest::newRow("record 3 with 2 fields of 5") << kCust
                                                 << u"CodeNo,顧客名,締め日,TEL,メモ\r\nA1,一,末日,03-1,x\r\nA2,二,末日,03-2,y\r\nA3,三\r\n"_s
                                                 << 4 << QString()
                                                 << u"ファイルの4行目の項目数（2）がタイトル行の項目数（5）と合いません。"_s;
    // The comma splits 東京,商事 into two cells, which makes five against four titles. Without the
    // check, 商事 would land under TEL.
    QTest::newRow("unquoted comma in the name") << kCust << u"CodeNo,顧客名,TEL,メモ\r\nB1,東京,商事,03-1,x\r\nB2,大阪商事,06-1,y\r\n"_s
                                                << 2 << QString()
                                                << u"ファイルの2行目の項目数（5）がタイトル行の項目数（4）と合いません。"_s;
    QTest::newRow("trailing comma") << kVendor << u"CodeNo,仕入先名\r\nG1,一\r\nG2,二,\r\n"_s << 3 << QString()
                                    << u"ファイルの3行目の項目数（3）がタイトル行の項目数（2）と合いません。"_s;
    QTest::newRow("after a quoted line break") << kCust << u"CodeNo,メモ\r\nC1,\"一行目\r\n二行目\"\r\nC2\r\n"_s << 4 << QString()
                                               << u"ファイルの4行目の項目数（1）がタイトル行の項目数（2）と合いません。"_s;
}

void tst_Import::failingLineRollsBackEverything()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    QVERIFY_DB(exec(u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD) VALUES ('0000000001', 'OLD1')"_s));
    QVERIFY_DB(exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG) VALUES ('0000000009', 'V9', '0')"_s));
    // The keys are noted before the run and compared after it, which also holds for records the
    // database had from the start.
    const QStringList customers = column(u"SELECT CUST_ID FROM T_CUSTMOR"_s);
    const QStringList vendors = column(u"SELECT GYOSYA_ID FROM T_GYOSYA"_s);
    choose(kind, text);
    const TDM_db_import::Result r = imp->IMPORT(kind);
    QCOMPARE(int(r.status), int(Status::LineFailed));
    QCOMPARE(r.line, line);
    QCOMPARE(r.reason, reason);
    QCOMPARE(r.lineMessage, message);
    QCOMPARE(column(u"SELECT CUST_ID FROM T_CUSTMOR"_s), customers);
    QCOMPARE(column(u"SELECT GYOSYA_ID FROM T_GYOSYA"_s), vendors);
    // The rollback must also end the transaction, as an open one would make the next run answer
    // Busy.
    QVERIFY(!dm->SQLC_DB.inTransaction());
}

void tst_Import::failedInsertNamesTheLine()
{
    // A database rule refusing one code.
    QVERIFY_DB(dm->SQLC_DB.executeImmediate(u"CREATE EXCEPTION E_NO_CODE 'code refused'"_s));
    // The trigger tests for BAD while the file says bad, so it fires only because codes are turned
    // into capitals before the insert. A1 has been inserted by then, which is what the count of
    // zero below relies on.
    QVERIFY_DB(dm->SQLC_DB.executeImmediate(
        u"CREATE TRIGGER T_CUSTMOR_NO_BAD FOR T_CUSTMOR BEFORE INSERT AS BEGIN IF (NEW.CUST_CD = 'BAD') THEN EXCEPTION E_NO_CODE; END"_s));
    choose(kCust, u"CodeNo\r\nA1\r\nbad\r\nA3\r\n"_s);
    const TDM_db_import::Result r = imp->IMPORT(kCust);
    QCOMPARE(int(r.status), int(Status::LineFailed));
    QCOMPARE(r.line, 3);
    QVERIFY2(r.reason.contains(u"code refused"_s), qPrintable(r.reason));
    // The database refused the whole record, so the message names the line but no column or cell.
    QCOMPARE(r.lineMessage, u"ファイルの3行目の読込みに失敗しました。"_s);
    QCOMPARE(column(u"SELECT COUNT(*) FROM T_CUSTMOR"_s), QStringList{u"0"_s});
    QVERIFY(!dm->SQLC_DB.inTransaction());
}

void tst_Import::shortNameCutToItsColumn()
{
    // At two bytes each, 20 of these 25 characters fill the 40 bytes exactly.
    const QString longName = QString(25, u'長');                  // 50 bytes, the short name holds 40
    // A and 19 full-width characters take 39 bytes, and a twentieth would make 41, so one byte
    // stays unused.
    const QString oddName = u"A"_s + QString(24, u'長');          // the 40th byte would be half of a character
    choose(kCust, u"CodeNo,顧客名\r\nL1,%1\r\nL2,%2\r\n"_s.arg(longName, oddName));
    QCOMPARE(int(imp->IMPORT(kCust).status), int(Status::Done));
    QCOMPARE(column(u"SELECT CUST_NAME_S FROM T_CUSTMOR ORDER BY CUST_ID"_s),
             (QStringList{QString(20, u'長'), u"A"_s + QString(19, u'長')}));
    QCOMPARE(column(u"SELECT CUST_NAME FROM T_CUSTMOR ORDER BY CUST_ID"_s), (QStringList{longName, oddName}));
}

void tst_Import::vendorsTakeTheCompanyTerms()
{
    QVERIFY_DB(exec(u"UPDATE T_KAISYA SET SHIMEBI = '20', KESSAI_TSUKI = '翌月', KESSAIBI = '10'"_s));
    QVERIFY_DB(exec(u"INSERT INTO T_G_SYOZOKU (SYOZOKU_ID, SYOZOKU_CD, SYOZOKU_NAME) VALUES ('0000000004', '1', '協力会社')"_s));
    // The closing day is empty for G1, blanks in quotes for G2 and 15 for G3, which gives the
    // company's 20, null and 15. The payment month and day have no column, so all three take the
    // company's. A filled flag cell is stored as ●, whatever mark the file used, and one of blanks
    // as null.
    choose(kVendor, u"CodeNo,仕入先名,締め日,掛け区分,日報で原価を入力するか,基本単価,仕入先区分\r\n"
                    "G1,一,,工事未払金,○,\"18,000\",協力会社\r\n"
                    "G2,二,\" \",売掛金,,,\r\n"
                    "G3,三,15,未払金, ,,\r\n"_s);
    QCOMPARE(int(imp->IMPORT(kVendor).status), int(Status::Done));
    const QString q = u"SELECT SHIMEBI, KESSAI_TSUKI, KESSAIBI, KUBUN, NIPPO_FLG, NIPPO_TANKA1, SYOZOKU_ID, SYAIN_FLG, TAX_HASU "
                      "FROM T_GYOSYA WHERE GYOSYA_CD = '%1'"_s;
    // An empty cell or no column takes the company's terms; blanks only give none.
    QCOMPARE(row(q.arg(u"G1"_s)), (QVariantList{u"20"_s, u"翌月"_s, u"10"_s, u"工事未払金"_s, u"●"_s, 18000.0, u"0000000004"_s,
                                                u"0"_s, u"四捨五入"_s}));
    QCOMPARE(row(q.arg(u"G2"_s)), (QVariantList{QVariant(), u"翌月"_s, u"10"_s, QVariant(), QVariant(), QVariant(), QVariant(),
                                                u"0"_s, u"四捨五入"_s}));
    QCOMPARE(row(q.arg(u"G3"_s)).mid(0, 5), (QVariantList{u"15"_s, u"翌月"_s, u"10"_s, u"未払金"_s, QVariant()}));
}

void tst_Import::employeesAlwaysTakeTheCompanyTerms()
{
    // The closing day is linked and holds 10, but the stored value is 末日: for employees the cell
    // is overruled, where a vendor's would be kept.
    choose(kEmployee, u"CodeNo,氏名,給与締め日,生年月日,基本単価\r\nE1,山田太郎,10,1980/4/1,\\12000\r\n"_s);
    QCOMPARE(mapping().at(2), u"給与締め日=SHIMEBI"_s);
    QCOMPARE(int(imp->IMPORT(kEmployee).status), int(Status::Done));
    // BIRTH comes back as a date with time, hence the comparison with midnight.
    QCOMPARE(row(u"SELECT GYOSYA_ID, GYOSYA_NAME_S, KEISYO, SHIMEBI, KESSAI_TSUKI, KESSAIBI, BIRTH, NIPPO_TANKA1, NIPPO_FLG, "
                  "SYAIN_FLG, TANKA_TAX_KUBUN FROM T_GYOSYA WHERE GYOSYA_CD = 'E1'"_s),
             (QVariantList{u"0000000001"_s, u"山田太郎"_s, u"様"_s, u"末日"_s, u"翌月"_s, u"25"_s, QDateTime(QDate(1980, 4, 1), QTime(0, 0)),
                           12000.0, u"●"_s, u"1"_s, u"非課税"_s}));
}

// Closing and payment days as the import stores them, with the leading zeros a spreadsheet writes.
void tst_Import::storedDays_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored");
    // Employees are left out because their closing day does not come from the file.
    for (const QString& kind : {kCust, kVendor}) {
        QTest::addRow("%s 005", qPrintable(kind)) << kind << u"005"_s << QVariant(u"5"_s);
        QTest::addRow("%s 0031", qPrintable(kind)) << kind << u"0031"_s << QVariant(u"31"_s);
        QTest::addRow("%s 05", qPrintable(kind)) << kind << u"05"_s << QVariant(u"05"_s);
        QTest::addRow("%s 20", qPrintable(kind)) << kind << u"20"_s << QVariant(u"20"_s);
        QTest::addRow("%s 032", qPrintable(kind)) << kind << u"032"_s << QVariant();
        // For vendors this also shows that a cell holding an unusable day gives null. The
        // company's closing day steps in only for an empty cell.
        QTest::addRow("%s 00000", qPrintable(kind)) << kind << u"00000"_s << QVariant();
    }
}

void tst_Import::storedDays()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QVariant, stored);
    choose(kind, u"CodeNo,締め日\r\nD1,%1\r\n"_s.arg(text));
    QCOMPARE(int(imp->IMPORT(kind).status), int(Status::Done));
    const QString where = kind == kCust ? u"T_CUSTMOR WHERE CUST_CD = 'D1'"_s : u"T_GYOSYA WHERE GYOSYA_CD = 'D1'"_s;
    QCOMPARE(row(u"SELECT SHIMEBI FROM "_s + where), QVariantList{stored});
}

// A code cell of blanks only stores a vendor or employee without a code; the run goes on.
void tst_Import::codesOfBlanksOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("vendors") << kVendor;
    QTest::newRow("employees") << kEmployee;
}

void tst_Import::codesOfBlanksOnly()
{
    QFETCH(QString, kind);
    // One text serves both kinds: it has the employees' name title and the vendors', with the same
    // name under each. The blanks come once in quotes and once bare with a tab, and neither may
    // count as an empty code, which would fail the line.
    choose(kind, u"CodeNo,氏名,仕入先名\r\nG1,一,一\r\n\"  \",二,二\r\n \t,三,三\r\nG4,四,四\r\n"_s);
    const TDM_db_import::Result r = imp->IMPORT(kind);
    QCOMPARE(int(r.status), int(Status::Done));
    QCOMPARE(r.rows, 4);
    // COALESCE is needed because joining a null with text gives null in SQL, which would hide the
    // name as well.
    QCOMPARE(column(u"SELECT COALESCE(GYOSYA_CD, '<none>') || ':' || GYOSYA_NAME FROM T_GYOSYA "
                     "WHERE GYOSYA_NAME IN ('一', '二', '三', '四') ORDER BY GYOSYA_ID"_s),
             (QStringList{u"G1:一"_s, u"<none>:二"_s, u"<none>:三"_s, u"G4:四"_s}));
}

void tst_Import::cancelLeavesTheTable()
{
    QString text = u"CodeNo\r\n"_s;
    for (int i = 1; i <= 10; ++i)
        text += u"K%1\r\n"_s.arg(i);
    choose(kCust, text);
    CancelAt progress;
    // Records before the fifth have already been handled when the cancel comes, so an empty table
    // afterwards shows that they were rolled back.
    progress.at = 5;
    QCOMPARE(int(imp->IMPORT(kCust, &progress).status), int(Status::Cancelled));
    QCOMPARE(progress.steps, 10);
    QCOMPARE(column(u"SELECT COUNT(*) FROM T_CUSTMOR"_s), QStringList{u"0"_s});
    // The links stay, so the user can run again.
    QCOMPARE(int(imp->IMPORT(kCust).status), int(Status::Done));
    QCOMPARE(column(u"SELECT COUNT(*) FROM T_CUSTMOR"_s), QStringList{u"10"_s});
}

// A stop signal during the run: the insert under way or the next is cut, the whole run rolled back,
// and the result says cancelled, not that a line failed.
void tst_Import::stopLeavesTheTable()
{
    QString text = u"CodeNo\r\n"_s;
    for (int i = 1; i <= 10; ++i)
        text += u"K%1\r\n"_s.arg(i);
    choose(kCust, text);
    StopAt progress;
    progress.at = 5;
    const TDM_db_import::Result r = imp->IMPORT(kCust, &progress);
    // Resume comes before the queries below, since the stop would refuse them as it refused the
    // insert.
    sql::Cancellation::resume();
    QCOMPARE(int(r.status), int(Status::Cancelled));
    QCOMPARE(column(u"SELECT COUNT(*) FROM T_CUSTMOR"_s), QStringList{u"0"_s});
    QVERIFY(!dm->SQLC_DB.inTransaction());
    QCOMPARE(int(imp->IMPORT(kCust).status), int(Status::Done));
    QCOMPARE(column(u"SELECT COUNT(*) FROM T_CUSTMOR"_s), QStringList{u"10"_s});
}

// Each step removes the cause of the refusal before it, so the next one shows: no file, no link at
// all, no link for the code, and last a connection already in a transaction.
void tst_Import::refusalsBeforeTheRun()
{
    QCOMPARE(int(imp->IMPORT(kCust).status), int(Status::NoFile));
    choose(kCust, u"コード,名前\r\nA,B\r\n"_s);
    QCOMPARE(int(imp->IMPORT(kCust).status), int(Status::NothingLinked));
    QVERIFY(linkByHand(2, kCust, u"CUST_NAME"_s));
    QCOMPARE(int(imp->IMPORT(kCust).status), int(Status::CodeNotLinked));
    QVERIFY(linkByHand(1, kCust, u"CUST_CD"_s));
    // The import needs a transaction of its own to roll back, so it does not join one that is
    // already open.
    auto tx = dm->SQLC_DB.startTransaction(1);
    QCOMPARE(int(imp->IMPORT(kCust).status), int(Status::Busy));
    tx->rollback();
    QCOMPARE(column(u"SELECT COUNT(*) FROM T_CUSTMOR"_s), QStringList{u"0"_s});
}

void tst_Import::fileNotShiftJis()
{
    QString error;
    QVERIFY(imp->FILE_OPEN(write(u"CodeNo,顧客名\r\nA1,一\r\n"_s, QByteArray("A2,\x82\r\n")), &error));
    try {
        imp->CSV_CHK(true);
        QFAIL("no error");
    } catch (const CsvError& e) {
        QCOMPARE(e.line(), 3);
    }
    // The valid lines before the error must not remain as a half-read file: no columns are listed
    // and no records counted.
    QVERIFY(imp->CDS_IMPORT_COLUMN->isEmpty());
    QCOMPARE(imp->RecCount(), 0);
}

void tst_Import::fileThatCannotBeRead()
{
    // A good file is chosen first so that the failed opening has something to discard.
    choose(kCust, u"CodeNo\r\nA1\r\n"_s);
    QString error;
    QVERIFY(!imp->FILE_OPEN(dir.filePath(u"missing.csv"_s), &error));
    QVERIFY(!error.isEmpty());
    // The earlier file is gone with its columns: nothing can be imported from it by mistake.
    QVERIFY(!imp->hasFile());
    QVERIFY(imp->CDS_IMPORT_COLUMN->isEmpty());
    QCOMPARE(int(imp->IMPORT(kCust).status), int(Status::NoFile));
}

VELNA_TEST_MAIN(tst_Import)
#include "tst_import.moc"
