/*
 * Works out the text a spreadsheet cell shows from its value and number-format code. A code is
 * split into its sections, the one that fits the value is parsed into tokens, and those are
 * written out as a date, a number, a general number or plain text. Whatever the parser marks as
 * unsupported falls back to the general form for numbers and to the unchanged text for strings.
 * The sign is handled in one place, formatValue, so the number writer sees absolute values only.
 * Nothing is cached: each call parses its code again.
 */
#include "CellText.h"

#include "XlsxStyles.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <vector>

namespace xlsx {

namespace {

struct Token {
    enum Kind : quint8 { Literal, Digit, Point, Comma, Percent, DatePart, AmPm, At, General } kind;
    QString text;   // Literal: its text; Digit: "0", "#" or "?"; DatePart: the letter run ("yyyy", "m")
};

// One section of a format code after parsing. The flags are set while the tokens are added and
// decide which writer formatValue uses; unsupported overrules them all.
struct Section {
    std::vector<Token> tokens;
    std::optional<QColor> color;
    bool unsupported = false;
    bool hasDigits = false, hasDate = false, hasGeneral = false;
};

std::optional<QColor> namedColour(const QString& name)
{
    static const std::pair<const char*, QRgb> colours[] = {{"black", 0x000000}, {"blue", 0x0000FF},   {"cyan", 0x00FFFF},
                                                           {"green", 0x00FF00}, {"magenta", 0xFF00FF}, {"red", 0xFF0000},
                                                           {"white", 0xFFFFFF}, {"yellow", 0xFFFF00}};
    // The table values carry no alpha; QColor built from a QRgb ignores it and is opaque.
    for (const auto& [n, rgb] : colours)
        if (name.compare(QLatin1StringView(n), Qt::CaseInsensitive) == 0)
            return QColor(rgb);
    return std::nullopt;
}

std::vector<QString> splitSections(const QString& code)
{
    // Starts with one empty section, so even an empty code yields a part and callers may read
    // index 0 unchecked.
    std::vector<QString> out(1);
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\\' || c == u'_' || c == u'*') && i + 1 < code.size()) {
            // The escape and the character after it are copied as a pair, so an escaped ";" does
            // not split and an escaped quote does not open a string. The code 0\;0;-0 has two
            // sections, not three.
            out.back() += c;
            out.back() += code[++i];
            continue;
        } else if (!quoted && c == u'[')
            ++bracket;
        else if (!quoted && c == u']')
            bracket = std::max(0, bracket - 1);
        else if (!quoted && bracket == 0 && c == u';') {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// Reads the section from left to right, and the first matching branch wins, so the order of the
// branches matters: whole words are tested before the single letters they contain. Branches that
// take several characters leave i on the last one, as the loop steps past it.
Section parseSection(const QString& s)
{
    Section sec;
    // Neighbouring literals are merged into one token.
    auto literal = [&](const QString& t) {
        if (!sec.tokens.empty() && sec.tokens.back().kind == Token::Literal)
            sec.tokens.back().text += t;
        else
            sec.tokens.push_back({Token::Literal, t});
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const QChar lower = c.toLower();
        if (c == u'"') {
            // An unclosed quote takes the rest of the section as literal text, and i then ends the
            // loop.
            const qsizetype end = s.indexOf(u'"', i + 1);
            literal(s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1));
            i = end < 0 ? s.size() : end;
        } else if (c == u'\\') {
            if (i + 1 < s.size())
                literal(QString(s[++i]));
        } else if (c == u'_') {
            // The character after "_" gives only a width to leave blank; here that becomes one
            // space, so "0_)" shows 12 as "12 ".
            ++i;
            literal(QStringLiteral(" "));
        } else if (c == u'*') {
            ++i;  // a fill character: the cell is not padded
        } else if (c == u'[') {
            const qsizetype end = s.indexOf(u']', i + 1);
            const QString inner = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
            i = end < 0 ? s.size() : end;
            if (const auto colour = namedColour(inner))
                sec.color = colour;
            else if (inner.startsWith(u'$')) {
                // Keeps the currency text between "$" and the dash: "[$¥-411]" yields "¥". Without
                // a dash, everything after "$" is kept.
                const qsizetype dash = inner.indexOf(u'-');
                literal(inner.mid(1, dash < 0 ? -1 : dash - 1));
            } else
                sec.unsupported = true;  // conditions, elapsed times, number scripts
        } else if (s.mid(i, 7).compare(u"General", Qt::CaseInsensitive) == 0) {
            // Has to be recognised before the single letters, because "g" and "e" by themselves
            // mark the section as unsupported.
            sec.tokens.push_back({Token::General, {}});
            sec.hasGeneral = true;
            i += 6;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            sec.tokens.push_back({Token::Digit, QString(c)});
            sec.hasDigits = true;
        } else if (c == u'.') {
            sec.tokens.push_back({Token::Point, {}});
        } else if (c == u',') {
            sec.tokens.push_back({Token::Comma, {}});
        } else if (c == u'%') {
            sec.tokens.push_back({Token::Percent, {}});
        } else if (c == u'@') {
            sec.tokens.push_back({Token::At, {}});
        } else if (s.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            // Tested before the date letters, or the "M" would be read as a month.
            sec.tokens.push_back({Token::AmPm, {}});
            i += 4;
        } else if (lower == u'e' && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            sec.unsupported = true;  // exponent
            ++i;
        } else if (lower == u'y' || lower == u'm' || lower == u'd' || lower == u'h' || lower == u's' ||
                   (lower == u'a' && s.mid(i, 3).compare(u"aaa", Qt::CaseInsensitive) == 0)) {
            // A run of the same letter, in either case, becomes one token whose length chooses the
            // form later: "yyyy" is one part of length 4. A single "a" never gets here and stays
            // literal text.
            qsizetype j = i;
            while (j < s.size() && s[j].toLower() == lower)
                ++j;
            sec.tokens.push_back({Token::DatePart, s.mid(i, j - i).toLower()});
            sec.hasDate = true;
            i = j - 1;
        } else if (lower == u'g' || lower == u'e' || lower == u'b' || c == u'/') {
            // After a digit placeholder the slash means a fraction, as in "# ?/?". Before any
            // digit it separates date parts, as in "yyyy/m/d".
            if (c == u'/' && !sec.hasDigits)
                literal(QStringLiteral("/"));  // a date separator
            else
                sec.unsupported = true;  // eras, Buddhist years, fractions
        } else {
            literal(QString(c));
        }
    }
    // A section is written either as a date or as a number, never both. A code with fractions of a
    // second, such as "ss.00", therefore ends in the general form.
    if (sec.hasDate && (sec.hasDigits || sec.hasGeneral))
        sec.unsupported = true;
    return sec;
}

// a >= 0 rounded half away from zero to the given decimals, from its 15 significant digits as the
// spreadsheet keeps them: integer digits (no leading zeros, "" for none) and exactly `decimals` digits.
std::pair<QString, QString> fixedDigits(double a, int decimals)
{
    // Scientific notation with 14 decimals gives exactly 15 digits, and point counts how many of
    // them stand before the decimal point. For 1234.565 at two decimals, d is "123456500000000"
    // and point is 4; the digit at index 6 is 5, so "123456" becomes "123457" and the result is
    // "1234" and "57". Rounding on decimal digits avoids the binary remainder of the double.
    const QString e = QString::number(a, 'e', 14);
    const qsizetype ePos = e.indexOf(u'e');
    QString d = e.left(ePos);
    d.remove(u'.');
    int point = e.mid(ePos + 1).toInt() + 1;
    // Below 0.1 the zeros after the point are missing from d and are put back: 0.05 becomes "05…"
    // with point 0, which at one decimal rounds to "1".
    if (point <= 0) {
        d.prepend(QString(-point, u'0'));
        point = 0;
    }
    // From 1e15 upwards the 15 digits end before the decimal point, so the rest is filled with
    // zeros.
    if (point > d.size())
        d += QString(point - d.size(), u'0');
    const int keep = point + decimals;
    if (keep < d.size()) {
        const bool up = d[keep] >= u'5';
        d.truncate(keep);
        if (up) {
            // The carry runs left through the nines. If it runs off the front, a new leading digit
            // is added and the point moves with it: 9.96 at one decimal goes from "99" to "00" to
            // "100", read as "10" and "0". It also covers an empty d, as when 0.7 is rounded to no
            // decimals and becomes "1".
            qsizetype k = d.size() - 1;
            for (; k >= 0 && d[k] == u'9'; --k)
                d[k] = u'0';
            if (k >= 0)
                d[k] = QChar(d[k].unicode() + 1);
            else {
                d.prepend(u'1');
                ++point;
            }
        }
    } else {
        d += QString(keep - d.size(), u'0');
    }
    // Zero thus comes back with an empty integer part; how many zeros to show is up to the format.
    QString integer = d.left(point);
    qsizetype lead = 0;
    while (lead < integer.size() && integer[lead] == u'0')
        ++lead;
    return {integer.mid(lead), d.mid(point)};
}

QString grouped(const QString& digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// Writes an absolute value by the section's tokens; the caller adds any minus. It first finds the
// decimal point, then counts the placeholders on both sides, scales and rounds the value, and
// finally walks the tokens to put digits and literals in place.
QString formatNumber(const Section& sec, double a)
{
    const auto& t = sec.tokens;
    qsizetype point = -1, firstDigit = -1, lastDigit = -1;
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        if (t[i].kind == Token::Point && point < 0 && firstDigit >= 0)
            point = i;
        if (t[i].kind == Token::Digit) {
            if (firstDigit < 0)
                firstDigit = i;
            lastDigit = i;
        }
    }
    if (point < 0)  // a point before every digit ("#.00" read from the left still has one)
        for (qsizetype i = 0; i < qsizetype(t.size()); ++i)
            if (t[i].kind == Token::Point && i < lastDigit) {
                point = i;
                break;
            }
    int minInt = 0, spaceInt = 0, decimals = 0, minDec = 0, spaceDec = 0;
    bool group = false;
    int percent = 0, thousands = 0;
    const qsizetype intEnd = point >= 0 ? point : lastDigit + 1;
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        const Token& k = t[i];
        if (k.kind == Token::Percent)
            ++percent;
        if (k.kind == Token::Digit && i < intEnd) {
            minInt += k.text == u"0";
            spaceInt += k.text == u"?";
        } else if (k.kind == Token::Digit) {
            ++decimals;
            // minDec is the position of the last "0", so the decimals up to there are mandatory:
            // "0.0#" shows 2 as "2.0" and 1.25 as "1.25". A "0" also cancels an earlier "?", since
            // that place now always holds a digit.
            if (k.text == u"0")
                minDec = decimals, spaceDec = 0;
            else if (k.text == u"?")
                spaceDec = decimals;
        } else if (k.kind == Token::Comma && i > firstDigit && i < intEnd) {
            // Between digits it groups; after the last integer digit each one divides by a thousand.
            bool digitAfter = false;
            for (qsizetype j = i + 1; j < intEnd; ++j)
                digitAfter = digitAfter || t[j].kind == Token::Digit;
            if (digitAfter)
                group = true;
            else
                ++thousands;
        }
    }
    // Scaling comes before rounding, so the decimals apply to the number shown: 0.1234 under
    // "0.0%" becomes 12.34 and prints "12.3%".
    a *= std::pow(100.0, percent) / std::pow(1000.0, thousands);
    auto [integer, fraction] = fixedDigits(a, decimals);
    // Zeros are padded before grouping so that they get separators too: 5 under "0,000" becomes
    // "0005" and then "0,005". The blanks for "?" come after grouping and get none.
    if (integer.size() < minInt)
        integer.prepend(QString(minInt - integer.size(), u'0'));
    if (group)
        integer = grouped(integer);
    if (integer.size() < minInt + spaceInt)
        integer.prepend(QString(minInt + spaceInt - integer.size(), u' '));
    // Optional decimals ('#') drop trailing zeros, '?' shows them as spaces.
    qsizetype keep = fraction.size();
    while (keep > minDec && fraction[keep - 1] == u'0')
        --keep;
    QString shownFraction = fraction.left(keep);
    // Under "0.0?" the value 1.5 has "50" as its decimals, keeps "5" and gets one blank, so that
    // columns of figures stay aligned.
    if (spaceDec > keep)
        shownFraction += QString(spaceDec - keep, u' ');

