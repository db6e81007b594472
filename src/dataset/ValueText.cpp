/*
 * Turns field values into display text and back, and into the form a field stores. format() picks
 * a number or date formatter by the type the QVariant really holds and falls back to plain(). A
 * number goes through formatNumber(), which splits the format at ';', parses the section that fits
 * the sign and lays digits from roundDecimal() into it. convert() hands strings to parse(), and
 * parse() hands integers back to convert() for the range check; what comes back is a number, so
 * the pair cannot loop. No state is kept between calls.
 */
#include "ValueText.h"

#include "DataSetError.h"

#include <platform/Cp932.h>
#include <platform/Money.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace ValueText {

namespace {

bool isMoney(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Money>();
}

// |x| rounded half away from zero to dec decimals, from its first 15 significant digits (the way the
// old formatter read a double), as integer and fraction digit strings.
void roundDecimal(double ax, int dec, QString& intPart, QString& fracPart)
{
    if (ax == 0.0) {
        intPart = QStringLiteral("0");
        fracPart = QString(dec, QLatin1Char('0'));
        return;
    }
    // Fifteen significant digits hide the binary error of a double. 1.005 is stored slightly below
    // its value, yet prints here as 1.00500000000000e+00, so two decimals give 1.01; rounding the
    // raw double would give 1.00.
    const QString e = QString::number(ax, 'e', 14);  // d.dddddddddddddde+XX
    const int ePos = int(e.indexOf(QLatin1Char('e')));
    QString digits = e.left(ePos);
    digits.remove(QLatin1Char('.'));
    // pointPos counts the digits before the decimal point. 123.45 has exponent +02, so 3. 0.05 has
    // exponent -02, so -1; two zeros are put in front and pointPos becomes 1, which reads as 0 and
    // 05. After this step there is at least one integer digit.
    int pointPos = e.mid(ePos + 1).toInt() + 1;
    if (pointPos <= 0) {
        digits.prepend(QString(1 - pointPos, QLatin1Char('0')));
        pointPos = 1;
    }
    // A number with more integer digits than the fifteen printed is filled with zeros: 1e20 needs
    // 21 digits, so six are added.
    if (pointPos > digits.size())
        digits.append(QString(pointPos - digits.size(), QLatin1Char('0')));
    // keep is the length of the result without the point; the digit just after it alone decides
    // the rounding, since the half goes away from zero.
    const int keep = pointPos + dec;
    if (keep < digits.size()) {
        const bool up = digits.at(keep) >= QLatin1Char('5');
        digits.truncate(keep);
        // The carry runs left through nines. 9.995 to two decimals keeps 999 and sees a 5: the
        // nines become 000, i falls below 0, a 1 goes in front and pointPos grows to 2, giving 10
        // and 00. Without that last step the point would land one digit too far left.
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits.at(i) == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                } else {
                    digits[i] = QChar(digits.at(i).unicode() + 1);
                    break;
                }
            }
            if (i < 0) {
                digits.prepend(QLatin1Char('1'));
                ++pointPos;
            }
        }
    } else {
        digits.append(QString(keep - digits.size(), QLatin1Char('0')));
    }
    intPart = digits.left(pointPos);
    fracPart = digits.mid(pointPos);
    int lead = 0;
    while (lead < intPart.size() - 1 && intPart.at(lead) == QLatin1Char('0'))
        ++lead;
    intPart = intPart.mid(lead);
}

// One section of a number format, taken apart: the literal text on both sides of a single run of
// placeholders, and the digit counts of that run. "#,##0.0#" gives group, minInt 1, minDec 1 and
// maxDec 2.
struct NumberSection {
    QString prefix, suffix;
    bool group = false;
    bool hasDigits = false;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
};

