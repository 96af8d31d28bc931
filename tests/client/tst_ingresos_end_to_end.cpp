/*
 * Signs in to a locally started backend as the demo account, seeded with 160 jobs. For fifteen
 * consecutive months it then compares the month summary built on the client by
 * IngresosService::obtenerMes with the backend's own dashboard statistics. Money figures are read
 * into Dinero and compared to the cent. Ratios are compared as exact doubles, and counts and the
 * trend text are compared directly. initTestCase must succeed first, because the comparison uses
 * the session it creates. The run passes only if enough months have income, and at least one of
 * them has cents, for the agreement to mean something.
 */
#include "demo_session.h"
#include "await.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "format/money_format.h"
#include "ingresos/ingresos_aritmetica.h"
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

    // Returns an empty map when the request or its parsing fails, so the caller can treat
    // emptiness as failure.
    QVariantMap delServidor(int year, int month)
    {
        ApiRequest request = ApiRequest::get(CallStyle::Service, u"dashboard/ingresos.php"_s);
        request.addQuery(u"year"_s, QString::number(year));
        request.addQuery(u"month"_s, QString::number(month));
        const ApiResult r = awaitResult(m_session->api->send(request));
        // leerEstadisticas gets both the HTTP status and the JSON, so a non-2xx reply or a
        // malformed body ends up as a failed result here.
        const IngresosResult stats = IngresosService::leerEstadisticas(r.status, r.json);
        return stats.ok() ? stats.value() : QVariantMap();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Enough jobs, with cents in their prices, costs and payments, to fill every month compared.
        const QString error = startSignedInDemo(m_server, m_session, u"tecnico@obranova.test"_s, u"secreto123"_s, 160);
        // An empty string means the server started and the sign-in worked; otherwise the text
        // becomes the failure message.
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void serverAndClientAgreeOnTheDemoAccount()
    {
        int conIngresos = 0;
        int conCentavos = 0;
        // Fifteen steps from thirteen months back end one month after the current one. For
        // example, if today is in March 2026, the months run from February 2025 to April 2026.
        QDate mes = QDate::currentDate().addMonths(-13);
        for (int i = 0; i < 15; ++i, mes = mes.addMonths(1)) {
            // Unpadded "year-month" label, such as "2025-3", used only in failure messages.
            const QString cual = u"%1-%2"_s.arg(mes.year()).arg(mes.month());
            const IngresosResult cliente
                = awaitResult(IngresosService(m_session->api.get()).obtenerMes(mes.year(), mes.month()));
            QVERIFY2(cliente.ok(), qPrintable(cual));
            const QVariantMap c = cliente.value();
            const QVariantMap s = delServidor(mes.year(), mes.month());
            QVERIFY2(!s.isEmpty(), qPrintable(cual));
            // Amounts to the cent; ratios bit for bit, computed from the same cents by the same formula.
            auto igual = [&](const QVariant& a, const QVariant& b, const char* clave) {
                const Dinero enCliente = IngresosAritmetica::leerDinero(a);
                const Dinero enServidor = IngresosAritmetica::leerDinero(b);
                // Only the client value must already hold a Dinero. The server value may be in any
                // form leerDinero accepts. Both amounts are printed with MoneyFormat::spaced on
                // failure.
                QVERIFY2(a.typeId() == qMetaTypeId<Dinero>() && enCliente == enServidor,
                         qPrintable(u"%1 %2: cliente %3, servidor %4"_s.arg(cual, QLatin1String(clave))
                                        .arg(MoneyFormat::spaced(enCliente), MoneyFormat::spaced(enServidor))));
            };
            auto ratio = [&](const QVariant& a, const QVariant& b, const char* clave) {
                // Seventeen significant digits make doubles that differ only in their last bit
                // print differently.
                QVERIFY2(a.toDouble() == b.toDouble(), qPrintable(u"%1 %2: cliente %3, servidor %4"_s
                                                                      .arg(cual, QLatin1String(clave))
                                                                      .arg(a.toDouble(), 0, 'g', 17)
                                                                      .arg(b.toDouble(), 0, 'g', 17)));
            };
            igual(c[u"ingresos"_s], s[u"ingresos"_s], "ingresos");
            igual(c[u"pendiente_cobro"_s], s[u"pendiente_cobro"_s], "pendiente_cobro");
            igual(c[u"ganancia"_s], s[u"ganancia"_s], "ganancia");
            ratio(c[u"margen"_s], s[u"margen"_s], "margen");
            const QVariantMap cc = c[u"costos"_s].toMap();
            const QVariantMap cs = s[u"costos"_s].toMap();
            for (const QString& clave : {u"materiales"_s, u"ayudante"_s, u"combustible"_s, u"peajes"_s, u"comidas"_s,
                                         u"otros"_s, u"total"_s}) {
                // The seven cost keys include the total, so both the parts and their sum must
                // agree.
                igual(cc[clave], cs[clave], qPrintable(clave));
            }
            // The number of quotes that went into the costs is compared as an integer, not as
            // money.
            QCOMPARE(cc[u"presupuestos_computados"_s].toInt(), cs[u"presupuestos_computados"_s].toInt());
            igual(c[u"comparacion_mes_anterior"_s].toMap()[u"ingresos_mes_anterior"_s],
                  s[u"comparacion_mes_anterior"_s].toMap()[u"ingresos_mes_anterior"_s], "ingresos_mes_anterior");
            const QVariantMap tc = c[u"comparacion_ganancia_mes_anterior"_s].toMap();
            const QVariantMap ts = s[u"comparacion_ganancia_mes_anterior"_s].toMap();
            igual(tc[u"ganancia_mes_anterior"_s], ts[u"ganancia_mes_anterior"_s], "ganancia_mes_anterior");
            igual(tc[u"diferencia"_s], ts[u"diferencia"_s], "diferencia");
            ratio(tc[u"porcentaje"_s], ts[u"porcentaje"_s], "porcentaje");
            // The trend is a label, so it is compared as text.
            QCOMPARE(tc[u"tendencia"_s].toString(), ts[u"tendencia"_s].toString());
            // The client figure is used for the counters, since both sides have already been
            // checked equal.
            const Dinero ingresos = IngresosAritmetica::leerDinero(c[u"ingresos"_s]);
            if (ingresos.esPositivo()) {
                ++conIngresos;
            }
            // tieneCentavos yields a bool, which adds 0 or 1 per month.
            conCentavos += ingresos.tieneCentavos();
        }
        // The demo data must give something to compare, or the loop proved nothing.
        QVERIFY(conIngresos > 5);
        QVERIFY(conCentavos > 0);
    }
};

// No widgets are created here, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestIngresosEndToEnd)
#include "tst_ingresos_end_to_end.moc"
