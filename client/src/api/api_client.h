#pragma once

#include "api/api_request.h"
#include "api/api_result.h"

#include <QFuture>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class SessionStore;

// The backend frame: every call to the server goes through here. It attaches the token as its
// style requires, sends, and turns the answer into an ApiResult on the UI thread. It holds no
// state of its own: the token is read from the session store when each call is made.
class ApiClient : public QObject
{
    Q_OBJECT
public:
    ApiClient(const QUrl& baseUrl, SessionStore* session, QObject* parent = nullptr);

    // The base address the build was configured with (OBRANOVA_BACKEND_URL).
    static QUrl defaultBaseUrl();

    QUrl baseUrl() const { return m_baseUrl; }
    SessionStore* session() const { return m_session; }
    QUrl endpoint(const QString& path, const QUrlQuery& query = {}) const;
    // Makes a backend image or file address absolute; web addresses pass unchanged.
    QString assetUrl(const QString& address) const;

    QFuture<ApiResult> send(const ApiRequest& request);

    // Scales every time-out (tests shrink the 20 s of account calls).
    void setTimeoutFactor(double factor) { m_timeoutFactor = factor; }

    // Applies a style's rules to what the transport returned. Pure; exposed for tests.
    static ApiResult evaluate(const CallStyleRules& rules, const QString& fallbackMessage, const RawReply& reply);

private:
    QUrl m_baseUrl;
    SessionStore* m_session;
    QNetworkAccessManager* m_network;
    double m_timeoutFactor = 1.0;
};
