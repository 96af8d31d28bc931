/*
 * Checks the client-side income arithmetic, with amounts held as Dinero to the cent. In the main
 * case, each quote and its payments go into CobrosReales through sumar. corregir then rewrites a
 * backend summary for one year and month from those collections, and completar fills in the
 * derived keys, in that order. The other cases cover sumarCostos choosing a month's quotes,
 * completar alone on backend stats, and IngresosService::leerEstadisticas turning an HTTP status
 * and body into either stats or a user-facing message.
 */
#include "dinero_test.h"
#include "ingresos/ingresos_aritmetica.h"
#include "services/ingresos_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace IngresosAritmetica;

namespace {

// Builds a quote object with the fields the arithmetic reads; costs default to 0, so most rows
// state only total, state and date.
QJsonObject quote(int id, double total, const QString& estado, const QString& fecha, double materiales = 0,
                  double otros = 0)
{
    return {{u"id"_s, id},
            {u"total"_s, total},
            {u"estado"_s, estado},
            {u"fecha"_s, fecha},
            {u"costo_materiales"_s, materiales},
            {u"costo_otros"_s, otros}};
}

// Turns pairs of amount and date into payment objects in the shape PagoPresupuesto::fromJson
// reads.
QJsonArray pagos(std::initializer_list<std::pair<double, QString>> list)
{
    QJsonArray a;
    for (const auto& [monto, fecha] : list) {
        a.append(QJsonObject{{u"monto"_s, monto}, {u"fecha"_s, fecha}});
    }
    return a;
}

bool cerca(double a, double b)
{
    // A tolerance of 1e-6 for the double ratios (margin and percentage); amounts are compared
    // exactly in cents instead.
    return qAbs(a - b) < 1e-6;
}

} // namespace

