#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One file sent as a multipart form upload.
struct UploadFile
{
    QString fieldName;
    QString fileName;
    QByteArray bytes;
};

// What the client enforces before an upload leaves the machine, per endpoint.
struct UploadRule
{
    QString path;
    QString fieldName;
    qint64 minBytes = 0;
    qint64 maxBytes = 0; // 0: no upper limit
    QString emptyMessage;
    QString tooLargeMessage;
    // Used when the picked path has no last segment; empty: the segment is used as is.
    QString defaultFileName;

    static const UploadRule& companyLogo();
    static const UploadRule& profileImage();
    static const UploadRule& contribution();
    static const UploadRule& resource();

    // The refusal message for a file of this size, or nothing when it may be sent.
    std::optional<QString> refusal(qint64 size) const;
    // The file name sent for a picked path: its last segment.
    QString fileNameFor(const QString& path) const;
    UploadFile file(const QString& path, const QByteArray& bytes) const;
};
