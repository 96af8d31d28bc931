/*
 * Formats dates for display in Spanish, with zero-padded numeric forms and a long weekday form,
 * and picks a greeting by hour. It also parses the backend's ISO-like timestamps into local
 * QDateTime values, rejecting impossible dates and times.
 */
#include "format/date_format.h"

#include <QRegularExpression>
#include <array>

namespace DateFormat {

// An invalid date gives "". Day and month are padded to two digits and the year to four.
QString dayMonthYear(const QDate& date)
{
    if (!date.isValid()) {
        return {};
    }
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString dayMonthYearTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid()) {
        return {};
    }
    const QTime t = dateTime.time();
    return dayMonthYear(dateTime.date())
        + QStringLiteral(" %1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

// The time part is optional; seconds, the fraction and the zone are optional within it. A date
// alone gives local midnight, and a time without a zone is taken as local.
std::optional<QDateTime> parseBackend(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?(Z|[+-]\d{2}:?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // QDate checks the calendar, so "2026-02-30" matches the pattern but gives nothing.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    if (m.captured(4).isEmpty()) {
        return QDateTime(date, QTime(0, 0));
    }
    // Only the first three fraction digits count, padded right: ".5" gives 500 ms and ".123456"
    // gives 123 ms.
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Missing seconds capture as "" and read as 0. An hour of 24 or a minute of 60 fails isValid.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!time.isValid()) {
        return std::nullopt;
    }
    const QString zone = m.captured(8);
    if (zone.isEmpty()) {
        return QDateTime(date, time);
    }
    // An explicit zone is honoured and shown in local time.
    QDateTime utc(date, time, Qt::UTC);
    if (zone != QLatin1String("Z")) {
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        // The colon is optional, so "+05:30" and "+0530" both give 5*60+30 = 330 minutes, or 19800
        // seconds.
        const int offset = (digits.left(2).toInt() * 60 + digits.mid(2).toInt()) * 60;
        // Moving to UTC reverses the offset: "+03:00" subtracts 3 hours and "-03:00" adds them.
        utc = utc.addSecs(zone.startsWith(QLatin1Char('-')) ? offset : -offset);
    }
    return utc.toLocalTime();
}

QString longDate(const QDate& date)
{
    static const std::array<QString, 7> weekdays{
        QStringLiteral("Lunes"),   QStringLiteral("Martes"), QStringLiteral("Miércoles"), QStringLiteral("Jueves"),
        QStringLiteral("Viernes"), QStringLiteral("Sábado"), QStringLiteral("Domingo"),
    };
    static const std::array<QString, 12> months{
        QStringLiteral("enero"),   QStringLiteral("febrero"),   QStringLiteral("marzo"),
        QStringLiteral("abril"),   QStringLiteral("mayo"),      QStringLiteral("junio"),
        QStringLiteral("julio"),   QStringLiteral("agosto"),    QStringLiteral("septiembre"),
        QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre"),
    };
    // dayOfWeek is 1 for Monday and month is 1 for January, hence the -1 indexes.
    if (!date.isValid()) {
        return {};
    }
    return QStringLiteral("%1, %2 de %3 de %4")
        .arg(weekdays.at(size_t(date.dayOfWeek() - 1)))
        .arg(date.day())
        .arg(months.at(size_t(date.month() - 1)))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

// Only the hour counts, so 11:59 is still "¡Buenos días". The text carries no closing "!" for the
// caller to complete.
QString greeting(const QTime& time)
{
    if (time.hour() < 12) {
        return QStringLiteral("¡Buenos días");
    }
    if (time.hour() < 20) {
        return QStringLiteral("¡Buenas tardes");
    }
    return QStringLiteral("¡Buenas noches");
}

} // namespace DateFormat
