#pragma once

#include "app_window.h"
#include "scripted_responder.h"
#include "test_session.h"
#include "widgets/snack_bar.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtGlobal>
#include <memory>

// The screen tests share one fixture: a scripted backend, a signed-in session on it, and the
// ways they read back what the screens sent and showed.
class ScriptedScreenTest : public QObject
{
protected:
    // A session on the started responder, signed in as the tests' user.
    void signInOnServer()
    {
        m_session = std::make_unique<TestSession>(m_server->baseUrl());
        m_session->session->signIn(QStringLiteral("tok"), QStringLiteral("ana@x.com"));
    }

    static QString snackText(const AppWindow& w)
    {
        const QList<SnackBar*> bars = w.window->findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.constLast()->text();
    }

    // The body of the newest request sent to `path`.
    QJsonObject lastBody(const QString& path) const
    {
        for (auto it = m_server->requests().crbegin(); it != m_server->requests().crend(); ++it) {
            if (it->path == path) {
                return QJsonDocument::fromJson(it->body).object();
            }
        }
        return {};
    }

    // Opens `screen` as the first screen of a window and waits for its `ready` signal.
    template <typename Screen, typename Ready>
    static std::unique_ptr<AppWindow> openAndWait(Screen* screen, Ready ready, int width, const char* late)
    {
        QSignalSpy spy(screen, ready);
        auto w = std::make_unique<AppWindow>(screen, width);
        if (!spy.wait(10000)) {
            qWarning("%s", late);
        }
        return w;
    }

    std::unique_ptr<ScriptedResponder> m_server;
    std::unique_ptr<TestSession> m_session;
};
