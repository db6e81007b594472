/*
 * Turns a typed formula into numbered steps over a table of slots and runs them. Compiling is a
 * chain of text rewritings: function names and variables become marks, numbers and then variables
 * become two-digit slot numbers, and brackets are folded from the inside out until one slot number
 * is left. Operators and functions met on the way are recorded in the parallel arrays op_, left_,
 * right_ and sign_, which Value replays in order. The order of the rewritings matters, since each
 * relies on the marks left before it. Value writes the slot table although it is const, so one
 * object cannot serve two threads at once.
 */
#include "MathsParser.h"

#include <QLocale>
#include <QStringView>
#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {

using namespace Qt::StringLiterals;

// Codes keep letters out of the text before variable names are replaced: with variables e and x, a
// plain exp would be torn apart. Each code has three characters, which functionOpAt and
// compileSteps count on.
struct FunctionCode {
    QStringView name;
    QStringView code;
    // Value's switch has these numbers as bare case labels, 6 to 18 after the operators' 1 to 5; 0
    // means no function.
    quint8 op;
};

// Replaced in this order, so a longer name goes before a shorter one inside it (arcsin, sin; erfc, erf).
constexpr FunctionCode Functions[] = {
    {u"log10", u"@@@", 8},  {u"sqrt", u"@@#", 18},  {u"ln", u"@@$", 7},   {u"exp", u"@#@", 6},
    {u"arcsin", u"@##", 13}, {u"arccos", u"@#$", 14}, {u"arctan", u"@$@", 15}, {u"sin", u"@$#", 9},
    {u"cos", u"@$$", 10},   {u"tan", u"#@@", 11},   {u"abs", u"#@#", 12},  {u"erfc", u"#@$", 17},
    {u"erf", u"##@", 16},
};

// The characters of function codes and variable placeholders: in a typed formula they are errors,
// never something the rewriting below would take for its own marks.
constexpr QStringView MarkChars = u"@#$!&%";
// Entry i stands for variable i + 1. A slot number put in at once, such as 01 for a, would be read
// by placeLiterals as the number 1.
constexpr QStringView Placeholders[TMathsParser::VariableCount] = {u"!!", u"!&", u"!%", u"&!",
                                                                    u"&&", u"&%", u"%!", u"%&"};
constexpr QStringView Pi = u"3.14159265358979";

constexpr int FirstLiteralSlot = 10;
// 99 is the largest number two digits can write; a bigger table would need wider slot numbers
// wherever the text is read or replaced.
constexpr int LastSlot = TMathsParser::SlotCount - 1;

enum Op : quint8 { Power = 1, Multiply, Divide, Add, Subtract };

// QChar::isDigit would also accept digits of other scripts, for which the subtraction in slotAt
// gives no slot number.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSlotAt(QStringView s, qsizetype pos)
{
    return pos >= 0 && pos + 2 <= s.size() && isAsciiDigit(s[pos]) && isAsciiDigit(s[pos + 1]);
}

QString twoDigits(int slot)
{
    return QString::number(slot).rightJustified(2, u'0');
}

// Checks nothing itself, so the position must have passed isSlotAt.
int slotAt(QStringView s, qsizetype pos)
{
    return (s[pos].unicode() - u'0') * 10 + (s[pos + 1].unicode() - u'0');
}

int functionOpAt(QStringView s, qsizetype pos)
{
    if (pos < 0)
        return 0;
    for (const FunctionCode& f : Functions) {
        if (s.mid(pos, 3) == f.code)
            return f.op;
    }
    return 0;
}

[[noreturn]] void raiseConvert(QStringView text)
{
    throw EConvertError(u"'%1' is not a valid floating point value"_s.arg(text));
}

double readLiteral(QStringView run)
{
    // Digits with at most one decimal point, as the number reader of the original takes them:
    // "5", ".5" and "5." are numbers; "." and "1.2.3" are not.
    if (run.count(u'.') > 1 || run.size() == run.count(u'.'))
        raiseConvert(run);
    bool ok = false;
    // The C locale keeps the point as decimal sign whatever the system's settings.
    const double x = QLocale::c().toDouble(run, &ok);
    if (!ok)
        raiseConvert(run);
    return x;
}

// Runtime power: whole exponents by repeated squaring, others through exp and ln.
long double intPower(long double base, long long exponent)
{
    // Converted before negating, so even the lowest long long has a magnitude. For 2 to the 5th, n
    // runs 5, 2, 1 and base 2, 4, 16, so result becomes 2 and then 32.
    unsigned long long n = exponent < 0 ? -static_cast<unsigned long long>(exponent) : exponent;
    long double result = 1;
    while (n) {
        if (n & 1)
            result *= base;
        n >>= 1;
        // No squaring after the last bit: its overflow would raise a flag that Value turns into
        // EOverflow although the result fits.
        if (n)
            base *= base;
    }
    return exponent < 0 ? 1 / result : result;
}

