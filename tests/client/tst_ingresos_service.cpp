#include "await.h"
#include "scripted_responder.h"
#include "ingresos/ingresos_aritmetica.h"
#include "services/ingresos_service.h"
#include "test_session.h"

#include <QtTest>

namespace {

// A figure of the month in cents, whatever form the map holds it in.
qint64 centavos(const QVariant& value)
{
    return IngresosAritmetica::leerDinero(value).enCentavos();
}

} // namespace

using namespace Qt::Literals::StringLiterals;

// The month summary when parts of what feeds it fail: the quote list, or one quote's payments.
class TestIngresosService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedResponder> m_server;
    std::unique_ptr<TestSession> m_session;

    QVariantMap mes(int year, int month)
    {
        const IngresosResult r = awaitResult(IngresosService(m_session->api.get()).obtenerMes(year, month));
        if (!r.ok()) {
            qWarning() << r.error().text;
            return {};
        }
        return r.value();
    }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedResponder>();
        QVERIFY(m_server->start());
        m_session = std::make_unique<TestSession>(m_server->baseUrl());
        m_session->session->signIn(u"tok"_s, u"ana@x.com"_s);
        m_server->on(u"dashboard/ingresos.php"_s, 200, R"({"ok":true,"stats":{"ingresos":5000,"propio":1}})");
    }

    // Without the quotes the backend's own income stands and everything else follows from it.
    void quoteListFailing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"ok":false,"error":"Error interno"})");
        QTest::newRow("ok true but not 2xx") << 503 << QByteArray(R"({"ok":true,"presupuestos":[]})");
        QTest::newRow("ok false") << 200 << QByteArray(R"({"ok":false})");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>caído</html>");
        QTest::newRow("list not an array") << 200 << QByteArray(R"({"ok":true,"presupuestos":{"id":1}})");
    }
    void quoteListFailing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_server->on(u"presupuestos/list.php"_s, status, body);
        const QVariantMap r = mes(2026, 3);
        QCOMPARE(centavos(r.value(u"ingresos"_s)), qint64(500000));
        QCOMPARE(r.value(u"propio"_s).toInt(), 1);
        QCOMPARE(centavos(r.value(u"costos"_s).toMap().value(u"total"_s)), qint64(0));
        QCOMPARE(centavos(r.value(u"ganancia"_s)), qint64(500000));
        QCOMPARE(r.value(u"margen"_s).toDouble(), 100.0);
        QVERIFY(!r.contains(u"comparacion_ganancia_mes_anterior"_s));
        QCOMPARE(m_server->count(u"presupuestos/pagos/list.php"_s), 0);
    }

    // One quote whose payments cannot be listed adds nothing; the others and every quote's costs count.
    void onePaymentListingFailing()
    {
        m_server->on(u"presupuestos/list.php"_s, 200, R"({"ok":true,"presupuestos":[
            {"id":1,"total":1000,"estado":"Aceptado","fecha":"2026-03-02 10:00:00","costo_materiales":100},
            {"id":2,"total":3000,"estado":"Aceptado","fecha":"2026-03-03 10:00:00","costo_materiales":50},
            {"id":3,"total":200,"estado":"Finalizado","fecha":"2026-03-04 10:00:00"},
            {"id":" ","total":900,"estado":"Aceptado","fecha":"2026-03-04 10:00:00"}]})");
        m_server->on(u"presupuestos/pagos/list.php?presupuesto_id=1"_s, 200,
                     R"({"ok":true,"pagos":[{"monto":400,"fecha":"2026-03-10"}]})");
        m_server->on(u"presupuestos/pagos/list.php?presupuesto_id=2"_s, 500,
                     R"({"ok":false,"error":"Error interno"})");
        m_server->on(u"presupuestos/pagos/list.php?presupuesto_id=3"_s, 200, R"({"ok":true,"pagos":[]})");
        const QVariantMap r = mes(2026, 3);
        QCOMPARE(centavos(r.value(u"ingresos"_s)), qint64(60000)); // 400 paid on #1, #3 whole; nothing of #2
        QCOMPARE(centavos(r.value(u"pendiente_cobro"_s)), qint64(60000)); // only #1 still owes
        QCOMPARE(centavos(r.value(u"costos"_s).toMap().value(u"total"_s)), qint64(15000));
        QCOMPARE(centavos(r.value(u"ganancia"_s)), qint64(45000));
        // A quote without an id is never asked about.
        QCOMPARE(m_server->count(u"presupuestos/pagos/list.php"_s), 3);
    }
};

QTEST_GUILESS_MAIN(TestIngresosService)
#include "tst_ingresos_service.moc"
