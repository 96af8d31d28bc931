/*
 * Drives ApiClient against a ScriptedResponder, a local HTTP server that records every request and
 * replies with scripted status and body, or holds the connection open until told to answer. QtTest
 * calls init before each test, so every test gets a new server and a new session signed in with
 * token "tok123", and recorded requests never carry over. Each CallStyle fixes which headers are
 * sent, whether a token is required, and how status and body map to an ApiResult outcome and
 * message. Further tests cover timeouts, refused connections, dropping results for deleted
 * contexts in whenDone, sharing of identical in-flight GETs, query encoding, upload limits and URL
 * building.
 */
#include "api/api_client.h"
#include "api/async.h"
#include "api/session_store.h"
#include "await.h"
#include "scripted_responder.h"
#include "test_session.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QtTest>

// Registered so the enums can serve as QTest data columns and pass through QFETCH.
Q_DECLARE_METATYPE(CallStyle)
Q_DECLARE_METATYPE(ApiResult::Outcome)

// The call styles of the backend frame against a scripted server: what is sent, and how each
// style reads what comes back.
class TestApiFrame : public QObject
{
    Q_OBJECT

private:
    // Both are replaced in init, so the destructors of the previous test's objects run there.
    std::unique_ptr<ScriptedResponder> m_server;
    std::unique_ptr<TestSession> m_session;

