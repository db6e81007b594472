/*
 * Checks an amount held as a 64-bit count of ten-thousandths, with null as a state apart from
 * zero. Amounts enter from doubles, integers or raw counts, go through sums and scaling, and leave
 * as doubles or text. Two rounding rules are pinned down: construction and scaling round a tie to
 * the even count, while the screen formats round it away from zero. What does not fit the range
 * has to throw, not wrap round. The data rows mostly hold raw counts, so input and result are
 * stated without a rounding step in between.
 */
#include "platform/Money.h"

#include <QTest>
#include <QVariant>
#include <cmath>
#include <limits>
#include <TestMain.h>

// QCOMPARE calls this to describe a mismatch, for example "1.5 (raw 15000)". QtTest frees the text
// with delete[], which is why it has to come from qstrdup; the copy is made while the temporary
// string behind qPrintable still lives.
static char* toString(const Money& m)
{
    return qstrdup(m.isNull() ? "null" : qPrintable(m.toString() + QStringLiteral(" (raw ") + QString::number(m.raw()) + u')'));
}

class tst_Money : public QObject {
    Q_OBJECT

private slots:
    void fromFloatingPoint_data();
    void fromFloatingPoint();
    void fromIntegers();
    void nullHandling();
    void decimalArithmeticIsExact();
    void scaling_data();
    void scaling();
    void overflowThrows();
    void isWhole_data();
    void isWhole();
    void toString_data();
    void toString();
    void screenFormats_data();
    void screenFormats();
    void travelsInVariant();
};

void tst_Money::fromFloatingPoint_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("raw");

    // 1/32 and 3/32 are exact binary fractions that fall exactly halfway between ten-thousandths.
    QTest::newRow("tie to even, down") << 0.03125 << qint64(312);
    // 0.09375 is 937.5 ten-thousandths and goes up to the even 938, where 0.03125 is 312.5 and
    // goes down to 312. Rounding halves always up or always down would fail one of the two.
    QTest::newRow("tie to even, up") << 0.09375 << qint64(938);
    // The sign does not change the rule: -312.5 goes to -312 and -937.5 to -938, mirroring the
    // positive rows.
    QTest::newRow("negative tie to even, down") << -0.03125 << qint64(-312);
    QTest::newRow("negative tie to even, up") << -0.09375 << qint64(-938);
    QTest::newRow("tie above one") << 1.03125 << qint64(10312);
    // Away from a tie the nearest count wins: 12345.6 becomes 12346, and 12345.4 in the next row
    // becomes 12345.
    QTest::newRow("nearest, up") << 1.23456 << qint64(12346);
    QTest::newRow("nearest, down") << 1.23454 << qint64(12345);
    QTest::newRow("negative nearest") << -1.23456 << qint64(-12346);
    QTest::newRow("0.1 is not stored exactly as a double") << 0.1 << qint64(1000);
    QTest::newRow("2.675 is stored just below") << 2.675 << qint64(26750);
    // The count is an integer and has no negative zero, so the sign is lost here.
    QTest::newRow("negative zero") << -0.0 << qint64(0);
    QTest::newRow("large amount with fraction") << 123456789.1234 << qint64(1234567891234);
    // Gives a count of 9.0e18, still below the 64-bit limit of about 9.22e18.
    QTest::newRow("near the top of the range") << 9.0e14 << qint64(9000000000000000000);
}

void tst_Money::fromFloatingPoint()
{
    QFETCH(double, value);
    QFETCH(qint64, raw);
    const Money m(value);
    QVERIFY(!m.isNull());
    QCOMPARE(m.raw(), raw);
    // The long double constructor has to agree with the double one on every row, ties included.
    QCOMPARE(Money(static_cast<long double>(value)), m);
}