// Only the first unbroken run of 0 # . , counts as placeholders. Any other character, or a quoted
// literal, ends the run, and whatever follows goes to the suffix as it stands, even another 0 or
// #.
NumberSection parseSection(const QString& s)
{
    NumberSection r;
    bool inDigits = false, afterDigits = false, afterPoint = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int j = int(s.indexOf(c, i + 1));
            const QString lit = s.mid(i + 1, (j < 0 ? s.size() : j) - i - 1);
            (inDigits || afterDigits ? r.suffix : r.prefix) += lit;
            if (inDigits)
                afterDigits = true, inDigits = false;
            // The loop's own increment then steps over the closing quote. A quote that is never
            // closed takes the rest of the section as literal text.
            i = j < 0 ? int(s.size()) : j;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
                                 c == QLatin1Char(',');
        if (placeholder && !afterDigits) {
            inDigits = true;
            r.hasDigits = true;
            if (c == QLatin1Char(','))
                r.group = true;
            else if (c == QLatin1Char('.'))
                afterPoint = true;
            else if (afterPoint) {
                // minDec ends up as the place of the last 0 after the point, so "0.#0" requires
                // two decimals just as "0.00" does. A # before the point adds to no count.
                ++r.maxDec;
                if (c == QLatin1Char('0'))
                    r.minDec = r.maxDec;
            } else if (c == QLatin1Char('0')) {
                ++r.minInt;
            }
            continue;
        }
        if (inDigits) {
            inDigits = false;
            afterDigits = true;
        }
        (afterDigits ? r.suffix : r.prefix) += c;
    }
    return r;
}