    QString out;
    bool integerDone = false;
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        const Token& k = t[i];
        switch (k.kind) {
        case Token::Literal:
            out += k.text;
            break;
        case Token::Digit:
        case Token::Comma:
            // The first integer placeholder writes the whole integer part, which is already padded
            // and grouped. Later placeholders and commas write nothing.
            if (i < intEnd && !integerDone && k.kind == Token::Digit) {
                out += integer;
                integerDone = true;
            }
            break;
        case Token::Point:
            if (i == point) {
                // With no placeholder before the point, as in ".00", the integer part still has to
                // come out here: 12.5 gives "12.50" and 0.5 gives ".50".
                if (!integerDone) {
                    out += integer;
                    integerDone = true;
                }
                // The point is written even when no decimals remain, so 3 under "0.##" shows as
                // "3.".
                out += u'.';
                out += shownFraction;
            } else {
                out += u'.';
            }
            break;
        case Token::Percent:
            out += u'%';
            break;
        default:
            break;
        }
    }
    return out;
}

// Turns a serial day number into a date and time; nullopt for a negative, non-finite or too large
// value, which formatValue then shows as a plain number.
std::optional<QDateTime> serialToDateTime(double v, bool date1904)
{
    if (!std::isfinite(v) || v < 0 || v > 2958465.99999)
        return std::nullopt;
    qint64 days = qint64(std::floor(v));
    qint64 ms = qint64(std::llround((v - double(days)) * 86400000.0));
    // Rounding to milliseconds can reach a full day. That carries into the next date, because
    // QTime cannot hold 24:00.
    if (ms >= 86400000) {
        ++days;
        ms -= 86400000;
    }
    QDate date;
    // The 1900 system counts a 29 February 1900 that did not exist, so the base shifts by a day at
    // serial 60: 59 is 1900-02-28 and 61 is 1900-03-01. Serial 60 itself also gives 28 February.
    // In the 1904 system serial 0 is 1904-01-01.
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QString formatDate(const Section& sec, const QDateTime& dt)
{
    static const QString weekdays[] = {QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"), QStringLiteral("木"),
                                       QStringLiteral("金"), QStringLiteral("土"), QStringLiteral("日")};
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const auto& t = sec.tokens;
    bool ampm = false;
    // Looked up in advance, because the AM/PM marker usually follows the hour it affects.
    for (const Token& k : t)
        ampm = ampm || k.kind == Token::AmPm;
    const QDate d = dt.date();
    const QTime time = dt.time();
    QString out;
    QString previousPart;
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.kind == Token::Literal) {
            out += k.text;
            continue;
        }
        if (k.kind == Token::Point) {
            out += u'.';
            continue;
        }
        if (k.kind == Token::AmPm) {
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            continue;
        }
        if (k.kind != Token::DatePart)
            continue;
        const QChar letter = k.text[0];
        const qsizetype n = k.text.size();
        // The neighbouring date parts decide whether "m" or "mm" is a month or minutes; literals
        // between them are skipped. In "yyyy/m/d h:mm" the first "m" lies between a year and a day
        // and is the month, while the second follows an hour and is minutes. In "mm:ss" the
        // seconds that follow decide it.
        QString nextPart;
        for (size_t j = i + 1; j < t.size() && nextPart.isEmpty(); ++j)
            if (t[j].kind == Token::DatePart)
                nextPart = t[j].text;
        auto two = [](int v, bool pad) { return pad ? QString::number(v).rightJustified(2, u'0') : QString::number(v); };
        if (letter == u'y') {
            out += n <= 2 ? two(d.year() % 100, true) : QString::number(d.year());
        } else if (letter == u'm' && n <= 2 && (previousPart.startsWith(u'h') || nextPart.startsWith(u's'))) {
            out += two(time.minute(), n == 2);
        } else if (letter == u'm') {
            const QString name = QString::fromLatin1(months[d.month() - 1]);
            out += n <= 2 ? two(d.month(), n == 2) : n == 3 ? name.left(3) : n == 4 ? name : name.left(1);
        } else if (letter == u'd') {
            const QString name = QString::fromLatin1(days[d.dayOfWeek() - 1]);
            out += n <= 2 ? two(d.day(), n == 2) : n == 3 ? name.left(3) : name;
        } else if (letter == u'a') {
            // Qt numbers Monday as 1, which matches the order of both weekday tables. "aaa" gives
            // "月", "aaaa" gives "月曜日".
            out += weekdays[d.dayOfWeek() - 1] + (n >= 4 ? QStringLiteral("曜日") : QString());
        } else if (letter == u'h') {
            // On the 12-hour clock midnight and noon both read 12, and 15 reads 3.
            const int h = ampm ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
            out += two(h, n >= 2);
        } else if (letter == u's') {
            out += two(time.second(), n >= 2);
        }
        previousPart = k.text;
    }
    return out;
}