void tst_Money::fromIntegers()
{
    QCOMPARE(Money(5).raw(), qint64(50000));
    QCOMPARE(Money(-1005).raw(), qint64(-10050000));
    QCOMPARE(Money(0u), Money::zero());
    // The largest whole amount that fits. Times 10000 it leaves only 5807 counts below the limit,
    // so one more whole unit overflows, as overflowThrows() checks.
    QCOMPARE(Money(qint64(922337203685477)).raw(), qint64(9223372036854770000));
    QCOMPARE(Money(qint64(-922337203685477)).raw(), qint64(-9223372036854770000));
    // Whole numbers held in doubles come through unchanged.
    QCOMPARE(Money(100.0), Money(100));
}

// Null means no amount. It spreads through every sum and scaling here, and only orZero() turns it
// into a zero that can be added up.
void tst_Money::nullHandling()
{
    const Money empty;
    const Money one(1);
    QVERIFY(empty.isNull());
    QCOMPARE(Money::null(), empty);
    QVERIFY(!Money::zero().isNull());
    QVERIFY(empty != Money::zero());
    QCOMPARE(empty, Money());

    QVERIFY((empty + one).isNull());
    QVERIFY((one + empty).isNull());
    QVERIFY((one - empty).isNull());
    QVERIFY((-empty).isNull());
    QVERIFY((empty * 1.1).isNull());
    QVERIFY((empty / 2).isNull());
    Money sum = one;
    // Adding one empty amount empties the whole running sum, and the 1 it held before is gone.
    sum += empty;
    QVERIFY(sum.isNull());

    // An empty amount is neither below nor above anything.
    QVERIFY(!(empty < Money::zero()));
    QVERIFY(!(empty > Money::zero()));
    QVERIFY(!(empty <= Money::zero()));
    QVERIFY(!(empty >= Money::zero()));
    // The one ordering that holds for null: two empty amounts are equal, so "less or equal" is
    // true between them.
    QVERIFY(empty <= Money());

    QCOMPARE(empty.orZero(), Money::zero());
    QCOMPARE(one.orZero(), one);
    // A double cannot carry the empty state, so null and zero look alike after this conversion.
    // The text forms keep them apart, as null gives an empty string.
    QCOMPARE(empty.toDouble(), 0.0);
    QCOMPARE(empty.toString(), QString());
    QCOMPARE(empty.toGroupedString(), QString());
}

void tst_Money::decimalArithmeticIsExact()
{
    // In doubles 0.1 + 0.2 is not 0.3. Here each operand is rounded to its count first, and 1000 +
    // 2000 is exactly 3000.
    QCOMPARE(Money(0.1) + Money(0.2), Money(0.3));
    QCOMPARE(Money(1) - Money(0.9), Money(0.1));
    // Has to start from zero(): a default Money is null, and the sum would stay null through all
    // ten additions.
    Money sum = Money::zero();
    for (int i = 0; i < 10; ++i)
        sum += Money(0.1);
    QCOMPARE(sum, Money(1));
    QCOMPARE(-Money(1234.5), Money(-1234.5));
    QVERIFY(Money(0.3) < Money(0.3001));
    QVERIFY(Money(-2) < Money(-1.9999));

    // Back to the double column: a value with up to four decimals is the same double again.
    QCOMPARE((Money(0.1) + Money(0.2)).toDouble(), 0.3);
    QCOMPARE(Money(1234567.8912).toDouble(), 1234567.8912);
    QCOMPARE(Money(1.5).toLongDouble(), 1.5L);
}

