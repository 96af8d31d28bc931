/*
 * Checks AdminService and AppVersionService against a ScriptedResponder, a local backend that
 * answers each path with a scripted status and body and records every request it receives. init
 * runs before each test slot and builds a fresh responder plus a TestSession signed in with token
 * "tok", so each slot starts with an empty request log. Each test calls a service method, blocks
 * on it with awaitResult, then checks the returned value and, through last(), the method, headers,
 * query or JSON body that reached the server. Failures such as a missing token, impossible ids, a
 * refused connection, a bad status or a body that is not JSON are expected to come back as empty
 * or default results carrying a message.
 */
#include "await.h"
#include "scripted_responder.h"
#include "services/admin_service.h"
#include "services/app_version_service.h"
#include "test_session.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QUrlQuery>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The back-office client's frame against a scripted backend: what it sends, and that every
// failure comes back inside the result instead of escaping.
class TestAdminService : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedResponder> m_server;
    std::unique_ptr<TestSession> m_session;

    // Builds a new AdminService over the shared session's api on every call, so what it sends
    // follows the session's current sign-in state.
    AdminService service() const { return AdminService(m_session->api.get()); }
    // Calls constLast on the request log, so use it only after at least one request has been
    // recorded.
    const ScriptedResponder::Request& last() const { return m_server->requests().constLast(); }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedResponder>();
        // The responder must be listening before its baseUrl is handed to the session.
        QVERIFY(m_server->start());
        m_session = std::make_unique<TestSession>(m_server->baseUrl());
        // Signing in makes requests carry "Bearer tok"; withoutTokenNothingIsSent undoes this with
        // signOut.
        m_session->session->signIn(QStringLiteral("tok"), QStringLiteral("ana@x.com"));
    }

    void withoutTokenNothingIsSent()
    {
        // With no token, every method must return its fallback without touching the network, which
        // the zero request count at the end proves.
        m_session->session->signOut();
        const AdminService s = service();
        QVERIFY(!awaitResult(s.stats()).has_value());
        QVERIFY(awaitResult(s.usuarios()).isEmpty());
        QVERIFY(!awaitResult(s.actualizarEstadoUsuario(QStringLiteral("Spam"), true, 5)));
        // The registration read falls back to true, so an unknown state reads as open.
        QVERIFY(awaitResult(s.betaRegistroHabilitado())); // cannot tell: open
        QVERIFY(!awaitResult(s.actualizarRegistroBeta(false)));
        QVERIFY(awaitResult(s.solicitudesEliminacion()).isEmpty());
        const AdminResult detail = awaitResult(s.detalleUsuario(5));
        QCOMPARE(detail.message, QStringLiteral("La sesión venció. Volvé a iniciar sesión."));
        QCOMPARE(awaitResult(s.guardarSystemSettings({})).message, QStringLiteral("La sesión venció. Volvé a iniciar sesión."));
        QCOMPARE(awaitResult(s.procesarEliminacionCuenta(3)).message,
                 QStringLiteral("La sesión venció. Volvé a iniciar sesión."));
        // The activity fallback has an empty message but still holds an items array, so callers
        // can iterate it without checking.
        const AdminResult activity = awaitResult(s.actividad({}, QStringLiteral("all")));
        QVERIFY(!activity.ok);
        QVERIFY(activity.message.isEmpty());
        QVERIFY(activity.data.value(u"items"_s).isArray());
        QVERIFY(awaitResult(s.alertas()).message.isEmpty());
        QCOMPARE(m_server->requests().size(), 0);
    }

    void idsThatCannotExistAreNotSent()
    {
        const AdminService s = service();
        // Id 0 is refused before sending and reports the same expired-session text as a missing
        // token.
        QCOMPARE(awaitResult(s.detalleUsuario(0)).message, QStringLiteral("La sesión venció. Volvé a iniciar sesión."));
        QVERIFY(!awaitResult(s.actualizarEstadoUsuario({}, false, -1)));
        QVERIFY(!awaitResult(s.procesarEliminacionCuenta(0)).ok);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void whatIsSent()
    {
        m_server->on(QStringLiteral("admin/update_user_status.php"), 200, R"({"ok":true})");
        // true means suspend; the expected body carries the reason trimmed from "  Spam  " to
        // "Spam".
        QVERIFY(awaitResult(service().actualizarEstadoUsuario(QStringLiteral("  Spam  "), true, 42)));
        QCOMPARE(last().method, QByteArray("POST"));
        QCOMPARE(last().header("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(last().header("content-type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(QJsonDocument::fromJson(last().body).object(),
                 QJsonDocument::fromJson(R"({"user_id":42,"action":"suspend","reason":"Spam"})").object());

        // Reactivating drops the reason: it reads back empty even though "ignored" was passed.
        QVERIFY(awaitResult(service().actualizarEstadoUsuario(QStringLiteral("ignored"), false, 42)));
        QCOMPARE(QJsonDocument::fromJson(last().body).object().value(u"reason"_s).toString(), QString());
        QCOMPARE(QJsonDocument::fromJson(last().body).object().value(u"action"_s).toString(), QStringLiteral("reactivate"));

        // Null items and stats in the answer must not break the result.
        m_server->on(QStringLiteral("admin/activity.php"), 200, R"({"ok":true,"items":null,"stats":null})");
        const AdminResult all = awaitResult(service().actividad(QStringLiteral("   "), QStringLiteral("all")));
        QVERIFY(all.ok);
        QVERIFY(all.data.value(u"items"_s).toArray().isEmpty());
        QCOMPARE(QUrlQuery(last().query).queryItemValue(u"module"_s), QStringLiteral("all"));
        // A search of only spaces is left out of the query entirely, while limit is always 400.
        QVERIFY(!QUrlQuery(last().query).hasQueryItem(u"search"_s));
        QCOMPARE(QUrlQuery(last().query).queryItemValue(u"limit"_s), QStringLiteral("400"));
        awaitResult(service().actividad(QStringLiteral(" ana pérez "), QStringLiteral("usuarios")));
        // FullyDecoded is needed because the accented search is percent-encoded in the query; the
        // value is also trimmed of its outer spaces.
        QCOMPARE(QUrlQuery(last().query).queryItemValue(u"search"_s, QUrl::FullyDecoded), QStringLiteral("ana pérez"));

        m_server->on(QStringLiteral("admin/user_detail.php"), 200, R"({"ok":true,"user":null,"activity":[{"a":1}]})");
        const AdminResult detail = awaitResult(service().detalleUsuario(9));
        QVERIFY(detail.ok);
        QCOMPARE(QUrlQuery(last().query).queryItemValue(u"user_id"_s), QStringLiteral("9"));
        // A null user is read as an empty object, while the activity array passes through
        // unchanged.
        QVERIFY(detail.data.value(u"user"_s).toObject().isEmpty());
        QCOMPARE(detail.data.value(u"activity"_s).toArray().size(), 1);

        m_server->on(QStringLiteral("admin/process_account_deletion.php"), 200,
                     R"({"ok":true,"message":"Cuenta eliminada.","deleted_tables":{"clientes":3}})");
        const AdminResult processed = awaitResult(service().procesarEliminacionCuenta(7));
        QVERIFY(processed.ok);
        QCOMPARE(processed.message, QStringLiteral("Cuenta eliminada."));
        QCOMPARE(processed.data.value(u"deleted_tables"_s).toObject().value(u"clientes"_s).toInt(), 3);
        // The deletion request sends only the request id, and the answer's message and
        // deleted_tables come back inside the result.
        QCOMPARE(QJsonDocument::fromJson(last().body).object(), QJsonDocument::fromJson(R"({"request_id":7})").object());
    }

    // A result record's message: the body's message, else its error, else the routine's own text.
    void resultMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << 200 << QByteArray(R"({"ok":true,"message":"Listo"})") << true << u"Listo"_s;
        QTest::newRow("error text") << 422 << QByteArray(R"({"ok":false,"error":"Versión inválida"})") << false
                                    << u"Versión inválida"_s;
        QTest::newRow("message over error") << 400 << QByteArray(R"({"ok":false,"message":"M","error":"E"})") << false
                                            << u"M"_s;
        QTest::newRow("nothing said") << 500 << QByteArray(R"({"ok":false})") << false
                                      << u"No se pudo guardar la configuración."_s;
        // Status 500 wins over "ok":true, so the routine's own failure text is used.
        QTest::newRow("500 with ok true is a failure") << 500 << QByteArray(R"({"ok":true})") << false
                                                       << u"No se pudo guardar la configuración."_s;
        // Both a body that is not JSON and a top-level array count as an invalid response, even
        // with status 200.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>oops</html>") << false
                                  << u"El servidor devolvió una respuesta inválida."_s;
        QTest::newRow("an array") << 200 << QByteArray("[1,2]") << false << u"El servidor devolvió una respuesta inválida."_s;
    }
    void resultMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        m_server->on(QStringLiteral("admin/system_settings.php"), status, body);
        // Every row posts the same settings object; only the scripted answer changes.
        const AdminResult r = awaitResult(service().guardarSystemSettings(QJsonObject{{u"app_version"_s, u"1.0.0"_s}}));
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.message, message);
    }

    void connectionFailure()
    {
        // A port nobody listens on.
        QTcpServer probe;
        // Listen on a port the OS picks and then close it, so connecting to that port is refused.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        TestSession offline(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        offline.session->signIn(QStringLiteral("tok"), QStringLiteral("a@x"));
        const AdminService s(offline.api.get());
        QCOMPARE(awaitResult(s.procesarEliminacionCuenta(1)).message, QStringLiteral("No se pudo conectar con el servidor."));
        QCOMPARE(awaitResult(s.actividad({}, QStringLiteral("all"))).message,
                 QStringLiteral("No se pudo conectar con el servidor."));
        QCOMPARE(awaitResult(s.detalleUsuario(3)).message, QStringLiteral("No se pudo conectar con el servidor."));
        // List and registration reads fall back exactly as they do without a token, and the
        // version check yields no value.
        QVERIFY(awaitResult(s.usuarios()).isEmpty());
        QVERIFY(awaitResult(s.betaRegistroHabilitado()));
        QVERIFY(!awaitResult(AppVersionService(offline.api.get()).check()).has_value());
    }

    void listAndRecordFailures()
    {
        // Status 403 outranks the users array in the body: the list comes back empty.
        m_server->on(QStringLiteral("admin/users.php"), 403, R"({"ok":false,"error":"Sin permiso","users":[{"id":1}]})");
        QVERIFY(awaitResult(service().usuarios()).isEmpty());
        m_server->on(QStringLiteral("admin/stats.php"), 200, R"({"ok":true,"stats":[1]})");
        QVERIFY(!awaitResult(service().stats()).has_value());
        m_server->on(QStringLiteral("admin/alerts.php"), 403, R"({"ok":false,"error":"Solo administradores"})");
        QCOMPARE(awaitResult(service().alertas()).message, QStringLiteral("Solo administradores"));
        m_server->on(QStringLiteral("admin/alerts.php"), 200, "no json");
        // Unlike the settings save, alerts that are not JSON get the routine's own text rather
        // than the generic invalid-response text.
        QCOMPARE(awaitResult(service().alertas()).message, QStringLiteral("No se pudieron cargar las alertas."));
        m_server->on(QStringLiteral("admin/user_detail.php"), 404, R"({"ok":false})");
        QCOMPARE(awaitResult(service().detalleUsuario(3)).message, QStringLiteral("No se pudo cargar la ficha del usuario."));
    }

    void alertSummary()
    {
        // Summary counts are coerced to integers: 2.9 becomes 2, the text "1" becomes 1, and "a"
        // becomes 0.
        m_server->on(QStringLiteral("admin/alerts.php"), 200,
                     R"({"ok":true,"items":[{"title":"x"}],"summary":{"pending":2.9,"critical":"1","warning":"a"},
                         "support_ready":"true"})");
        const AdminResult r = awaitResult(service().alertas());
        QVERIFY(r.ok);
        const QJsonObject summary = r.data.value(u"summary"_s).toObject();
        QCOMPARE(summary.value(u"pending"_s).toInteger(), 2);
        QCOMPARE(summary.value(u"critical"_s).toInteger(), 1);
        QCOMPARE(summary.value(u"warning"_s).toInteger(), 0);
        // Only the boolean true says the inbox is ready.
        QCOMPARE(r.data.value(u"support_ready"_s).toBool(), false);
    }

    void registrationSwitch_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("stored"); // after sending false
        QTest::newRow("closed") << 200 << QByteArray(R"({"ok":true,"allow_register":false})") << false << true;
        // Storing succeeds only when the server echoes the value that was sent; an echoed true
        // after sending false counts as failure.
        QTest::newRow("open echoes another value") << 200 << QByteArray(R"({"ok":true,"allow_register":true})") << true
                                                   << false;
        // The text "false" is not a boolean, so the read is closed, yet the store still fails
        // because the echo is not boolean false.
        QTest::newRow("text is not a boolean") << 200 << QByteArray(R"({"ok":true,"allow_register":"false"})") << false
                                               << false;
        // A failed read falls back to open, just as it does with no token.
        QTest::newRow("failure reads open") << 500 << QByteArray(R"({"ok":false})") << true << false;
    }
    void registrationSwitch()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        QFETCH(bool, stored);
        m_server->on(QStringLiteral("admin/beta_settings.php"), status, body);
        QCOMPARE(awaitResult(service().betaRegistroHabilitado()), read);
        QCOMPARE(awaitResult(service().actualizarRegistroBeta(false)), stored);
        // Whatever the answer, the request body carries the boolean false.
        QCOMPARE(QJsonDocument::fromJson(last().body).object().value(u"allow_register"_s), QJsonValue(false));
    }

    void versionCheckIsAnOpenCall()
    {
        m_server->on(QStringLiteral("app/version.php"), 200, R"({"ok":true,"version":"9.0.0"})");
        const auto answer = awaitResult(AppVersionService(m_session->api.get()).check());
        QVERIFY(answer.has_value());
        QCOMPARE(answer->value(u"version"_s).toString(), QStringLiteral("9.0.0"));
        // The version check goes out without an authorization header, even though the session is
        // signed in, and without a content type.
        QVERIFY(!last().hasHeader("authorization"));
        QVERIFY(!last().hasHeader("content-type"));
        m_server->on(QStringLiteral("app/version.php"), 200, R"({"ok":false,"version":"9.0.0"})");
        // "ok":false discards the version even when one is present.
        QVERIFY(!awaitResult(AppVersionService(m_session->api.get()).check()).has_value());
        m_server->on(QStringLiteral("app/version.php"), 200, "<html>");
        QVERIFY(!awaitResult(AppVersionService(m_session->api.get()).check()).has_value());
    }
};

// Runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAdminService)
#include "tst_admin_service.moc"
