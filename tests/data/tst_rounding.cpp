/*
 * Pins down how money amounts become whole units: half away from zero, upward, or toward zero, and
 * how tax is worked out under each rule. Each table of inputs is filled by a _data slot and read
 * row by row by the slot of the same name, which calls the rounding function and compares the
 * result with the expected Money. Negative amounts stand for credits and appear in the tables
 * because the three rules differ most below zero. Two tests without tables cover input that must
 * throw and null input that must stay null.
 */
#include "data/Rounding.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <TestMain.h>

// QCOMPARE finds this overload by the argument type when it prints a mismatch. A null prints as
// "null", so it cannot be mistaken for zero in the output.
static char* toString(const Money& m)
{
    // QTest frees the returned text with delete[], so it has to be a qstrdup copy; the temporary
    // behind qPrintable dies at the end of this statement.
    return qstrdup(m.isNull() ? "null" : qPrintable(m.toString()));
}

using namespace rounding;
using namespace Qt::StringLiterals;

class tst_Rounding : public QObject {
    Q_OBJECT

private slots:
    void roundoff_data();
    void roundoff();
    void ceilEx_data();
    void ceilEx();
    void truncation_data();
    void truncation();
    void unusableInputThrows();
    void taxByRule_data();
    void taxByRule();
    void taxWithoutPartner_data();
    void taxWithoutPartner();
    void taxInPrice_data();
    void taxInPrice();
    void nullAmountGivesNullTax();
};

void tst_Rounding::roundoff_data()
{
    // The column type must match both the values streamed in and the later QFETCH, hence the
    // qint64 casts and the decimal points in the rows.
    QTest::addColumn<double>("x");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("2.5") << 2.5 << qint64(3);
    // Halves go away from zero, so -2.5 becomes -3 and not -2.
    QTest::newRow("-2.5") << -2.5 << qint64(-3);
    QTest::newRow("2.4999") << 2.4999 << qint64(2);
    QTest::newRow("-0.4") << -0.4 << qint64(0);
    QTest::newRow("0.5") << 0.5 << qint64(1);
    QTest::newRow("-0.5") << -0.5 << qint64(-1);
    QTest::newRow("-0.49") << -0.49 << qint64(0);
    QTest::newRow("whole stays") << 100.0 << qint64(100);
    QTest::newRow("3.5 goes up, not to even") << 3.5 << qint64(4);
    // In double, x + 0.5 would round up to exactly 1 here.
    QTest::newRow("largest double below one half") << 0.49999999999999994 << qint64(0);
    // The half is still exact in a double of this size, and the result is far past 32 bits.
    QTest::newRow("large amount") << 123456789012.5 << qint64(123456789013);
}

void tst_Rounding::roundoff()
{
    QFETCH(double, x);
    QFETCH(qint64, expected);
    const Money m = Roundoff(x);
    QCOMPARE(m, Money(expected));
    QVERIFY(m.isWhole());
}

void tst_Rounding::ceilEx_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("2.1") << 2.1 << qint64(3);
    QTest::newRow("2.0") << 2.0 << qint64(2);
    // Up means toward positive infinity, not away from zero: -2.5 becomes -2.
    QTest::newRow("-2.5") << -2.5 << qint64(-2);
    QTest::newRow("-0.1") << -0.1 << qint64(0);
    QTest::newRow("-1.9") << -1.9 << qint64(-1);
    QTest::newRow("5") << 5.0 << qint64(5);
    QTest::newRow("tiny fraction") << 7.0001 << qint64(8);
    QTest::newRow("zero") << 0.0 << qint64(0);
}

void tst_Rounding::ceilEx()
{
    QFETCH(double, x);
    QFETCH(qint64, expected);
    const Money m = CeilEx(x);
    QCOMPARE(m, Money(expected));
    QVERIFY(m.isWhole());
}

void tst_Rounding::truncation_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("2.9") << 2.9 << qint64(2);
    QTest::newRow("-2.9") << -2.9 << qint64(-2);
    // Cutting off goes toward zero, so -0.5 becomes 0 here while Roundoff gives -1.
    QTest::newRow("-0.5") << -0.5 << qint64(0);
    QTest::newRow("whole") << 42.0 << qint64(42);
}

void tst_Rounding::truncation()
{
    QFETCH(double, x);
    QFETCH(qint64, expected);
    QCOMPARE(truncate(x), Money(expected));
}

void tst_Rounding::unusableInputThrows()
{
    // Every ordered comparison with NaN is false, so a plain "too large" test would let it
    // through; it needs its own row of checks.
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Roundoff(nan));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, CeilEx(nan));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, truncate(nan));
    // Finite values past the accepted range throw as well, on either side of zero.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Roundoff(1.0e16L));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, CeilEx(-1.0e16L));
}

