#pragma once

#include "api/api_request.h"
#include "api/api_result.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class SessionStore;

// The backend frame: every call to the server goes through here. It attaches the token as its
// style requires, sends, and turns the answer into an ApiResult on the UI thread. It holds no
// state of its own: the token is read from the session store when each call is made.
//
// Identical GET requests in flight at the same moment share one network request: every caller
// gets the same answer, read by its own style's rules. Nothing outlives the request, so a later
// call always goes to the server again.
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

    // Requests that went out on the network since the frame was made (shared GETs count once).
    qint64 networkRequests() const { return m_networkRequests; }
    // On by default; off only to measure what sharing saves.
    void setCoalescing(bool on) { m_coalescing = on; }

private:
    struct InFlight;


    QUrl m_baseUrl;
    SessionStore* m_session;
    QNetworkAccessManager* m_network;
    double m_timeoutFactor = 1.0;
    bool m_coalescing = true;
    qint64 m_networkRequests = 0;
    QHash<QByteArray, std::shared_ptr<InFlight>> m_inFlight;
};
