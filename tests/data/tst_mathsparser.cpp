/*
 * Checks the expression evaluator TMathsParser through its public calls: setExpression compiles a
 * text at once, the variables hold the operands, and Value runs the compiled program. Failures
 * come as exceptions, while compiling or while evaluating, and outcomeOf turns them into a word
 * and a message that a data row can state. Most checks are table driven: a method ending in _data
 * fills the rows and the method without the ending fetches them. The tests build their own parser
 * each time, so no names, values or compiled program pass from one row to the next.
 */
#include "data/MathsParser.h"

#include <QTest>
#include <cmath>
#include <functional>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// The four message texts are compared character by character with what the parser raises. In the
// tables below, language 1 goes with the Japanese texts, and 0 and 2 with the English ones.
const QString BracketJa = u"括弧の数が一致していません。式を再点検してください。"_s;
const QString BracketEn = u"Number of bracket is miss-matching. Review your expression."_s;
const QString SyntaxJa = u"誤った表記が見られます。修正して下さい。"_s;
const QString SyntaxEn = u"The expression is improper. Please check it."_s;

// A call that returned normally is kind "none" with an empty message, so success can be compared
// in the same way as a failure.
struct Outcome {
    QString kind;
    QString message;
};

// Which exception a call raised, by its evaluator type, and its message.
Outcome outcomeOf(const std::function<void()>& call)
{
    // Handlers are tried from top to bottom and the first match wins, so an exception type derived
    // from another one listed here has to stand above it. A type that is not listed leaves this
    // helper uncaught.
    try {
        call();
    } catch (const EMissMatchingBracket& e) {
        return {u"bracket"_s, e.message()};
    } catch (const ESyntaxError& e) {
        return {u"syntax"_s, e.message()};
    } catch (const EConvertError& e) {
        return {u"convert"_s, e.message()};
    } catch (const EZeroDivide& e) {
        return {u"zerodivide"_s, e.message()};
    } catch (const EInvalidOp& e) {
        return {u"invalidop"_s, e.message()};
    } catch (const EOverflow& e) {
        return {u"overflow"_s, e.message()};
    }
    return {u"none"_s, {}};
}

// Joining puts the operator between the operands, so count operands come with count - 1 operators.
// With an empty operator they stand side by side: "(1)" three times gives "(1)(1)(1)".
QString repeated(const QString& operand, const QString& op, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << operand;
    return parts.join(op);
}

// The evaluator's approximation of erfc, which the stored weights rely on (not the exact function).
double chebyshevErfc(double x)
{
    // The series is worked out for the absolute value only; a negative argument is mirrored at the
    // end as 2 - r, since erfc(-x) = 2 - erfc(x).
    const double z = std::fabs(x);
    const double t = 1 / (1 + 0.5 * z);
    const double r = t * std::exp(-z * z - 1.26551223 +
                                  t * (1.00002368 + t * (0.37409196 + t * (0.09678418 + t * (-0.18628806 +
                                  t * (0.27886807 + t * (-1.13520398 + t * (1.48851587 + t * (-0.82215223 +
                                  t * 0.17087277)))))))));
    return x >= 0 ? r : 2 - r;
}

}  // namespace

// QtTest runs the private slots as tests and calls a slot named like a test plus _data first, to
// get that test's rows. Renaming one of a pair therefore means renaming the other.
class tst_MathsParser : public QObject {
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void approximatedErfc();
    void compileErrors_data();
    void compileErrors();
    void slotTable_data();
    void slotTable();
    void evaluationErrors_data();
    void evaluationErrors();
    void valuesChangeWithoutCompiling();
    void valueBeforeAndAfterFailedCompile();
    void nameInsideLongerName_data();
    void nameInsideLongerName();
    void duplicateNameIsCleared();
    void namesTakeEffectAtNextCompile();
    void defaultNames();
    void propertiesAsTheFormStoresThem();
};