    // Blocks until the future finishes and returns its result.
    ApiResult call(const ApiRequest& request) { return awaitResult(m_session->api->send(request)); }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedResponder>();
        QVERIFY(m_server->start());
        m_session = std::make_unique<TestSession>(m_server->baseUrl());
        // This token is what the expected "Bearer tok123" header rows refer to.
        m_session->session->signIn(QStringLiteral("tok123"), QStringLiteral("ana@x.com"));
    }

    void headersPerStyle_data()
    {
        QTest::addColumn<CallStyle>("style");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QByteArray>("authorization"); // empty: header absent
        // A non-empty value means an Accept of application/json is expected; the check below only
        // asks whether the header has that exact value.
        QTest::addColumn<QByteArray>("accept");
        QTest::addColumn<QByteArray>("contentType");
        const QByteArray bearer = "Bearer tok123";
        const QByteArray json = "application/json";
        const QByteArray utf8 = "application/json; charset=utf-8";
        // Screen GETs send only the token; administration and support posts declare charset=utf-8;
        // Open calls carry no Authorization at all.
        QTest::newRow("screen get") << CallStyle::Screen << false << bearer << QByteArray() << QByteArray();
        QTest::newRow("screen post") << CallStyle::Screen << true << bearer << QByteArray() << json;
        QTest::newRow("service get") << CallStyle::Service << false << bearer << json << QByteArray();
        QTest::newRow("service post") << CallStyle::Service << true << bearer << json << json;
        QTest::newRow("administration post") << CallStyle::Administration << true << bearer << QByteArray() << utf8;
        QTest::newRow("account get") << CallStyle::Account << false << bearer << json << QByteArray();
        QTest::newRow("account post") << CallStyle::Account << true << bearer << json << json;
        QTest::newRow("support post") << CallStyle::Support << true << bearer << json << utf8;
        QTest::newRow("open post") << CallStyle::Open << true << QByteArray() << QByteArray() << json;
    }
    void headersPerStyle()
    {
        QFETCH(CallStyle, style);
        QFETCH(bool, post);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, accept);
        QFETCH(QByteArray, contentType);
        m_server->on(QStringLiteral("x/y.php"), 200, R"({"ok":true})");
        const QJsonObject body{{QStringLiteral("nombre"), QStringLiteral("Peña")}};
        const ApiResult r = call(post ? ApiRequest::post(style, QStringLiteral("x/y.php"), body)
                                      : ApiRequest::get(style, QStringLiteral("x/y.php")));
        QVERIFY(r.ok());
        // The server is new for each row, so exactly one recorded request means no retry or extra
        // call happened.
        QCOMPARE(m_server->requests().size(), 1);
        const ScriptedResponder::Request& sent = m_server->requests().constFirst();
        QCOMPARE(sent.method, post ? QByteArray("POST") : QByteArray("GET"));
        QCOMPARE(sent.header("authorization"), authorization);
        // hasHeader separates an absent header from one sent empty, which header() alone cannot
        // show.
        QCOMPARE(sent.hasHeader("authorization"), !authorization.isEmpty());
        QCOMPARE(sent.header("accept") == "application/json", !accept.isEmpty());
        QCOMPARE(sent.header("content-type"), contentType);
        if (post) {
            // The posted JSON, including the ñ, must reach the server unchanged.
            QCOMPARE(QJsonDocument::fromJson(sent.body).object(), body);
        }
    }

    void tokenMissingSendsNothing_data()
    {
        QTest::addColumn<CallStyle>("style");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("message");
        QTest::newRow("screen") << CallStyle::Screen << QString()
                                << QStringLiteral("Sesión vencida. Volvé a iniciar sesión.");
        QTest::newRow("service, blank token")
            << CallStyle::Service << QStringLiteral("   ") << QStringLiteral("Sesión vencida.");
        QTest::newRow("account") << CallStyle::Account << QString()
                                 << QStringLiteral("La sesión no es válida. Ingresá nuevamente.");
        QTest::newRow("support") << CallStyle::Support << QString() << QStringLiteral("Sesión vencida.");
    }
    void tokenMissingSendsNothing()
    {
        QFETCH(CallStyle, style);
        QFETCH(QString, token);
        QFETCH(QString, message);
        // signOut clears the token; a null token column leaves it absent, otherwise the raw value
        // is stored, so a token of only spaces is treated as missing.
        m_session->session->signOut();
        if (!token.isNull()) {
            m_session->session->setValue(QLatin1String(SessionStore::TokenKey), token);
        }
        m_server->on(QStringLiteral("x.php"), 200, R"({"ok":true})");
        const ApiResult r = call(ApiRequest::get(style, QStringLiteral("x.php")));
        // The call stops before the network with NotSent, and each style has its own message.
        QCOMPARE(r.outcome, ApiResult::Outcome::NotSent);
        QCOMPARE(r.message, message);
        // Give a stray request every chance to arrive before checking that none did.
        m_server->on(QStringLiteral("probe.php"), 200, R"({"ok":true})");
        // Open needs no token, so this probe goes out while signed out; its answer arriving means
        // a stray x.php request would have been recorded by then.
        QVERIFY(call(ApiRequest::get(CallStyle::Open, QStringLiteral("probe.php"))).ok());
        QCOMPARE(m_server->count(QStringLiteral("x.php")), 0);
    }

    void tokenReadAtCallTime()
    {
        m_server->on(QStringLiteral("x.php"), 200, R"({"ok":true})");
        // The token is replaced after init; the header must carry the new one, so it is read when
        // the call is sent.
        m_session->session->signIn(QStringLiteral("nuevo"), QStringLiteral("b@x.com"));
        QVERIFY(call(ApiRequest::get(CallStyle::Screen, QStringLiteral("x.php"))).ok());
        QCOMPARE(m_server->requests().constLast().header("authorization"), QByteArray("Bearer nuevo"));
    }

    void answers_data()
    {
        QTest::addColumn<CallStyle>("style");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ApiResult::Outcome>("outcome");
        QTest::addColumn<QString>("message");
        using O = ApiResult::Outcome;
        const QString fallback = QStringLiteral("Fallback propio");
        // Screen calls judge success by the body's ok field alone, even on a 500, while Service
        // and Account calls need a 2xx and fall back to the request's own message.
        QTest::newRow("500 ok true: screen success")
            << CallStyle::Screen << 500 << QByteArray(R"({"ok":true})") << O::Success << QString();
        QTest::newRow("500 ok true: service failure")
            << CallStyle::Service << 500 << QByteArray(R"({"ok":true})") << O::Failed << fallback;
        QTest::newRow("500 ok true: account failure")
            << CallStyle::Account << 500 << QByteArray(R"({"ok":true})") << O::Failed << fallback;
        // Screen errors are passed through untrimmed, whereas Account errors are trimmed.
        QTest::newRow("screen error shown unchanged")
            << CallStyle::Screen << 200 << QByteArray(R"({"ok":false,"error":" Cliente inexistente "})") << O::Failed
            << QStringLiteral(" Cliente inexistente ");
        // ok must be the JSON boolean true; the string "true" fails.
        QTest::newRow("screen ok as text is not ok")
            << CallStyle::Screen << 200 << QByteArray(R"({"ok":"true"})") << O::Failed << fallback;
        // A 401 makes an Account call Unauthorized with a fixed message whatever the body holds; a
        // Screen call treats it as a plain failure with the body's error.
        QTest::newRow("401 on account whatever the body says")
            << CallStyle::Account << 401 << QByteArray(R"({"ok":true,"error":"Otra cosa"})") << O::Unauthorized
            << QStringLiteral("La sesión venció. Ingresá nuevamente.");
        QTest::newRow("401 on screen call shows the body's error")
            << CallStyle::Screen << 401
            << QByteArray(R"({"ok":false,"error":"La sesión venció. Volvé a iniciar sesión."})") << O::Failed
            << QStringLiteral("La sesión venció. Volvé a iniciar sesión.");
        QTest::newRow("account 200 ok false with error trimmed")
            << CallStyle::Account << 200 << QByteArray(R"({"ok":false,"error":"  Datos incompletos  "})") << O::Failed
            << QStringLiteral("Datos incompletos");
        // An Account failure without a usable error text reports the generic invalid-response
        // message; a 403 without one uses the fallback instead.
        QTest::newRow("account 200 ok false without error")
            << CallStyle::Account << 200 << QByteArray(R"({"ok":false})") << O::Failed
            << QStringLiteral("La respuesta del servidor no es válida.");
        QTest::newRow("account 200 blank error")
            << CallStyle::Account << 200 << QByteArray(R"({"ok":false,"error":"  "})") << O::Failed
            << QStringLiteral("La respuesta del servidor no es válida.");
        QTest::newRow("account 403 without error")
            << CallStyle::Account << 403 << QByteArray(R"({"ok":false})") << O::Failed << fallback;
        // Unparseable bodies give InvalidBody with a style-specific message, except Account, which
        // reads no body and reports Failed.
        QTest::newRow("not JSON: screen") << CallStyle::Screen << 200 << QByteArray("<html>Fatal error</html>")
                                          << O::InvalidBody << QStringLiteral("Error de conexión con el servidor");
        QTest::newRow("not JSON: service") << CallStyle::Service << 200 << QByteArray("<html>Fatal error</html>")
                                           << O::InvalidBody << QStringLiteral("Respuesta inválida del servidor.");
        QTest::newRow("not JSON: account reads no body")
            << CallStyle::Account << 200 << QByteArray("Fatal error") << O::Failed
            << QStringLiteral("La respuesta del servidor no es válida.");
        QTest::newRow("not JSON: open") << CallStyle::Open << 200 << QByteArray("") << O::InvalidBody
                                        << QStringLiteral("Error de conexión con el servidor");
        // A top-level array is not an object, so support and administration reject it;
        // administration gives the same message for a 502 HTML page.
        QTest::newRow("array: support wants an object")
            << CallStyle::Support << 200 << QByteArray("[1,2]") << O::InvalidBody
            << QStringLiteral("Respuesta inválida del servidor.");
        QTest::newRow("array: administration says invalid")
            << CallStyle::Administration << 200 << QByteArray("[1,2]") << O::InvalidBody
            << QStringLiteral("El servidor devolvió una respuesta inválida.");
        QTest::newRow("not JSON: administration says invalid")
            << CallStyle::Administration << 502 << QByteArray("<html>Bad gateway</html>") << O::InvalidBody
            << QStringLiteral("El servidor devolvió una respuesta inválida.");
    }
    void answers()
    {
        QFETCH(CallStyle, style);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(ApiResult::Outcome, outcome);
        QFETCH(QString, message);
        m_server->on(QStringLiteral("a.php"), status, body);
        const ApiResult r
            = call(ApiRequest::get(style, QStringLiteral("a.php")).withFallback(QStringLiteral("Fallback propio")));
        QCOMPARE(r.outcome, outcome);
        // The HTTP status is reported unchanged for every outcome.
        QCOMPARE(r.status, status);
        QCOMPARE(r.message, message);
    }

    void accountTimeOut()
    {
        m_server->hangOn(QStringLiteral("slow.php"));
        // The factor scales every time limit, which keeps the test short.
        m_session->api->setTimeoutFactor(0.01); // 20 s become 200 ms
        QElapsedTimer clock;
        clock.start();
        const ApiResult r = call(ApiRequest::get(CallStyle::Account, QStringLiteral("slow.php")));
        QCOMPARE(r.outcome, ApiResult::Outcome::TimedOut);
        QCOMPARE(r.message, QStringLiteral("No se pudo conectar con el servidor."));
        // Exactly one attempt reaches the server; a timed-out call is not retried.
        QCOMPARE(m_server->count(QStringLiteral("slow.php")), 1);
        // 150 ms leaves slack below the scaled 200 ms limit.
        QVERIFY2(clock.elapsed() >= 150, "the call gave up before its time limit");
    }

    void perCallTimeOutOverride()
    {
        m_server->hangOn(QStringLiteral("slow.php"));
        m_session->api->setTimeoutFactor(0.01);
        ApiRequest request = ApiRequest::get(CallStyle::Account, QStringLiteral("slow.php"));
        // A per-request limit is scaled by the same factor, so 35 s becomes 350 ms, checked
        // against a 300 ms lower bound.
        request.rules.timeout = std::chrono::seconds(35); // 350 ms here
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(call(request).outcome, ApiResult::Outcome::TimedOut);
        QVERIFY(clock.elapsed() >= 300);
    }

    void connectionRefused()
    {
        // Listening and then closing frees a port that then refuses connections at once.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        TestSession offline(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        // Signed in so the Account call gets past the token check and reaches the network.
        offline.session->signIn(QStringLiteral("t"), QStringLiteral("e"));
        const ApiResult r
            = awaitResult(offline.api->send(ApiRequest::get(CallStyle::Account, QStringLiteral("a.php"))));
        QCOMPARE(r.outcome, ApiResult::Outcome::ConnectionFailed);
        QCOMPARE(r.message, QStringLiteral("No se pudo conectar con el servidor."));
    }

    void resultForDeadContextIsDropped()
    {
        m_server->on(QStringLiteral("a.php"), 200, R"({"ok":true})");
        // Allocated on the heap so it can be deleted while the request is still pending.
        auto* screen = new QObject;
        bool called = false;
        const QFuture<ApiResult> future
            = m_session->api->send(ApiRequest::get(CallStyle::Screen, QStringLiteral("a.php")));
        // whenDone ties the callback to the context's lifetime.
        whenDone(future, screen, [&called](const ApiResult&) { called = true; });
        delete screen;
        // The future itself still completes successfully; only delivery to the dead context is
        // skipped.
        QVERIFY(awaitResult(future).ok());
        // Pending events run, so a queued callback would have fired before the check that it did
        // not.
        QCoreApplication::processEvents();
        QVERIFY(!called);

        // The same call with a living context does deliver.
        QObject alive;
        whenDone(m_session->api->send(ApiRequest::get(CallStyle::Screen, QStringLiteral("a.php"))), &alive,
                 [&called](const ApiResult& r) { called = r.ok(); });
        // Delivery goes through the event loop, hence the polling check.
        QTRY_VERIFY(called);
    }

    // Identical GETs in flight together make one request; each caller reads the one answer by
    // its own style. Other queries, other tokens' styles and later calls each go out.
    void identicalGetsInFlightShareOneRequest()
    {
        // hangOn keeps requests open until answerHanging, so all four calls are in flight
        // together.
        m_server->hangOn(QStringLiteral("slow.php"));
        auto get = [](CallStyle style, const QString& q) {
            return ApiRequest::get(style, QStringLiteral("slow.php")).addQuery(QStringLiteral("q"), q);
        };
        // The Screen and Administration calls send the same path, query and headers, so they share
        // one request; the different query goes out separately.
        const QFuture<ApiResult> screen = m_session->api->send(get(CallStyle::Screen, QStringLiteral("1")));
        const QFuture<ApiResult> admin = m_session->api->send(get(CallStyle::Administration, QStringLiteral("1")));
        const QFuture<ApiResult> other = m_session->api->send(get(CallStyle::Screen, QStringLiteral("2")));
        // Same path and query, but with an Accept header: the server sees another request.
        const QFuture<ApiResult> service = m_session->api->send(get(CallStyle::Service, QStringLiteral("1")));
        // Requests arrive asynchronously; three means the shared one, the other query and the
        // Service call.
        QTRY_COMPARE(m_server->count(QStringLiteral("slow.php")), 3);
        // One 500 answer serves all three held requests.
        m_server->answerHanging(QStringLiteral("slow.php"), 500, R"({"ok":true,"n":7})");
        const ApiResult a = awaitResult(screen);
        const ApiResult b = awaitResult(admin);
        QCOMPARE(a.outcome, ApiResult::Outcome::Success); // only `ok` decides for screens
        QCOMPARE(b.outcome, ApiResult::Outcome::Failed); // administration calls need a 2xx
        // Both sharing callers receive the same body even though their outcomes differ.
        QCOMPARE(b.body, a.body);
        QCOMPARE(a.body.value(QStringLiteral("n")).toInt(), 7);
        QVERIFY(awaitResult(other).ok());
        // The Service call got the same 500, and its style requires a 2xx.
        QCOMPARE(awaitResult(service).outcome, ApiResult::Outcome::Failed);
        QCOMPARE(m_server->count(QStringLiteral("slow.php")), 3);
        // networkRequests counts real network sends and matches what the server recorded.
        QCOMPARE(m_session->api->networkRequests(), 3);

        // Nothing is kept: the same call once the first has ended goes to the server again.
        m_server->on(QStringLiteral("slow.php"), 200, R"({"ok":true,"n":8})");
        // A fourth request is recorded, so finished answers are not cached.
        QCOMPARE(call(get(CallStyle::Screen, QStringLiteral("1"))).body.value(QStringLiteral("n")).toInt(), 8);
        QCOMPARE(m_server->count(QStringLiteral("slow.php")), 4);
    }

    void postsNeverShare()
    {
        // Both posts are held open to prove they overlap yet are not merged.
        m_server->hangOn(QStringLiteral("presupuestos/pagos/save.php"));
        const QJsonObject body{{QStringLiteral("monto"), 100}};
        const auto post = [&] {
            return m_session->api->send(
                ApiRequest::post(CallStyle::Service, QStringLiteral("presupuestos/pagos/save.php"), body));
        };
        const QFuture<ApiResult> first = post();
        const QFuture<ApiResult> second = post();
        // Two identical posts in flight still make two requests.
        QTRY_COMPARE(m_server->count(QStringLiteral("presupuestos/pagos/save.php")), 2);
        m_server->answerHanging(QStringLiteral("presupuestos/pagos/save.php"), 200, R"({"ok":true})");
        QVERIFY(awaitResult(first).ok());
        QVERIFY(awaitResult(second).ok());
        QCOMPARE(m_session->api->networkRequests(), 2);
    }

    // A screen closed while it waited on a shared request gets nothing; the other still does.
    void sharedAnswerSkipsAClosedWaiter()
    {
        m_server->hangOn(QStringLiteral("a.php"));
        // The same request sent twice while held open is shared.
        const ApiRequest request = ApiRequest::get(CallStyle::Screen, QStringLiteral("a.php"));
        auto* closed = new QObject;
        QObject open;
        bool closedCalled = false;
        bool openCalled = false;
        whenDone(m_session->api->send(request), closed, [&closedCalled](const ApiResult&) { closedCalled = true; });
        whenDone(m_session->api->send(request), &open, [&openCalled](const ApiResult& r) { openCalled = r.ok(); });
        // Only one request reaches the server for both waiters.
        QTRY_COMPARE(m_server->count(QStringLiteral("a.php")), 1);
        // The first waiter's context is deleted before the shared answer arrives.
        delete closed;
        m_server->answerHanging(QStringLiteral("a.php"), 200, R"({"ok":true})");
        QTRY_VERIFY(openCalled);
        QCoreApplication::processEvents();
        // The deleted waiter gets nothing, and no second request was made for it.
        QVERIFY(!closedCalled);
        QCOMPARE(m_server->count(QStringLiteral("a.php")), 1);
    }

    void queryEncoding()
    {
        m_server->on(QStringLiteral("presupuestos/list.php"), 200, R"({"ok":true})");
        ApiRequest request = ApiRequest::get(CallStyle::Screen, QStringLiteral("presupuestos/list.php"));
        // A parameter with an empty value is dropped; the ampersand and plus sign must be
        // percent-encoded so they decode back intact.
        request.addQuery(QStringLiteral("estado"), QString())
            .addQuery(QStringLiteral("q"), QStringLiteral("Peña & hijos+1"))
            .addQuery(QStringLiteral("cliente_id"), QStringLiteral("7"));
        QVERIFY(call(request).ok());
        const QString query = m_server->requests().constLast().query;
        QVERIFY2(!query.contains(QStringLiteral("estado")), qPrintable(query));
        // FullyDecoded undoes the percent-encoding, so the original text can be compared.
        QCOMPARE(QUrlQuery(query).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                 QStringLiteral("Peña & hijos+1"));
        QCOMPARE(QUrlQuery(query).queryItemValue(QStringLiteral("cliente_id")), QStringLiteral("7"));
    }

    void multipartLimits()
    {
        m_server->on(QStringLiteral("account/upload_profile_image.php"), 200, R"({"ok":true})");
        // 2,097,152 bytes, exactly 2 MB, is accepted; one byte more is refused.
        const QByteArray exact(2'097'152, 'a');
        const ApiResult sent = call(ApiRequest::multipart(CallStyle::Account, UploadRule::profileImage(),
                                                          QStringLiteral("/fotos/yo.jpg"), exact));
        QVERIFY(sent.ok());
        QCOMPARE(m_server->count(QStringLiteral("account/upload_profile_image.php")), 1);
        const ScriptedResponder::Request& request = m_server->requests().constLast();
        QVERIFY(request.header("content-type").startsWith("multipart/form-data"));
        // The file name is sent without its directory under the profile_image field.
        QVERIFY(request.body.contains(R"(name="profile_image"; filename="yo.jpg")"));
        // The body exceeds the file size by the multipart framing around it.
        QVERIFY(request.body.size() > exact.size());

        const ApiResult refused = call(ApiRequest::multipart(CallStyle::Account, UploadRule::profileImage(),
                                                             QStringLiteral("/fotos/yo.jpg"), exact + 'b'));
        // The oversized upload is refused before sending, and the server's count stays at one.
        QCOMPARE(refused.outcome, ApiResult::Outcome::Refused);
        QCOMPARE(refused.message, QStringLiteral("La imagen supera el límite de 2 MB."));
        QCOMPARE(m_server->count(QStringLiteral("account/upload_profile_image.php")), 1);
    }

    void addresses()
    {
        // The trailing slash on the base keeps relative paths under its last segment.
        ApiClient api(QUrl(QStringLiteral("https://api.example.com/v1/")), nullptr);
        QCOMPARE(api.endpoint(QStringLiteral("user/me.php")).toString(),
                 QStringLiteral("https://api.example.com/v1/user/me.php"));
        // Leading slashes are stripped so the asset stays under the base path; absolute http and
        // https URLs pass through unchanged.
        QCOMPARE(api.assetUrl(QStringLiteral("//uploads/a.png")),
                 QStringLiteral("https://api.example.com/v1/uploads/a.png"));
        QCOMPARE(api.assetUrl(QStringLiteral("uploads/a.png")),
                 QStringLiteral("https://api.example.com/v1/uploads/a.png"));
        QCOMPARE(api.assetUrl(QStringLiteral("http://cdn.x/a.png")), QStringLiteral("http://cdn.x/a.png"));
        QCOMPARE(api.assetUrl(QStringLiteral("https://cdn.x/a.png")), QStringLiteral("https://cdn.x/a.png"));
        QVERIFY(ApiClient::defaultBaseUrl().isValid());
    }
};

// Only networking and the event loop are needed, so no GUI application is created.
QTEST_GUILESS_MAIN(TestApiFrame)
#include "tst_api_frame.moc"
