/*
 * Tests the agenda's Reminder record, the Agenda helpers for ordering, counting, filtering and
 * text, NotificationService's schedule, the home page's DashboardTextos helpers,
 * DashboardService::leer and ReminderService. Most checks feed hand-built reminder lists and fixed
 * dates to static functions and compare titles or texts. The notification test swaps a FakeClock
 * and a RecordingNotifier into the NotificationService singleton, moves time by hand and calls
 * tick, then restores null platforms so later tests see no fakes. The service tests start their
 * own ScriptedResponder and TestSession, without signing in, to check how bad statuses, bodies and
 * refused connections are reported.
 */
#include "agenda/agenda.h"
#include "await.h"
#include "home/dashboard_textos.h"
#include "ingresos/ingresos_aritmetica.h"
#include "models/cliente.h"
#include "models/presupuesto.h"
#include "platform/clock.h"
#include "platform/desktop_notifier.h"
#include "scripted_responder.h"
#include "services/dashboard_service.h"
#include "services/notification_service.h"
#include "services/agenda_service.h"
#include "test_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns whatever moment holds; tests advance time by assigning it.
class FakeClock : public Clock
{
public:
    QDateTime now() const override { return moment; }
    QDateTime moment;
};

// Always reports itself available and records each title and body pair in order instead of showing
// anything.
class RecordingNotifier : public DesktopNotifier
{
public:
    bool available() const override { return true; }
    void show(const QString& title, const QString& body) override { shown.append({title, body}); }
    QList<QPair<QString, QString>> shown;
};

// The date goes into fecha at midnight, the time stays as separate text in hora, and the state
// defaults to pending.
Reminder reminder(const QString& titulo, const QDate& date, const QString& hora = {},
                  const QString& estado = u"pendiente"_s)
{
    Reminder r;
    r.titulo = titulo;
    r.fecha = QDateTime(date, QTime(0, 0));
    r.hora = hora;
    r.estado = estado;
    return r;
}

// Keeps list order, so comparing these lists also checks how reminders were sorted.
QStringList titles(const QList<Reminder>& list)
{
    QStringList out;
    for (const Reminder& r : list) {
        out.append(r.titulo);
    }
    return out;
}

} // namespace

