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

}  // namespace DateFormat
