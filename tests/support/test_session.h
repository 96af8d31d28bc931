#pragma once

#include "api/api_client.h"
#include "api/app_context.h"
#include "api/session_store.h"

#include <QTemporaryDir>
#include <memory>

// A session store in a throw-away INI file and a frame pointed at the given server: never the
// user's real preferences.
struct TestSession
{
    explicit TestSession(const QUrl& baseUrl)
        : session(std::make_unique<SessionStore>(dir.filePath(QStringLiteral("settings.ini"))))
        , api(std::make_unique<ApiClient>(baseUrl, session.get()))
    { }

    AppContext context() const { return AppContext{api.get(), session.get()}; }

    QTemporaryDir dir;
    std::unique_ptr<SessionStore> session;
    std::unique_ptr<ApiClient> api;
};