long double power(long double base, long double exponent)
{
    // A negative base needs this path: (-2)^3 gives -8, while (-8)^0.5 takes the logarithm of a
    // negative number and ends as EInvalidOp.
    if (std::floor(exponent) == exponent && std::fabs(exponent) <= 2147483647.0L)
        return intPower(base, static_cast<long long>(exponent));
    // log(0) would raise the divide-by-zero flag, so 0^0.5 is answered here.
    if (base == 0)
        return 0;
    return std::exp(exponent * std::log(base));
}

// The published Chebyshev fit (fractional error below 1.2e-7); the stored weights were made with it,
// so the exact function would give other values.
long double erfc(long double x)
{
    const long double z = std::fabs(x);
    const long double t = 1 / (1 + 0.5L * z);
    const long double r =
        t * std::exp(-z * z - 1.26551223L +
                     t * (1.00002368L +
                          t * (0.37409196L +
                               t * (0.09678418L +
                                    t * (-0.18628806L +
                                         t * (0.27886807L +
                                              t * (-1.13520398L +
                                                   t * (1.48851587L + t * (-0.82215223L + t * 0.17087277L)))))))));
    // The fit is made for |x|; a negative x uses erfc(-z) = 2 - erfc(z).
    return x >= 0 ? r : 2 - r;
}

long double arcsin(long double x)
{
    // Outside -1 to 1 the product is negative and sqrt raises the invalid flag, so Value throws
    // EInvalidOp. At x = 1 atan2(1, 0) gives pi/2 without a division.
    return std::atan2(x, std::sqrt((1 + x) * (1 - x)));
}

long double arccos(long double x)
{
    return std::atan2(std::sqrt((1 + x) * (1 - x)), x);
}

// Inexact is left out because ordinary rounding raises it.
constexpr int FpErrors = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

}  // namespace

TMathsParser::TMathsParser(QObject* owner)
    : QObject(owner)
{
    names_ = {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"x"_s};
    language_ = QLocale::system().language() == QLocale::Japanese ? 1 : 0;
}

void TMathsParser::raiseBracket()
{
    lastError_ = language_ == 1 ? u"括弧の数が一致していません。式を再点検してください。"_s
                                : u"Number of bracket is miss-matching. Review your expression."_s;
    throw EMissMatchingBracket(lastError_);
}

void TMathsParser::raiseSyntax()
{
    // Stored before the throw, so lastError still has the message afterwards; setExpression clears
    // it only when a compile succeeds.
    lastError_ = language_ == 1 ? u"誤った表記が見られます。修正して下さい。"_s
                                : u"The expression is improper. Please check it."_s;
    throw ESyntaxError(lastError_);
}

void TMathsParser::setExpression(const QString& text)
{
    expression_ = text;
    // Until this compile succeeds there is no program: Value reads slot 0, which is never written.
    stepCount_ = 0;
    resultSlot_ = 0;
    compile(text);
    lastError_.clear();
}

// For 2+3*a the text goes (2+3*a), (2+3*!!), (10+11*!!), (10+11*01); base is 12, so the product
// goes to slot 13, the sum to slot 14, and s ends as 14.
void TMathsParser::compile(const QString& text)
{
    for (int i = 0; i < VariableCount; ++i) {
        for (int j = i + 1; j < VariableCount; ++j) {
            if (names_[i] == names_[j])
                names_[j].clear();
        }
    }
    bool typedMarks = false;
    QString s = normalised(text, &typedMarks);
    placeVariables(s);
    const int base = placeLiterals(s);
    // Held back until the numbers are read, so unbalanced brackets and malformed numbers are
    // reported first.
    if (typedMarks)
        raiseSyntax();
    numberVariables(s);
    const int steps = compileSteps(s, base);
    // Set only once compileSteps has returned: if it throws, stepCount_ stays 0 and the
    // half-filled step arrays are not run.
    resultBase_ = static_cast<qint8>(base);
    stepCount_ = static_cast<qint8>(steps);
    resultSlot_ = static_cast<qint8>(slotAt(s, 0));
}