void tst_Money::scaling_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<bool>("divide");
    QTest::addColumn<double>("operand");
    QTest::addColumn<qint64>("expected");

    // Raw 1000000 is the amount 100, and 100 × 1.08 = 108 is raw 1080000. The factor is a plain
    // number and is not itself rounded to ten-thousandths.
    QTest::newRow("price × 1.08") << qint64(1000000) << false << 1.08 << qint64(1080000);
    QTest::newRow("unit price × quantity") << qint64(12345000) << false << 3.3 << qint64(40738500);
    // The exact result is 0.5 counts, which goes to the even 0. The next row gives 1.5 and goes to
    // 2, and -1.5 goes to -2.
    QTest::newRow("half rounds to even, down") << qint64(1) << false << 0.5 << qint64(0);
    QTest::newRow("half rounds to even, up") << qint64(3) << false << 0.5 << qint64(2);
    QTest::newRow("negative half rounds to even") << qint64(-3) << false << 0.5 << qint64(-2);
    QTest::newRow("by a negative quantity") << qint64(10000) << false << -2.5 << qint64(-25000);
    // 10000 / 3 is 3333.33 counts and goes down, while 20000 / 3 is 6666.67 and goes up to 6667.
    QTest::newRow("one third") << qint64(10000) << true << 3.0 << qint64(3333);
    QTest::newRow("two thirds") << qint64(20000) << true << 3.0 << qint64(6667);
    // 5 / 2 is 2.5 counts, so division follows the same tie rule as multiplication and gives 2.
    QTest::newRow("divide, tie to even") << qint64(5) << true << 2.0 << qint64(2);
}

void tst_Money::scaling()
{
    QFETCH(qint64, raw);
    QFETCH(bool, divide);
    QFETCH(double, operand);
    QFETCH(qint64, expected);
    const Money m = Money::fromRaw(raw);
    QCOMPARE(divide ? m / operand : m * operand, Money::fromRaw(expected));
    // A product has to be the same with the number on either side. Division is defined only with
    // the amount on the left.
    if (!divide)
        QCOMPARE(operand * m, Money::fromRaw(expected));
}

void tst_Money::overflowThrows()
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();

    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromRaw(max) + Money::fromRaw(1));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromRaw(min) - Money::fromRaw(1));
    // The lowest count has no positive counterpart, because the 64-bit range reaches one further
    // below zero than above it.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, -Money::fromRaw(min));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromRaw(max) * 2);
    // Dividing by zero gives no null and no infinite amount; it is reported like any other result
    // outside the range.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money(1) / 0.0);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money(qint64(922337203685478)));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money(std::numeric_limits<quint64>::max()));
    // 1.0e15 would need a count of 1e19, beyond the limit of about 9.22e18.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money(1.0e15));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money(-1.0e15));
    // NaN is not taken as an empty amount. Null comes only from a null, and a value that is no
    // number throws.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money(std::numeric_limits<double>::infinity()));

    // The edges themselves are still amounts.
    QCOMPARE((Money::fromRaw(max - 1) + Money::fromRaw(1)).raw(), max);
    QCOMPARE((Money::fromRaw(min + 1) - Money::fromRaw(1)).raw(), min);
    // The highest count can be negated, and it lands one above the lowest.
    QCOMPARE((-Money::fromRaw(max)).raw(), min + 1);
}

void tst_Money::isWhole_data()
{
    QTest::addColumn<Money>("value");
    QTest::addColumn<bool>("whole");

    QTest::newRow("zero") << Money::zero() << true;
    QTest::newRow("whole") << Money(1005) << true;
    QTest::newRow("negative whole") << Money(-3) << true;
    QTest::newRow("half") << Money(2.5) << false;
    // Raw 10001 is 1.0001: a single count above a whole number is enough to make it not whole.
    QTest::newRow("one ten-thousandth") << Money::fromRaw(10001) << false;
    QTest::newRow("negative fraction") << Money(-0.0001) << false;
    // An empty amount is not whole, although zero is.
    QTest::newRow("null") << Money() << false;
}

void tst_Money::isWhole()
{
    QFETCH(Money, value);
    QFETCH(bool, whole);
    QCOMPARE(value.isWhole(), whole);
}

