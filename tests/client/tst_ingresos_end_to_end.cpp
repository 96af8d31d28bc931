#include "demo_session.h"
#include "await.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "services/ingresos_service.h"
#include "test_session.h"

#include <QDate>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The client's month summary and the backend's own statistics, on the demo account: the same
// arithmetic on both sides must give the same figures, month after month.
class TestIngresosEndToEnd : public QObject
{
    Q_OBJECT

private:
    ServerProcess m_server;
    std::unique_ptr<TestSession> m_session;

    QVariantMap delServidor(int year, int month)
    {
        ApiRequest request = ApiRequest::get(CallStyle::Service, u"dashboard/ingresos.php"_s);
        request.addQuery(u"year"_s, QString::number(year));
        request.addQuery(u"month"_s, QString::number(month));
        const ApiResult r = awaitResult(m_session->api->send(request));
        const IngresosResult stats = IngresosService::leerEstadisticas(r.status, r.json);
        return stats.ok() ? stats.value() : QVariantMap();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = startSignedInDemo(m_server, m_session);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void serverAndClientAgreeOnTheDemoAccount()
    {
        int conIngresos = 0;
        QDate mes = QDate::currentDate().addMonths(-13);
        for (int i = 0; i < 15; ++i, mes = mes.addMonths(1)) {
            const QString cual = u"%1-%2"_s.arg(mes.year()).arg(mes.month());
            const IngresosResult cliente
                = awaitResult(IngresosService(m_session->api.get()).obtenerMes(mes.year(), mes.month()));
            QVERIFY2(cliente.ok(), qPrintable(cual));
            const QVariantMap c = cliente.value();
            const QVariantMap s = delServidor(mes.year(), mes.month());
            QVERIFY2(!s.isEmpty(), qPrintable(cual));
            auto igual = [&](const QVariant& a, const QVariant& b, const char* clave) {
                QVERIFY2(qAbs(a.toDouble() - b.toDouble()) < 0.005,
                         qPrintable(u"%1 %2: cliente %3, servidor %4"_s.arg(cual, QLatin1String(clave))
                                        .arg(a.toDouble(), 0, 'f', 2)
                                        .arg(b.toDouble(), 0, 'f', 2)));
            };
            igual(c[u"ingresos"_s], s[u"ingresos"_s], "ingresos");
            igual(c[u"pendiente_cobro"_s], s[u"pendiente_cobro"_s], "pendiente_cobro");
            igual(c[u"ganancia"_s], s[u"ganancia"_s], "ganancia");
            igual(c[u"margen"_s], s[u"margen"_s], "margen");
            igual(c[u"costos"_s].toMap()[u"total"_s], s[u"costos"_s].toMap()[u"total"_s], "costos");
            QCOMPARE(c[u"costos"_s].toMap()[u"presupuestos_computados"_s].toInt(),
                     s[u"costos"_s].toMap()[u"presupuestos_computados"_s].toInt());
            igual(c[u"comparacion_mes_anterior"_s].toMap()[u"ingresos_mes_anterior"_s],
                  s[u"comparacion_mes_anterior"_s].toMap()[u"ingresos_mes_anterior"_s], "ingresos_mes_anterior");
            const QVariantMap tc = c[u"comparacion_ganancia_mes_anterior"_s].toMap();
            const QVariantMap ts = s[u"comparacion_ganancia_mes_anterior"_s].toMap();
            igual(tc[u"diferencia"_s], ts[u"diferencia"_s], "diferencia");
            QCOMPARE(tc[u"tendencia"_s].toString(), ts[u"tendencia"_s].toString());
            if (c[u"ingresos"_s].toDouble() > 0) {
                ++conIngresos;
            }
        }
        // The demo data must give something to compare, or the loop proved nothing.
        QVERIFY(conIngresos > 0);
    }
};

QTEST_GUILESS_MAIN(TestIngresosEndToEnd)
#include "tst_ingresos_end_to_end.moc"
