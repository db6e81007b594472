// The shipped sample company: its users can log on, their rights are the exact texts the main window
// compares, and every row is one the program's own saves could have written (regression, issue 85:
// purchase lines without purchase month or kind, receipts and payments without kind lines and labour
// priced per man-day made the lists disagree with their own total rows).
#include <DbBuilder.h>
#include <TestDb.h>
#include <data/SlipRules.h>
#include <platform/PasswordHash.h>
#include <sql/Query.h>

#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using namespace sql;

namespace {

// SQL of a date's month end, for the posting dates of lines and discounts.
QString monthEndOf(const QString& column)
{
    // Stepping back to the first of the month before adding a month keeps the clamping of short
    // months out of it. For 10 February 2014 the inner step adds 1 - 10 = -9 days and gives 1
    // February, then 1 March, then 28 February. The column is put in twice, and a NULL date gives
    // NULL.
    return QStringLiteral("DATEADD(-1 DAY TO DATEADD(1 MONTH TO DATEADD(1 - EXTRACT(DAY FROM %1) DAY TO %1)))").arg(column);
}

// A value rounded to whole yen by a rounding rule column ("四捨五入", "切捨て", anything else up).
QString roundedBy(const QString& raw, const QString& rule)
{
    // For 100.2 the three branches give 100, 100 and 101; for 100.5 they give 101, 100 and 101. A
    // NULL rule rounds half like '四捨五入', so callers may pass a column of an outer join. A NULL
    // amount stays NULL, so a line without an amount matches a stored NULL under IS DISTINCT FROM.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN %2 = '四捨五入' OR %2 IS NULL THEN ROUND(%1, 0) "
                          "WHEN %2 = '切捨て' THEN TRUNC(%1) ELSE CEILING(%1) END")
        .arg(raw, rule);
}

}  // namespace

