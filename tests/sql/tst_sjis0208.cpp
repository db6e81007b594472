// The CP932 ranges against the engine with the program's attachment character set: which characters
// are stored and in which code, and what storing, reading, LIKE, UPPER and ORDER BY make of them.
// Regression: 髙 went in as its IBM extension code 0xFBFC, which the engine refuses in every
// comparison, so one such name made each search of its table fail.
#include <TestDb.h>
#include <sql/Query.h>
#include <sql/Sjis0208.h>

#include <QtTest>
#include <TestMain.h>

using namespace sql;

namespace {

// Every character CP932 has between two codes (double-byte when from > 0xFF).
QStringList charactersIn(int from, int to)
{
    QStringList out;
    for (int c = from; c <= to; ++c) {
        QByteArray b;
        if (c > 0xFF) {
            // The code splits into its two bytes: 0x889F gives lead 0x88 and trail 0x9F. Leads
            // 0xA0 to 0xDF and the trails tested below form no double-byte code, so a range may
            // run straight across such gaps.
            const int lead = c >> 8;
            const int trail = c & 0xFF;
            if ((lead > 0x9F && lead < 0xE0) || trail < 0x40 || trail == 0x7F || trail > 0xFC)
                continue;
            b.append(char(c >> 8));
            b.append(char(trail));
        } else {
            b = QByteArray(1, char(c));
        }
        const QString ch = Cp932::decode(b);
        // A character counts only if it decodes to one UTF-16 unit that is neither the replacement
        // character nor private use. Dropping duplicates matters because CP932 gives some
        // characters more than one code.
        if (ch.size() == 1 && ch.at(0) != QChar::ReplacementCharacter && ch.at(0).category() != QChar::Other_PrivateUse
            && !out.contains(ch))
            out << ch;
    }
    return out;
}

bool leadBytesAccepted(const QByteArray& bytes)
{
    // Walks by character, not by byte, since a trail byte may have the value of a lead byte. In 88
    // FC 8E FA, FC and FA are skipped as trails and the result is true; in 8E 52 FB FC, FB stands
    // in lead position and the result is false.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            if (b >= 0xF0)
                return false;
            ++i;
        } else if (b >= 0x80 && !(b >= 0xA1 && b <= 0xDF)) {
            // What reaches this point is 0x80, 0xA0 or 0xFD to 0xFF, neither a single-byte
            // character nor a lead.
            return false;
        }
    }
    return true;
}

QByteArray hex(const char* h)
{
    // fromHex skips characters that are not hex digits, so a typo in a literal shortens the bytes
    // instead of raising an error.
    return QByteArray::fromHex(h);
}

}  // namespace

