/*
 * Holds the per-endpoint upload rules as function-local statics built once on first use, and
 * checks a picked file against them before it is sent. A caller asks refusal about the file's
 * size, then calls file to pair the endpoint's form field name with a file name taken from the
 * picked path.
 */
#include "api/multipart.h"

const UploadRule& UploadRule::companyLogo()
{
    static const UploadRule rule{QStringLiteral("empresa/upload_logo.php"), QStringLiteral("logo"), 0, 0, {}, {}, {}};
    return rule;
}

const UploadRule& UploadRule::profileImage()
{
    // A profile image must have between 1 and 2'097'152 bytes: 0 bytes gives the empty message,
    // 2'097'153 the too-large one, and exactly 2'097'152 passes.
    static const UploadRule rule{QStringLiteral("account/upload_profile_image.php"),
                                 QStringLiteral("profile_image"),
                                 1,
                                 2'097'152,
                                 QStringLiteral("La imagen seleccionada está vacía."),
                                 QStringLiteral("La imagen supera el límite de 2 MB."),
                                 QStringLiteral("profile.jpg")};
    return rule;
}

const UploadRule& UploadRule::contribution()
{
    static const UploadRule rule{QStringLiteral("centro-tecnico/aporte_upload.php"),
                                 QStringLiteral("archivo"),
                                 1,
                                 31'457'280,
                                 QStringLiteral("El archivo debe pesar menos de 30 MB."),
                                 QStringLiteral("El archivo debe pesar menos de 30 MB."),
                                 {}};
    return rule;
}

const UploadRule& UploadRule::resource()
{
    static const UploadRule rule{
        QStringLiteral("centro-tecnico/admin/recurso_upload.php"), QStringLiteral("archivo"), 0, 0, {}, {}, {}};
    return rule;
}

std::optional<QString> UploadRule::refusal(qint64 size) const
{
    if (size < minBytes) {
        return emptyMessage;
    }
    // A maxBytes of 0 skips the upper check, so the logo and resource rules refuse only a size
    // below 0.
    if (maxBytes > 0 && size > maxBytes) {
        return tooLargeMessage;
    }
    return std::nullopt;
}

QString UploadRule::fileNameFor(const QString& path) const
{
    QString normalized = path;
    // Backslashes become slashes first, so "C:\fotos\yo.jpg" and "/home/yo.jpg" both give
    // "yo.jpg". A path ending in a separator has an empty last segment, which only the profile
    // image replaces with profile.jpg.
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString last = normalized.section(QLatin1Char('/'), -1);
    if (last.isEmpty() && !defaultFileName.isEmpty()) {
        return defaultFileName;
    }
    return last;
}

UploadFile UploadRule::file(const QString& path, const QByteArray& bytes) const
{
    return UploadFile{fieldName, fileNameFor(path), bytes};
}
