#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// Reading and comparing version texts such as "v1.3.0-beta.2+15", and reading the backend's
// answer about the current version.
namespace VersionCheck {

struct ParsedVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    QStringList preRelease;
    qint64 build = 0;
};

ParsedVersion parse(const QString& text);
// True when `remote` is newer than `installed`: an update is offered.
bool isNewer(const QString& remote, const QString& installed);

// What app/version.php says, each field read with its fallback key.
struct Offer
{
    QString version;
    bool required = false;
    QString notes;
    QString downloadUrl;
};

// `installed` stands in for a missing version (so nothing is offered).
Offer readOffer(const QJsonObject& answer, const QString& installed);

} // namespace VersionCheck