// ax must not be negative: the sign is the business of formatNumber(). For 1234567.5 and
// "#,##0.0#", rounding gives 1234567 and 50, the optional zero is dropped to leave 5, and grouping
// yields 1,234,567.5.
QString applySection(double ax, const NumberSection& f)
{
    // A section made of literals alone prints just those, whatever the number; this lets a zero
    // section show a word or a dash.
    if (!f.hasDigits)
        return f.prefix + f.suffix;
    QString ip, fp;
    roundDecimal(ax, f.maxDec, ip, fp);
    while (fp.size() > f.minDec && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // Without a 0 before the point a zero integer part disappears: 0.5 with "#.0" gives ".5", and
    // 0 with "#" gives an empty string.
    if (ip == QLatin1String("0") && f.minInt == 0)
        ip.clear();
    if (ip.size() < f.minInt)
        ip.prepend(QString(f.minInt - ip.size(), QLatin1Char('0')));
    if (f.group && ip.size() > 3) {
        QString g;
        const int n = int(ip.size());
        for (int i = 0; i < n; ++i) {
            // A comma goes before a digit when the digits still to come, this one included, are a
            // multiple of three: in 1234 that happens at i = 1. Padding to minInt was done before,
            // so padded zeros are grouped too.
            if (i > 0 && (n - i) % 3 == 0)
                g += QLatin1Char(',');
            g += ip.at(i);
        }
        ip = g;
    }
    QString r = f.prefix + ip;
    if (!fp.isEmpty())
        r += QLatin1Char('.') + fp;
    return r + f.suffix;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

bool isInteger(FieldType t)
{
    return t == FieldType::Int16 || t == FieldType::Int32 || t == FieldType::Int64;
}

bool isNumeric(FieldType t)
{
    return isInteger(t) || t == FieldType::Double || t == FieldType::Money;
}

// Null is an invalid QVariant or a Money that says it is null. A valid QVariant holding an empty
// string is not null, so empty text and null stay distinct in same() and compare().
bool isNull(const QVariant& v)
{
    if (!v.isValid())
        return true;
    if (isMoney(v))
        return v.value<Money>().isNull();
    return false;
}

// The type held by v decides the form; t has no influence, which is why convert() can pass Unknown
// here.
QString plain(const QVariant& v, FieldType t)
{
    if (isNull(v))
        return {};
    if (isMoney(v))
        return v.value<Money>().toString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Negative zero equals 0.0 as well, so it is caught here and prints without a sign.
        if (d == 0.0)
            return QStringLiteral("0");
        // Fifteen digits keep 0.1 + 0.2 as 0.3. The 'g' form switches to exponent notation for
        // very large and very small values.
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDateTime: {
        // A time of exactly midnight is taken as "no time", so a timestamp at 00:00:00 looks the
        // same as a bare date.
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy/MM/dd"));
        return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    default:
        Q_UNUSED(t);
        return v.toString();
    }
}

// Sections are positive;negative;zero. With fewer than three, zero uses the first; with no second
// one, or an empty one, a negative number uses the first with a minus in front.
QString formatNumber(double x, const QString& fmt)
{
    // These have no decimal digits for roundDecimal() to cut up, so the format is not applied.
    if (std::isnan(x) || std::isinf(x))
        return QString::number(x);
    QStringList sections;
    {
        // split on ';' outside quotes
        QString cur;
        // Remembers which quote is open, so a ';' inside a literal does not split. The quotes
        // themselves stay in the section, because parseSection() needs them to recognise the
        // literal.
        QChar quote;
        for (const QChar c : fmt) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char(';')) {
                sections << cur;
                cur.clear();
                continue;
            }
            cur += c;
        }
        // The last piece is added even when it is empty, so sections.at(0) below exists for any
        // format.
        sections << cur;
    }
    const NumberSection pos = parseSection(sections.at(0));
    // The test is on the value, not on what will be printed: 0.001 with "0;-0;none" uses the first
    // section and prints 0.
    if (x == 0.0 && sections.size() >= 3)
        return applySection(0.0, parseSection(sections.at(2)));
    // The section gets the magnitude and must write its own sign: -5 with "0;(0)" prints (5), and
    // with "0;0" just 5.
    if (x < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return applySection(-x, parseSection(sections.at(1)));
    QString r = applySection(std::fabs(x), pos);
    // The minus is added only if a digit other than 0 is printed, so -0.004 with "0.00" gives 0.00
    // and not -0.00. It goes before the prefix: -5 with "¥0" gives -¥5.
    if (x < 0) {
        bool anyDigit = false;
        for (const QChar c : r)
            if (c.isDigit() && c != QLatin1Char('0'))
                anyDigit = true;
        if (anyDigit)
            r.prepend(QLatin1Char('-'));
    }
    return r;
}

// Reads the format as runs of one letter, ignoring case; the length of the run picks the form. The
// letter m is month or minute by context, which afterHour tracks: in "yyyy/mm/dd hh:mm" the first
// mm is the month and the second the minute.
QString formatDateTime(const QDateTime& dt, const QString& fmt)
{
    // dayOfWeek() runs from 1 for Monday to 7; slot 0 is what it returns for an invalid date,
    // which then prints nothing.
    static const char* const shortDays[] = {"", "月", "火", "水", "木", "金", "土", "日"};
    static const char* const longDays[] = {"", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日"};
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString r;
    bool afterHour = false;
    const int n = int(fmt.size());
    for (int i = 0; i < n;) {
        const QChar c = fmt.at(i);
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < n && fmt.at(i + run).toLower() == lc)
            ++run;
        // A quoted literal leaves afterHour as it was, so in "hh'時'mm" the mm still means minutes.
        // Inside the quotes no letter is interpreted.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int j = int(fmt.indexOf(c, i + 1));
            r += fmt.mid(i + 1, (j < 0 ? n : j) - i - 1);
            i = j < 0 ? n : j + 1;
            continue;
        }
        if (lc == QLatin1Char('y')) {
            r += run >= 3 ? QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) : twoDigits(d.year() % 100);
            afterHour = false;
        } else if (lc == QLatin1Char('m')) {
            const int v = afterHour ? t.minute() : d.month();
            r += run >= 2 ? twoDigits(v) : QString::number(v);
            afterHour = false;
        } else if (lc == QLatin1Char('d')) {
            r += run >= 2 ? twoDigits(d.day()) : QString::number(d.day());
            afterHour = false;
        } else if (lc == QLatin1Char('a')) {
            r += QString::fromUtf8(run >= 4 ? longDays[d.dayOfWeek()] : shortDays[d.dayOfWeek()]);
            afterHour = false;
        } else if (lc == QLatin1Char('h')) {
            r += run >= 2 ? twoDigits(t.hour()) : QString::number(t.hour());
            afterHour = true;
        } else if (lc == QLatin1Char('n')) {
            r += run >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            afterHour = false;
        } else if (lc == QLatin1Char('s')) {
            r += run >= 2 ? twoDigits(t.second()) : QString::number(t.second());
            afterHour = false;
        } else if (lc == QLatin1Char('z')) {
            // Milliseconds take three digits whatever the length of the run.
            r += QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
            afterHour = false;
        } else {
            r += fmt.mid(i, run);
            // a separator between hour and minute keeps "hh:mm" meaning minutes
            if (c != QLatin1Char(':'))
                afterHour = false;
        }
        i += run;
    }
    return r;
}