void tst_MathsParser::evaluate_data()
{
    // The columns a, b and c become variables 1 to 3. Rows whose expression uses literals only
    // still fill them with 0, because a row has to supply a value for each column.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("expected");

    // "^" before "/" before "*" before "-" before "+", each from the left; a minus after an operator
    // negates what follows.
    QTest::newRow("2+3*4") << u"2+3*4"_s << 0.0 << 0.0 << 0.0 << 14.0;
    QTest::newRow("(2+3)*4") << u"(2+3)*4"_s << 0.0 << 0.0 << 0.0 << 20.0;
    // Taken from the left this is (2^3)^2 = 8^2 = 64; taken from the right it would be 2^9 = 512.
    QTest::newRow("2^3^2 left to right") << u"2^3^2"_s << 0.0 << 0.0 << 0.0 << 64.0;
    QTest::newRow("-2^2") << u"-2^2"_s << 0.0 << 0.0 << 0.0 << -4.0;
    QTest::newRow("2*-3") << u"2*-3"_s << 0.0 << 0.0 << 0.0 << -6.0;
    QTest::newRow("2--3") << u"2--3"_s << 0.0 << 0.0 << 0.0 << 5.0;
    QTest::newRow("2+-3") << u"2+-3"_s << 0.0 << 0.0 << 0.0 << -1.0;
    QTest::newRow("2*(-3)") << u"2*(-3)"_s << 0.0 << 0.0 << 0.0 << -6.0;
    QTest::newRow("2^-2") << u"2^-2"_s << 0.0 << 0.0 << 0.0 << 0.25;
    // The minus negates the whole power that follows it: 2 * -(3^2) = -18. For the same reason
    // -2^2 above is -4 and not 4.
    QTest::newRow("2*-3^2") << u"2*-3^2"_s << 0.0 << 0.0 << 0.0 << -18.0;
    // Division goes first: 10/4 = 2.5, then 2.5*2 = 5. Were the product formed first, the result
    // would be 10/8 = 1.25.
    QTest::newRow("10/4*2") << u"10/4*2"_s << 0.0 << 0.0 << 0.0 << 5.0;
    QTest::newRow("8/2/2") << u"8/2/2"_s << 0.0 << 0.0 << 0.0 << 2.0;
    // Subtraction goes before addition: (2-3)+4 = 3. The other order would give 2-(3+4) = -5.
    QTest::newRow("2-3+4") << u"2-3+4"_s << 0.0 << 0.0 << 0.0 << 3.0;
    QTest::newRow("10-2-3") << u"10-2-3"_s << 0.0 << 0.0 << 0.0 << 5.0;
    // A literal may begin or end with its decimal point: 1.5*0.5 = 0.75, plus 2 is 2.75.
    QTest::newRow("decimals") << u"1.5*.5+2."_s << 0.0 << 0.0 << 0.0 << 2.75;
    QTest::newRow("spaces removed") << u" 2 + 3 * 4 "_s << 0.0 << 0.0 << 0.0 << 14.0;
    QTest::newRow("single literal") << u"5"_s << 0.0 << 0.0 << 0.0 << 5.0;
    QTest::newRow("single variable") << u"b"_s << 1.0 << 7.5 << 0.0 << 7.5;
    // QCOMPARE compares doubles with a small relative tolerance, so the fifteen digits written
    // here are enough.
    QTest::newRow("pi") << u"pi"_s << 0.0 << 0.0 << 0.0 << 3.14159265358979;
    QTest::newRow("2*pi") << u"2*pi"_s << 0.0 << 0.0 << 0.0 << 6.28318530717958;

    // Two bracketed terms side by side are multiplied: (1+2)*(3) = 9. Operands side by side
    // without brackets, such as "2a", are a syntax error in compileErrors_data.
    QTest::newRow("(a+b)(c)") << u"(a+b)(c)"_s << 1.0 << 2.0 << 3.0 << 9.0;
    // Square and curly brackets group just like round ones: (1+2)*(3-1) = 6.
    QTest::newRow("[a+b]*{c-a}") << u"[a+b]*{c-a}"_s << 1.0 << 2.0 << 3.0 << 6.0;
    QTest::newRow("(a)*2") << u"(a)*2"_s << 1.0 << 2.0 << 3.0 << 2.0;
    QTest::newRow("A+B") << u"A+B"_s << 1.0 << 2.0 << 3.0 << 3.0;
    QTest::newRow("-(a+b)") << u"-(a+b)"_s << 1.0 << 2.0 << 3.0 << -3.0;
    QTest::newRow("sqrt(a^2+b^2)") << u"sqrt(a^2+b^2)"_s << 3.0 << 4.0 << 0.0 << 5.0;
    QTest::newRow("abs(-a)") << u"abs(-a)"_s << 3.0 << 4.0 << 0.0 << 3.0;
    QTest::newRow("nested functions") << u"sqrt(sqrt(a*b*c))"_s << 2.0 << 4.0 << 2.0 << 2.0;
    QTest::newRow("upper-case function") << u"SQRT(16)"_s << 0.0 << 0.0 << 0.0 << 4.0;
    // The division binds first, so this is 50 * 6 * (7.85/1000) = 300 * 0.00785 = 2.355.
    QTest::newRow("steel flat bar kg/m") << u"a*b*7.85/1000"_s << 50.0 << 6.0 << 0.0 << 2.355;

    QTest::newRow("log10") << u"log10(1000)"_s << 0.0 << 0.0 << 0.0 << 3.0;
    QTest::newRow("sqrt") << u"sqrt(2)"_s << 0.0 << 0.0 << 0.0 << std::sqrt(2.0);
    QTest::newRow("ln") << u"ln(10)"_s << 0.0 << 0.0 << 0.0 << std::log(10.0);
    QTest::newRow("exp") << u"exp(1)"_s << 0.0 << 0.0 << 0.0 << std::exp(1.0);
    QTest::newRow("arcsin") << u"arcsin(0.5)"_s << 0.0 << 0.0 << 0.0 << std::asin(0.5);
    QTest::newRow("arcsin(1)") << u"arcsin(1)"_s << 0.0 << 0.0 << 0.0 << std::asin(1.0);
    QTest::newRow("arccos") << u"arccos(0.5)"_s << 0.0 << 0.0 << 0.0 << std::acos(0.5);
    QTest::newRow("arctan") << u"arctan(1)"_s << 0.0 << 0.0 << 0.0 << std::atan(1.0);
    QTest::newRow("sin") << u"sin(1)"_s << 0.0 << 0.0 << 0.0 << std::sin(1.0);
    QTest::newRow("cos") << u"cos(1)"_s << 0.0 << 0.0 << 0.0 << std::cos(1.0);
    QTest::newRow("tan") << u"tan(1)"_s << 0.0 << 0.0 << 0.0 << std::tan(1.0);
    QTest::newRow("abs") << u"abs(0-2.5)"_s << 0.0 << 0.0 << 0.0 << 2.5;
    // erf is expected as 1 minus the approximated erfc, so it carries the same small deviation
    // from the exact function.
    QTest::newRow("erf") << u"erf(1)"_s << 0.0 << 0.0 << 0.0 << 1 - chebyshevErfc(1);
    QTest::newRow("erfc of a negative") << u"erfc(-1)"_s << 0.0 << 0.0 << 0.0 << 2 - chebyshevErfc(1);

    // Power as the runtime has it: whole exponents by squaring (0^0 = 1), else exp(y ln x), 0^y = 0.
    QTest::newRow("0^0") << u"0^0"_s << 0.0 << 0.0 << 0.0 << 1.0;
    // The general way through ln x has no value for a base of 0, hence the separate result 0. The
    // row after this one needs the whole-exponent way, as ln(-2) does not exist.
    QTest::newRow("0^0.5") << u"0^0.5"_s << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("(-2)^3") << u"(-2)^3"_s << 0.0 << 0.0 << 0.0 << -8.0;
    QTest::newRow("2^0.5") << u"2^0.5"_s << 0.0 << 0.0 << 0.0 << std::sqrt(2.0);
}