// One sample database is built in initTestCase and shared by all the tests, which only read it, so
// their order does not matter. The rule test is data-driven: each row carries a complete SELECT
// whose first column is a key, and an empty result means the rule holds.
// slipsLieInTheirClosingPeriod does its check in C++ because it needs the slip date functions.
class tst_SampleData : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after dir and therefore destroyed before it, so the connection is gone when the
    // temporary folder with the database file is removed, even if cleanupTestCase did not run.
    std::unique_ptr<Connection> conn;

    // Returns the first column only. Trimming drops the padding of CHAR keys so they read well in
    // a failure message. A NULL key still adds an empty entry, so an offending row without a key
    // is counted all the same.
    QStringList column(const QString& text)
    {
        QStringList out;
        Query q(*conn, text);
        q.open();
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("SAMPLE.FDB"));
        // The file has to exist before localParams can lead a connection to it. A failed check
        // here leaves initTestCase early, and QtTest then runs none of the tests against a
        // half-built database.
        QVERIFY_DB(dbbuild::createDatabase(dbbuild::Kind::Sample, TestDb::sourceDir(), path));
        conn = std::make_unique<Connection>(dbbuild::localParams(path));
        QVERIFY_DB(conn->connect());
    }
    void cleanupTestCase() { conn.reset(); }

    // The texts are measured as well as compared, because SQL ignores trailing blanks when it
    // compares: '許可 ' passes the IN list as '許可'. At two bytes a character the exact texts take 4
    // and 6 bytes, while the padded one takes 5 and is counted.
    void rightsAreExactTexts()
    {
        // Regression (issue 9): a CASE of '不許可' and '許可' gave a CHAR(3), so the site account's
        // rights read "許可 " and the log-on granted it nothing.
        Query q(*conn, QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE KYOKA NOT IN ('許可', '不許可') "
                                      "OR OCTET_LENGTH(KYOKA) NOT IN (4, 6)"));
        QVERIFY_DB(q.open());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        // The first query would also pass on a table without rows. This one requires at least one
        // granted right for the site account, and since padded texts are ruled out above, plain
        // equality is enough here.
        Query site(*conn, QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE ACCOUNT_ID = '0000000003' AND KYOKA = '許可'"));
        QVERIFY_DB(site.open());
        QVERIFY(site.next());
        QVERIFY(site.value(0).toInt() > 0);
    }

    void usersLogOnWithTheDocumentedPassword()
    {
        Query q(*conn, QStringLiteral("SELECT ACCOUNT_ID, PASS_WORD FROM T_ACCOUNT WHERE ACCOUNT_ID <> '0000000000' ORDER BY ACCOUNT_ID"));
        QVERIFY_DB(q.open());
        int users = 0;
        while (q.next()) {
            ++users;
            const QString stored = q.value(1).toString();
            // Tested before the password itself, so that a password stored as plain text is
            // reported with the account's id instead of as a mere failed verification.
            QVERIFY2(PasswordHash::isHashed(stored), qPrintable(q.value(0).toString()));
            QVERIFY(PasswordHash::verify(QStringLiteral("velna"), stored));
        }
        // The exact number keeps the loop from passing with no rows. Adding or removing a sample
        // user means changing it.
        QCOMPARE(users, 3);
    }

    // Each rule lists the keys of the rows that break it; the sample company has none. The company
    // rate of the sample's year is 8 %, and a day's work is 8 hours.
    void rowsAreWhatTheSavesWrite_data()
    {
        // The rules mostly compare with IS DISTINCT FROM, because <> gives unknown when one side
        // is NULL and WHERE would then drop the very row that lacks its value. Two NULLs count as
        // equal, which lets optional columns stay empty on both sides.
        QTest::addColumn<QString>("offenders");
        // A partner without a rounding rule, or a line whose partner is not found by the outer
        // join, is calculated with ordinary rounding.
        const QString lineRule = QStringLiteral("COALESCE(G.TAX_HASU, '四捨五入')");
        // The separate IS NULL is needed: NULL NOT IN ('0', '1', '2') is unknown, so a line
        // without a kind would slip through the list test alone.
        QTest::newRow("a kind on every slip line") << QStringLiteral(
            "SELECT DENPYO_ID FROM T_DENPYO WHERE NIPPO_FLG IS NULL OR NIPPO_FLG NOT IN ('0', '1', '2')");
        QTest::newRow("partner, slip date, year and month on every line") << QStringLiteral(
            "SELECT DENPYO_ID FROM T_DENPYO WHERE GYOSYA_ID IS NULL OR DENPYO_DATE IS NULL OR DENPYO_Y IS NULL OR DENPYO_M IS NULL");
        // The header columns are joined into one text per line, and a slip with more than one
        // distinct text has lines that disagree. Joining with NULL gives NULL, which
        // COUNT(DISTINCT) ignores, so the two optional columns are turned into '' first. The
        // required columns are covered by the rule before this one.
        QTest::newRow("one header per purchase slip and daily report") << QStringLiteral(
            "SELECT DENPYO_GROUP_ID FROM T_DENPYO WHERE NIPPO_FLG IN ('0', '1') GROUP BY DENPYO_GROUP_ID HAVING "
            "COUNT(DISTINCT GYOSYA_ID || '/' || CAST(DENPYO_DATE AS DATE) || '/' || DENPYO_Y || '/' || DENPYO_M || '/' || "
            "COALESCE(KES_GROUP_ID, '') || '/' || COALESCE(SHIMEGO_FLG, '') || '/' || NIPPO_FLG) > 1");
        // Subtotal rows, those with SYOKEI_FLG set, are left out as they carry no delivery. A line
        // delivered on 10 February 2014 must have 28 February as its posting date.
        QTest::newRow("delivery date, project, item and posting month") << QStringLiteral(
            "SELECT DENPYO_ID FROM T_DENPYO WHERE SYOKEI_FLG IS NULL AND (NOHIN_DATE IS NULL OR KOJI_ID IS NULL OR "
            "SAIMOKU_ID IS NULL OR SYUKEI_DATE IS DISTINCT FROM %1)").arg(monthEndOf(QStringLiteral("NOHIN_DATE")));
        // The outer join keeps lines whose item does not exist, and the IS NULL test reports them.
        // With an inner join such lines would vanish from the result and the rule would pass.
        QTest::newRow("account, sub-account and tax kind of the line item") << QStringLiteral(
            "SELECT D.DENPYO_ID FROM T_DENPYO D LEFT JOIN T_SAIMOKU S ON S.SAIMOKU_ID = D.SAIMOKU_ID WHERE D.SYOKEI_FLG IS NULL "
            "AND (S.SAIMOKU_ID IS NULL OR D.KAMOKU_ID IS DISTINCT FROM S.KAMOKU_ID OR "
            "D.HOJO_KAMOKU_ID IS DISTINCT FROM S.HOJO_KAMOKU_ID OR D.TAX_ID IS DISTINCT FROM S.TAX_ID)");
        // The work type is optional, but one that is named must belong to the line's own project.
        // A work type that does not exist yields a NULL project, which differs from the line's and
        // is reported too.
        QTest::newRow("work type of the line's project") << QStringLiteral(
            "SELECT D.DENPYO_ID FROM T_DENPYO D LEFT JOIN T_KOSYU K ON K.KOSYU_ID = D.KOSYU_ID "
            "WHERE D.KOSYU_ID IS NOT NULL AND K.KOJI_ID IS DISTINCT FROM D.KOJI_ID");
        // An unknown tax kind falls into the ELSE branch and is held to 8, since a NULL name is
        // not equal to '非課税'.
        QTest::newRow("tax rate of the tax kind") << QStringLiteral(
            "SELECT D.DENPYO_ID FROM T_DENPYO D LEFT JOIN T_TAX T ON T.TAX_ID = D.TAX_ID WHERE D.SYOKEI_FLG IS NULL "
            "AND D.TAX_RITSU IS DISTINCT FROM (CASE WHEN T.TAX_NAME = '非課税' THEN 0 ELSE 8 END)");
        // Daily-report lines: hours × hourly price × factor; purchase lines: quantity × price.
        QTest::newRow("amount by the partner's rounding") << QStringLiteral(
            "SELECT D.DENPYO_ID FROM T_DENPYO D LEFT JOIN T_GYOSYA G ON G.GYOSYA_ID = D.GYOSYA_ID "
            "WHERE D.SYOKEI_FLG IS NULL AND D.NIPPO_FLG IN ('0', '1') AND D.KINGAKU IS DISTINCT FROM (%1)")
                                                           .arg(roundedBy(QStringLiteral("ROUND(D.SU * D.TANKA * (CASE WHEN D.NIPPO_FLG = '1' "
                                                                                         "THEN D.NINKU_RITSU ELSE 1 END), 4)"),
                                                                          lineRule));
        // The order of the cases matters: no amount means no tax, then tax-free by partner or by
        // kind means 0, and only then is the rate applied. 1255 yen at 8 % gives 100.4, so 100
        // when rounded or cut and 101 when rounded up. The inner ROUND to four places drops
        // remains such as 100.00001, which rounding up would otherwise turn into 101.
        QTest::newRow("tax by the partner's rounding") << QStringLiteral(
            "SELECT D.DENPYO_ID FROM T_DENPYO D LEFT JOIN T_GYOSYA G ON G.GYOSYA_ID = D.GYOSYA_ID LEFT JOIN T_TAX T ON T.TAX_ID = D.TAX_ID "
            "WHERE D.SYOKEI_FLG IS NULL AND D.NIPPO_FLG IN ('0', '1') AND D.TAX IS DISTINCT FROM (CASE WHEN D.KINGAKU IS NULL THEN NULL "
            "WHEN G.TANKA_TAX_KUBUN = '非課税' OR T.TAX_NAME = '非課税' THEN 0 ELSE %1 END)")
                                                        .arg(roundedBy(QStringLiteral("ROUND(D.KINGAKU * D.TAX_RITSU / 100, 4)"), lineRule));
        // Each part counts as 0 when empty, so a line with neither amount nor tax must hold 0
        // here, not NULL. The rule has no slip kind in its condition and so covers stock issues as
        // well.
        QTest::newRow("amount with tax") << QStringLiteral(
            "SELECT DENPYO_ID FROM T_DENPYO WHERE SYOKEI_FLG IS NULL AND KINGAKU_KOMI IS DISTINCT FROM COALESCE(KINGAKU, 0) + COALESCE(TAX, 0)");
        // Man-days are hours times factor over an eight-hour day: 6 hours at 1.25 give 7.5 / 8 =
        // 0.9375. Purchase lines carry the neutral factor 1 and no man-days.
        QTest::newRow("man-days of purchase and daily-report lines") << QStringLiteral(
            "SELECT DENPYO_ID FROM T_DENPYO WHERE SYOKEI_FLG IS NULL AND ((NIPPO_FLG = '0' AND (NINKU_RITSU IS DISTINCT FROM 1 "
            "OR NINKU IS DISTINCT FROM 0)) OR (NIPPO_FLG = '1' AND NINKU IS DISTINCT FROM ROUND(SU * NINKU_RITSU / 8, 4)))");
        // Partner '0000000000' is refused here because it belongs to the stock issues, whose rule
        // below requires exactly that id.
        QTest::newRow("purchase slips of vendors") << QStringLiteral(
            "SELECT D.DENPYO_ID FROM T_DENPYO D LEFT JOIN T_GYOSYA G ON G.GYOSYA_ID = D.GYOSYA_ID WHERE D.NIPPO_FLG = '0' "
            "AND (G.GYOSYA_ID IS NULL OR G.SYAIN_FLG <> '0' OR G.GYOSYA_ID = '0000000000')");
        QTest::newRow("daily reports of daily-report workers") << QStringLiteral(
            "SELECT D.DENPYO_ID FROM T_DENPYO D LEFT JOIN T_GYOSYA G ON G.GYOSYA_ID = D.GYOSYA_ID WHERE D.NIPPO_FLG = '1' "
            "AND (G.NIPPO_FLG IS DISTINCT FROM '●' OR D.KES_GROUP_ID IS NOT NULL)");
        // A subtotal covers the ordinary lines after the previous subtotal of the same slip: lines
        // of 100 and 200, a subtotal, a line of 50 and a second subtotal must give 300 and 50. For
        // the first subtotal the lower bound is '', which sorts before any id. Ids are compared as
        // text, so this relies on their fixed width.
        QTest::newRow("subtotal rows hold the sums above them") << QStringLiteral(
            "SELECT S.DENPYO_ID FROM T_DENPYO S WHERE S.SYOKEI_FLG = '1' AND (S.NIPPO_FLG <> '0' OR S.SYOKEI_KOMI IS NULL OR "
            "S.SYOKEI <> (SELECT COALESCE(SUM(D.KINGAKU), 0) FROM T_DENPYO D WHERE D.DENPYO_GROUP_ID = S.DENPYO_GROUP_ID "
            "AND D.DENPYO_ID < S.DENPYO_ID AND D.SYOKEI_FLG IS NULL AND D.DENPYO_ID > COALESCE((SELECT MAX(P.DENPYO_ID) "
            "FROM T_DENPYO P WHERE P.DENPYO_GROUP_ID = S.DENPYO_GROUP_ID AND P.SYOKEI_FLG = '1' AND P.DENPYO_ID < S.DENPYO_ID), '')))");
        // The link runs from the receipt to the issue: the receipt line holds the issue's group
        // id. The EXISTS therefore looks for a receipt that points at this group with the same
        // item and the same price.
        QTest::newRow("stock issues drawn from one receipt line") << QStringLiteral(
            "SELECT D.DENPYO_ID FROM T_DENPYO D WHERE D.NIPPO_FLG = '2' AND (D.GYOSYA_ID <> '0000000000' OR "
            "D.DENPYO_DATE <> D.NOHIN_DATE OR D.DENPYO_Y <> EXTRACT(YEAR FROM D.NOHIN_DATE) OR "
            "D.DENPYO_M <> EXTRACT(MONTH FROM D.NOHIN_DATE) OR NOT EXISTS (SELECT 1 FROM T_DENPYO R WHERE "
            "R.SYUKKO_DENPYO_GROUP_ID = D.DENPYO_GROUP_ID AND R.SAIMOKU_ID = D.SAIMOKU_ID AND R.TANKA = D.TANKA))");
        // The reverse of the rule above, starting from the receipt: issues of 3 and 5 pieces for
        // 300 and 500 yen must show as 8 and 800. SUM is not wrapped in COALESCE, so a receipt
        // pointing at a group without lines would have to hold NULL.
        QTest::newRow("issued totals of stock receipts") << QStringLiteral(
            "SELECT R.DENPYO_ID FROM T_DENPYO R WHERE R.SYUKKO_DENPYO_GROUP_ID IS NOT NULL AND (R.KOJI_ID <> '0000000002' OR "
            "R.SYUKKO_SU IS DISTINCT FROM (SELECT SUM(I.SU) FROM T_DENPYO I WHERE I.DENPYO_GROUP_ID = R.SYUKKO_DENPYO_GROUP_ID) OR "
            "R.SYUKKO_KINGAKU IS DISTINCT FROM (SELECT SUM(I.KINGAKU) FROM T_DENPYO I WHERE I.DENPYO_GROUP_ID = R.SYUKKO_DENPYO_GROUP_ID))");
        QTest::newRow("payment entered with a purchase slip") << QStringLiteral(
            "SELECT D.DENPYO_ID FROM T_DENPYO D LEFT JOIN T_KES_MIDASHI K ON K.KES_GROUP_ID = D.KES_GROUP_ID WHERE D.KES_GROUP_ID IS NOT NULL "
            "AND (D.NIPPO_FLG <> '0' OR K.GYOSYA_ID IS DISTINCT FROM D.GYOSYA_ID OR K.DENPYO_Y IS DISTINCT FROM D.DENPYO_Y "
            "OR K.DENPYO_M IS DISTINCT FROM D.DENPYO_M)");
        // Payments: the amounts with tax on the kind lines only, the header's total their sum.
        QTest::newRow("payment headers") << QStringLiteral(
            "SELECT K.KES_GROUP_ID FROM T_KES_MIDASHI K LEFT JOIN T_GYOSYA G ON G.GYOSYA_ID = K.GYOSYA_ID WHERE G.GYOSYA_ID IS NULL "
            "OR G.SYAIN_FLG <> '0' OR K.KESSAI_DATE IS NULL OR K.DENPYO_Y IS NULL OR K.DENPYO_M IS NULL OR K.BIKOU IS NOT NULL "
            "OR (K.TAX_KUBUN IS NOT NULL AND K.TAX_KUBUN IS DISTINCT FROM G.TAX_HASU) OR K.KESSAI IS NOT NULL OR K.TAX IS NOT NULL "
            "OR K.KESSAI_KOMI IS DISTINCT FROM (SELECT SUM(S.KESSAI_KOMI) FROM T_KES_SYU S WHERE S.KES_GROUP_ID = K.KES_GROUP_ID)");
        // The NOT EXISTS finds kind lines left without a header. The header rule cannot see them,
        // since it starts from the headers and sums what hangs below.
        QTest::newRow("payment kind lines") << QStringLiteral(
            "SELECT S.KES_SYU_ID FROM T_KES_SYU S WHERE S.KES_KUBUN_ID IS NULL OR S.KESSAI IS NOT NULL OR S.TAX IS NOT NULL "
            "OR S.KESSAI_KOMI IS NULL OR NOT EXISTS (SELECT 1 FROM T_KES_MIDASHI K WHERE K.KES_GROUP_ID = S.KES_GROUP_ID)");
        // Both sums fall back to 0, so payments without a discount compare 0 with 0. The
        // comparison works in both directions: a discount kind of 1000 needs lines adding up to
        // 1000, such as 600 and 400, and discount lines without a discount kind are reported as
        // well.
        QTest::newRow("discount kinds covered by discount lines") << QStringLiteral(
            "SELECT K.KES_GROUP_ID FROM T_KES_MIDASHI K WHERE (SELECT COALESCE(SUM(S.KESSAI_KOMI), 0) FROM T_KES_SYU S "
            "JOIN T_KESSAI_KUBUN KK ON KK.KES_KUBUN_ID = S.KES_KUBUN_ID WHERE S.KES_GROUP_ID = K.KES_GROUP_ID AND KK.NEBIKI_FLG = '1') "
            "<> (SELECT COALESCE(SUM(N.KESSAI_KOMI), 0) FROM T_KES_NEBIKI N WHERE N.KES_GROUP_ID = K.KES_GROUP_ID)");
        QTest::newRow("discount lines") << QStringLiteral(
            "SELECT N.KES_NEBIKI_ID FROM T_KES_NEBIKI N JOIN T_KES_MIDASHI K ON K.KES_GROUP_ID = N.KES_GROUP_ID "
            "LEFT JOIN T_HOJO_KAMOKU H ON H.HOJO_KAMOKU_ID = N.HOJO_KAMOKU_ID LEFT JOIN T_KOJI J ON J.KOJI_ID = N.KOJI_ID "
            "WHERE H.HOJO_KAMOKU_ID IS NULL OR J.KOJI_ID IS NULL OR N.KAMOKU_ID IS DISTINCT FROM H.KAMOKU_ID OR N.TAX_RITSU IS NULL "
            "OR N.TAX_ID IS NOT NULL OR N.KESSAI IS DISTINCT FROM N.KESSAI_KOMI - N.TAX OR N.KES_NEBIKI_ID STARTING WITH '0' "
            "OR N.SYUKEI_DATE IS DISTINCT FROM %1").arg(monthEndOf(QStringLiteral("K.KESSAI_DATE")));
        // Receipts: the kind lines carry the amount with tax only, the allocation its split per contract,
        // and per kind they agree; the header holds the allocation's sums.
        QTest::newRow("receipt headers") << QStringLiteral(
            "SELECT M.N_GROUP_ID FROM T_N_MIDASHI M LEFT JOIN T_CUSTMOR C ON C.CUST_ID = M.CUST_ID WHERE C.CUST_ID IS NULL "
            "OR M.NYUKIN_DATE IS NULL OR M.BIKOU2 IS NOT NULL OR (M.TAX_KUBUN IS NOT NULL AND M.TAX_KUBUN IS DISTINCT FROM C.TAX_HASU) "
            "OR NOT EXISTS (SELECT 1 FROM T_NYUKIN_SYU S WHERE S.N_GROUP_ID = M.N_GROUP_ID) "
            "OR M.NYUKIN IS DISTINCT FROM (SELECT SUM(N.NYUKIN) FROM T_NYUKIN N WHERE N.N_GROUP_ID = M.N_GROUP_ID) "
            "OR M.TAX IS DISTINCT FROM (SELECT SUM(N.TAX) FROM T_NYUKIN N WHERE N.N_GROUP_ID = M.N_GROUP_ID) "
            "OR M.NYUKIN_KOMI IS DISTINCT FROM (SELECT SUM(N.NYUKIN_KOMI) FROM T_NYUKIN N WHERE N.N_GROUP_ID = M.N_GROUP_ID)");
        // The cross join pairs every receipt with every kind, so a kind found on one side only is
        // compared with 0 and reported. A kind line of 5000 passes when the allocation holds 3000
        // and 2000 of the same kind.
        QTest::newRow("receipt kind lines agree with the allocation per kind") << QStringLiteral(
            "SELECT M.N_GROUP_ID || ' ' || KU.N_KUBUN_ID FROM T_N_MIDASHI M CROSS JOIN T_NYUKIN_KUBUN KU WHERE "
            "(SELECT COALESCE(SUM(S.NYUKIN_KOMI), 0) FROM T_NYUKIN_SYU S WHERE S.N_GROUP_ID = M.N_GROUP_ID AND S.N_KUBUN_ID = KU.N_KUBUN_ID) "
            "<> (SELECT COALESCE(SUM(N.NYUKIN_KOMI), 0) FROM T_NYUKIN N WHERE N.N_GROUP_ID = M.N_GROUP_ID AND N.N_KUBUN_ID = KU.N_KUBUN_ID)");
        QTest::newRow("receipt kind lines") << QStringLiteral(
            "SELECT S.N_SYU_ID FROM T_NYUKIN_SYU S LEFT JOIN T_NYUKIN_KUBUN KU ON KU.N_KUBUN_ID = S.N_KUBUN_ID WHERE "
            "KU.N_KUBUN_ID IS NULL OR S.NYUKIN <> 0 OR S.TAX <> 0 OR S.NYUKIN_KOMI IS NULL OR (KU.DENSAI_FLG = '1' AND "
            "S.TEGATA_KIJITSU IS NULL) OR NOT EXISTS (SELECT 1 FROM T_N_MIDASHI M WHERE M.N_GROUP_ID = S.N_GROUP_ID)");
        // The row number must equal the number of smaller ids in the same receipt, padded to ten
        // digits. Numbering thus starts at 0000000000 and has no gaps: after 0 and 1, an id ending
        // in 3 has only two before it and is reported.
        QTest::newRow("receipt allocation rows") << QStringLiteral(
            "SELECT N.N_GROUP_ID || ' ' || N.NYUKIN_ID FROM T_NYUKIN N LEFT JOIN T_KEIYAKU K ON K.K_ID = N.K_ID WHERE K.K_ID IS NULL "
            "OR K.KOJI_ID IS DISTINCT FROM N.KOJI_ID OR N.NYUKIN IS DISTINCT FROM N.NYUKIN_KOMI - N.TAX OR N.BIKOU2 IS NOT NULL "
            "OR N.NEBIKI_FLG IS NOT NULL OR NOT EXISTS (SELECT 1 FROM T_N_MIDASHI M WHERE M.N_GROUP_ID = N.N_GROUP_ID) "
            "OR N.NYUKIN_ID <> LPAD((SELECT COUNT(*) FROM T_NYUKIN P WHERE P.N_GROUP_ID = N.N_GROUP_ID AND P.NYUKIN_ID < N.NYUKIN_ID), 10, '0')");
        // Invoices: year and month columns no save writes; the booked and printed amounts by the rule.
        QTest::newRow("invoice headers") << QStringLiteral(
            "SELECT X.SEIKYU_ID FROM (SELECT S.*, C.TAX_HASU AS CUST_RULE, K.K_MONEY, K.KOJI_ID AS K_KOJI_ID, "
            "ROUND(S.S_SYOKEI * S.TAX_RITSU / 100, 4) AS RAW, ROUND(S.G_S_SYOKEI * S.TAX_RITSU / 100, 4) AS G_RAW "
            "FROM T_S_MIDASHI S LEFT JOIN T_CUSTMOR C ON C.CUST_ID = S.CUST_ID LEFT JOIN T_KEIYAKU K ON K.K_ID = S.K_ID) X "
            "WHERE X.SEIKYU_Y IS NOT NULL OR X.SEIKYU_M IS NOT NULL OR X.TAX_RITSU IS NULL OR X.CUST_RULE IS NULL "
            "OR X.TAX_KUBUN IS DISTINCT FROM X.CUST_RULE "
            "OR (X.K_ID IS NOT NULL AND (X.K_KOJI_ID IS DISTINCT FROM X.KOJI_ID OR X.TORIKIME_KIN IS DISTINCT FROM X.K_MONEY)) "
            "OR X.S_TAX IS DISTINCT FROM (%1) OR X.S_GOKEI IS DISTINCT FROM X.S_SYOKEI + X.S_TAX "
            "OR (X.S_KUBUN IS NULL AND (X.G_S_SYOKEI IS NOT NULL OR X.G_S_TAX IS NOT NULL OR X.G_S_GOKEI IS NOT NULL)) "
            "OR (X.S_KUBUN IS NOT NULL AND (X.G_S_TAX IS DISTINCT FROM (%2) OR X.G_S_GOKEI IS DISTINCT FROM X.G_S_SYOKEI + X.G_S_TAX)) "
            "OR (X.S_KUBUN = '一般' AND (X.S_SYOKEI IS DISTINCT FROM X.G_S_SYOKEI OR X.G_S_SYOKEI IS DISTINCT FROM "
            "(SELECT SUM(L.KEI) FROM T_SEIKYU L WHERE L.SEIKYU_ID = X.SEIKYU_ID)))")
                                                 .arg(roundedBy(QStringLiteral("X.RAW"), QStringLiteral("X.TAX_KUBUN")),
                                                      roundedBy(QStringLiteral("X.G_RAW"), QStringLiteral("X.TAX_KUBUN")));
        // Works like the slip subtotals, but MEISAI_ID is compared as a number, so the lower bound
        // of the first subtotal is -1 and a line numbered 0 is still summed. Lines may hang only
        // below invoices of the kind '一般'.
        QTest::newRow("invoice lines and their subtotals") << QStringLiteral(
            "SELECT L.SEIKYU_ID || ' ' || L.MEISAI_ID FROM T_SEIKYU L JOIN T_S_MIDASHI S ON S.SEIKYU_ID = L.SEIKYU_ID "
            "WHERE S.S_KUBUN IS DISTINCT FROM '一般' OR (L.SYOKEI_FLG IS NULL AND L.KEI IS DISTINCT FROM (%1)) "
            "OR (L.SYOKEI_FLG = 1 AND L.SYOKEI IS DISTINCT FROM (SELECT COALESCE(SUM(P.KEI), 0) FROM T_SEIKYU P "
            "WHERE P.SEIKYU_ID = L.SEIKYU_ID AND P.MEISAI_ID < L.MEISAI_ID AND P.MEISAI_ID > COALESCE((SELECT MAX(Q.MEISAI_ID) "
            "FROM T_SEIKYU Q WHERE Q.SEIKYU_ID = L.SEIKYU_ID AND Q.SYOKEI_FLG = 1 AND Q.MEISAI_ID < L.MEISAI_ID), -1)))")
                                                                   .arg(roundedBy(QStringLiteral("ROUND(L.SU * L.TANKA, 4)"),
                                                                                  QStringLiteral("S.TAX_KUBUN")));
        QTest::newRow("receipts entered with an invoice") << QStringLiteral(
            "SELECT S.SEIKYU_ID FROM T_S_MIDASHI S LEFT JOIN T_N_MIDASHI M ON M.N_GROUP_ID = S.N_GROUP_ID "
            "WHERE S.N_GROUP_ID IS NOT NULL AND M.CUST_ID IS DISTINCT FROM S.CUST_ID");
        // The amount already received is the sum without tax of the contract's receipts up to and
        // including the invoice date. With progress worth 3,000,000 and 1,000,000 received, the
        // invoice must claim 2,000,000.
        QTest::newRow("progress invoices") << QStringLiteral(
            "SELECT S.SEIKYU_ID FROM T_S_MIDASHI S WHERE S.S_KUBUN = '出来高' AND (S.SASHIHIKI_KIN IS DISTINCT FROM "
            "S.DEKIDAKA_PER_KIN - S.KISYU_KIN OR S.KISYU_KIN IS DISTINCT FROM (SELECT COALESCE(SUM(N.NYUKIN), 0) FROM T_NYUKIN N "
            "JOIN T_N_MIDASHI M ON M.N_GROUP_ID = N.N_GROUP_ID WHERE N.K_ID = S.K_ID AND M.NYUKIN_DATE <= S.SEIKYU_DATE))");
        // Three checks share one result, so a reported key may come from the contracts, the budget
        // lines or the work types. The SUMs have no fallback: a work type without budget lines
        // must hold NULL, not 0.
        QTest::newRow("contracts and budgets") << QStringLiteral(
            "SELECT K_ID FROM T_KEIYAKU WHERE K_ID <> '-000000001' AND (TAX_RITSU IS NULL OR K_MONEY_KOMI IS DISTINCT FROM K_MONEY + TAX) "
            "UNION ALL SELECT KOSYU_ID FROM T_KOSYU_YOSAN WHERE YOSAN_KOMI IS DISTINCT FROM YOSAN + TAX "
            "UNION ALL SELECT K.KOSYU_ID FROM T_KOSYU K WHERE K.YOSAN IS DISTINCT FROM (SELECT SUM(Y.YOSAN) FROM T_KOSYU_YOSAN Y "
            "WHERE Y.KOSYU_ID = K.KOSYU_ID) OR K.TAX IS DISTINCT FROM (SELECT SUM(Y.TAX) FROM T_KOSYU_YOSAN Y WHERE Y.KOSYU_ID = K.KOSYU_ID)");
        // The daily-report price of a labour item is hourly: a worker's day at 1.0 stays a day's pay.
        QTest::newRow("labour items and worker prices per hour") << QStringLiteral(
            "SELECT SAIMOKU_CD FROM T_SAIMOKU WHERE KAMOKU_ID = '430' AND (TANI <> '時間' OR TANKA > 5000) "
            "UNION ALL SELECT GYOSYA_ID FROM T_GYOSYA_KAMOKU WHERE KAMOKU_ID = '430' AND JIKYU > 5000 "
            "UNION ALL SELECT GYOSYA_ID FROM T_GYOSYA WHERE NIPPO_TANKA1 > 5000");
    }
    void rowsAreWhatTheSavesWrite()
    {
        QFETCH(QString, offenders);
        QStringList keys;
        QVERIFY_DB(keys = column(offenders));
        // The whole list decides; the message is cut to twelve keys so that a broken rule stays
        // readable.
        QVERIFY2(keys.isEmpty(), qPrintable(keys.mid(0, 12).join(u' ')));
    }

    // Every purchase slip and daily report lies in its partner's closing period of its month: the slip
    // date is the period's last day and every delivery date within the period (a slip after the
    // closing runs from the day after the closing to the month end).
    void slipsLieInTheirClosingPeriod()
    {
        Query q(*conn, QStringLiteral(
            "SELECT D.DENPYO_ID, D.DENPYO_DATE, D.DENPYO_Y, D.DENPYO_M, D.NOHIN_DATE, D.SHIMEGO_FLG, G.SHIMEBI, D.SYOKEI_FLG "
            "FROM T_DENPYO D JOIN T_GYOSYA G ON G.GYOSYA_ID = D.GYOSYA_ID WHERE D.NIPPO_FLG IN ('0', '1') AND D.DENPYO_Y IS NOT NULL"));
        QVERIFY_DB(q.open());
        QStringList outside;
        int lines = 0;
        while (q.next()) {
            ++lines;
            const int y = q.value(2).toInt(), m = q.value(3).toInt();
            // An empty closing day of the partner is treated as closing at the month end.
            const QString day = q.value(6).toString().isEmpty() ? slip::MonthEnd.toString() : q.value(6).toString();
            QDate from = slip::CALC_START_DATE(y, m, day), to = slip::CALC_END_DATE(y, m, day);
            if (q.value(5).toString() == u"1") {
                // The start must be taken from the old end before the next line overwrites it.
                // When the regular period ends on 20 March, the slip after the closing runs from
                // 21 to 31 March.
                from = to.addDays(1);
                to = QDate(y, m, 1).addMonths(1).addDays(-1);
            }
            const QDate slipDate = q.value(1).toDateTime().date(), delivered = q.value(4).toDateTime().date();
            const bool subtotal = q.value(7).toString() == u"1";
            // A subtotal row is checked by its slip date only. On an ordinary line a missing
            // delivery date becomes an invalid QDate, which sorts before any valid one, so the
            // line is listed as outside.
            if (slipDate != to || (!subtotal && (delivered < from || delivered > to)))
                outside << q.value(0).toString();
        }
        // Without this floor the test would pass on a sample with no slips, or when the join finds
        // none.
        QVERIFY(lines > 100);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u' ')));
    }
};

VELNA_TEST_GUILESS_MAIN(tst_SampleData)
#include "tst_sampledata.moc"