QString TMathsParser::normalised(const QString& text, bool* typedMarks)
{
    // Lower case without blanks, in one bracket of round brackets only, functions as their codes.
    QString s = text.toLower();
    s.remove(u' ');
    s = u'(' + s + u')';
    s.replace(u'[', u'(').replace(u'{', u'(').replace(u']', u')').replace(u'}', u')');
    // Only touching brackets multiply without a sign: (a)(b) works, while 2(a) ends as a syntax
    // error.
    s.replace(u")("_s, u")*("_s);
    *typedMarks = std::any_of(s.cbegin(), s.cend(), [](QChar c) { return MarkChars.contains(c); });

    if (s.count(u'(') != s.count(u')'))
        raiseBracket();

    // Done before the next replacement, so (+-3) becomes (-3) and then (0-3). The 0 makes a
    // leading minus a subtraction, which ranks below the power: -2^2 is 0-2^2, that is -4.
    s.replace(u"+-"_s, u"-"_s);
    s.replace(u"(-"_s, u"(0-"_s);

    for (const FunctionCode& f : Functions)
        s.replace(f.name.toString(), f.code.toString());
    s.replace(u"pi"_s, Pi.toString());
    return s;
}

void TMathsParser::placeVariables(QString& s)
{
    // Longest name first, and of equal lengths the higher number, so that a name inside a longer one
    // does not break it.
    std::array<int, VariableCount> order{};
    int named = 0;
    for (int i = 0; i < VariableCount; ++i) {
        rank_[i] = 0;
        if (!names_[i].isEmpty())
            order[named++] = i;
    }
    auto before = [this](int a, int b) {
        if (names_[a].size() != names_[b].size())
            return names_[a].size() > names_[b].size();
        return a > b;
    };
    for (int i = 1; i < named; ++i) {
        for (int j = i; j > 0 && before(order[j], order[j - 1]); --j)
            std::swap(order[j], order[j - 1]);
    }
    for (int r = 0; r < named; ++r) {
        const int i = order[r];
        rank_[i] = static_cast<quint8>(r + 1);
        s.replace(names_[i].toLower(), Placeholders[i].toString());
    }
}

int TMathsParser::placeLiterals(QString& s)
{
    // Each number into a slot of its own from the first literal slot on; the next free slot comes back.
    QString t;
    t.reserve(s.size() * 2);
    // The bracket that normalised put around the text, so s is never empty here.
    t += s[0];
    int nextSlot = FirstLiteralSlot;
    for (qsizetype i = 1; i < s.size();) {
        if (isAsciiDigit(s[i]) || s[i] == u'.') {
            const qsizetype start = i;
            while (i < s.size() && (isAsciiDigit(s[i]) || s[i] == u'.'))
                ++i;
            const double x = readLiteral(QStringView(s).mid(start, i - start));
            if (nextSlot > LastSlot)
                raiseSyntax();
            slots_[nextSlot] = x;
            t += twoDigits(nextSlot++);
        } else {
            t += s[i++];
        }
    }
    s = t;
    return nextSlot;
}

void TMathsParser::numberVariables(QString& s)
{
    // Placeholders are the only marks left besides function codes; they stand two by two.
    QString t;
    for (qsizetype i = 0; i < s.size();) {
        // Function codes use other characters than placeholders, so no pair matches inside one;
        // moving on by two splits !!!& into !! and !&.
        const QStringView pair = QStringView(s).mid(i, 2);
        const auto* hit = std::find(std::begin(Placeholders), std::end(Placeholders), pair);
        if (hit != std::end(Placeholders)) {
            t += twoDigits(static_cast<int>(hit - std::begin(Placeholders)) + 1);
            i += 2;
        } else {
            t += s[i++];
        }
    }
    s = t;

    QString rest = s;
    for (const FunctionCode& f : Functions)
        rest.remove(f.code.toString());
    for (QChar c : rest) {
        if (!isAsciiDigit(c) && c != u'.' && !QStringView(u"()^*/+-").contains(c))
            raiseSyntax();
    }
}