void tst_MathsParser::evaluate()
{
    QFETCH(QString, expression);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(double, expected);

    TMathsParser mp;
    mp.setV1(a);
    mp.setV2(b);
    mp.setV3(c);
    mp.setExpression(expression);
    QCOMPARE(mp.Value(), expected);
    QCOMPARE(mp.Value(), expected);  // evaluating again gives the same
}

void tst_MathsParser::approximatedErfc()
{
    TMathsParser mp;
    mp.setExpression(u"erfc(0)"_s);
    // At 0 the factor t is 1, so the exponent is the plain sum of the coefficients, 0.00000003,
    // and exp of that gives 1.00000003 instead of 1.
    QCOMPARE(mp.Value(), 1.00000003);
    mp.setExpression(u"erfc(1)"_s);
    QCOMPARE(mp.Value(), chebyshevErfc(1));
    QVERIFY(std::fabs(mp.Value() - 0.1572992) < 1e-7);
    // Not the exact function: the stored weights were made with the approximation.
    QVERIFY(std::fabs(mp.Value() - std::erfc(1.0)) > 1e-9);
}

// The language is a column because it picks the wording of the bracket and syntax messages. The
// conversion messages in the last rows are expected in English although the language is 1.
void tst_MathsParser::compileErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    QTest::newRow("open bracket, Japanese") << u"(a+b"_s << 1 << u"bracket"_s << BracketJa;
    QTest::newRow("open bracket, English") << u"(a+b"_s << 0 << u"bracket"_s << BracketEn;
    QTest::newRow("closing bracket") << u"a+b)"_s << 1 << u"bracket"_s << BracketJa;
    QTest::newRow("square bracket open") << u"[a+b"_s << 2 << u"bracket"_s << BracketEn;
    QTest::newRow("unknown name, Japanese") << u"a+z"_s << 1 << u"syntax"_s << SyntaxJa;
    QTest::newRow("unknown name, English") << u"a+z"_s << 0 << u"syntax"_s << SyntaxEn;
    QTest::newRow("comma") << u"2,5*a"_s << 1 << u"syntax"_s << SyntaxJa;
    QTest::newRow("full-width letter") << u"ａ+b"_s << 1 << u"syntax"_s << SyntaxJa;
    QTest::newRow("full-width digit") << u"１+2"_s << 1 << u"syntax"_s << SyntaxJa;
    QTest::newRow("full-width space") << u"a　+b"_s << 0 << u"syntax"_s << SyntaxEn;
    // The function name sin is contained in sinh, but a name has to match as a whole; otherwise a
    // stray "h" would be left behind.
    QTest::newRow("name containing a function") << u"sinh(a)"_s << 0 << u"syntax"_s << SyntaxEn;
    QTest::newRow("8th variable is x, not h") << u"h"_s << 0 << u"syntax"_s << SyntaxEn;
    // Marks the compiler uses itself are not taken from the typed text.
    QTest::newRow("typed placeholder") << u"!!+1"_s << 0 << u"syntax"_s << SyntaxEn;
    QTest::newRow("typed function code") << u"@@#(4)"_s << 0 << u"syntax"_s << SyntaxEn;
    QTest::newRow("operands side by side") << u"2a"_s << 0 << u"syntax"_s << SyntaxEn;
    QTest::newRow("literal after name") << u"a2"_s << 0 << u"syntax"_s << SyntaxEn;
    QTest::newRow("trailing operator") << u"a+"_s << 0 << u"syntax"_s << SyntaxEn;
    QTest::newRow("two operators") << u"a**b"_s << 0 << u"syntax"_s << SyntaxEn;
    QTest::newRow("function without bracket") << u"sqrt4"_s << 0 << u"syntax"_s << SyntaxEn;
    QTest::newRow("two decimal points") << u"1.2.3"_s << 1 << u"convert"_s << u"'1.2.3' is not a valid floating point value"_s;
    QTest::newRow("lone point") << u"a*."_s << 1 << u"convert"_s << u"'.' is not a valid floating point value"_s;
    // No text at all ends in the conversion of an empty number, so it counts as a conversion error
    // and not as a syntax error. The empty brackets in the next row end the same way.
    QTest::newRow("empty expression") << QString() << 1 << u"convert"_s << u"'' is not a valid floating point value"_s;
    QTest::newRow("empty brackets") << u"a+()"_s << 1 << u"convert"_s << u"'' is not a valid floating point value"_s;
}

