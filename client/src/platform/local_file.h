#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reading a file of the local disk by its path (logos kept as a path after a failed upload).
class LocalFile
{
public:
    virtual ~LocalFile();

    virtual bool exists(const QString& path) const;
    // The whole file, or nothing when it is missing or cannot be read.
    virtual std::optional<QByteArray> read(const QString& path) const;

    // The plain file system.
    static LocalFile& system();
};
