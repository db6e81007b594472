// Code width change against a real database: padding and sign, codes kept, the numeric test, and the
// all-or-nothing rewrite when two codes would become one.
#include "DataModulesFixture.h"

#include <data/CodeWidth.h>
#include <sql/Query.h>

#include <QtTest>
#include <TestMain.h>

using namespace sql;
using namespace Qt::Literals::StringLiterals;

using Status = CodeWidth::Result::Status;

// Runs CodeWidth::change on real tables and compares the codes before and after with the returned
// status. The two helper functions, readWholeNumber and padded, are first tested alone and then
// used to predict what the database should contain. Rows are inserted through the connection that
// change() receives, and they must not leave a transaction open, because change() answers Busy in
// that case. Refusals are expected to leave the stored codes as they were, which the tests confirm
// by reading the table again.
class tst_CodeWidth : public QObject, DataModulesFixture {
    Q_OBJECT

    const CodeWidth::Target customers{u"CUST_ID"_s, u"CUST_CD"_s, u"T_CUSTMOR"_s};

    void exec(const QString& sqlText)
    {
        Query q(dm->SQLC_DB, sqlText);
        q.exec();
    }
    QStringList codes(const QString& sqlText)
    {
        Query q(dm->SQLC_DB, sqlText);
        q.open();
        QStringList out;
        // A null would turn into an empty string in toString(), so it gets a mark of its own to
        // keep the two apart.
        while (q.next())
            out << (q.isNull(0) ? u"<null>"_s : q.value(0).toString());
        return out;
    }
    void customersWithCodes(const QStringList& list)
    {
        // Ids rise in list order and customerCodes() sorts by id, so the result can be compared
        // with the input list position by position.
        int n = 1;
        for (const QString& code : list) {
            // The code is passed as a parameter, so unusual test values such as an empty code or
            // one with a trailing blank need no quoting.
            Query q(dm->SQLC_DB, u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD) VALUES (:ID, :CD)"_s);
            q.setParam(u"ID"_s, TDM_db_m::formatId(n++));
            q.setParam(u"CD"_s, code);
            q.exec();
        }
    }
    QStringList customerCodes() { return codes(u"SELECT CUST_CD FROM T_CUSTMOR ORDER BY CUST_ID"_s); }

private slots:
    void init() { QVERIFY(setUpModules()); }
    void cleanup() { tearDownModules(); }

    void padded_data();
    void padded();
    void readWholeNumber_data();
    void readWholeNumber();
    void rewritesEveryCode_data();
    void rewritesEveryCode();
    void collisionRollsBackEverything();
    void codeTooLongForItsColumnRollsBack();
    void codeThatIsNoNumberRefuses_data();
    void codeThatIsNoNumberRefuses();
    void reservedProjectsKeepTheirCodes();
    void vendorsAndEmployeesTogether();
    void widthOutsideOneToTen_data();
    void widthOutsideOneToTen();
    void emptyTableCommits();
    void refusedWhileATransactionIsOpen();
    void unknownTableIsAProgrammingError();
};

void tst_CodeWidth::padded_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("012 at 5") << qint64(12) << 5 << u"00012"_s;
    QTest::newRow("00012 at 3") << qint64(12) << 3 << u"012"_s;
    // The width is a minimum: digits are added but never cut, so 12345 at width 3 stays whole.
    QTest::newRow("more digits than the width") << qint64(12345) << 3 << u"12345"_s;
    // The width counts digits only. The sign comes in front of them, so -4 at width 3 becomes -004
    // with four characters.
    QTest::newRow("negative") << qint64(-4) << 3 << u"-004"_s;
    QTest::newRow("negative and long") << qint64(-12345) << 3 << u"-12345"_s;
    QTest::newRow("zero") << qint64(0) << 3 << u"000"_s;
    QTest::newRow("width 1") << qint64(7) << 1 << u"7"_s;
}

void tst_CodeWidth::padded()
{
    QFETCH(qint64, number);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(CodeWidth::padded(number, width), expected);
}

void tst_CodeWidth::readWholeNumber_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("leading zeros") << u"012"_s << true << qint64(12);
    QTest::newRow("negative") << u"-4"_s << true << qint64(-4);
    // The limits are those of a signed 32-bit number, although the result is a qint64: 2147483647
    // is read and 2147483648 is refused.
    QTest::newRow("largest") << u"2147483647"_s << true << qint64(2147483647);
    QTest::newRow("smallest") << u"-2147483648"_s << true << qint64(-2147483648LL);
    QTest::newRow("beyond 32 bits") << u"2147483648"_s << false << qint64(0);
    QTest::newRow("eleven digits") << u"99999999999"_s << false << qint64(0);
    QTest::newRow("decimal point") << u"12.5"_s << false << qint64(0);
    // The test is stricter than a usual conversion: blanks, a plus sign and full-width digits are
    // refused, not skipped or converted.
    QTest::newRow("blank in front") << u" 12"_s << false << qint64(0);
    QTest::newRow("trailing blank") << u"12 "_s << false << qint64(0);
    QTest::newRow("letters") << u"A1"_s << false << qint64(0);
    QTest::newRow("full-width digits") << u"１２"_s << false << qint64(0);
    QTest::newRow("empty") << u""_s << false << qint64(0);
    QTest::newRow("sign only") << u"-"_s << false << qint64(0);
    QTest::newRow("plus sign") << u"+5"_s << false << qint64(0);
}

