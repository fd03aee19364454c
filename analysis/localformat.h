#pragma once

class QDate;
class QDateTime;
class QString;
class QTime;

// Dates, times and numbers as the window shows them: in the locale the
// language was chosen with (QLocale's default). English keeps the program's
// own compact forms ("2026-03-13 23:59"); files, the report, the store and
// the debug lines keep their fixed formats and never come here.
namespace LocalFormat {

QString date(const QDate &date);
QString time(const QTime &time);
QString dateTime(const QDateTime &dateTime);
// With seconds, where the moment matters.
QString dateTimeWithSeconds(const QDateTime &dateTime);
QString number(double value, int decimals);
// The pattern of date(), for a date edit.
QString dateFormat();

} // namespace LocalFormat
