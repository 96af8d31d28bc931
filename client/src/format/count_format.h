#pragma once

#include <QString>

// Counts as the screens show them: "10.000", with "." between groups of three as in Argentina.
namespace CountFormat {

QString count(qint64 n);

} // namespace CountFormat
