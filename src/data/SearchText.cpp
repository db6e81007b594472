/*
 * Turns typed search text into bound LIKE patterns and decides beforehand whether such text can
 * match a column or be stored at all. Both pattern builders go through escapeLike, and the escape
 * character named in like() has to stay the backslash inserted there, or typed wildcards would act
 * as wildcards again. No state is kept besides the constant kana table.
 */
#include "SearchText.h"

#include "ValidationError.h"

#include <platform/Cp932.h>

namespace SearchText {

QString escapeLike(const QString& text)
{
    QString r;
    r.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is escaped as well because it is itself the escape character: a\5% becomes
        // a\\5\%.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

QString containsPattern(const QString& text)
{
    return QLatin1Char('%') + escapeLike(text) + QLatin1Char('%');
}

QString prefixPattern(const QString& text)
{
    return escapeLike(text) + QLatin1Char('%');
}

QString like(const QString& column, const QString& param)
{
    return QStringLiteral("%1 LIKE CAST(:%2 AS VARCHAR(250)) ESCAPE '\\'").arg(column, param);
}

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n);
}

bool fitsColumn(const QString& text, int maxBytes, bool forEquality)
{
    if (maxBytes <= 0)
        return true;
    // With maxBytes 4, "abcd" plus two blanks fits for equality (4 bytes) but not for containment
    // (6 bytes).
    const int bytes = Cp932::byteLength(forEquality ? withoutTrailingBlanks(text) : text);
    return bytes < 0 || bytes <= maxBytes;
}

std::optional<QString> refusal(const QString& text)
{
    const Cp932::EncodeResult r = Cp932::encode(text);
    if (r.ok)
        return std::nullopt;
    return QStringLiteral("「%1」はデータベースに保存できない文字です。").arg(r.badChar);
}

void check(const QString& text, const QString& fieldName)
{
    if (const auto message = refusal(text))
        throw ValidationError(*message, fieldName);
}

QStringList kanaInitials(int tab)
{
    static const QStringList rows = {
        QString(),
        QStringLiteral("あいうえお"),
        QStringLiteral("かきくけこがぎぐげご"),
        QStringLiteral("さしすせそざじずぜぞ"),
        QStringLiteral("たちつてとだぢづでど"),
        QStringLiteral("なにぬねの"),
        QStringLiteral("はひふへほばびぶべぼぱぴぷぺぽ"),
        QStringLiteral("まみむめも"),
        QStringLiteral("やゆよ"),
        QStringLiteral("らりるれろ"),
        QStringLiteral("わをん"),
    };
    // Tab 0 is caught here; its empty row only keeps the others aligned with their tab numbers.
    if (tab <= 0 || tab >= rows.size())
        return {};
    QStringList r;
    for (const QChar c : rows.at(tab))
        r << QString(c);
    return r;
}

}  // namespace SearchText