void tst_Rounding::taxByRule_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("taxHasu");
    QTest::addColumn<qint64>("expected");

    // The tax before rounding is amount * rate / 100, here 1001 * 10 / 100 = 100.1; the row names
    // quote that value.
    QTest::newRow("100.1 四捨五入") << 1001.0 << 10.0 << u"四捨五入"_s << qint64(100);
    QTest::newRow("100.1 切捨て") << 1001.0 << 10.0 << u"切捨て"_s << qint64(100);
    QTest::newRow("100.1 切上げ") << 1001.0 << 10.0 << u"切上げ"_s << qint64(101);
    QTest::newRow("100.5 四捨五入") << 1005.0 << 10.0 << u"四捨五入"_s << qint64(101);
    QTest::newRow("credit -100.5 四捨五入") << -1005.0 << 10.0 << u"四捨五入"_s << qint64(-101);
    QTest::newRow("credit -100.5 切捨て") << -1005.0 << 10.0 << u"切捨て"_s << qint64(-100);
    // Rounding up moves a credit toward zero, so -100.5 gives -100, the same as cutting off.
    QTest::newRow("credit -100.5 切上げ") << -1005.0 << 10.0 << u"切上げ"_s << qint64(-100);
    QTest::newRow("empty rounds up") << 1001.0 << 10.0 << QString() << qint64(101);
    // The rule text is matched exactly; a different spelling falls back to rounding up, so 100.1
    // becomes 101.
    QTest::newRow("unknown text rounds up") << 1001.0 << 10.0 << u"切り捨て"_s << qint64(101);
    QTest::newRow("trailing space is another text") << 1001.0 << 10.0 << u"切捨て "_s << qint64(101);
    QTest::newRow("8 percent") << 1234.0 << 8.0 << u"四捨五入"_s << qint64(99);
    // The amount keeps its fraction until the end: 99.95 is cut to 99, while rounding 999.5 to
    // 1000 first would give 100.
    QTest::newRow("fractional amount") << 999.5 << 10.0 << u"切捨て"_s << qint64(99);
    QTest::newRow("zero rate") << 1001.0 << 0.0 << u"切上げ"_s << qint64(0);
}

void tst_Rounding::taxByRule()
{
    QFETCH(double, amount);
    QFETCH(double, rate);
    QFETCH(QString, taxHasu);
    QFETCH(qint64, expected);
    // The namespace is needed because inside the class the bare name finds the test slot.
    const Money tax = rounding::taxByRule(Money(amount), Money(rate), taxHasu);
    QCOMPARE(tax, Money(expected));
    QVERIFY(tax.isWhole());
}

void tst_Rounding::taxWithoutPartner_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("expected");

    // There is no rule text here: 100.5 becomes 101 as under 四捨五入.
    QTest::newRow("half rounds up") << 1005.0 << qint64(101);
    QTest::newRow("credit half rounds away from zero") << -1005.0 << qint64(-101);
    QTest::newRow("below half rounds down") << 1001.0 << qint64(100);
}

void tst_Rounding::taxWithoutPartner()
{
    QFETCH(double, amount);
    QFETCH(qint64, expected);
    QCOMPARE(rounding::taxWithoutPartner(Money(amount), Money(10)), Money(expected));
}

void tst_Rounding::taxInPrice_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("taxHasu");
    QTest::addColumn<qint64>("expected");

    // The tax held in a price is price * rate / (100 + rate): 1100 * 10 / 110 = 100. Rounding up
    // would turn the slightest excess into 101.
    QTest::newRow("1100 at 10% holds exactly 100") << 1100.0 << 10.0 << u"切上げ"_s << qint64(100);
    // The opposite trap: with cutting off, a result a hair below 8 would come out as 7.
    QTest::newRow("108 at 8% holds exactly 8") << 108.0 << 8.0 << u"切捨て"_s << qint64(8);
    QTest::newRow("90.91 四捨五入") << 1000.0 << 10.0 << u"四捨五入"_s << qint64(91);
    QTest::newRow("90.91 切捨て") << 1000.0 << 10.0 << u"切捨て"_s << qint64(90);
    QTest::newRow("90.91 切上げ") << 1000.0 << 10.0 << u"切上げ"_s << qint64(91);
    QTest::newRow("credit -90.91 四捨五入") << -1000.0 << 10.0 << u"四捨五入"_s << qint64(-91);
    QTest::newRow("credit -90.91 切捨て") << -1000.0 << 10.0 << u"切捨て"_s << qint64(-90);
    QTest::newRow("credit -90.91 切上げ") << -1000.0 << 10.0 << u"切上げ"_s << qint64(-90);
    // 1 * 10 / 110 is about 0.09, and an empty rule rounds up to 1.
    QTest::newRow("0.09 empty rounds up") << 1.0 << 10.0 << QString() << qint64(1);
    QTest::newRow("zero rate") << 1000.0 << 0.0 << u"切上げ"_s << qint64(0);
}

void tst_Rounding::taxInPrice()
{
    QFETCH(double, price);
    QFETCH(double, rate);
    QFETCH(QString, taxHasu);
    QFETCH(qint64, expected);
    QCOMPARE(rounding::taxInPrice(Money(price), Money(rate), taxHasu), Money(expected));
}

void tst_Rounding::nullAmountGivesNullTax()
{
    // A missing amount or a missing rate gives null, not a tax of zero.
    QVERIFY(rounding::taxByRule(Money(), Money(10), TaxHasuRoundoff).isNull());
    QVERIFY(rounding::taxByRule(Money(1000), Money(), TaxHasuRoundoff).isNull());
    QVERIFY(rounding::taxWithoutPartner(Money(), Money(10)).isNull());
    QVERIFY(rounding::taxInPrice(Money(), Money(10), TaxHasuCeil).isNull());
}

VELNA_TEST_GUILESS_MAIN(tst_Rounding)
#include "tst_rounding.moc"