class tst_Sjis0208 : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Declared after db so that it is destroyed first; cleanup() keeps the same order.
    std::unique_ptr<Connection> conn;

    // The ID is the index into chars, which lets ranges() get from a row back to its character.
    void insertAll(const QStringList& chars)
    {
        auto tx = conn->startTransaction(1);
        Query ins(*conn, QStringLiteral("INSERT INTO T_CHARS (ID, NAME) VALUES (:ID, :NAME)"));
        for (int i = 0; i < chars.size(); ++i) {
            ins.setParam(QStringLiteral("ID"), i);
            // Each character between ordinary ones, as in a real name.
            ins.setParam(QStringLiteral("NAME"), QStringLiteral("山") + chars.at(i) + QStringLiteral("a"));
            ins.exec(tx.get());
        }
        // The commit has to come before any check, because column() opens its queries without this
        // transaction.
        tx->commit();
    }
    QStringList column(const QString& sqlText, const QString& param = {})
    {
        Query q(*conn, sqlText);
        // The default argument is a null string and means the statement has no :P. An empty but
        // non-null string is still bound.
        if (!param.isNull())
            q.setParam(QStringLiteral("P"), param);
        q.open();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

private slots:
    // Qt Test calls this before each data row as well as each test function, so every row starts
    // with its own T_CHARS and can use ID 1 again.
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        QVERIFY_DB(conn = db->connect());
        // The expected bytes and refusals below hold for this character set only, so a different
        // default must stop the test here.
        QCOMPARE(conn->params().charset, QStringLiteral("SJIS_0208"));
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("CREATE TABLE T_CHARS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10))")));
    }
    void cleanup()
    {
        conn.reset();
        db.reset();
    }

    void ranges_data()
    {
        QTest::addColumn<QStringList>("chars");
        QTest::addColumn<bool>("upperWorks");
        // The engine converts for UPPER and CONTAINING only within JIS X 0208 and the single bytes.
        QTest::newRow("ASCII") << charactersIn(0x20, 0x7E) << true;
        QTest::newRow("half-width katakana") << charactersIn(0xA1, 0xDF) << true;
        QTest::newRow("JIS X 0208 non-kanji") << charactersIn(0x8140, 0x84BE) << true;
        QTest::newRow("JIS X 0208 level 1 kanji") << charactersIn(0x889F, 0x9872) << true;
        // Level 1 ends at 0x9872 and level 2 begins at 0x989F, under the same lead byte. This
        // range also crosses the single-byte block 0xA0 to 0xDF, which charactersIn() leaves out.
        QTest::newRow("JIS X 0208 level 2 kanji") << charactersIn(0x989F, 0xEAA4) << true;
        QTest::newRow("NEC special characters (㈱ ①)") << charactersIn(0x8740, 0x879C) << false;
        QTest::newRow("NEC-selected IBM extensions") << charactersIn(0xED40, 0xEEFC) << false;
        // The codes only select the characters. What gets inserted is Unicode text, so the bytes
        // stored for this row must differ from the codes given here: ranges() rejects leads from
        // 0xF0 up.
        QTest::newRow("IBM extensions (髙 﨑)") << charactersIn(0xFA40, 0xFC4B) << false;
    }
    void ranges()
    {
        QFETCH(QStringList, chars);
        QFETCH(bool, upperWorks);
        // With an empty list the loops below would pass without checking anything.
        QVERIFY(!chars.isEmpty());
        QVERIFY_DB(insertAll(chars));

        // Read back as written, in codes the engine takes.
        QStringList expected;
        for (const QString& c : chars)
            expected << QStringLiteral("山") + c + QStringLiteral("a");
        QStringList back;
        QVERIFY_DB(back = column(QStringLiteral("SELECT NAME FROM T_CHARS ORDER BY ID")));
        QCOMPARE(back, expected);
        // The cast to OCTETS returns the stored bytes undecoded. Twenty bytes hold the ten
        // characters of NAME at two bytes each.
        Query raw(*conn, QStringLiteral("SELECT ID, CAST(NAME AS VARCHAR(20) CHARACTER SET OCTETS) FROM T_CHARS"));
        QVERIFY_DB(raw.open());
        while (raw.next())
            QVERIFY2(leadBytesAccepted(raw.value(1).toByteArray()),
                     qPrintable(chars.at(raw.value(0).toInt()) + QLatin1Char(' ') + raw.value(1).toByteArray().toHex()));

        // A "contains" search over the whole table runs, and each character finds its row.
        QStringList sorted;
        // Only the row count is compared: sorting must run without an error, while the order
        // itself is left open.
        QVERIFY_DB(sorted = column(QStringLiteral("SELECT NAME FROM T_CHARS ORDER BY NAME")));
        QCOMPARE(sorted.size(), chars.size());
        QVERIFY_DB(QCOMPARE(column(QStringLiteral("SELECT NAME FROM T_CHARS WHERE NAME LIKE '%a%'")).size(), chars.size()));
        for (const QString& c : chars) {
            QStringList found;
            QVERIFY_DB(found = column(QStringLiteral("SELECT NAME FROM T_CHARS WHERE NAME LIKE '%' || CAST(:P AS VARCHAR(10)) || '%'"), c));
            // Tests for containment, not for a single hit, because LIKE may also return other rows
            // for characters outside JIS X 0208.
            QVERIFY2(found.contains(QStringLiteral("山") + c + QStringLiteral("a")), qPrintable(c));
        }

        // Checks both directions: an error fails the ranges marked true, and a success fails those
        // marked false, so a change in the engine shows up either way.
        try {
            const QStringList upper = column(QStringLiteral("SELECT UPPER(NAME) FROM T_CHARS"));
            QVERIFY2(upperWorks, "UPPER now converts this range: searches may use it");
            QCOMPARE(upper.size(), chars.size());
        } catch (const DbError& e) {
            QVERIFY2(!upperWorks, qPrintable(e.message()));
        }
    }

    void namesWithIbmExtensionsAreFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QByteArray>("stored");
        // 髙 is expected as EEE0, followed by 8BB4 for 橋 and the three kanji after it.
        QTest::newRow("髙橋") << QStringLiteral("髙橋工務店") << QStringLiteral("髙橋") << hex("EEE08BB48D4896B19358");
        QTest::newRow("山﨑") << QStringLiteral("山﨑建設") << QStringLiteral("﨑") << hex("8E52ED958C9A90DD");
        QTest::newRow("small roman numeral") << QStringLiteral("第ⅲ期") << QStringLiteral("ⅲ") << hex("91E6EEF18AFA");
    }
    void namesWithIbmExtensionsAreFound()
    {
        QFETCH(QString, name);
        QFETCH(QString, search);
        QFETCH(QByteArray, stored);
        Query ins(*conn, QStringLiteral("INSERT INTO T_CHARS (ID, NAME) VALUES (1, :NAME)"));
        ins.setParam(QStringLiteral("NAME"), name);
        QVERIFY_DB(ins.exec());
        QVERIFY_DB(QCOMPARE(column(QStringLiteral("SELECT CAST(NAME AS VARCHAR(20) CHARACTER SET OCTETS) FROM T_CHARS")).size(), 1));
        Query raw(*conn, QStringLiteral("SELECT CAST(NAME AS VARCHAR(20) CHARACTER SET OCTETS) FROM T_CHARS"));
        QVERIFY_DB(raw.open());
        QVERIFY(raw.next());
        QCOMPARE(raw.value(0).toByteArray().toHex(), stored.toHex());
        QVERIFY_DB(QCOMPARE(column(QStringLiteral("SELECT NAME FROM T_CHARS WHERE NAME LIKE '%' || CAST(:P AS VARCHAR(10)) || '%'"), search),
                            QStringList{name}));
        QVERIFY_DB(QCOMPARE(column(QStringLiteral("SELECT NAME FROM T_CHARS WHERE NAME = :P"), name), QStringList{name}));
    }

    void charactersWithoutAcceptedCodeAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("emoji") << QStringLiteral("髙橋😀") << QStringLiteral("「😀」");
        // This character is a surrogate pair, two QChars, and the message must name it whole.
        QTest::newRow("outside CP932") << QStringLiteral("𠮷野家") << QStringLiteral("「𠮷」");
        QTest::newRow("user-defined area, first") << QStringLiteral("a") + QChar(0xE000) << QStringLiteral("「U+E000」");
        // U+E000 to U+E757 are 1880 characters, the ten lead bytes 0xF0 to 0xF9 with 188 trails
        // each.
        QTest::newRow("user-defined area, last") << QChar(0xE757) + QStringLiteral("b") << QStringLiteral("「U+E757」");
    }
    void charactersWithoutAcceptedCodeAreRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, named);
        Query ins(*conn, QStringLiteral("INSERT INTO T_CHARS (ID, NAME) VALUES (1, :NAME)"));
        ins.setParam(QStringLiteral("NAME"), text);
        try {
            ins.exec();
            QFAIL("a character without a code the engine takes was stored");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Encoding);
            QCOMPARE(e.message(), named + QStringLiteral("はデータベースに保存できない文字です。"));
        }
        // A refused insert must leave no row behind, not even one with a substitute character.
        QVERIFY_DB(QCOMPARE(column(QStringLiteral("SELECT NAME FROM T_CHARS")), QStringList()));
    }

    // What the engine makes of codes an older version stored, and what the repair turns them into.
    void storedCodesAndTheirRepair_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("breaksLike");
        QTest::addColumn<QByteArray>("repaired");
        QTest::addColumn<int>("substitutes");
        QTest::newRow("髙 as IBM extension") << hex("8E52FBFC") << true << hex("8E52EEE0") << 0;
        QTest::newRow("黑 as IBM extension") << hex("FC4B") << true << hex("EEEC") << 0;
        // The target is not always an NEC-selected code: ∵ goes to its JIS X 0208 code 81E6, and ㈱
        // in the next row to the NEC special character 878A.
        QTest::newRow("∵ as IBM extension") << hex("FA5B") << true << hex("81E6") << 0;
        QTest::newRow("㈱ as IBM extension") << hex("FA58") << true << hex("878A") << 0;
        // F040 becomes 81AC, the geta mark 〓, and counts as one substitute; the 41 and 42 around
        // it stay.
        QTest::newRow("user-defined character") << hex("41F04042") << true << hex("4181AC42") << 1;
        QTest::newRow("trail byte 0xFC is no lead") << hex("88FC8EFA") << false << hex("88FC8EFA") << 0;
        QTest::newRow("NEC-selected code stays") << hex("EEE0") << false << hex("EEE0") << 0;
    }
    void storedCodesAndTheirRepair()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, breaksLike);
        QFETCH(QByteArray, repaired);
        QFETCH(int, substitutes);
        // Written as raw bytes, past the boundary, as an older version did.
        Query ins(*conn, QStringLiteral("INSERT INTO T_CHARS (ID, NAME) VALUES (1, CAST(:NAME AS VARCHAR(20) CHARACTER SET OCTETS))"));
        ins.setParam(QStringLiteral("NAME"), stored);
        QVERIFY_DB(ins.exec());
        bool failed = false;
        try {
            // Whether the row matches is irrelevant, only whether the comparison throws.
            column(QStringLiteral("SELECT NAME FROM T_CHARS WHERE NAME LIKE '%a%'"));
        } catch (const DbError&) {
            failed = true;
        }
        QCOMPARE(failed, breaksLike);
        // The check in code must agree with what the engine has just done with the same bytes.
        QCOMPARE(sjis0208::holdsRefusedCodes(stored), breaksLike);
        // No row expects -1, so repair() has to write the count even when it is zero.
        int subs = -1;
        QCOMPARE(sjis0208::repair(stored, &subs).toHex(), repaired.toHex());
        QCOMPARE(subs, substitutes);
        // Repair replaces one character by one, so the text keeps its length: 41 F040 42 is three
        // characters before and after.
        QCOMPARE(Cp932::decode(repaired).size(), Cp932::decode(stored).size());
    }

    // The engine compares characters outside JIS X 0208 in LIKE as one and the same character:
    // a search for 髙 also lists names with ① in that place. Equality tells them apart.
    void likeCannotTellNecCharactersApart()
    {
        QVERIFY_DB(insertAll({QStringLiteral("髙"), QStringLiteral("①"), QStringLiteral("橋")}));
        QStringList found;
        QVERIFY_DB(found = column(QStringLiteral("SELECT NAME FROM T_CHARS WHERE NAME LIKE '%' || CAST(:P AS VARCHAR(10)) || '%' ORDER BY ID"),
                                  QStringLiteral("髙")));
        // 橋 lies within JIS X 0208 and stays out of the result, so the mix-up does not reach
        // ordinary kanji.
        QCOMPARE(found, (QStringList{QStringLiteral("山髙a"), QStringLiteral("山①a")}));
        QVERIFY_DB(QCOMPARE(column(QStringLiteral("SELECT NAME FROM T_CHARS WHERE NAME = :P"), QStringLiteral("山髙a")),
                            QStringList{QStringLiteral("山髙a")}));
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Sjis0208)
#include "tst_sjis0208.moc"