void tst_MathsParser::compileErrors()
{
    QFETCH(QString, expression);
    QFETCH(int, language);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    TMathsParser mp;
    mp.setLanguage(static_cast<qint8>(language));
    // The setter compiles, so the exception comes out of setExpression itself and Value need not
    // be called.
    const Outcome got = outcomeOf([&] { mp.setExpression(expression); });
    QCOMPARE(got.kind, kind);
    QCOMPARE(got.message, message);
    // lastError is compared for bracket and syntax errors only; for a conversion error just the
    // exception is checked.
    if (kind != u"convert")
        QCOMPARE(mp.lastError(), message);
}

void tst_MathsParser::slotTable_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<double>("expected");

    // Slots 10 to 99: each literal and each operation takes one.
    QTest::newRow("45 literals, 44 sums") << repeated(u"1"_s, u"+"_s, 45) << true << 45.0;
    QTest::newRow("46 literals, 45 sums") << repeated(u"1"_s, u"+"_s, 46) << false << 0.0;
    // A variable takes no slot of its own, so 90 operands cost only their 89 sums. This pair of
    // rows marks the edge: 89 fit, 90 do not. With literals, 45 + 44 = 89 fits and 46 + 45 = 91
    // does not.
    QTest::newRow("89 sums of a variable") << repeated(u"a"_s, u"+"_s, 90) << true << 180.0;
    QTest::newRow("90 sums of a variable") << repeated(u"a"_s, u"+"_s, 91) << false << 0.0;
    // Each root halves the exponent, so 89 roots of 2 give 2^(2^-89). ldexp(1.0, -89) is that
    // exponent, and the power comes out as 1 in a double.
    QTest::newRow("89 square roots") << repeated(u"sqrt("_s, {}, 89) + u"a"_s + QString(89, u')') << true
                                     << std::pow(2.0, std::ldexp(1.0, -89));
    QTest::newRow("90 square roots") << repeated(u"sqrt("_s, {}, 90) + u"a"_s + QString(90, u')') << false << 0.0;
    QTest::newRow("90 literals") << repeated(u"(1)"_s, {}, 90) << false << 0.0;
}