int TMathsParser::compileSteps(QString& s, int base)
{
    // The innermost bracket first, its operators by priority, each a step into the slot after the
    // last; s ends as the result's slot. The number of steps comes back.
    int steps = 0;
    auto addStep = [&](quint8 op, int left, int right, int sign) {
        ++steps;
        // Literals and steps share slots 10 to 99, and slot base stays unused because steps count
        // from 1, so n literals leave room for 89 - n steps.
        if (base + steps > LastSlot)
            raiseSyntax();
        op_[steps] = op;
        left_[steps] = static_cast<qint8>(left);
        right_[steps] = static_cast<qint8>(right);
        sign_[steps] = static_cast<qint8>(sign);
        return base + steps;
    };

    // Divide goes before Multiply and Subtract before Add to keep the usual meaning: 8/4*2 is 2*2
    // = 4, where multiplying first would give 1, and 5-2+1 is 3+1 = 4, where adding first would
    // give 2.
    static constexpr struct {
        char16_t ch;
        Op op;
    } Priority[] = {{u'^', Power}, {u'/', Divide}, {u'*', Multiply}, {u'-', Subtract}, {u'+', Add}};

    for (qsizetype open; (open = s.lastIndexOf(u'(')) >= 0;) {
        // The last opening bracket has no other inside it, so the next closing one is its own.
        const qsizetype close = s.indexOf(u')', open + 1);
        // Equal counts do not rule this out: a))+((b passes the count in normalised and fails
        // here.
        if (close < 0)
            raiseSyntax();
        QString body = s.mid(open + 1, close - open - 1);
        for (const auto& p : Priority) {
            for (qsizetype at; (at = body.indexOf(p.ch)) >= 0;) {
                if (!isSlotAt(body, at - 2))
                    raiseSyntax();
                qsizetype r = at + 1;
                int sign = 1;
                // A minus right after an operator belongs to the operand: 2*-3 becomes one
                // multiplication with sign -1.
                if (r < body.size() && body[r] == u'-') {
                    sign = -1;
                    ++r;
                }
                if (!isSlotAt(body, r))
                    raiseSyntax();
                const int slot = addStep(p.op, slotAt(body, at - 2), slotAt(body, r), sign);
                // The result's slot replaces both operands and the search restarts from the left,
                // so 2^3^2 is (2^3)^2 = 64.
                body.replace(at - 2, r + 2 - (at - 2), twoDigits(slot));
            }
        }
        if (body.isEmpty())
            raiseConvert(body);
        // Operands side by side leave more than one slot number, such as 1001 for 3a.
        if (body.size() != 2 || !isSlotAt(body, 0))
            raiseSyntax();

        if (const int fn = functionOpAt(s, open - 3)) {
            // A function has one operand; right_ points to slot 0, which Value loads but does not
            // use.
            const int slot = addStep(static_cast<quint8>(fn), slotAt(body, 0), 0, 1);
            s.replace(open - 3, close - open + 4, twoDigits(slot));
        } else {
            s.replace(open, close - open + 1, body);
        }
    }
    // Operators outside all brackets are never reduced: a)+(b becomes (01)+(02), then 01+02, and
    // is refused here.
    if (s.size() != 2 || !isSlotAt(s, 0))
        raiseSyntax();
    return steps;
}

double TMathsParser::Value() const
{
    for (int i = 0; i < VariableCount; ++i)
        slots_[i + 1] = v_[i];

    // Flags left by earlier code would otherwise be blamed on the first step.
    std::feclearexcept(FpErrors);
    for (int k = 1; k <= stepCount_; ++k) {
        const long double l = slots_[left_[k]];
        const long double r = slots_[right_[k]];
        const int sign = sign_[k];
        long double x = 0;
        switch (op_[k]) {
        case Power: x = power(l, sign * r); break;
        case Multiply: x = sign * l * r; break;
        case Divide: x = sign * l / r; break;
        case Add: x = l + sign * r; break;
        case Subtract: x = l - sign * r; break;
        case 6: x = std::exp(l); break;
        case 7: x = std::log(l); break;
        case 8: x = std::log10(l); break;
        case 9: x = std::sin(l); break;
        case 10: x = std::cos(l); break;
        case 11: x = std::tan(l); break;
        case 12: x = std::fabs(l); break;
        case 13: x = arcsin(l); break;
        case 14: x = arccos(l); break;
        case 15: x = std::atan(l); break;
        case 16: x = 1 - erfc(l); break;
        case 17: x = erfc(l); break;
        case 18: x = std::sqrt(l); break;
        }
        // Stored before the flags are read, so the computation cannot move past the test.
        double& out = slots_[resultBase_ + k];
        out = static_cast<double>(x);
        const int raised = std::fetestexcept(FpErrors);
        // 0/0 raises this flag and gives EInvalidOp; 1/0 and the log of 0 give EZeroDivide below.
        if (raised & FE_INVALID)
            throw EInvalidOp();
        if (raised & FE_DIVBYZERO)
            throw EZeroDivide();
        // A long double can be finite and still too big for a double. An infinity that came in
        // through a variable is not itself an overflow.
        if ((raised & FE_OVERFLOW) || (std::isinf(out) && !std::isinf(x)))
            throw EOverflow();
    }
    return slots_[resultSlot_];
}

EMissMatchingBracket::EMissMatchingBracket(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

ESyntaxError::ESyntaxError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

EConvertError::EConvertError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

EMathError::EMathError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

EZeroDivide::EZeroDivide()
    : EMathError(u"Floating point division by zero"_s)
{
}

EInvalidOp::EInvalidOp()
    : EMathError(u"Invalid floating point operation"_s)
{
}

EOverflow::EOverflow()
    : EMathError(u"Floating point overflow"_s)
{
}