void tst_CodeWidth::readWholeNumber()
{
    QFETCH(QString, code);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    qint64 v = 0;
    QCOMPARE(CodeWidth::readWholeNumber(code, &v), ok);
    // The value is compared only after success; what is left in v after a refusal is not part of
    // the contract tested here.
    if (ok)
        QCOMPARE(v, value);
}

void tst_CodeWidth::rewritesEveryCode_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("widen to 5") << QStringList{u"012"_s, u"7"_s, u"-4"_s, u"12345"_s} << 5
                                << QStringList{u"00012"_s, u"00007"_s, u"-00004"_s, u"12345"_s};
    QTest::newRow("narrow to 3") << QStringList{u"00012"_s, u"-4"_s, u"12345"_s, u"0"_s} << 3
                                 << QStringList{u"012"_s, u"-004"_s, u"12345"_s, u"000"_s};
    // Ten digits fill the largest width exactly, so the first code stays the same while 1 gets
    // nine zeros.
    QTest::newRow("ten digits") << QStringList{u"2147483647"_s, u"1"_s} << 10 << QStringList{u"2147483647"_s, u"0000000001"_s};
}

void tst_CodeWidth::rewritesEveryCode()
{
    QFETCH(QStringList, before);
    QFETCH(int, width);
    QFETCH(QStringList, after);
    QVERIFY_DB(customersWithCodes(before));
    const CodeWidth::Result r = CodeWidth::change(dm->SQLC_DB, customers, width);
    // The status is compared as an int, which QCOMPARE can print when the check fails.
    QCOMPARE(int(r.status), int(Status::Done));
    QCOMPARE(customerCodes(), after);
    // The database pads exactly as the check before it predicted.
    QStringList predicted;
    // Computes the expected codes a second time from the C++ helpers. If the padding in SQL and in
    // padded() drifted apart, a collision check based on one would no longer hold for the other.
    for (const QString& code : before) {
        qint64 n = 0;
        QVERIFY(CodeWidth::readWholeNumber(code, &n));
        predicted << CodeWidth::padded(n, width);
    }
    QCOMPARE(customerCodes(), predicted);
    QVERIFY(!dm->SQLC_DB.inTransaction());
}

void tst_CodeWidth::collisionRollsBackEverything()
{
    // At width 3 the code 0012 would become 012, which is already taken. The codes 5 and 99 could
    // be padded without conflict, so finding them unchanged shows that nothing is rewritten in
    // part.
    const QStringList before{u"5"_s, u"0012"_s, u"012"_s, u"99"_s};
    QVERIFY_DB(customersWithCodes(before));
    QCOMPARE(int(CodeWidth::change(dm->SQLC_DB, customers, 3).status), int(Status::Collision));
    QCOMPARE(customerCodes(), before);
    // At any width 0012 and 012 are the same number.
    QCOMPARE(int(CodeWidth::change(dm->SQLC_DB, customers, 5).status), int(Status::Collision));
    QCOMPARE(customerCodes(), before);
    QVERIFY(!dm->SQLC_DB.inTransaction());
}

void tst_CodeWidth::codeTooLongForItsColumnRollsBack()
{
    // A code column holds ten single-byte characters: a sign and ten digits do not fit.
    const QStringList before{u"1"_s, u"-5"_s};
    QVERIFY_DB(customersWithCodes(before));
    const CodeWidth::Result r = CodeWidth::change(dm->SQLC_DB, customers, 10);
    // The width itself is allowed, so the answer is Failed with a detail text and not BadWidth.
    QCOMPARE(int(r.status), int(Status::Failed));
    QVERIFY(!r.detail.isEmpty());
    QCOMPARE(customerCodes(), before);
    QVERIFY(!dm->SQLC_DB.inTransaction());
}

void tst_CodeWidth::codeThatIsNoNumberRefuses_data()
{
    QTest::addColumn<QString>("odd");
    QTest::newRow("letters") << u"A01"_s;
    QTest::newRow("decimal point") << u"12.5"_s;
    QTest::newRow("trailing blank") << u"12 "_s;
    QTest::newRow("beyond 32 bits") << u"2147483648"_s;
    // An empty code counts as no number and stops the change, whereas a null code is passed over,
    // as vendorsAndEmployeesTogether shows.
    QTest::newRow("empty") << u""_s;
}

void tst_CodeWidth::codeThatIsNoNumberRefuses()
{
    QFETCH(QString, odd);
    // The odd code stands between two good ones, so neither a good start nor a good end of the
    // list may hide it.
    const QStringList before{u"1"_s, odd, u"3"_s};
    QVERIFY_DB(customersWithCodes(before));
    const CodeWidth::Result r = CodeWidth::change(dm->SQLC_DB, customers, 4);
    QCOMPARE(int(r.status), int(Status::NotNumeric));
    // The detail is the offending code exactly as stored, including a trailing blank, so it can be
    // shown to the user for searching.
    QCOMPARE(r.detail, odd);
    QCOMPARE(customerCodes(), before);
}