void tst_MathsParser::slotTable()
{
    QFETCH(QString, expression);
    QFETCH(bool, fits);
    QFETCH(double, expected);

    TMathsParser mp;
    mp.setLanguage(0);
    // Variable 1 is 2, which gives 2 * 90 = 180 in the row with 89 sums.
    mp.setV1(2);
    const Outcome got = outcomeOf([&] { mp.setExpression(expression); });
    if (fits) {
        QCOMPARE(got.kind, u"none"_s);
        QCOMPARE(mp.Value(), expected);
    } else {
        QCOMPARE(got.kind, u"syntax"_s);
        QCOMPARE(got.message, SyntaxEn);
    }
}

void tst_MathsParser::evaluationErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("kind");

    QTest::newRow("1/0") << u"1/0"_s << u"zerodivide"_s;
    QTest::newRow("0/0") << u"0/0"_s << u"invalidop"_s;
    QTest::newRow("ln(0)") << u"ln(0)"_s << u"zerodivide"_s;
    QTest::newRow("log10(0)") << u"log10(0)"_s << u"zerodivide"_s;
    QTest::newRow("ln of a negative") << u"ln(-1)"_s << u"invalidop"_s;
    QTest::newRow("sqrt of a negative") << u"sqrt(-1)"_s << u"invalidop"_s;
    QTest::newRow("arcsin beyond 1") << u"arcsin(2)"_s << u"invalidop"_s;
    QTest::newRow("arccos beyond -1") << u"arccos(-2)"_s << u"invalidop"_s;
    // The exponent 1/3 is not whole, so the power goes through the logarithm of the base, and -8
    // has none.
    QTest::newRow("negative base, fractional exponent") << u"(-8)^(1/3)"_s << u"invalidop"_s;
    QTest::newRow("0 to a negative whole power") << u"0^-1"_s << u"zerodivide"_s;
    // Both fit the extended range of the computation but not the double slot.
    QTest::newRow("exp overflow") << u"exp(1000)"_s << u"overflow"_s;
    QTest::newRow("power overflow") << u"10^400"_s << u"overflow"_s;
    // Both factors fit a double, but their product of 1e600 lies beyond its limit of about
    // 1.8e308.
    QTest::newRow("product overflow") << u"10^300*10^300"_s << u"overflow"_s;
    // Multiplying by 0 does not skip the other operand: ln(0) is worked out and raises its error.
    QTest::newRow("error in an unused branch still raised") << u"a+0*ln(0)"_s << u"zerodivide"_s;
}