void tst_Money::toString_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("plain");

    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("whole") << qint64(12340000) << "1234";
    QTest::newRow("no grouping") << qint64(12345670000) << "1234567";
    QTest::newRow("one decimal") << qint64(12345000) << "1234.5";
    QTest::newRow("four decimals") << qint64(123456789) << "12345.6789";
    // Raw 100 is 0.0100: the zero after the point has to stay, while the trailing ones are
    // dropped.
    QTest::newRow("leading fraction zeros") << qint64(100) << "0.01";
    // The whole part is 0 and cannot carry the sign, so the minus has to be written separately.
    QTest::newRow("smallest negative step") << qint64(-1) << "-0.0001";
    QTest::newRow("negative") << qint64(-10050000) << "-1005";
    // This count cannot be negated within 64 bits, so its digits cannot be had by simply flipping
    // the sign of the raw value.
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

void tst_Money::toString()
{
    QFETCH(qint64, raw);
    QFETCH(QString, plain);
    QCOMPARE(Money::fromRaw(raw).toString(), plain);
}

void tst_Money::screenFormats_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("grouped");
    QTest::addColumn<QString>("fixed");

    QTest::newRow("zero") << qint64(0) << 0 << "0" << "0";
    QTest::newRow("below a thousand") << qint64(9990000) << 0 << "999" << "999";
    QTest::newRow("a thousand") << qint64(10000000) << 0 << "1,000" << "1000";
    QTest::newRow("1234") << qint64(12340000) << 0 << "1,234" << "1234";
    QTest::newRow("negative millions") << qint64(-12345670000) << 0 << "-1,234,567" << "-1234567";
    // 1234.5 shows as 1,235, although the tie rule of the arithmetic would give the even 1,234.
    // The two rules must not be merged.
    QTest::newRow("half rounds away from zero") << qint64(12345000) << 0 << "1,235" << "1235";
    QTest::newRow("negative half rounds away") << qint64(-12345000) << 0 << "-1,235" << "-1235";
    // Raw 12344999 is 1234.4999 and has to go down. Rounding one decimal after another would first
    // reach 1234.5 and then show 1,235.
    QTest::newRow("just below half") << qint64(12344999) << 0 << "1,234" << "1234";
    QTest::newRow("two decimals padded") << qint64(12345000) << 2 << "1,234.50" << "1234.50";
    QTest::newRow("two decimals rounded") << qint64(12345678) << 2 << "1,234.57" << "1234.57";
    QTest::newRow("four decimals") << qint64(123456789) << 4 << "12,345.6789" << "12345.6789";
    // -0.0004 rounds to zero at no decimals, and the sign goes with the digits, so no "-0" is
    // shown.
    QTest::newRow("tiny negative shows no sign") << qint64(-4) << 0 << "0" << "0";
    // The fraction .5808 rounds the size up to 922337203685478, a whole number the Money
    // constructor rejects. The rounded value therefore cannot be passed back through a Money on
    // its way to text.
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << 0 << "-922,337,203,685,478"
                            << "-922337203685478";
}

void tst_Money::screenFormats()
{
    QFETCH(qint64, raw);
    QFETCH(int, decimals);
    QFETCH(QString, grouped);
    QFETCH(QString, fixed);
    const Money m = Money::fromRaw(raw);
    QCOMPARE(m.toGroupedString(decimals), grouped);
    QCOMPARE(m.toFixedString(decimals), fixed);
}

void tst_Money::travelsInVariant()
{
    const QVariant v = QVariant::fromValue(Money(1234.5));
    QCOMPARE(v.value<Money>(), Money(1234.5));
    // Two variants are equal when the amounts inside them are, though each was built from a Money
    // of its own.
    QCOMPARE(v, QVariant::fromValue(Money(1234.5)));
    QVERIFY(v != QVariant::fromValue(Money(1234)));

    const QVariant empty = QVariant::fromValue(Money());
    // A variant holding an empty amount is itself valid, so isValid() cannot be used to test for
    // null. The amount has to be taken out and asked.
    QVERIFY(empty.isValid());
    QVERIFY(empty.value<Money>().isNull());
    QVERIFY(empty != QVariant::fromValue(Money::zero()));
}

VELNA_TEST_GUILESS_MAIN(tst_Money)
#include "tst_money.moc"
