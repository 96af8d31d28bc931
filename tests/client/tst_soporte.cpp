/*
 * Tests how support tickets and messages read the backend's loose JSON, and how `SupportService`
 * requests and fails against a `ScriptedResponder`. `init` runs before every test slot and gives
 * it a fresh scripted server and a session signed in with a token. `answerAll` scripts all six
 * endpoints with one status and body. `runAll` then calls every operation once, waits for each in
 * turn and collects only the failure texts. Tests read `m_server->requests()` to check what was
 * actually sent.
 */
#include "api/session_store.h"
#include "await.h"
#include "models/ticket_soporte.h"
#include "scripted_responder.h"
#include "services/soporte_service.h"
#include "test_session.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The support records as the backend's loose JSON reads, and SupportService's requests and
// failures against a scripted server (answers the real backend never gives).
class TestSupport : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in `init` for every test, so scripted answers and recorded requests never carry over
    // between tests.
    std::unique_ptr<ScriptedResponder> m_server;
    std::unique_ptr<TestSession> m_session;

    // A body that is not a JSON object parses to an empty object, so request bodies are compared
    // by content and not by key order.
    static QJsonObject parse(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

    // Every operation once, each reduced to its failure text ("" when it succeeded).
    QStringList runAll()
    {
        const SupportService service(m_session->api.get());
        // The lambda is generic because each operation returns a different result type. It needs
        // only `ok()` and `error().text` from them.
        const auto text = [](const auto& result) { return result.ok() ? QString() : result.error().text; };
        return {text(awaitResult(service.tickets(false))), text(awaitResult(service.tickets(true))),
                text(awaitResult(service.create(u"Consulta"_s, u"Hola, necesito ayuda"_s, u"Logo"_s))),
                text(awaitResult(service.messages(42, true))), text(awaitResult(service.send(42, u"Hola"_s, false))),
                text(awaitResult(service.status(42, u"cerrado"_s, false)))};
    }

    void answerAll(int status, const QByteArray& body)
    {
        // There is one path per operation, in the order `runAll` calls them. A path left
        // unscripted here would not get the row's answer.
        for (const QString& path : {u"support/list.php"_s, u"support/admin_list.php"_s, u"support/create.php"_s,
                                    u"support/messages.php"_s, u"support/send.php"_s, u"support/status.php"_s}) {
            m_server->on(path, status, body);
        }
    }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedResponder>();
        QVERIFY(m_server->start());
        m_session = std::make_unique<TestSession>(m_server->baseUrl());
        // Every test starts signed in. `withoutTokenNothingIsSent` signs out to test the
        // missing-token path.
        m_session->session->signIn(u"tok-soporte"_s, u"ana@example.com"_s);
    }

    void ticketReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("unreadUser");
        QTest::addColumn<bool>("closed");
        // An empty object yields id 0, category "Consulta" and status "abierto". The number is the
        // id padded to five digits, "#00000". Ids with more digits are not cut: 123456 gives
        // "#123456".
        QTest::newRow("nothing: the defaults") << QByteArray("{}") << 0LL << u"#00000"_s << u"Consulta"_s
                                               << u"abierto"_s << 0LL << false;
        QTest::newRow("numbers as text") << QByteArray(R"({"id":"42","unread_user":"3","status":"respondido"})")
                                         << 42LL << u"#00042"_s << u"Consulta"_s << u"respondido"_s << 3LL << false;
        QTest::newRow("more than five digits") << QByteArray(R"({"id":123456,"category":"Otro","status":"cerrado"})")
                                               << 123456LL << u"#123456"_s << u"Otro"_s << u"cerrado"_s << 0LL << true;
        // Status tests are exact: another spelling is an open ticket.
        QTest::newRow("status in capitals") << QByteArray(R"({"id":7,"status":"Cerrado"})") << 7LL << u"#00007"_s
                                            << u"Consulta"_s << u"Cerrado"_s << 0LL << false;
        // Text must be a whole number to count: "12.0" and "dos" both read as 0, just like missing
        // fields.
        QTest::newRow("not whole numbers") << QByteArray(R"({"id":"12.0","unread_user":"dos"})") << 0LL
                                           << u"#00000"_s << u"Consulta"_s << u"abierto"_s << 0LL << false;
    }
    void ticketReading()
    {
        QFETCH(QByteArray, json);
        const SupportTicket t = SupportTicket::fromJson(parse(json));
        QTEST(t.id, "id");
        QTEST(t.number(), "number");
        QTEST(t.category, "category");
        QTEST(t.status, "status");
        QTEST(t.unreadUser, "unreadUser");
        QTEST(t.isClosed(), "closed");
    }

    void messageReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fromAdmin");
        QTest::addColumn<QString>("shownName");
        // Only the exact lowercase role "admin" marks a support message, so "ADMIN" reads as the
        // user. Support without a name shows the fixed label "Soporte Obranova".
        QTest::newRow("no role: the user") << QByteArray("{}") << false << u"Usuario"_s;
        QTest::newRow("support without a name") << QByteArray(R"({"sender_role":"admin"})") << true
                                                << u"Soporte Obranova"_s;
        QTest::newRow("support with a name") << QByteArray(R"({"sender_role":"admin","sender_name":"Sofía"})")
                                             << true << u"Sofía"_s;
        QTest::newRow("role in capitals") << QByteArray(R"({"sender_role":"ADMIN"})") << false << u"Usuario"_s;
    }
    void messageReading()
    {
        QFETCH(QByteArray, json);
        const SupportMessage m = SupportMessage::fromJson(parse(json));
        QTEST(m.fromAdmin(), "fromAdmin");
        QTEST(m.shownName(), "shownName");
    }

    void withoutTokenNothingIsSent()
    {
        // After signing out, all six operations must fail with "Sesión vencida." and the server
        // must record zero requests. So the token is checked before anything is sent.
        m_session->session->signOut();
        const QStringList failures = runAll();
        for (const QString& failure : failures) {
            QCOMPARE(failure, u"Sesión vencida."_s);
        }
        // The count check stops the loop above from passing vacuously on an empty list.
        QCOMPARE(failures.size(), 6);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // When the body carries an error, that text is shown. Without one, the text is "Error de
        // soporte" whenever `ok` is not true, or whenever the HTTP status is an error even though
        // `ok` is true.
        QTest::newRow("refusal with its text") << 403 << QByteArray(R"({"ok":false,"error":"Sin permiso."})")
                                               << u"Sin permiso."_s;
        QTest::newRow("ok but an error status") << 500 << QByteArray(R"({"ok":true})") << u"Error de soporte"_s;
        QTest::newRow("ok missing") << 200 << QByteArray("{}") << u"Error de soporte"_s;
        // A body that is not JSON, or is JSON but not an object, gives "Respuesta inválida del
        // servidor." whatever the status.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>proxy</html>") << u"Respuesta inválida del servidor."_s;
        QTest::newRow("not an object") << 200 << QByteArray("[true]") << u"Respuesta inválida del servidor."_s;
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        answerAll(status, body);
        for (const QString& failure : runAll()) {
            QCOMPARE(failure, message);
        }
        // `fullText` puts "Exception: " before the message; the screen tests expect this prefix on
        // some error texts.
        QCOMPARE(SupportService::fullText(ErrorMessage{message}), u"Exception: "_s + message);
    }

    // What each operation sends and how it reads the answer.
    void requestsAndAnswers()
    {
        // A null `tickets` member reads as an empty list, not as a failure.
        m_server->on(u"support/list.php"_s, 200, R"({"ok":true,"tickets":null})");
        // Ids come as text or number, and a ticket whose status is exactly "cerrado" counts as
        // closed.
        m_server->on(u"support/admin_list.php"_s, 200,
                     R"({"ok":true,"tickets":[{"id":"9","user_name":"Ana"},{"id":3,"status":"cerrado"}]})");
        m_server->on(u"support/create.php"_s, 200, R"({"ok":true,"ticket_id":"77"})");
        m_server->on(u"support/messages.php"_s, 200,
                     R"({"ok":true,"messages":[{"sender_role":"admin","message":"<b>Hola</b>"},{"message":"Gracias"}]})");
        m_server->on(u"support/send.php"_s, 200, R"({"ok":true})");
        m_server->on(u"support/status.php"_s, 200, R"({"ok":true})");
        const SupportService service(m_session->api.get());

        const SupportTicketsResult own = awaitResult(service.tickets());
        QVERIFY(own.ok());
        QVERIFY(own.value().isEmpty());
        const SupportTicketsResult all = awaitResult(service.tickets(true));
        QVERIFY(all.ok());
        QCOMPARE(all.value().size(), 2);
        QCOMPARE(all.value().at(0).userName, u"Ana"_s);
        QCOMPARE(all.value().at(1).isClosed(), true);

        const SupportCreateResult created
            = awaitResult(service.create(u"Problema técnico"_s, u"No sube el logo"_s, u"Logo"_s));
        QVERIFY(created.ok());
        QCOMPARE(created.value(), 77);
        // `create` takes category, message and subject in that order. In the JSON body the subject
        // travels as "subject", whatever its position among the arguments.
        QCOMPARE(parse(m_server->requests().constLast().body),
                 parse(R"({"category":"Problema técnico","subject":"Logo","message":"No sube el logo"})"));

        const SupportMessagesResult messages = awaitResult(service.messages(42, true));
        QVERIFY(messages.ok());
        QCOMPARE(messages.value().size(), 2);
        QCOMPARE(messages.value().at(0).message, u"<b>Hola</b>"_s);
        QVERIFY(messages.value().at(0).fromAdmin());
        QVERIFY(!messages.value().at(1).fromAdmin());
        // `messages` uses GET and puts the ticket id and `admin=1` in the query string. `send` and
        // `status` carry a JSON body with `admin` as a boolean.
        QCOMPARE(m_server->requests().constLast().method, QByteArray("GET"));
        QCOMPARE(QUrlQuery(m_server->requests().constLast().query).toString(), u"ticket_id=42&admin=1"_s);

        QVERIFY(awaitResult(service.send(42, u"Hola"_s, false)).ok());
        QCOMPARE(parse(m_server->requests().constLast().body), parse(R"({"ticket_id":42,"message":"Hola","admin":false})"));
        QVERIFY(awaitResult(service.status(42, u"abierto"_s, true)).ok());
        QCOMPARE(parse(m_server->requests().constLast().body),
                 parse(R"({"ticket_id":42,"status":"abierto","admin":true})"));
    }
};

// Runs without a GUI because only the service and the models are tested.
QTEST_GUILESS_MAIN(TestSupport)
#include "tst_soporte.moc"
