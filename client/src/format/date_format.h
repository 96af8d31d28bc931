#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace DateFormat {

// "05/03/2026"
QString dayMonthYear(const QDate& date);
// "05/03/2026 14:07"
QString dayMonthYearTime(const QDateTime& dateTime);
// A backend date: "2026-03-05", "2026-03-05 14:07:00" or "2026-03-05T14:07:00" (optionally with
// fractions and zone). Nothing when the text cannot be read.
std::optional<QDateTime> parseBackend(const QString& text);

// "Lunes, 14 de diciembre de 2026"
QString longDate(const QDate& date);
// "¡Buenos días" before 12, "¡Buenas tardes" until 19:59, "¡Buenas noches" from 20.
QString greeting(const QTime& time);

} // namespace DateFormat
