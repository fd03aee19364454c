/*
 * Formats dates, times and numbers either in fixed patterns or by the rules of the default locale.
 * Each function creates its QLocale anew, so a changed default applies from the next call.
 */
#include "localformat.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace {

// Tests the language only, so every English locale, whatever its country, gets the fixed patterns.
bool ownForms(const QLocale &locale)
{
    return locale.language() == QLocale::English || locale.language() == QLocale::C;
}

} // namespace

namespace LocalFormat {

QString date(const QDate &date)
{
    const QLocale locale;
    return ownForms(locale) ? date.toString(QStringLiteral("yyyy-MM-dd"))
                            : locale.toString(date, QLocale::ShortFormat);
}

QString time(const QTime &time)
{
    const QLocale locale;
    return ownForms(locale) ? time.toString(QStringLiteral("HH:mm"))
                            : locale.toString(time, QLocale::ShortFormat);
}

QString dateTime(const QDateTime &dateTime)
{
    const QLocale locale;
    return ownForms(locale) ? dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                            : locale.toString(dateTime, QLocale::ShortFormat);
}

QString dateTimeWithSeconds(const QDateTime &dateTime)
{
    const QLocale locale;
    if (ownForms(locale))
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The locale's long time names the time zone too; the seconds are enough.
    return locale.toString(dateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(dateTime.time(), QStringLiteral("HH:mm:ss"));
}

// Must choose its branch as date() does, or an edit field would show another pattern than the
// texts.
QString dateFormat()
{
    const QLocale locale;
    return ownForms(locale) ? QStringLiteral("yyyy-MM-dd") : locale.dateFormat(QLocale::ShortFormat);
}

// QString::number() always writes a decimal point; the locale may use a comma, as in 0,75 for
// German.
QString number(double value, int decimals)
{
    const QLocale locale;
    return ownForms(locale) ? QString::number(value, 'f', decimals)
                            : locale.toString(value, 'f', decimals);
}

} // namespace LocalFormat