// Writes the text in place of each "@" and keeps the literals: @" 様" adds " 様" after the text.
// Other tokens are dropped.
QString applyText(const Section& sec, const QString& text)
{
    QString out;
    for (const Token& k : sec.tokens) {
        if (k.kind == Token::Literal)
            out += k.text;
        else if (k.kind == Token::At)
            out += text;
    }
    return out;
}

}  // namespace

QString formatGeneral(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    // Whole numbers with up to eleven digits print as they are. Zero leaves here too, so the
    // logarithm below never sees it.
    if (value == std::floor(value) && std::fabs(value) < 1e11)
        return QString::number(qint64(value));
    const double a = std::fabs(value);
    if (a >= 1e11 || a < 1e-9) {
        QString s = QString::number(value, 'E', 5);  // 1.23457E+11
        const qsizetype e = s.indexOf(u'E');
        QString mant = s.left(e);
        // Trims the mantissa from the right, so "1.00000" shrinks to "1" and 1e-10 shows as
        // "1E-10".
        while (mant.contains(u'.') && (mant.endsWith(u'0') || mant.endsWith(u'.')))
            mant.chop(1);
        QString exp = s.mid(e + 1);
        const QChar sign = exp[0];
        exp = exp.mid(1);
        while (exp.size() > 2 && exp.startsWith(u'0'))
            exp.remove(0, 1);
        return mant + u'E' + sign + exp;
    }
    // Eleven characters at most, point included, as a column of standard width shows them.
    const int integerDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 1;
    // Digits before the point use up the room for decimals: 1234.56789012 has four, leaving six
    // decimals, and "1234.567890" then loses its last zero.
    auto [integer, fraction] = fixedDigits(a, std::max(0, 10 - integerDigits));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString s = integer.isEmpty() ? QStringLiteral("0") : integer;
    if (!fraction.isEmpty())
        s += u'.' + fraction;
    return (value < 0 && s != u"0" ? QStringLiteral("-") : QString()) + s;
}

