/*
 * Sends backend calls over one QNetworkAccessManager and turns each answer into an ApiResult by
 * the rules of the call's style. send first checks the upload limits and the token, and answers
 * those refusals with an already finished future. Otherwise it builds the request from the trimmed
 * base URL, and identical GETs running at the same time share one InFlight entry in m_inFlight.
 * When the reply finishes, its raw status and body go to every waiter of that entry, and evaluate
 * judges each by that waiter's own rules. A per-call timer aborts slow replies and marks them as
 * timed out.
 */
#include "api/api_client.h"

#include "api/session_store.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>
#include <memory>

namespace {

QUrl trimmedBase(QUrl url)
{
    QString path = url.path();
    // Trailing slashes are dropped so that endpoint and assetUrl can add exactly one: a path
    // "/api//" becomes "/api".
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path);
    return url;
}

QFuture<ApiResult> finished(ApiResult result)
{
    // Returns a future that already holds its one result, for answers decided before any network
    // request.
    QPromise<ApiResult> promise;
    promise.start();
    promise.addResult(std::move(result));
    promise.finish();
    return promise.future();
}

QJsonValue decode(const QByteArray& body, bool* valid)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    *valid = error.error == QJsonParseError::NoError;
    if (!*valid) {
        return QJsonValue(QJsonValue::Undefined);
    }
    if (doc.isObject()) {
        return doc.object();
    }
    if (doc.isArray()) {
        return doc.array();
    }
    // Scalars at top level: Qt only accepts objects and arrays as documents.
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

// The callers waiting on one network request, each with the rules its answer is read by.
struct ApiClient::InFlight
{
    struct Waiter
    {
        std::shared_ptr<QPromise<ApiResult>> promise;
        CallStyleRules rules;
        QString fallback;
    };
    // Each waiter has its own promise, so callers that joined later still get a result.
    QList<Waiter> waiters;

    QFuture<ApiResult> join(const CallStyleRules& rules, const QString& fallback)
    {
        auto promise = std::make_shared<QPromise<ApiResult>>();
        promise->start();
        waiters.append(Waiter{promise, rules, fallback});
        return promise->future();
    }

    void deliver(const RawReply& raw)
    {
        for (const Waiter& waiter : std::as_const(waiters)) {
            // The same raw reply is judged separately for each waiter, so one caller may see
            // Success and another Failed.
            waiter.promise->addResult(evaluate(waiter.rules, waiter.fallback, raw));
            waiter.promise->finish();
        }
        // The list is cleared after delivery, so a second delivery would reach nobody.
        waiters.clear();
    }
};

ApiClient::ApiClient(const QUrl& baseUrl, SessionStore* session, QObject* parent)
    : QObject(parent)
    , m_baseUrl(trimmedBase(baseUrl))
    , m_session(session)
    , m_network(new QNetworkAccessManager(this))
{ }

QUrl ApiClient::defaultBaseUrl()
{
    return QUrl(QStringLiteral(OBRANOVA_BACKEND_URL));
}

