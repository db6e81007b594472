/*
 * Turns dataset values into the text, numbers and dates that the print hosts put into cells. The
 * numeric formatters first pass the value through number(), which sends nulls, unreadable text and
 * infinities out as nullopt, and they answer that with an empty string. The patterned and plain
 * forms then share fixed() for rounding, trimming zeros and the sign. Ids take a stricter path of
 * their own, and the line helpers work on plain text. No state is kept, so calls may come in any
 * order.
 */
#include "ValueFormat.h"

#include <platform/Cp932.h>
#include <platform/Money.h>

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace printvalue {

namespace {

bool isMoney(const QVariant& v) { return v.metaType() == QMetaType::fromType<Money>(); }

QString withThousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: for "1234567"
        // that is before index 1 (six left) and index 4 (three left), giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// Fixed text with the given decimals, then the optional decimals beyond `keep` dropped when zero.
QString fixed(double x, int decimals, int keep, bool thousands)
{
    // Works on the absolute value so that the sign can be decided from the rounded digits at the
    // end.
    QString t = QString::number(std::abs(x), 'f', decimals);
    QString intPart = t, frac;
    if (const qsizetype dot = t.indexOf(u'.'); dot >= 0) {
        intPart = t.left(dot);
        frac = t.mid(dot + 1);
    }
    // With four decimals and keep 0, 1234.5 goes from "5000" to "5". A whole number loses all its
    // decimals, and then the point is left out as well.
    while (frac.size() > keep && frac.endsWith(u'0'))
        frac.chop(1);
    QString out = thousands ? withThousands(intPart) : intPart;
    if (!frac.isEmpty())
        out += u'.' + frac;
    // A text made up only of zeros and separators gets no minus: -0.004 at two decimals prints
    // "0", not "-0".
    const bool zero = out.count(u'0') + out.count(u',') + out.count(u'.') == out.size();
    return x < 0 && !zero ? u'-' + out : out;
}

}  // namespace

bool isNull(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    // A variant holding a Money is not null itself, so the amount has to be asked.
    return isMoney(v) && v.value<Money>().isNull();
}

std::optional<double> number(const QVariant& v)
{
    if (isNull(v))
        return std::nullopt;
    if (isMoney(v))
        return v.value<Money>().toDouble();
    bool ok = false;
    // Text must be a bare number apart from outer blanks; "1,200" with its separator is rejected.
    // The finite check below also turns away text such as "nan", which converts successfully.
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QDate date(const QVariant& v)
{
    if (isNull(v))
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    // Cutting to ten characters drops a time after the date. Month and day need two digits:
    // "2026/4/1" gives an invalid date.
    return QDate::fromString(v.toString().trimmed().left(10).replace(u'/', u'-'), Qt::ISODate);
}

QString formatNumber(const QVariant& v, const QString& pattern)
{
    const auto x = number(v);
    if (!x)
        return {};
    const bool thousands = pattern.contains(u',');
    int decimals = 0, keep = 0;
    if (const qsizetype dot = pattern.indexOf(u'.'); dot >= 0) {
        const QString frac = pattern.mid(dot + 1);
        decimals = int(frac.count(u'#') + frac.count(u'0'));
        keep = int(frac.count(u'0'));
    }
    return fixed(*x, decimals, keep, thousands);
}

QString plainDecimal(const QVariant& v)
{
    const auto x = number(v);
    if (!x)
        return {};
    // Amounts carry four decimals; a double gets as many as it holds to 15 significant digits.
    const int decimals = isMoney(v) ? 4 : std::clamp(14 - int(std::floor(std::log10(std::max(std::abs(*x), 1.0)))), 0, 14);
    // For 1500.25 the logarithm rounds down to 3, so 11 decimals are asked for and the zeros
    // trimmed. The floor of 1.0 keeps zero out of the logarithm.
    return fixed(*x, decimals, 0, false);
}

QString general(const QVariant& v)
{
    const auto x = number(v);
    if (!x)
        return {};
    QString t = QString::number(*x, 'g', 15);
    return t == u"-0" ? QStringLiteral("0") : t;
}

std::optional<qint64> idNumber(const QVariant& v)
{
    if (isNull(v))
        return std::nullopt;
    // Integer types pass unchanged, negative ones included. Anything else goes through its text
    // and must consist of digits alone, so "-5" and "1.5" give nullopt.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return v.toLongLong();
    default:
        break;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    // Digits alone can still be too many for 64 bits; ok is then false and the caller gets
    // nullopt.
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

QString oneLine(const QString& text)
{
    QString t = text;
    t.remove(u'\r');
    t.remove(u'\n');
    return t;
}

QString semicolonLines(const QString& text)
{
    QString t = text;
    return t.replace(u';', u'\n');
}

QString summaryMarker() { return Cp932::highCode(); }

bool isSummaryMarker(const QVariant& v) { return !isNull(v) && v.toString() == summaryMarker(); }

}  // namespace printvalue
