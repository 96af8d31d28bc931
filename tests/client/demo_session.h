#pragma once

#include "await.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "test_session.h"

#include <memory>

// The real backend with seed-demo's account, and a session signed in on it through the app's own
// sign-in. Returns what went wrong, or an empty text.
inline QString startSignedInDemo(ServerProcess& server, std::unique_ptr<TestSession>& session,
                                 const QString& email = QStringLiteral("tecnico@obranova.test"),
                                 const QString& password = QStringLiteral("secreto123"), int quotes = 2)
{
    QString error;
    if (!server.start(&error)) {
        return error;
    }
    if (!server.seedDemo(email, password, quotes)) {
        return QStringLiteral("seed-demo failed");
    }
    session = std::make_unique<TestSession>(server.baseUrl());
    const SessionResult signedIn = awaitResult(AuthService(session->api.get()).login(email, password));
    if (!signedIn.ok()) {
        return signedIn.error().text;
    }
    session->session->signIn(signedIn.value(), email);
    return {};
}
