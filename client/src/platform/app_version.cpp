/*
 * Reports the version name and build number fixed at build time, and joins them into one display
 * string.
 */
#include "platform/app_version.h"

#include "obranova_version.h"

namespace AppVersion {

QString name()
{
    return QStringLiteral(OBRANOVA_VERSION_NAME);
}

QString buildNumber()
{
    return QStringLiteral(OBRANOVA_BUILD_NUMBER);
}

QString installed(const QString& versionName, const QString& build)
{
    // A blank or whitespace-only build number gives the bare name, with no trailing "+".
    const QString b = build.trimmed();
    return b.isEmpty() ? versionName.trimmed() : versionName.trimmed() + QLatin1Char('+') + b;
}

QString installed()
{
    return installed(name(), buildNumber());
}

} // namespace AppVersion
