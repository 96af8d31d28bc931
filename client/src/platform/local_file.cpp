/*
 * Checks for and reads whole files by path; system() hands out one shared plain instance.
 */
#include "platform/local_file.h"

#include <QFile>
#include <QFileInfo>

LocalFile::~LocalFile() = default;

bool LocalFile::exists(const QString& path) const
{
    const QFileInfo info(path);
    // An empty path, a missing path and a directory all count as absent, so read() returns nothing
    // for them before trying to open anything.
    return !path.isEmpty() && info.exists() && info.isFile();
}

std::optional<QByteArray> LocalFile::read(const QString& path) const
{
    if (!exists(path)) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

LocalFile& LocalFile::system()
{
    static LocalFile plain;
    return plain;
}
