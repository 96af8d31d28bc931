#pragma once

#include <QString>

// The application's own version name and build number, as the build was configured.
namespace AppVersion {

QString name(); // "0.1.0"
QString buildNumber(); // "" when the build has none
// The name, trimmed, and "+" and the build number when there is one: "1.4.0+12".
QString installed(const QString& name, const QString& buildNumber);
QString installed();

} // namespace AppVersion
