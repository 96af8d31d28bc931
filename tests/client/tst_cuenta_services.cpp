/*
 * Runs UserService, AccountService and AccountBundle against a ScriptedResponder that answers each
 * path with a scripted status and body, and records every request it receives. Before each test
 * function, init() builds a new responder and a TestSession signed in with the token "tok", so
 * each recorded request should carry "Bearer tok". In the data-driven rows, a null QString column
 * is the marker: for userMe it means no record is expected, and for accountMe it means success.
 * The tests also check the headers of the first recorded request and how AccountBundle combines
 * the two calls.
 */
#include "await.h"
#include "scripted_responder.h"
#include "services/cuenta_bundle.h"
#include "services/cuenta_service.h"
#include "services/user_service.h"
#include "test_session.h"

#include <QtTest>

// UserService and AccountService against answers the real server never gives.
class TestAccountServices : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init() before every test function, so requests() never holds requests left over
    // from an earlier test.
    std::unique_ptr<ScriptedResponder> m_server;
    std::unique_ptr<TestSession> m_session;

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedResponder>();
        QVERIFY(m_server->start());
        m_session = std::make_unique<TestSession>(m_server->baseUrl());
        // The fixed token is what the header checks below compare against ("Bearer tok").
        m_session->session->signIn(QStringLiteral("tok"), QStringLiteral("ana@x.com"));
    }

    void userMeWithoutTokenSendsNothing()
    {
        // With no token, both services must resolve without any network call, and the empty
        // request list proves that neither call went out.
        m_session->session->signOut();
        QVERIFY(!awaitResult(UserService(m_session->api.get()).me()).has_value());
        QVERIFY(!awaitResult(AccountService(m_session->api.get()).me()).ok());
        QVERIFY(m_server->requests().isEmpty());
    }

    void userMe_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name"); // null: no record
        // The status is not what decides here: a 500 whose body says ok true still gives the user
        // object.
        QTest::newRow("500 with ok true still yields the record")
            << 500 << QByteArray(R"({"ok":true,"user":{"name":"Ana","role":"admin"}})") << QStringLiteral("Ana");
        QTest::newRow("ok false") << 200 << QByteArray(R"({"ok":false,"user":{"name":"Ana"}})") << QString();
        QTest::newRow("user null") << 200 << QByteArray(R"({"ok":true,"user":null})") << QString();
        QTest::newRow("user not an object") << 200 << QByteArray(R"({"ok":true,"user":"Ana"})") << QString();
        // A body that is not JSON at all must end up as no record.
        QTest::newRow("not JSON") << 200 << QByteArray("Warning: mysqli") << QString();
        QTest::newRow("401") << 401 << QByteArray(R"({"ok":false,"error":"La sesión venció."})") << QString();
    }
    void userMe()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        // on() scripts the answer for this path only. The constFirst() read below assumes that the
        // call reached the server at least once.
        m_server->on(QStringLiteral("user/me.php"), status, body);
        const std::optional<QJsonObject> user = awaitResult(UserService(m_session->api.get()).me());
        // A record is expected exactly when the row's name is not null, and the name is compared
        // only when a record came back.
        QCOMPARE(user.has_value(), !name.isNull());
        if (user) {
            QCOMPARE(user->value(QLatin1String("name")).toString(), name);
        }
        const ScriptedResponder::Request& sent = m_server->requests().constFirst();
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok"));
        // UserService sends no Accept header, while AccountService must send application/json
        // (checked at the end of accountMe).
        QVERIFY(!sent.hasHeader("accept"));
    }

    void accountMe_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // null: success
        QTest::newRow("success") << 200 << QByteArray(R"({"ok":true,"account":{"profile":{"name":"Ana"},"plan":[]}})")
                                 << QString();
        QTest::newRow("account not an object") << 200 << QByteArray(R"({"ok":true,"account":[]})")
                                               << QStringLiteral("El servidor no devolvió los datos de la cuenta.");
        QTest::newRow("account missing") << 200 << QByteArray(R"({"ok":true})")
                                         << QStringLiteral("El servidor no devolvió los datos de la cuenta.");
        // A 401 gives the session-expired text even though the body claims ok true, so the status
        // wins over the body here.
        QTest::newRow("401 whatever the body") << 401 << QByteArray(R"({"ok":true,"account":{}})")
                                               << QStringLiteral("La sesión venció. Ingresá nuevamente.");
        QTest::newRow("200 ok false with error")
            << 200 << QByteArray(R"({"ok":false,"error":"Cuenta suspendida"})") << QStringLiteral("Cuenta suspendida");
        QTest::newRow("200 ok false without error")
            << 200 << QByteArray(R"({"ok":false})") << QStringLiteral("La respuesta del servidor no es válida.");
        // An empty body with a 5xx status falls back to the generic load-failure text.
        QTest::newRow("502 without body") << 502 << QByteArray() << QStringLiteral("No se pudo cargar la cuenta.");
    }
    void accountMe()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        m_server->on(QStringLiteral("dashboard/account.php"), status, body);
        const AccountResult result = awaitResult(AccountService(m_session->api.get()).me());
        QCOMPARE(result.ok(), error.isNull());
        if (result.ok()) {
            QCOMPARE(result.value().profile().name, QStringLiteral("Ana"));
            // The success body carries no role at all, yet role() must read "user".
            QCOMPARE(result.value().role(), QStringLiteral("user"));
        } else {
            QCOMPARE(result.error().message(), error);
            // message() and what() must carry the same text, so the error reads the same whether
            // it is shown to the user or caught as an exception.
            QCOMPARE(QString::fromUtf8(result.error().what()), error);
        }
        QCOMPARE(m_server->requests().constFirst().header("accept"), QByteArray("application/json"));
    }

    void bundleIsEmptyWhenTheAccountFails()
    {
        m_server->on(QStringLiteral("user/me.php"), 200, R"({"ok":true,"user":{"name":"Ana","role":"admin"}})");
        // The user answer succeeds but the account fails, and the bundle must then drop both
        // rather than keep the user alone.
        m_server->on(QStringLiteral("dashboard/account.php"), 500, R"({"ok":false})");
        AccountBundle bundle = awaitResult(AccountBundle::load(m_session->api.get()));
        QVERIFY(!bundle.user);
        QVERIFY(!bundle.account);

        // Only the account path is rescripted; user/me.php keeps its earlier answer. value_or
        // avoids dereferencing an empty user while comparing.
        m_server->on(QStringLiteral("dashboard/account.php"), 200, R"({"ok":true,"account":{}})");
        bundle = awaitResult(AccountBundle::load(m_session->api.get()));
        QVERIFY(bundle.account);
        QCOMPARE(bundle.user.value_or(QJsonObject()).value(QLatin1String("name")).toString(), QStringLiteral("Ana"));
    }
};

// No widgets are involved, so the test runs under a GUI-less application.
QTEST_GUILESS_MAIN(TestAccountServices)
#include "tst_cuenta_services.moc"