class TestIngresosAritmetica : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row: the user's quotes, their payments by quote id, the month asked, and the summary expected.
    void mes_data()
    {
        QTest::addColumn<QJsonArray>("quotes");
        QTest::addColumn<QJsonObject>("payments");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // Amount columns are in cents; margen and porcentaje are percentages as doubles.
        QTest::addColumn<qint64>("ingresos"); // cents
        QTest::addColumn<qint64>("anteriores");
        QTest::addColumn<qint64>("pendiente");
        QTest::addColumn<qint64>("costos");
        QTest::addColumn<int>("computados");
        QTest::addColumn<qint64>("ganancia");
        QTest::addColumn<double>("margen");
        QTest::addColumn<qint64>("gananciaAnterior");
        QTest::addColumn<double>("porcentaje");
        QTest::addColumn<QString>("tendencia");

        // January 2026: the December quote gives the previous income 100000 and the previous
        // profit 1000 - 200 = 800. The pending January quote adds only its costs, 300 + 50 = 350.
        // That makes the profit -350, and the percentage (-350 - 800) / 800 * 100 = -143.75.
        QTest::newRow("january looks back at december, for income and for costs")
            << QJsonArray{quote(1, 1000, u"Aceptado"_s, u"2025-12-10 10:00:00"_s, 200),
                          quote(2, 5000, u"Pendiente"_s, u"2026-01-05 09:00:00"_s, 300, 50)}
            << QJsonObject() << 2026 << 1 << qint64(0) << qint64(100000) << qint64(0) << qint64(35000) << 1
            << qint64(-35000) << 0.0 << qint64(80000) << -1150.0 / 800 * 100 << u"bajo"_s;
        // 8000 with 3000 paid in December and 2000.50 in January: January income is 200050 and the
        // rest owed is 8000 - 5000.50 = 2999.50. The percentage is (2000.50 - 3000) / 3000 * 100.
        QTest::newRow("once paid, each payment counts in its own month and the rest is owed")
            << QJsonArray{quote(1, 8000, u"Aceptado"_s, u"2026-01-15 10:00:00"_s)}
            << QJsonObject{{u"1"_s, pagos({{3000, u"2025-12-20"_s}, {2000.5, u"2026-01-31"_s}})}} << 2026 << 1
            << qint64(200050) << qint64(300000) << qint64(299950) << qint64(0) << 0 << qint64(200050) << 100.0
            << qint64(300000) << -999.5 / 3000 * 100 << u"bajo"_s;
        // Quote 1, paid 1200 against 1000, owes 0; quote 2, paid 200 against 500, owes 300. The
        // excess 200 is not subtracted, so pending stays at 30000 while income is 1400.
        QTest::newRow("an over-payment owes nothing and takes nothing from another quote's balance")
            << QJsonArray{quote(1, 1000, u"Finalizado"_s, u"2026-03-01 10:00:00"_s),
                          quote(2, 500, u"Aceptado"_s, u"2026-03-02 10:00:00"_s)}
            << QJsonObject{{u"1"_s, pagos({{1200, u"2026-03-05"_s}})}, {u"2"_s, pagos({{200, u"2026-03-06"_s}})}}
            << 2026 << 3 << qint64(140000) << qint64(0) << qint64(30000) << qint64(0) << 0 << qint64(140000) << 100.0
            << qint64(0) << 0.0 << u"sin_referencia"_s;
        // Only accepted and finished states count, after trimming and ignoring case: 600 + 50 =
        // 650, which is 65000 cents. The 50 has a date without a time and still falls in March.
        QTest::newRow("unpaid quotes neither accepted nor finished count nothing; both states in any case count whole")
            << QJsonArray{quote(1, 900, u"Pendiente"_s, u"2026-03-01 10:00:00"_s),
                          quote(2, 800, u" En ejecución "_s, u"2026-03-01 10:00:00"_s),
                          quote(3, 700, u"Rechazado"_s, u"2026-03-01 10:00:00"_s),
                          quote(4, 600, u" FINALIZADO "_s, u"2026-03-01 10:00:00"_s),
                          quote(5, 50, u"aceptado"_s, u"2026-03-31"_s)}
            << QJsonObject() << 2026 << 3 << qint64(65000) << qint64(0) << qint64(0) << qint64(0) << 0 << qint64(65000)
            << 100.0 << qint64(0) << 0.0 << u"sin_referencia"_s;
        // The job's worth falls back to the older labour field when there is no total, as the payments' balance does.
        QTest::newRow("labour only: whole when unpaid, the rest owed once paid")
            << QJsonArray{QJsonObject{{u"id"_s, 1}, {u"total"_s, 0}, {u"mano_obra"_s, 80000}, {u"estado"_s, u"Aceptado"_s},
                                      {u"fecha"_s, u"2026-03-05 10:00:00"_s}},
                          QJsonObject{{u"id"_s, 2}, {u"total"_s, 0}, {u"mano_obra"_s, u"5000"_s},
                                      {u"estado"_s, u"Pendiente"_s}, {u"fecha"_s, u"2026-02-05 10:00:00"_s}}}
            << QJsonObject{{u"2"_s, pagos({{1500, u"2026-03-09"_s}})}} << 2026 << 3 << qint64(8150000) << qint64(0)
            << qint64(350000) << qint64(0) << 0 << qint64(8150000) << 100.0 << qint64(0) << 0.0 << u"sin_referencia"_s;
        // Both months at zero give "igual" rather than "sin_referencia".
        QTest::newRow("nothing at all is level")
            << QJsonArray{quote(1, 900, u"Pendiente"_s, u"2026-03-01 10:00:00"_s)} << QJsonObject() << 2026 << 3
            << qint64(0) << qint64(0) << qint64(0) << qint64(0) << 0 << qint64(0) << 0.0 << qint64(0) << 0.0
            << u"igual"_s;
        // A cost with no income still counts its quote (computados 1), gives a profit of -300 and
        // leaves the margin at 0.
        QTest::newRow("costs without income: a loss and no margin")
            << QJsonArray{quote(1, 900, u"Pendiente"_s, u"2026-03-01 10:00:00"_s, 300)} << QJsonObject() << 2026 << 3
            << qint64(0) << qint64(0) << qint64(0) << qint64(30000) << 1 << qint64(-30000) << 0.0 << qint64(0) << 0.0
            << u"sin_referencia"_s;
        // Income 1000 against costs 2213 gives a profit of -1213 and a margin of -1213 / 1000 *
        // 100 = -121.3.
        QTest::newRow("a loss has a negative margin")
            << QJsonArray{quote(1, 1000, u"Aceptado"_s, u"2026-03-01 10:00:00"_s, 2213)} << QJsonObject() << 2026 << 3
            << qint64(100000) << qint64(0) << qint64(0) << qint64(221300) << 1 << qint64(-121300) << -121.3
            << qint64(0) << 0.0 << u"sin_referencia"_s;
        // February's profit is -100 from costs alone and March's is 300 - 250 = 50 (margin 16.67).
        // The rise is (50 - (-100)) / 100 * 100 = 150 percent.
        QTest::newRow("a previous loss: the rise is measured against its magnitude")
            << QJsonArray{quote(1, 0, u"Pendiente"_s, u"2026-02-10 10:00:00"_s, 100),
                          quote(2, 300, u"Aceptado"_s, u"2026-03-10 10:00:00"_s, 250)}
            << QJsonObject() << 2026 << 3 << qint64(30000) << qint64(0) << qint64(0) << qint64(25000) << 1
            << qint64(5000) << 50.0 / 3 << qint64(-10000) << 150.0 << u"subio"_s;
        // Three payments of 1.500,10 against 4.500,30 of costs leave exactly nothing to compare with: as
        // doubles they left -9e-13, which blew up into an absurd percentage.
        QTest::newRow("a previous profit of exactly nothing has no reference")
            << QJsonArray{quote(1, 4500.30, u"Aceptado"_s, u"2026-02-10 10:00:00"_s, 4500.30),
                          quote(2, 1000, u"Aceptado"_s, u"2026-03-10 10:00:00"_s)}
            << QJsonObject{{u"1"_s, pagos({{1500.10, u"2026-02-11"_s}, {1500.10, u"2026-02-12"_s},
                                           {1500.10, u"2026-02-13"_s}})}}
            << 2026 << 3 << qint64(100000) << qint64(450030) << qint64(0) << qint64(0) << 0 << qint64(100000) << 100.0
            << qint64(0) << 0.0 << u"sin_referencia"_s;
        // 100.004 reads as 10000 cents, the same as February, so the difference and the percentage
        // are both 0.
        QTest::newRow("amounts are read to the cent: 100,004 is 100,00 and level")
            << QJsonArray{quote(1, 100, u"Aceptado"_s, u"2026-02-10 10:00:00"_s),
                          quote(2, 100.004, u"Aceptado"_s, u"2026-03-10 10:00:00"_s)}
            << QJsonObject() << 2026 << 3 << qint64(10000) << qint64(10000) << qint64(0) << qint64(0) << 0
            << qint64(10000) << 100.0 << qint64(10000) << 0.0 << u"igual"_s;
        // One cent over 10000 gives 1 / 10000 * 100 = 0.01 percent and "subio".
        QTest::newRow("a cent more is a rise")
            << QJsonArray{quote(1, 100, u"Aceptado"_s, u"2026-02-10 10:00:00"_s),
                          quote(2, 100.01, u"Aceptado"_s, u"2026-03-10 10:00:00"_s)}
            << QJsonObject() << 2026 << 3 << qint64(10001) << qint64(10000) << qint64(0) << qint64(0) << 0
            << qint64(10001) << 100.0 << qint64(10000) << 0.01 << u"subio"_s;
        // Quote 1's date text begins 2025-03, so it counts in March: 400 - 40 = 360 profit, a 90
        // percent margin. The April quote is left out.
        QTest::newRow("the last second of March is March, by its text")
            << QJsonArray{quote(1, 400, u"Aceptado"_s, u"2025-03-31 23:59:59"_s, 40),
                          quote(2, 10, u"Aceptado"_s, u"2025-04-01 00:00:00"_s, 1)}
            << QJsonObject() << 2025 << 3 << qint64(40000) << qint64(0) << qint64(0) << qint64(4000) << 1
            << qint64(36000) << 90.0 << qint64(0) << 0.0 << u"sin_referencia"_s;
    }
    void mes()
    {
        QFETCH(QJsonArray, quotes);
        QFETCH(QJsonObject, payments);
        QFETCH(int, year);
        QFETCH(int, month);

        CobrosReales cobros;
        // Payments are looked up by the quote's id as a string key; a quote without an entry gets
        // an empty list.
        for (const QJsonValue& q : quotes) {
            QList<PagoPresupuesto> lista;
            for (const QJsonValue& p : payments.value(QString::number(q[u"id"_s].toInt())).toArray()) {
                lista.append(PagoPresupuesto::fromJson(p.toObject()));
            }
            // sumar is called once per quote, with its payments already parsed.
            cobros.sumar(q.toObject(), lista);
        }
        // The backend's own keys stay beside the client's.
        QVariantMap resumen{{u"ingresos"_s, 99999.0},
                            {u"propio"_s, u"del servidor"_s},
                            {u"comparacion_mes_anterior"_s, QVariantMap{{u"clave"_s, 1}}}};
        // corregir overwrites the client's figures in the summary, which replaces the 99999 income
        // the backend sent.
        corregir(resumen, year, month, cobros, quotes);
        // completar runs after corregir so the derived keys come from the corrected figures.
        IngresosAritmetica::completar(resumen);

        const QVariantMap mapaCostos = resumen[u"costos"_s].toMap();
        const QVariantMap comparacion = resumen[u"comparacion_mes_anterior"_s].toMap();
        const QVariantMap mapaTendencia = resumen[u"comparacion_ganancia_mes_anterior"_s].toMap();
        // The whole summary as JSON is attached to every failure message to show the full state.
        const QString volcado = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(resumen)).toJson());
        auto ratio = [&](const QVariant& actual, double expected, const char* what) {
            QVERIFY2(cerca(actual.toDouble(), expected),
                     qPrintable(u"%1: %2, expected %3\n%4"_s.arg(QLatin1String(what))
                                    .arg(actual.toDouble())
                                    .arg(expected)
                                    .arg(volcado)));
        };
        // Amounts are Dinero in the summary, compared to the cent.
        auto amount = [&](const QVariant& actual, qint64 expected, const char* what) {
            // The type check makes sure amounts are stored as Dinero and not as plain numbers that
            // happen to match.
            QVERIFY2(actual.typeId() == qMetaTypeId<Dinero>() && leerDinero(actual) == Dinero::centavos(expected),
                     qPrintable(u"%1: %2 cents, expected %3\n%4"_s.arg(QLatin1String(what))
                                    .arg(leerDinero(actual).enCentavos())
                                    .arg(expected)
                                    .arg(volcado)));
        };
        QFETCH(qint64, ingresos);
        amount(resumen[u"ingresos"_s], ingresos, "ingresos");
        // The collected amount has to equal the income.
        amount(resumen[u"cobrado"_s], ingresos, "cobrado");
        QFETCH(qint64, anteriores);
        amount(comparacion[u"ingresos_mes_anterior"_s], anteriores, "ingresos_mes_anterior");
        // The backend's extra keys survive, both at the top level and inside the previous-month
        // comparison.
        QCOMPARE(comparacion[u"clave"_s].toInt(), 1);
        QCOMPARE(resumen[u"propio"_s].toString(), u"del servidor"_s);
        QFETCH(qint64, pendiente);
        amount(resumen[u"pendiente_cobro"_s], pendiente, "pendiente_cobro");
        QFETCH(qint64, costos);
        amount(mapaCostos[u"total"_s], costos, "costos.total");
        QFETCH(int, computados);
        QCOMPARE(mapaCostos[u"presupuestos_computados"_s].toInt(), computados);
        QFETCH(qint64, ganancia);
        amount(resumen[u"ganancia"_s], ganancia, "ganancia");
        QFETCH(double, margen);
        ratio(resumen[u"margen"_s], margen, "margen");
        QFETCH(qint64, gananciaAnterior);
        amount(mapaTendencia[u"ganancia_mes_anterior"_s], gananciaAnterior, "ganancia_mes_anterior");
        // The difference is derived from the two profit columns, so the rows do not state it
        // separately.
        amount(mapaTendencia[u"diferencia"_s], ganancia - gananciaAnterior, "diferencia");
        QFETCH(double, porcentaje);
        ratio(mapaTendencia[u"porcentaje"_s], porcentaje, "porcentaje");
        QFETCH(QString, tendencia);
        QCOMPARE(mapaTendencia[u"tendencia"_s].toString(), tendencia);
    }

    // Which quotes a month's costs take: by the text's year and month first, else by a readable date.
    void costosDelMes_data()
    {
        QTest::addColumn<QJsonObject>("quote");
        QTest::addColumn<bool>("counted");
        QTest::newRow("prefix") << QJsonObject{{u"fecha"_s, u"2025-03-31 23:59:59"_s}} << true;
        // Leading spaces before the date are tolerated.
        QTest::newRow("prefix with spaces around") << QJsonObject{{u"fecha"_s, u"  2025-03-02"_s}} << true;
        QTest::newRow("next month") << QJsonObject{{u"fecha"_s, u"2025-04-01 00:00:00"_s}} << false;
        QTest::newRow("same month, another year") << QJsonObject{{u"fecha"_s, u"2024-03-10"_s}} << false;
        QTest::newRow("created_at when fecha is missing")
            << QJsonObject{{u"created_at"_s, u"2025-03-10 08:00:00"_s}} << true;
        // created_at stands in when fecha is null as well as when it is missing.
        QTest::newRow("created_at when fecha is null")
            << QJsonObject{{u"fecha"_s, QJsonValue::Null}, {u"created_at"_s, u"2025-03-10"_s}} << true;
        // An empty fecha is not replaced by created_at, so the quote is not counted.
        QTest::newRow("an empty fecha is not replaced")
            << QJsonObject{{u"fecha"_s, u""_s}, {u"created_at"_s, u"2025-03-10"_s}} << false;
        // A day-first date is not readable, so the quote is left out.
        QTest::newRow("unreadable") << QJsonObject{{u"fecha"_s, u"10/03/2025"_s}} << false;
    }
    void costosDelMes()
    {
        QFETCH(QJsonObject, quote);
        QFETCH(bool, counted);
        // Text "12.5" reads as 1250 cents.
        quote[u"costo_ayudante"_s] = u"12.5"_s; // costs read leniently, text included
        // A boolean cost reads as zero.
        quote[u"costo_peajes"_s] = true;
        // The array also holds a plain string, which must be skipped without counting it; the
        // month comes before the year.
        const CostosMes c = sumarCostos(QJsonArray{quote, u"not a quote"_s}, 3, 2025);
        QCOMPARE(c.ayudante, Dinero::centavos(counted ? 1250 : 0));
        QCOMPARE(c.peajes, Dinero());
        QCOMPARE(c.presupuestosComputados, counted ? 1 : 0);
    }

    // Without the client's correction the backend's figures stand and the missing keys follow from them.
    void completar_data()
    {
        QTest::addColumn<QVariantMap>("stats");
        QTest::addColumn<qint64>("ganancia"); // cents
        QTest::addColumn<double>("margen");
        QTest::newRow("income only") << QVariantMap{{u"ingresos"_s, 1000}} << qint64(100000) << 100.0;
        // Income sent as text "250.5" reads as 25050 cents.
        QTest::newRow("income as text") << QVariantMap{{u"ingresos"_s, u"250.5"_s}} << qint64(25050) << 100.0;
        // Unreadable income reads as 0, which also leaves the margin at 0.
        QTest::newRow("unreadable income") << QVariantMap{{u"ingresos"_s, u"mil"_s}} << qint64(0) << 0.0;
        // The backend's cost total of 250 gives a profit of 750 and a margin of 75 percent.
        QTest::newRow("backend's costs") << QVariantMap{{u"ingresos"_s, 1000},
                                                        {u"costos"_s, QVariantMap{{u"total"_s, 250}}}}
                                         << qint64(75000) << 75.0;
        // A profit and margin the backend already sent are kept as they are (7 is 700 cents), not
        // recomputed.
        QTest::newRow("backend's own profit and margin stay")
            << QVariantMap{{u"ingresos"_s, 1000}, {u"ganancia"_s, 7}, {u"margen"_s, 3}} << qint64(700) << 3.0;
    }
    void completar()
    {
        QFETCH(QVariantMap, stats);
        QFETCH(qint64, ganancia);
        QFETCH(double, margen);
        // Saved before completar so the backend's costs can be compared after the call.
        const QVariant costosDelServidor = stats.value(u"costos"_s);
        IngresosAritmetica::completar(stats);
        QCOMPARE(leerDinero(stats[u"ganancia"_s]), Dinero::centavos(ganancia));
        QCOMPARE(stats[u"margen"_s].toDouble(), margen);
        // The backend's costs stay as sent; without them all eight keys are there, at 0.
        if (costosDelServidor.isValid()) {
            QCOMPARE(stats[u"costos"_s], costosDelServidor);
        } else {
            QCOMPARE(stats[u"costos"_s].toMap().size(), 8);
            QCOMPARE(leerDinero(stats[u"costos"_s].toMap().value(u"total"_s)), Dinero());
        }
    }

    void leerEstadisticas_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("stats") << 200 << QByteArray(R"({"ok":true,"stats":{"ingresos":5}})") << QString();
        // A refused status with an error message gives that message trimmed.
        QTest::newRow("refused with a message, trimmed")
            << 400 << QByteArray(R"({"ok":false,"error":"  El mes no es válido. "})") << u"El mes no es válido."_s;
        // A refused status without a message uses the generic text, even when the body says ok.
        QTest::newRow("refused without a message")
            << 500 << QByteArray(R"({"ok":true,"stats":{}})") << u"No se pudieron cargar los ingresos."_s;
        QTest::newRow("refused with a body that is not JSON")
            << 502 << QByteArray("<html>") << u"No se pudieron cargar los ingresos."_s;
        // A 2xx status with ok false passes its error on untrimmed.
        QTest::newRow("2xx without ok, its error as sent")
            << 200 << QByteArray(R"({"ok":false,"error":" Sin permiso "})") << u" Sin permiso "_s;
        // ok must be the JSON value true; the string "true" makes the response invalid.
        QTest::newRow("ok must be the value true")
            << 200 << QByteArray(R"({"ok":"true","stats":{}})") << u"La respuesta del servidor no es válida."_s;
        QTest::newRow("2xx with a body that is not an object")
            << 200 << QByteArray("[1]") << u"La respuesta del servidor no es válida."_s;
        // A stats value that is not an object gets its own message.
        QTest::newRow("stats not an object")
            << 200 << QByteArray(R"({"ok":true,"stats":[]})") << u"La respuesta no contiene estadísticas."_s;
    }
    void leerEstadisticas()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        // The body becomes an object, an array, or undefined when it is not JSON, the way the
        // service receives it.
        const QJsonValue json = doc.isObject() ? QJsonValue(doc.object())
            : doc.isArray()                    ? QJsonValue(doc.array())
                                               : QJsonValue();
        const IngresosResult r = IngresosService::leerEstadisticas(status, json);
        if (error.isEmpty()) {
            QVERIFY(r.ok());
            // Stats that were read successfully have their income converted to Dinero: 5 is five
            // pesos.
            QCOMPARE(leerDinero(r.value().value(u"ingresos"_s)), Dinero::pesos(5));
        } else {
            QVERIFY(!r.ok());
            QCOMPARE(r.error().text, error);
        }
    }
};

// QTEST_GUILESS_MAIN is enough here because these tests create no widgets.
QTEST_GUILESS_MAIN(TestIngresosAritmetica)
#include "tst_ingresos_aritmetica.moc"