QUrl ApiClient::endpoint(const QString& path, const QUrlQuery& query) const
{
    QString relative = path;
    while (relative.startsWith(QLatin1Char('/'))) {
        relative.remove(0, 1);
    }
    QUrl url = m_baseUrl;
    // Leading slashes of path are dropped: base ".../api" with "/user/me.php" gives
    // ".../api/user/me.php".
    url.setPath(m_baseUrl.path() + QLatin1Char('/') + relative);
    if (!query.isEmpty()) {
        // The query is already fully encoded, and strict mode stops QUrl from reinterpreting it.
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

QString ApiClient::assetUrl(const QString& address) const
{
    // Only http and https addresses pass unchanged; anything else is joined to the base.
    if (address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"))) {
        return address;
    }
    QString relative = address;
    while (relative.startsWith(QLatin1Char('/'))) {
        relative.remove(0, 1);
    }
    return m_baseUrl.toString() + QLatin1Char('/') + relative;
}

ApiResult ApiClient::evaluate(const CallStyleRules& rules, const QString& fallbackMessage, const RawReply& reply)
{
    ApiResult result;
    result.status = reply.status;
    result.sent = reply.sent;
    result.transportError = reply.transportError;

    auto fail = [&](ApiResult::Outcome outcome, const QString& message) {
        result.outcome = outcome;
        result.message = message;
        return result;
    };

    // The checks run in this order: a reply never sent, then a time-out, then no HTTP status. The
    // time-out check must come before the status check because an aborted reply also has status 0.
    if (!reply.sent) {
        return fail(ApiResult::Outcome::NotSent, rules.tokenMissingMessage);
    }
    if (reply.timedOut) {
        return fail(ApiResult::Outcome::TimedOut, rules.connectionMessage);
    }
    if (reply.status == 0) {
        return fail(ApiResult::Outcome::ConnectionFailed, rules.connectionMessage);
    }

    bool valid = false;
    result.json = decode(reply.body, &valid);
    if (result.json.isObject()) {
        result.body = result.json.toObject();
    } else if (rules.fileBody && reply.status >= 200 && reply.status <= 299 && !reply.body.isEmpty()) {
        result.outcome = ApiResult::Outcome::Success;
        result.file = reply.body;
        return result;
    } else if (rules.requireObjectBody || (!rules.lenientBody && !valid)) {
        return fail(ApiResult::Outcome::InvalidBody, rules.invalidBodyMessage);
    }

    // HTTP 401 is singled out only for styles that give it a message; the others fall through to
    // the ok and error checks.
    if (reply.status == 401 && !rules.unauthorizedMessage.isEmpty()) {
        return fail(ApiResult::Outcome::Unauthorized, rules.unauthorizedMessage);
    }

    const bool statusOk = reply.status >= 200 && reply.status <= 299;
    const bool okTrue = result.body.value(QLatin1String("ok")).toBool(false);
    // For example, a 500 with {"ok":true} succeeds for a style without requireSuccessStatus and
    // fails for one with it.
    if (okTrue && (statusOk || !rules.requireSuccessStatus)) {
        result.outcome = ApiResult::Outcome::Success;
        return result;
    }

    const QJsonValue error = result.body.value(QLatin1String("error"));
    const QString errorText = error.isString() ? error.toString() : QString();
    if (!errorText.trimmed().isEmpty()) {
        // A string error from the backend wins over the style's messages. Blank or non-string
        // errors are ignored.
        return fail(ApiResult::Outcome::Failed, rules.trimErrorText ? errorText.trimmed() : errorText);
    }
    // okMissingMessage applies only to a 2xx answer whose body has neither ok:true nor an error.
    if (statusOk && !rules.okMissingMessage.isEmpty()) {
        return fail(ApiResult::Outcome::Failed, rules.okMissingMessage);
    }
    return fail(ApiResult::Outcome::Failed, fallbackMessage);
}

QFuture<ApiResult> ApiClient::send(const ApiRequest& request)
{
    const CallStyleRules& rules = request.rules;

    // Upload limits are checked before the token, so an oversized file is refused even without a
    // session.
    if (request.uploadRule && request.upload) {
        if (const auto refusal = request.uploadRule->refusal(request.upload->bytes.size())) {
            ApiResult refused;
            refused.outcome = ApiResult::Outcome::Refused;
            refused.message = *refusal;
            return finished(refused);
        }
    }

    const QString token = m_session ? m_session->token().trimmed() : QString();
    if (rules.tokenRule == TokenRule::Required && token.isEmpty()) {
        // A required token that is blank becomes an unsent reply, which evaluate turns into
        // NotSent with the style's message.
        return finished(evaluate(rules, request.fallbackMessage, RawReply{false, false, 0, {}}));
    }

    QNetworkRequest http(endpoint(request.path, request.query));
    // Without this Qt asks for compressed answers, and tiny JSON bodies are not worth it.
    http.setRawHeader("Accept-Encoding", "identity");
    // Any rule other than None sends this header, even when the token is blank.
    if (rules.tokenRule != TokenRule::None) {
        http.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }
    if (rules.sendAccept) {
        http.setRawHeader("Accept", "application/json");
    }

    // Two identical GETs differ in nothing the server sees: the address, the token, what is
    // accepted and how long the caller waits.
    QByteArray key;
    // Only GETs are shared, and only while coalescing is on; POST and multipart requests always go
    // out.
    if (request.method == ApiRequest::Method::Get && m_coalescing) {
        key = http.url().toEncoded() + '\n' + http.rawHeader("Authorization") + '\n' + http.rawHeader("Accept") + '\n'
              + QByteArray::number(qint64(rules.timeout.count()));
        if (const auto shared = m_inFlight.constFind(key); shared != m_inFlight.constEnd()) {
            // Joining returns before the counter and the send, so a shared GET counts once.
            return shared.value()->join(rules, request.fallbackMessage);
        }
    }

    QNetworkReply* reply = nullptr;
    switch (request.method) {
    case ApiRequest::Method::Get:
        reply = m_network->get(http);
        break;
    case ApiRequest::Method::Post:
        http.setRawHeader("Content-Type", rules.postContentType);
        reply = m_network->post(http, QJsonDocument(request.body).toJson(QJsonDocument::Compact));
        break;
    case ApiRequest::Method::Multipart: {
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        const UploadFile& file = request.upload.value_or(UploadFile{});
        QString fileName = file.fileName;
        // Double quotes would end the quoted file name in the header, so they become underscores.
        fileName.replace(QLatin1Char('"'), QLatin1Char('_'));
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(file.fieldName, fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        part.setBody(file.bytes);
        form->append(part);
        reply = m_network->post(http, form);
        // Parented to the reply, the form is deleted with it.
        form->setParent(reply);
        break;
    }
    }

    ++m_networkRequests;
    auto inFlight = std::make_shared<InFlight>();
    QFuture<ApiResult> future = inFlight->join(rules, request.fallbackMessage);
    if (!key.isEmpty()) {
        m_inFlight.insert(key, inFlight);
    }

    if (rules.timeout.count() > 0) {
        // The time-out is scaled by the factor with a floor of 1 ms: 20000 ms with factor 0.01
        // gives 200 ms.
        const int ms = std::max(1, int(double(rules.timeout.count()) * m_timeoutFactor));
        // As a child of the reply, the timer is destroyed with it and cannot fire after the reply
        // is gone.
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, reply, [reply] {
            // The property is set before abort so that the finished handler can tell a time-out
            // from any other status-0 failure.
            reply->setProperty("obranovaTimedOut", true);
            reply->abort();
        });
        timer->start(ms);
    }

    connect(reply, &QNetworkReply::finished, this, [this, reply, inFlight, key] {
        // From here on an identical request is a new one: answers are shared, never kept.
        if (!key.isEmpty()) {
            const auto it = m_inFlight.find(key);
            // The entry is removed only while it still points at this request.
            if (it != m_inFlight.end() && it.value() == inFlight) {
                m_inFlight.erase(it);
            }
        }
        RawReply raw;
        raw.timedOut = reply->property("obranovaTimedOut").toBool();
        raw.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        raw.body = reply->readAll();
        // transportError is filled only when there is no HTTP status. raw.sent keeps its default
        // of true.
        if (raw.status == 0) {
            raw.transportError = raw.timedOut ? QStringLiteral("Tiempo de espera agotado") : reply->errorString();
        }
        // deleteLater keeps the reply alive until this handler returns.
        reply->deleteLater();
        inFlight->deliver(raw);
    });
    return future;
}
