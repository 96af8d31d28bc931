#pragma once

#include "platform/url_launcher.h"

#include <QList>
#include <QUrl>

// Stands in for the system so the screen tests can see which addresses a screen asked to open.
class RecordingLauncher : public UrlLauncher
{
public:
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return accept;
    }
    QList<QUrl> opened;
    bool accept = true;
};
