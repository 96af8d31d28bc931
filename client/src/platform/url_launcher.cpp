/*
 * Keeps one process-wide launcher pointer, and current() falls back from it to a static
 * QDesktopServices launcher. openFirst sends each address through whichever launcher is current.
 */
#include "platform/url_launcher.h"

#include <QDesktopServices>
#include <exception>

namespace {
// Not owned: an installed launcher must outlive its use or be cleared with setCurrent(nullptr).
UrlLauncher* installed = nullptr;
}

UrlLauncher& UrlLauncher::current()
{
    static QtUrlLauncher system;
    return installed ? *installed : system;
}

void UrlLauncher::setCurrent(UrlLauncher* launcher)
{
    installed = launcher;
}

bool UrlLauncher::openFirst(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        try {
            if (current().openUrl(url)) {
                return true;
            }
        } catch (const std::exception&) {
            // Not opened; the next address may work.
        }
    }
    return false;
}

bool QtUrlLauncher::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
