#include "DateFormat.h"

namespace DateFormat {

QString pattern()
{
    return QStringLiteral("yyyy/MM/dd");
}

QString toText(const QDate& date)
{
    return date.isValid() ? date.toString(pattern()) : QString();
}

QString toText(const QDateTime& dateTime)
{
    return dateTime.isValid() ? toText(dateTime.date()) : QString();
}

QDate fromText(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyy/M/d"));
}

// Reads the date the way the program's date parser does with the format "yyyy/mm/dd": blanks may
// surround the numbers and separators, a number has at most four digits, two numbers are month and
// day of this year, and a year of one or two digits falls within fifty years of the current one.
std::optional<QDate> scan(const QString& s, const QDate& today)
{
    const qsizetype n = s.size();
    qsizetype pos = 0;
    const auto blanks = [&] {
        while (pos < n && s.at(pos) == QLatin1Char(' '))
            ++pos;
    };
    const auto number = [&](int& value, int& digits) {
        blanks();
        const qsizetype start = pos;
        int v = 0;
        while (pos < n && s.at(pos) >= QLatin1Char('0') && s.at(pos) <= QLatin1Char('9') && v < 1000) {
            v = v * 10 + (s.at(pos).unicode() - '0');
            ++pos;
        }
        if (pos == start)
            return false;
        digits = int(pos - start);
        value = v;
        return true;
    };
    const auto separator = [&] {
        blanks();
        if (pos < n && s.at(pos) == QLatin1Char('/')) {
            ++pos;
            return true;
        }
        return false;
    };

    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(number(n1, l1) && separator() && number(n2, l2)))
        return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (separator()) {
        if (!number(n3, l3))
            return std::nullopt;
        y = n1;
        m = n2;
        d = n3;
        if (l1 <= 2) {
            const int base = today.year() - 50;
            y += base / 100 * 100;
            if (y < base)
                y += 100;
        }
    } else {
        y = today.year();
        m = n1;
        d = n2;
    }
    blanks();
    if (pos < n)
        return std::nullopt;
    if (y < 1 || y > 9999 || !QDate::isValid(y, m, d))
        return std::nullopt;
    return QDate(y, m, d);
}

QLocale programLocale()
{
    QLocale locale(QLocale::Japanese, QLocale::Japan);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale;
}

void install()
{
    QLocale::setDefault(programLocale());
}

QString refusal(bool dayOfPeriod)
{
    const QString forms = QStringLiteral("入力した値は日付として正しくありません。\r\n\r\n次のいずれかの形で入力してください。\r\n"
                                         "　2015/06/30　（年/月/日）\r\n　15/6/30　（年は下２桁でも可）\r\n　6/30　（今年の月/日）");
    return dayOfPeriod ? forms + QStringLiteral("\r\n　30　（日だけ：入力対象期間のその日）") : forms;
}

}  // namespace DateFormat