QString format(const QVariant& v, FieldType t, const QString& fmt)
{
    if (isNull(v))
        return {};
    if (fmt.isEmpty())
        return plain(v, t);
    // Money is a registered type of its own with no case in the switch below; without this test it
    // would fall to plain() and lose its format.
    if (isMoney(v))
        return formatNumber(v.value<Money>().toDouble(), fmt);
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(v.toDouble(), fmt);
    case QMetaType::QDateTime:
        return formatDateTime(v.toDateTime(), fmt);
    case QMetaType::QDate:
        return formatDateTime(QDateTime(v.toDate(), QTime(0, 0)), fmt);
    // Text, booleans and other types ignore the format.
    default:
        return plain(v, t);
    }
}

QString subject(const QString& label, const QString& particle, const QString& unnamed)
{
    // The two-argument arg() replaces both places in one pass, so a label that itself contains
    // "%2" is not filled in with the particle.
    return label.isEmpty() ? unnamed : QStringLiteral("「%1」%2").arg(label, particle);
}

QString rangeRefusal(const QString& label)
{
    return subject(label, QStringLiteral("の")) + QStringLiteral("値が範囲を超えています。");
}

// Text fields get the input as typed, outer spaces included, and an empty input stays an empty
// string. For the other types the input is trimmed first, and a blank one gives null.
QVariant parse(const QString& text, FieldType t, const QString& fieldName, const QString& label)
{
    const QString on = subject(label, QStringLiteral("に"));
    if (t == FieldType::Text || t == FieldType::Unknown)
        return text;
    QString s = text.trimmed();
    if (s.isEmpty())
        return {};
    if (isNumeric(t)) {
        // Lets a number shown with grouping be typed back: "1,234" becomes 1234. Commas are
        // dropped wherever they stand.
        s.remove(QLatin1Char(','));
        bool ok = false;
        if (isInteger(t)) {
            const qint64 x = s.toLongLong(&ok);
            if (!ok)
                throw DataSetError(on + QStringLiteral("整数ではない「%1」が入力されました。").arg(text), fieldName);
            // toLongLong() checks only the 64-bit range. convert() applies that of the field:
            // "40000" parses well but is refused for Int16.
            return convert(x, t, 0, fieldName, label);
        }
        const double x = s.toDouble(&ok);
        if (!ok || std::isnan(x) || std::isinf(x))
            throw DataSetError(on + QStringLiteral("数値ではない「%1」が入力されました。").arg(text), fieldName);
        return x;
    }
    if (t == FieldType::Timestamp) {
        // Tried in order, and each must match the whole input: "2024/3/5 9:30" fails the first for
        // want of seconds and matches the second. Formats without a time give midnight.
        static const char* const formats[] = {"yyyy/M/d H:m:s", "yyyy/M/d H:m", "yyyy/M/d", "yyyy-M-d H:m:s",
                                              "yyyy-M-d H:m", "yyyy-M-d", "yyyyMMdd"};
        for (const char* f : formats) {
            const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
            if (dt.isValid())
                return dt;
        }
        throw DataSetError(on + QStringLiteral("日付ではない「%1」が入力されました。").arg(text), fieldName);
    }
    return text;
}