void tst_CodeWidth::reservedProjectsKeepTheirCodes()
{
    QVERIFY_DB(exec(u"INSERT INTO T_KOJI (KOJI_ID, KOJI_CD) VALUES ('0000000010', '7')"_s));
    const CodeWidth::Target projects{u"KOJI_ID"_s, u"KOJI_CD"_s, u"T_KOJI"_s};
    QCOMPARE(int(CodeWidth::change(dm->SQLC_DB, projects, 3).status), int(Status::Done));
    // Joining id and code shows which project has which code. Projects 0, 1 and 2 keep -3, -1 and
    // -2, though width 3 would make them -003, -001 and -002, while the inserted 7 becomes 007.
    QCOMPARE(codes(u"SELECT KOJI_ID || '=' || KOJI_CD FROM T_KOJI ORDER BY KOJI_ID"_s),
             (QStringList{u"-000000001=-004"_s, u"0000000000=-3"_s, u"0000000001=-1"_s, u"0000000002=-2"_s, u"0000000010=007"_s}));
    // The reserved codes take part in the test of numbers and of collisions.
    QVERIFY_DB(exec(u"UPDATE T_KOJI SET KOJI_CD = '-002' WHERE KOJI_ID = '0000000010'"_s));
    // The code -002 reads as -2, the code that project 0000000002 already has. The conflict counts
    // even though that project's own code would not be rewritten.
    QCOMPARE(int(CodeWidth::change(dm->SQLC_DB, projects, 1).status), int(Status::Collision));
}

void tst_CodeWidth::vendorsAndEmployeesTogether()
{
    QVERIFY_DB(exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG) VALUES ('0000000010', '8', '0')"_s));
    QVERIFY_DB(exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG) VALUES ('0000000011', '9', '1')"_s));
    // A record without a code must neither stop the change nor receive one.
    QVERIFY_DB(exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG) VALUES ('0000000012', NULL, '1')"_s));
    const CodeWidth::Result r = CodeWidth::change(dm->SQLC_DB, {u"GYOSYA_ID"_s, u"GYOSYA_CD"_s, u"T_GYOSYA"_s}, 2);
    QCOMPARE(int(r.status), int(Status::Done));
    // Four codes come back for three inserted rows: the table already holds one record, whose code
    // becomes 00. The flag makes no difference, so 8 and 9 are both padded.
    QCOMPARE(codes(u"SELECT GYOSYA_CD FROM T_GYOSYA ORDER BY GYOSYA_ID"_s), (QStringList{u"00"_s, u"08"_s, u"09"_s, u"<null>"_s}));
}

void tst_CodeWidth::widthOutsideOneToTen_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("0") << 0;
    QTest::newRow("11") << 11;
}

void tst_CodeWidth::widthOutsideOneToTen()
{
    QFETCH(int, width);
    QVERIFY_DB(customersWithCodes({u"1"_s}));
    // The limits are checked from just outside: 0 and 11 are refused, while 1 and 10 are widths
    // that other tests use.
    QCOMPARE(int(CodeWidth::change(dm->SQLC_DB, customers, width).status), int(Status::BadWidth));
    QCOMPARE(customerCodes(), QStringList{u"1"_s});
}

void tst_CodeWidth::emptyTableCommits()
{
    const CodeWidth::Result r = CodeWidth::change(dm->SQLC_DB, {u"NOHINSAKI_ID"_s, u"NOHINSAKI_CD"_s, u"T_NOHINSAKI"_s}, 4);
    // A table without rows is a success with a count of 0, not a failure.
    QCOMPARE(int(r.status), int(Status::Done));
    QCOMPARE(r.rows, 0);
}

void tst_CodeWidth::refusedWhileATransactionIsOpen()
{
    QVERIFY_DB(customersWithCodes({u"1"_s}));
    auto tx = dm->SQLC_DB.startTransaction(1);
    // The open transaction belongs to the caller, so change() has to refuse instead of joining or
    // ending it.
    QCOMPARE(int(CodeWidth::change(dm->SQLC_DB, customers, 3).status), int(Status::Busy));
    tx->rollback();
    // The customer was inserted before the transaction began, so the rollback does not remove it.
    QCOMPARE(customerCodes(), QStringList{u"1"_s});
}

void tst_CodeWidth::unknownTableIsAProgrammingError()
{
    // The table name is a real one here, but the column names are not, so the whole target is
    // checked and not just its table. This is reported by an exception instead of a status,
    // because it is a mistake in the calling code and not in the data.
    QVERIFY_THROWS_EXCEPTION(SqlLogicError, CodeWidth::change(dm->SQLC_DB, {u"X"_s, u"CUST_CD; DROP"_s, u"T_CUSTMOR"_s}, 3));
}

VELNA_TEST_MAIN(tst_CodeWidth)
#include "tst_codewidth.moc"