CellText formatValue(const CellValue& value, const QString& code, bool date1904)
{
    switch (value.type) {
    case CellValue::Type::Empty:
        return {};
    case CellValue::Type::Boolean:
        return {value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), std::nullopt, false};
    case CellValue::Type::Error:
    case CellValue::Type::Formula:
        return {value.text, std::nullopt, false};
    case CellValue::Type::Text: {
        const std::vector<QString> parts = splitSections(code);
        // The fourth section is the one for text. With fewer sections the first is tried, but it
        // applies only if it holds an "@", so text in a cell formatted "0.00" appears unchanged.
        const Section sec = parseSection(parts.size() >= 4 ? parts[3] : parts[0]);
        bool at = false;
        for (const Token& k : sec.tokens)
            at = at || k.kind == Token::At;
        if (at && !sec.unsupported)
            return {applyText(sec, value.text), sec.color, false};
        return {value.text, std::nullopt, false};
    }
    case CellValue::Type::Number:
        break;
    }
    const double v = value.number;
    // Prepared in advance as the answer for an empty or General code, an unsupported section and a
    // serial outside the date range.
    const CellText general{formatGeneral(v), std::nullopt, true};
    if (code.isEmpty() || code.compare(u"General", Qt::CaseInsensitive) == 0)
        return general;
    const std::vector<QString> parts = splitSections(code);
    const QString* chosen = &parts[0];
    bool sign = false;
    // With one section it serves every value, and a negative one needs its minus added. With two,
    // zero goes with the positives; with three or more, zero has its own. A negative section
    // brings its own marking, so -1234 under "#,##0;(#,##0)" shows "(1,234)" with no minus.
    if (parts.size() == 1 || (parts.size() == 2 && v >= 0) || (parts.size() >= 3 && v > 0)) {
        sign = v < 0;
    } else if (v < 0) {
        chosen = &parts[1];
    } else {
        chosen = &parts[std::min<size_t>(2, parts.size() - 1)];
    }
    const Section sec = parseSection(*chosen);
    if (sec.unsupported)
        return general;
    CellText out;
    out.numeric = true;
    out.color = sec.color;
    if (sec.hasDate) {
        const auto dt = serialToDateTime(v, date1904);
        if (!dt)
            return general;
        out.text = formatDate(sec, *dt);
    } else if (sec.hasDigits) {
        out.text = formatNumber(sec, std::fabs(v));
        // The minus goes before the whole text, literals included: -5 under "¥0" shows "-¥5".
        if (sign)
            out.text.prepend(u'-');
    } else if (sec.hasGeneral) {
        for (const Token& k : sec.tokens)
            out.text += k.kind == Token::Literal ? k.text : k.kind == Token::General ? formatGeneral(std::fabs(v)) : QString();
        if (sign)
            out.text.prepend(u'-');
    } else {
        for (const Token& k : sec.tokens)
            if (k.kind == Token::Literal)
                out.text += k.text;
        // An empty section hides the value, and a lone minus must not appear in its place.
        if (sign && !out.text.isEmpty())
            out.text.prepend(u'-');
    }
    return out;
}

CellText formatCell(const CellValue& value, const CellStyle& style, bool date1904)
{
    QString code = style.numFmt;
    // For these built-in ids a fixed pattern replaces the style's own code; for other ids numFmt
    // is used as it stands.
    switch (style.builtinFormat) {
    case 14: code = QStringLiteral("yyyy/m/d"); break;
    case 22: code = QStringLiteral("yyyy/m/d h:mm"); break;
    case 20: code = QStringLiteral("h:mm"); break;
    case 21: code = QStringLiteral("h:mm:ss"); break;
    case 56: code = QStringLiteral("m\"月\"d\"日\""); break;
    case 57: code = QStringLiteral("yyyy\"年\"m\"月\""); break;
    case 58: code = QStringLiteral("m\"月\"d\"日\""); break;
    default: break;
    }
    return formatValue(value, code, date1904);
}

}  // namespace xlsx