// The agenda's record, rules and services, and the home page's choices, without screens.
class TestAgenda : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordReadsAndWritesBack_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("clienteId");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<bool>("hecho");
        QTest::addColumn<bool>("pendiente");
        // Computed at run time because a missing or unreadable fecha is expected to become the
        // current date.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QTest::newRow("date only") << R"({"id":7,"cliente_id":"12","fecha":"2025-03-05","estado":"hecho"})"_ba << u"7"_s
                                   << u"12"_s << u"2025-03-05"_s << true << false;
        QTest::newRow("time of fecha dropped") << R"({"id":"8","fecha":"2025-03-05 14:30:00"})"_ba << u"8"_s << u""_s
                                               << u"2025-03-05"_s << false << true;
        // A late UTC time keeps its own calendar day instead of being shifted to local time.
        QTest::newRow("late UTC stays that day") << R"({"fecha":"2025-03-05T23:30:00Z"})"_ba << u""_s << u""_s
                                                 << u"2025-03-05"_s << false << true;
        QTest::newRow("no fecha is today") << R"({"titulo":"x"})"_ba << u""_s << u""_s << today << false << true;
        QTest::newRow("bad fecha is today") << R"({"fecha":"mañana"})"_ba << u""_s << u""_s << today << false << true;
        QTest::newRow("client id not a number") << R"({"id":"x","cliente_id":"abc","fecha":"2025-01-02"})"_ba << u""_s
                                                << u""_s << u"2025-01-02"_s << false << true;
        QTest::newRow("null client") << R"({"cliente_id":null,"fecha":"2025-01-02","estado":"HECHO"})"_ba << u""_s
                                     << u""_s << u"2025-01-02"_s << true << false;
        // A client id given as a number is written back as the text "5"; "Cancelado" counts as
        // neither done nor pending, while "HECHO" in capitals counts as done.
        QTest::newRow("numeric client") << R"({"cliente_id":5,"fecha":"2025-01-02","estado":"Cancelado"})"_ba << u""_s
                                        << u"5"_s << u"2025-01-02"_s << false << false;
    }

    void recordReadsAndWritesBack()
    {
        QFETCH(QByteArray, json);
        const Reminder r = Reminder::fromJson(QJsonDocument::fromJson(json).object());
        const QJsonObject out = r.toJson();
        // toJson always writes eight keys, and the loop below requires every one of them to be a
        // string.
        QCOMPARE(out.keys().size(), 8);
        QTEST(out.value(u"id"_s).toString(), "id");
        QTEST(out.value(u"cliente_id"_s).toString(), "clienteId");
        QTEST(out.value(u"fecha"_s).toString(), "fecha");
        QTEST(r.estaHecho(), "hecho");
        QTEST(r.estaPendiente(), "pendiente");
        for (const QString& key : out.keys()) {
            QVERIFY2(out.value(key).isString(), qPrintable(key));
        }
    }

    void orderCountersAndFilter()
    {
        const QDate today = QDate::currentDate();
        QList<Reminder> list{
            reminder(u"Sin hora"_s, today),
            reminder(u"Nueve"_s, today, u"09:00"_s, u"hecho"_s),
            reminder(u"Catorce"_s, today, u"14:00"_s),
            reminder(u"Ayer"_s, today.addDays(-1), u"23:00"_s, u"cancelado"_s),
            reminder(u"Mañana"_s, today.addDays(1)),
        };
        list[0].descripcion = u"Cambiar Termotanque"_s;
        list[2].clienteNombre = u"Juan Pérez"_s;
        const QList<Reminder> sorted = Agenda::ordenar(list);
        // Later dates come first; within a day, later times come first and untimed reminders come
        // last. Here that gives tomorrow, then 14:00, 09:00 and untimed today, then yesterday.
        QCOMPARE(titles(sorted), QStringList({u"Mañana"_s, u"Catorce"_s, u"Nueve"_s, u"Sin hora"_s, u"Ayer"_s}));

        const Agenda::Contadores c = Agenda::contar(sorted, today);
        QCOMPARE(c.total, 5);
        // Pending covers untimed today, 14:00 and tomorrow; hoy counts all three of today's
        // reminders whatever their state.
        QCOMPARE(c.pendientes, 3);
        QCOMPARE(c.completados, 1);
        QCOMPARE(c.hoy, 3);

        // Search looks at the description and the client name, ignores case and outer spaces, and
        // matches "PÉREZ" to "Pérez"; a blank search keeps everything.
        QCOMPARE(titles(Agenda::filtrar(sorted, u"todos"_s, u"termo"_s)), QStringList{u"Sin hora"_s});
        QCOMPARE(titles(Agenda::filtrar(sorted, u"todos"_s, u"  PÉREZ "_s)), QStringList{u"Catorce"_s});
        QCOMPARE(Agenda::filtrar(sorted, u"todos"_s, u"   "_s).size(), 5);
        QCOMPARE(titles(Agenda::filtrar(sorted, u"cancelado"_s, {})), QStringList{u"Ayer"_s});
        // A state filter and a search are applied together.
        QCOMPARE(titles(Agenda::filtrar(sorted, u"pendiente"_s, u"catorce"_s)), QStringList{u"Catorce"_s});
        QVERIFY(Agenda::filtrar(sorted, u"hecho"_s, u"termo"_s).isEmpty());
    }

    void texts_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("expected");
        QTest::newRow("today") << 0 << u"Hoy"_s;
        QTest::newRow("tomorrow") << 1 << u"Mañana"_s;
        QTest::newRow("yesterday") << -1 << u"Ayer"_s;
        // Dates beyond yesterday, today and tomorrow are written as dd/MM/yyyy.
        QTest::newRow("a week ahead") << 7 << u"12/03/2025"_s;
    }

    void texts()
    {
        QFETCH(int, days);
        const QDate base(2025, 3, 5);
        QTEST(Agenda::fechaTexto(base.addDays(days), base), "expected");
        // Seconds are dropped, an empty time reads "Sin hora", and text that cannot be parsed is
        // returned as it is.
        QCOMPARE(Agenda::horaTexto(u"14:30:00"_s), u"14:30"_s);
        QCOMPARE(Agenda::horaTexto({}), u"Sin hora"_s);
        QCOMPARE(Agenda::horaTexto(u"mediodía"_s), u"mediodía"_s);
    }

    void oddTimesOpenAsHourAndMinute()
    {
        Reminder r;
        r.hora = u"8:5"_s;
        // "8:5" is read as 08:05 and written back with two digits for each part.
        QCOMPARE(Agenda::horaApi(r.horaComoTiempo()), u"08:05"_s);
        r.hora = u"x:30"_s;
        // An unreadable hour becomes 0 while the minutes are kept, but text without a colon gives
        // no time at all.
        QCOMPARE(r.horaComoTiempo(), std::optional(QTime(0, 30)));
        r.hora = u"0830"_s;
        QVERIFY(!r.horaComoTiempo());
        QCOMPARE(Agenda::horaApi(std::nullopt), QString());
        // Two copyWith calls in a row leave hora untouched.
        QCOMPARE(r.copyWith(u"hecho"_s).copyWith(u"pendiente"_s).hora, r.hora);
    }

    void remindersFromQuotesAndClients()
    {
        const QDateTime now(QDate(2026, 12, 15), QTime(10, 0));
        Presupuesto p;
        p.clienteId = u"42"_s;
        p.clienteNombre = u"Ana Gómez"_s;
        p.trabajo = u"  "_s;
        p.numero = u"17"_s;
        p.observaciones = u"Llevar escalera"_s;
        Reminder r = Agenda::desdePresupuesto(p, now);
        // A reminder built from a quote has id 0, which toJson writes as an empty string; the
        // quote's client id "42" is parsed into a number.
        QCOMPARE(r.id, qint64(0));
        QCOMPARE(r.clienteId, std::optional<qint64>(42));
        // A blank trabajo falls back to the default title, and the description joins the quote
        // number and the observations with a newline.
        QCOMPARE(r.titulo, u"Trabajo programado"_s);
        QCOMPARE(r.descripcion, u"Presupuesto: 17\nLlevar escalera"_s);
        QCOMPARE(r.toJson().value(u"id"_s).toString(), QString());

        Cliente c;
        c.id = u"abc"_s;
        c.localidad = u"Quilmes"_s;
        r = Agenda::desdeCliente(c, now);
        // A client id that is not numeric leaves clienteId empty, and it is written back as an
        // empty string.
        QVERIFY(!r.clienteId);
        QCOMPARE(r.titulo, u"Visita a cliente"_s);
        QCOMPARE(r.descripcion, u"Localidad: Quilmes"_s);
        QCOMPARE(r.toJson().value(u"cliente_id"_s).toString(), QString());
    }

    // The schedule with the clock and the desktop replaced: the time, the 08:00 default, done and
    // cancelled never notify, the past is not replayed, a new synchronisation replaces the old one.
    void notificationsFollowTheAgenda()
    {
        FakeClock clock;
        RecordingNotifier notifier;
        NotificationService& service = NotificationService::instance();
        service.setPlatform(&notifier, &clock);
        const QDate day(2026, 12, 15);
        // Starting at 07:00 places the 06:00 reminder in the past, so it is never scheduled.
        clock.moment = QDateTime(day, QTime(7, 0));

        Reminder conHora = reminder(u"Instalar termotanque"_s, day, u"09:30"_s);
        conHora.clienteNombre = u"Juan Pérez"_s;
        const QList<Reminder> agenda{
            conHora,
            reminder(u"Sin hora"_s, day),
            reminder(u"Hecho"_s, day, u"10:00"_s, u"hecho"_s),
            reminder(u"Cancelado"_s, day, u"11:00"_s, u"Cancelado"_s),
            reminder(u"Ya pasó"_s, day, u"06:00"_s),
            reminder(u"Mañana"_s, day.addDays(1), u"8:5"_s),
        };
        service.synchronizeAgenda(agenda).waitForFinished();
        // Of six reminders only three are scheduled, in time order: untimed today at the 08:00
        // default, 09:30 today, and tomorrow at 08:05. Done, cancelled and past ones are left out.
        QCOMPARE(service.schedule().size(), 3);
        QCOMPARE(service.schedule().at(0).when, QDateTime(day, QTime(8, 0)));
        QCOMPARE(service.schedule().at(0).title, u"Sin hora"_s);
        QCOMPARE(service.schedule().at(1).when, QDateTime(day, QTime(9, 30)));
        QCOMPARE(service.schedule().at(2).when, QDateTime(day.addDays(1), QTime(8, 5)));

        service.tick();
        QVERIFY(notifier.shown.isEmpty());
        clock.moment = QDateTime(day, QTime(9, 30));
        service.tick();
        // One tick at 09:30 fires both the 08:00 and the 09:30 entries, so two notifications
        // appear and the second is the timed job.
        QCOMPARE(notifier.shown.size(), 2);
        QCOMPARE(notifier.shown.at(1).first, u"Instalar termotanque"_s);
        QCOMPARE(notifier.shown.at(1).second, u"Hoy a las 09:30 · Juan Pérez"_s);
        // A re-synchronisation afterwards neither repeats what was shown nor keeps what was removed.
        service.synchronizeAgenda(agenda.mid(0, 2)).waitForFinished();
        // Both remaining reminders were already shown, so the schedule empties; the tick two days
        // later proves tomorrow's dropped entry no longer fires.
        QVERIFY(service.schedule().isEmpty());
        clock.moment = QDateTime(day.addDays(2), QTime(9, 0));
        service.tick();
        QCOMPARE(notifier.shown.size(), 2);

        // The test notification goes straight to the notifier and is not part of the schedule.
        service.sendTestNotification().waitForFinished();
        QCOMPARE(notifier.shown.size(), 3);
        // The singleton outlives this test, so the fakes are removed before they go out of scope.
        service.setPlatform(nullptr, nullptr);
    }

    void nextJob()
    {
        const QDate today(2026, 12, 15);
        QList<Reminder> list{
            reminder(u"Ayer"_s, today.addDays(-1), u"07:00"_s),
            reminder(u"Hecho"_s, today, u"06:00"_s, u"hecho"_s),
            reminder(u"Nueve"_s, today, u"09:00"_s),
            reminder(u"Ocho y media"_s, today, u"08:30"_s),
            reminder(u"Pasado"_s, today.addDays(2)),
        };
        list[3].clienteNombre = u"  Ana  "_s;
        // The next job is the earliest pending reminder from today onward; yesterday's and the
        // done one are skipped, so 08:30 beats 09:00.
        std::optional<Reminder> next = DashboardTextos::proximoTrabajo(list, today);
        QVERIFY(next);
        QCOMPARE(next->titulo, u"Ocho y media"_s);
        QCOMPARE(DashboardTextos::lineaProximo(*next, today), u"Hoy · 08:30 · Ana"_s);
        // Today reads "Hoy", other days read dd/MM; the client name is trimmed, and a missing time
        // reads "Sin hora".
        QCOMPARE(DashboardTextos::lineaProximo(list[4], today), u"17/12 · Sin hora"_s);
        // Index 3 is removed before index 2, so that index 2 still refers to the 09:00 reminder.
        list.removeAt(3);
        list.removeAt(2);
        QCOMPARE(DashboardTextos::proximoTrabajo(list, today)->titulo, u"Pasado"_s);
        // Only the past and done reminders are left, so there is no next job.
        QVERIFY(!DashboardTextos::proximoTrabajo(list.mid(0, 2), today));
    }

    void tipOfTheDay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("index");
        QTest::newRow("1 January") << QDate(2026, 1, 1) << 0;
        QTest::newRow("30 January") << QDate(2026, 1, 30) << 29;
        QTest::newRow("31 January") << QDate(2026, 1, 31) << 0;
        // The tip cycles through 30 entries by day of year: 31 January is day 31 and wraps to 0,
        // and 31 December 2028 is day 366, giving 365 % 30 = 5.
        QTest::newRow("31 December, leap year") << QDate(2028, 12, 31) << 365 % 30;
    }

    void tipOfTheDay()
    {
        QFETCH(QDate, date);
        QFETCH(int, index);
        QCOMPARE(DashboardTextos::consejos().size(), 30);
        QCOMPARE(DashboardTextos::consejoDelDia(date), DashboardTextos::consejos().at(index));
    }

    void figures()
    {
        QCOMPARE(DashboardTextos::alturasBarras({0, 0, 0, 0, 0}, 160), QList<int>({28, 28, 28, 28, 28}));
        // Bars run from 28 to 160: the largest value gets 160, and 5 of 10 gets 28 + 132 × 5 / 10
        // = 94; zeros, or all values zero, stay at 28.
        QCOMPARE(DashboardTextos::alturasBarras({10, 5, 0, 0, 0}, 160), QList<int>({160, 94, 28, 28, 28}));
        // Money uses dots for thousands and a comma with two decimals; text is parsed first, and
        // text that cannot be read or a null value gives "$0".
        QCOMPARE(DashboardTextos::facturado(1234567.6), u"$1.234.567,60"_s);
        QCOMPARE(DashboardTextos::facturado(u"2500.5"_s), u"$2.500,50"_s);
        QCOMPARE(DashboardTextos::facturado(u"mucho"_s), u"$0"_s);
        QCOMPARE(DashboardTextos::facturado(QVariant()), u"$0"_s);
    }

    void statsAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("clientes");
        QTest::addColumn<qint64>("pendientes");
        QTest::addColumn<qint64>("ingresos");
        const QByteArray good = R"({"ok":true,"stats":{"clientes":"12","pendientes":3.7,"ingresos_total":"1500.5"}})";
        // Read leniently: "12" becomes 12, 3.7 becomes 3, and "1500.5" becomes 150050 cents.
        QTest::newRow("read leniently") << 200 << good << qint64(12) << qint64(3) << qint64(150050);
        // Status 500 zeroes everything even when the body is good.
        QTest::newRow("status 500") << 500 << good << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("ok false") << 200 << R"({"ok":false,"stats":{"clientes":4}})"_ba << qint64(0) << qint64(0)
                                  << qint64(0);
        QTest::newRow("stats not an object") << 200 << R"({"ok":true,"stats":[1]})"_ba << qint64(0) << qint64(0)
                                             << qint64(0);
        QTest::newRow("not JSON") << 200 << "<html>"_ba << qint64(0) << qint64(0) << qint64(0);
    }

    void statsAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // A body that does not parse to an object, such as HTML or an array, is passed on as a
        // null value.
        const QVariantMap stats = DashboardService::leer(status, QJsonDocument::fromJson(body).object().isEmpty()
                                                                     ? QJsonValue()
                                                                     : QJsonValue(QJsonDocument::fromJson(body).object()));
        // All 14 keys are always present, even on failure, with zero for anything that was not
        // read.
        QCOMPARE(stats.size(), 14);
        QTEST(stats.value(u"clientes"_s).toLongLong(), "clientes");
        QTEST(stats.value(u"pendientes"_s).toLongLong(), "pendientes");
        QTEST(IngresosAritmetica::leerDinero(stats.value(u"ingresos_total"_s)).enCentavos(), "ingresos");
        QCOMPARE(stats.value(u"rechazados"_s).toLongLong(), qint64(0));
    }

    // Answers the real backend never gives: the list never fails, writes report inside the map.
    void serviceFailures()
    {
        ScriptedResponder responder;
        QVERIFY(responder.start());
        TestSession session(responder.baseUrl());
        ReminderService service(session.api.get());

        responder.on(u"reminders/list.php"_s, 200, R"({"ok":false,"error":"Base caída"})");
        // listar hides the failure as an empty list, while listarDetallado carries the server's
        // error text.
        QVERIFY(awaitResult(service.listar(u"pendiente"_s)).isEmpty());
        QCOMPARE(awaitResult(service.listarDetallado()).error().text, u"Base caída"_s);
        // The state filter is sent as the query string.
        QCOMPARE(responder.requests().first().query, u"estado=pendiente"_s);
        // Sent even without a session, the empty token and all.
        QVERIFY(responder.requests().first().header("authorization").startsWith("Bearer"));

        // One item that is not an object fails the whole list.
        responder.on(u"reminders/list.php"_s, 200, R"({"ok":true,"reminders":[{"titulo":"a"},3]})");
        QVERIFY(awaitResult(service.listar()).isEmpty());
        QVERIFY(!awaitResult(service.listarDetallado()).ok());
        responder.on(u"reminders/list.php"_s, 500, R"({"ok":true,"reminders":null})");
        // Here status 500 with "ok":true and null reminders still counts as success, unlike the
        // admin client.
        QVERIFY(awaitResult(service.listarDetallado()).ok());

        responder.on(u"reminders/save.php"_s, 200, R"([1,2])");
        QJsonObject result = awaitResult(service.guardar(Reminder{}));
        // An array body is reported inside the returned map instead of failing the call.
        QCOMPARE(result.value(u"error"_s).toString(), u"Respuesta inválida del servidor"_s);
        QCOMPARE(responder.requests().last().header("content-type"), "application/json; charset=utf-8"_ba);
        responder.on(u"reminders/delete.php"_s, 500, R"({"ok":true})");
        // esOk trusts the body's ok even with status 500; the id is sent as a JSON number.
        QVERIFY(ReminderService::esOk(awaitResult(service.eliminar(9))));
        QCOMPARE(QJsonDocument::fromJson(responder.requests().last().body).object().value(u"id"_s), QJsonValue(9));
        responder.on(u"reminders/delete.php"_s, 200, "no es json");
        // A body that is not JSON on delete is reported with the connection-error prefix, not as
        // an invalid response.
        QVERIFY(awaitResult(service.eliminar(9)).value(u"error"_s).toString().startsWith(u"Error de conexión: "_s));

        TestSession nowhere(QUrl(u"http://127.0.0.1:9/"_s));
        result = awaitResult(ReminderService(nowhere.api.get()).guardar(Reminder{}));
        QCOMPARE(result.value(u"ok"_s), QJsonValue(false));
        QVERIFY(result.value(u"error"_s).toString().startsWith(u"Error de conexión: "_s));
        // For the detailed list, a refused connection gives a fixed text with no detail appended.
        QCOMPARE(awaitResult(ReminderService(nowhere.api.get()).listarDetallado()).error().text,
                 u"Error de conexión con el servidor"_s);
    }
};

// Runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAgenda)
#include "tst_agenda.moc"