void tst_MathsParser::evaluationErrors()
{
    QFETCH(QString, expression);
    QFETCH(QString, kind);

    TMathsParser mp;
    // Compiling happens outside outcomeOf, so what is caught below can only have come from
    // evaluating. An expression such as 1/0 is well formed.
    mp.setExpression(expression);
    const Outcome got = outcomeOf([&] { mp.Value(); });
    QCOMPARE(got.kind, kind);
    // The wording of run-time messages is left open here; there merely has to be one.
    QVERIFY(!got.message.isEmpty());
}

void tst_MathsParser::valuesChangeWithoutCompiling()
{
    TMathsParser mp;
    // The expression is compiled before the variables get their values. The program reads them
    // when it runs, so 3/2, then the failing 3/0, then 3/4 need no second compile, and the failure
    // leaves the program usable.
    mp.setExpression(u"a/b"_s);
    mp.setV1(3);
    mp.setV2(2);
    QCOMPARE(mp.Value(), 1.5);
    mp.setV2(0);
    QCOMPARE(outcomeOf([&] { mp.Value(); }).kind, u"zerodivide"_s);
    mp.setV2(4);
    QCOMPARE(mp.Value(), 0.75);
}

void tst_MathsParser::valueBeforeAndAfterFailedCompile()
{
    TMathsParser mp;
    mp.setV1(7);
    // With no expression compiled yet the result is 0, not an error and not the 7 held by variable
    // 1.
    QCOMPARE(mp.Value(), 0.0);
    mp.setExpression(u"a*2"_s);
    QCOMPARE(mp.Value(), 14.0);
    QCOMPARE(outcomeOf([&] { mp.setExpression(u"a*2+z"_s); }).kind, u"syntax"_s);
    // The previous program is gone, not silently evaluated in its place.
    QCOMPARE(mp.Value(), 0.0);
    mp.setExpression(u"a+1"_s);
    QCOMPARE(mp.Value(), 8.0);
    // A successful compile also clears the message left by the failed one before it.
    QVERIFY(mp.lastError().isEmpty());
}

