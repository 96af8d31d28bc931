/*
 * Compares version strings and reads the update offer out of a version-check answer. parse splits
 * a text into numeric major.minor.patch, dot-separated pre-release identifiers after '-', and a
 * build number after '+'. isNewer compares two parsed versions field by field in that order.
 * readOffer fills each offer field from the first key the answer provides.
 */
#include "services/version_check.h"

#include "api/json_readers.h"

namespace VersionCheck {

namespace {

// A piece that is not a number counts as 0; for example, "x" or "" gives 0.
int number(const QString& piece)
{
    bool ok = false;
    const int n = piece.toInt(&ok);
    return ok ? n : 0;
}

QString firstText(const QJsonObject& o, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QString t = JsonRead::text(o.value(QLatin1String(key))).trimmed();
        if (!t.isEmpty()) {
            return t;
        }
    }
    return {};
}

// A null value falls back the same way as a missing key.
QJsonValue firstPresent(const QJsonObject& o, const char* key, const char* fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? o.value(QLatin1String(fallback)) : v;
}

} // namespace

// Example: "V1.4.2-beta.3+b17" gives major 1, minor 4, patch 2, preRelease ["beta","3"] and build
// 17. Only the build's digits are kept, and digits past the qint64 range give 0.
ParsedVersion parse(const QString& text)
{
    ParsedVersion v;
    QString t = text.trimmed().toLower();
    if (t.startsWith(QLatin1Char('v'))) {
        t.remove(0, 1);
    }
    const QStringList plus = t.split(QLatin1Char('+'));
    if (plus.size() > 1) {
        QString digits;
        for (const QChar c : plus.at(1)) {
            if (c.isDigit()) {
                digits.append(c);
            }
        }
        bool ok = false;
        const qint64 build = digits.toLongLong(&ok);
        v.build = ok ? build : 0;
    }
    const QStringList dash = plus.at(0).split(QLatin1Char('-'));
    if (dash.size() > 1) {
        // Joins the pieces back before splitting on dots, so "1.0-rc-1.2" keeps "rc-1" as one
        // identifier: ["rc-1","2"].
        v.preRelease = dash.mid(1).join(QLatin1Char('-')).split(QLatin1Char('.'));
    }
    const QStringList core = dash.at(0).split(QLatin1Char('.'));
    v.major = core.size() > 0 ? number(core.at(0)) : 0;
    v.minor = core.size() > 1 ? number(core.at(1)) : 0;
    v.patch = core.size() > 2 ? number(core.at(2)) : 0;
    return v;
}

bool isNewer(const QString& remoteText, const QString& installedText)
{
    const ParsedVersion r = parse(remoteText);
    const ParsedVersion i = parse(installedText);
    // The first core number that differs decides.
    for (const auto& [a, b] : {std::pair{r.major, i.major}, std::pair{r.minor, i.minor}, std::pair{r.patch, i.patch}}) {
        if (a != b) {
            return a > b;
        }
    }
    if (r.preRelease.isEmpty() != i.preRelease.isEmpty()) {
        // A release is newer than any of its pre-releases.
        return r.preRelease.isEmpty();
    }
    const qsizetype positions = std::max(r.preRelease.size(), i.preRelease.size());
    // If one pre-release list runs out first, it is the older one. For example, remote "1.0-beta"
    // against installed "1.0-beta.2" returns false.
    for (qsizetype k = 0; k < positions; ++k) {
        if (k >= r.preRelease.size()) {
            return false;
        }
        if (k >= i.preRelease.size()) {
            return true;
        }
        const QString& a = r.preRelease.at(k);
        const QString& b = i.preRelease.at(k);
        bool aNumeric = false;
        bool bNumeric = false;
        const qint64 an = a.toLongLong(&aNumeric);
        const qint64 bn = b.toLongLong(&bNumeric);
        if (aNumeric && bNumeric) {
            if (an != bn) {
                return an > bn;
            }
        } else if (aNumeric != bNumeric) {
            // Words sort after numbers.
            return !aNumeric;
        } else if (const int c = QString::compare(a, b, Qt::CaseSensitive); c != 0) {
            return c > 0;
        }
    }
    // The build number decides only when everything else is equal. Equal builds give false.
    return r.build > i.build;
}

Offer readOffer(const QJsonObject& answer, const QString& installed)
{
    Offer offer;
    offer.version = firstText(answer, {"version", "app_version"});
    // Without a version the offer carries the installed one, and isNewer of a version against
    // itself is false.
    if (offer.version.isEmpty()) {
        offer.version = installed;
    }
    // Reads "required", or "force_update" when "required" is missing or null.
    offer.required = JsonRead::flag(firstPresent(answer, "required", "force_update"));
    offer.notes = firstText(answer, {"notes", "release_notes"});
    offer.downloadUrl = firstText(answer, {"windows_url", "download_url", "download_page"});
    return offer;
}

} // namespace VersionCheck