// The field type t picks the branch, then the type held by v picks the conversion. Null passes for
// every type, so a required field has to be checked elsewhere.
QVariant convert(const QVariant& v, FieldType t, int size, const QString& fieldName, const QString& label)
{
    const QString on = subject(label, QStringLiteral("に"));
    if (isNull(v))
        return {};
    const int id = v.metaType().id();
    const bool money = isMoney(v);
    const bool isString = id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
    switch (t) {
    case FieldType::Unknown:
    case FieldType::Text: {
        const QString s = isString ? v.toString() : plain(v, FieldType::Unknown);
        // The encoding is tried even without a size limit, so that a character CP932 lacks is
        // refused here. Only empty text without a limit skips it.
        if (size > 0 || !s.isEmpty()) {
            const Cp932::EncodeResult enc = Cp932::encode(s);
            if (!enc.ok)
                throw DataSetError(QStringLiteral("「%1」はデータベースに保存できない文字です。").arg(enc.badChar), fieldName);
            // The limit counts CP932 bytes, not characters: 受注区分 is four characters but eight
            // bytes, too long for a size of 7.
            if (size > 0 && enc.bytes.size() > size)
                throw DataSetError(subject(label, QStringLiteral("は"), QStringLiteral("入力は")) +
                                       QStringLiteral(" %1 バイトまでです（%2 バイト）。").arg(size).arg(enc.bytes.size()),
                                   fieldName);
        }
        return s;
    }
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        qint64 x = 0;
        if (isString)
            return parse(v.toString(), t, fieldName, label);
        if (money) {
            x = std::llround(v.value<Money>().toLongDouble());
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = v.toDouble();
            // Must come before llround(), whose result is unspecified outside the 64-bit range.
            // The bound lies just below 2^63, about 9.22e18.
            if (std::isnan(d) || std::isinf(d) || std::fabs(d) > 9.2e18)
                throw DataSetError(rangeRefusal(label), fieldName);
            // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            x = std::llround(d);
        } else if (id == QMetaType::Bool) {
            x = v.toBool() ? 1 : 0;
        } else {
            bool ok = false;
            x = v.toLongLong(&ok);
            if (!ok)
                throw DataSetError(on + QStringLiteral("数値ではない値が渡されました。"), fieldName);
        }
        const qint64 lo = t == FieldType::Int16 ? -32768 : t == FieldType::Int32 ? std::numeric_limits<qint32>::min()
                                                                              : std::numeric_limits<qint64>::min();
        const qint64 hi = t == FieldType::Int16 ? 32767 : t == FieldType::Int32 ? std::numeric_limits<qint32>::max()
                                                                             : std::numeric_limits<qint64>::max();
        if (x < lo || x > hi)
            throw DataSetError(rangeRefusal(label), fieldName);
        if (t == FieldType::Int64)
            return QVariant(x);
        // Int16 and Int32 are both stored as int; the range check above ensures that this cast
        // loses nothing.
        return QVariant(int(x));
    }
    case FieldType::Double:
    case FieldType::Money: {
        if (isString)
            return parse(v.toString(), t, fieldName, label);
        // Money fields are stored as double too, so a Money value does not survive as its own
        // type.
        if (money)
            return v.value<Money>().toDouble();
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw DataSetError(on + QStringLiteral("数値ではない値が渡されました。"), fieldName);
        return d;
    }
    case FieldType::Timestamp: {
        if (isString)
            return parse(v.toString(), t, fieldName, label);
        if (id == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (id == QMetaType::QDateTime)
            return v.toDateTime();
        throw DataSetError(on + QStringLiteral("日付ではない値が渡されました。"), fieldName);
    }
    }
    return v;
}

bool same(const QVariant& a, const QVariant& b)
{
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn)
        return an == bn;
    return a == b;
}

// memcmp() compares bytes as unsigned, so two-byte characters, whose first byte is 0x81 or more,
// come after ASCII. If one value begins the other, the shorter comes first: "AB" before "ABC". The
// result is brought to -1, 0 or 1.
int compareBytes(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0;
    if (c)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The keys of SortKey must order values exactly as this does, field by field; a change of order
// here needs the same change there.
int compare(const QVariant& a, const QVariant& b, FieldType t)
{
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn)
        return an == bn ? 0 : an ? -1 : 1;
    switch (t) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        // Compared rather than subtracted, because a difference of two 64-bit values can overflow.
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case FieldType::Double:
    case FieldType::Money: {
        const double x = isMoney(a) ? a.value<Money>().toDouble() : a.toDouble();
        const double y = isMoney(b) ? b.value<Money>().toDouble() : b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case FieldType::Timestamp: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    default:
        return compareBytes(Cp932::encode(a.toString()).bytes, Cp932::encode(b.toString()).bytes);
    }
}

}  // namespace ValueText