void tst_MathsParser::nameInsideLongerName_data()
{
    QTest::addColumn<int>("longIndex");
    QTest::addColumn<int>("shortIndex");

    // The two rows swap the numbers of the names. If "a" were matched inside "ab" whenever it came
    // first, one of the orders would break; both have to give 5 - 2 = 3.
    QTest::newRow("ab is variable 2") << 2 << 1;
    QTest::newRow("ab is variable 1") << 1 << 2;
}

void tst_MathsParser::nameInsideLongerName()
{
    QFETCH(int, longIndex);
    QFETCH(int, shortIndex);

    TMathsParser mp;
    mp.setVariableName(longIndex, u"ab"_s);
    mp.setVariableName(shortIndex, u"a"_s);
    mp.setVariable(longIndex, 5);
    mp.setVariable(shortIndex, 2);
    mp.setExpression(u"ab-a"_s);
    QCOMPARE(mp.Value(), 3.0);
}

void tst_MathsParser::duplicateNameIsCleared()
{
    TMathsParser mp;
    // Variable 1 is named "a" by default, so this makes a duplicate. After the compile the lower
    // number has kept the name and variable 2 has none, so "a" means 10 and not 20.
    mp.setV2Name(u"a"_s);
    mp.setV1(10);
    mp.setV2(20);
    mp.setExpression(u"a"_s);
    QCOMPARE(mp.V2Name(), QString());
    QCOMPARE(mp.V1Name(), u"a"_s);
    QCOMPARE(mp.Value(), 10.0);
}

void tst_MathsParser::namesTakeEffectAtNextCompile()
{
    TMathsParser mp;
    mp.setLanguage(0);
    mp.setV1(4);
    mp.setExpression(u"a*a"_s);
    mp.setV1Name(u"len"_s);
    // The compiled program refers to the variable itself and not to its name, so it still gives
    // 4*4 = 16 after the renaming. The old name is unknown from the next compile on.
    QCOMPARE(mp.Value(), 16.0);
    mp.setExpression(u"len+1"_s);
    QCOMPARE(mp.Value(), 5.0);
    QCOMPARE(outcomeOf([&] { mp.setExpression(u"a"_s); }).kind, u"syntax"_s);
}

void tst_MathsParser::defaultNames()
{
    TMathsParser mp;
    const QStringList names = {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"x"_s};
    for (int i = 1; i <= 8; ++i) {
        QCOMPARE(mp.variableName(i), names[i - 1]);
        mp.setVariable(i, i);
    }
    // "e" and "exp", "c" and "cos": function names go first, so the letters stay variables.
    mp.setExpression(u"a+b+c+d+e+f+g+x+exp(0)+cos(0)"_s);
    // Variables 1 to 8 hold their own numbers, which add up to 36; exp(0) and cos(0) add 1 each.
    QCOMPARE(mp.Value(), 38.0);
}

void tst_MathsParser::propertiesAsTheFormStoresThem()
{
    // The data module's instance is configured through its stored properties.
    TMathsParser mp;
    // Here the eighth variable is named "h", unlike the default "x", so the expression h*a
    // compiles and gives 2.5*4 = 10.
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (int i = 0; i < 8; ++i)
        QVERIFY(mp.setProperty(qPrintable(u"V%1Name"_s.arg(i + 1)), QString::fromLatin1(names[i])));
    // setProperty returns false for a name that is not a declared property, so these checks also
    // catch a property that was renamed or removed.
    QVERIFY(mp.setProperty("Language", QVariant::fromValue<qint8>(1)));
    QVERIFY(mp.setProperty("V8", 2.5));
    QVERIFY(mp.setProperty("V1", 4.0));
    QVERIFY(mp.setProperty("Expression", u"h*a"_s));
    QCOMPARE(mp.property("Value").toDouble(), 10.0);
    QCOMPARE(mp.Language(), qint8(1));
    QCOMPARE(mp.V8Name(), u"h"_s);
}

VELNA_TEST_GUILESS_MAIN(tst_MathsParser)
#include "tst_mathsparser.moc"
