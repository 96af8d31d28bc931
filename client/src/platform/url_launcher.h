#pragma once

#include <QList>
#include <QUrl>

// Hands an address (WhatsApp, tel:, a web page) to the system and says whether it could be
// opened. Screens use the current launcher; tests install their own recorder.
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;
    virtual bool openUrl(const QUrl& url) = 0;

    // The launcher in use: the system's unless one was installed.
    static UrlLauncher& current();
    // Installs a launcher (not owned); nullptr goes back to the system's.
    static void setCurrent(UrlLauncher* launcher);

    // Tries the addresses in order and stops at the first that opens. A launcher that throws
    // counts as "not opened" and the next address is tried.
    static bool openFirst(const QList<QUrl>& urls);
};

// The system's launcher (QDesktopServices).
class QtUrlLauncher : public UrlLauncher
{
public:
    bool openUrl(const QUrl& url) override;
};
