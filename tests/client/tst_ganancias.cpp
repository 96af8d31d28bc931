/*
 * Qt tests for the income screen helpers in Ganancias, the receivables helpers in PorCobrar and
 * the reading of typed amounts by ImporteTecleado. Two helpers in an unnamed namespace build
 * quotes and payment lists from cent counts. The slots then feed them to PorCobrar, first asking
 * sePuedeCobrar and only then calling fila. Most slots are table-driven: each `_data` slot adds
 * rows, and the matching slot fetches them by column name. The evolution tests build points from
 * whole pesos but check the average in cents.
 */
#include "dinero/importe_tecleado.h"
#include "dinero_test.h"
#include "ingresos/ganancias.h"
#include "ingresos/por_cobrar.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only id, total, labour and state are set; the id is always "7", and every other field keeps its
// default.
Presupuesto presupuesto(qint64 total, qint64 manoObra, const QString& estado)
{
    Presupuesto p;
    p.id = u"7"_s;
    p.total = cts(total);
    p.manoObra = cts(manoObra);
    p.estado = estado;
    return p;
}

// One payment per amount, in the given order, with only monto set. An empty list means nothing has
// been paid.
QList<PagoPresupuesto> pagos(const QList<qint64>& montos)
{
    QList<PagoPresupuesto> list;
    for (const qint64 m : montos) {
        PagoPresupuesto p;
        p.monto = cts(m);
        list.append(p);
    }
    return list;
}

} // namespace

// The income screen's texts and evolution figures, and the receivables' rows and money text.
class TestGanancias : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textos_data()
    {
        // The kind selects the formatter under test. The column that kind does not use holds zero.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole pesos") << u"dinero"_s << qint64(123456700) << 0.0 << u"$ 1.234.567"_s;
        QTest::newRow("a loss keeps its cents") << u"dinero"_s << qint64(-123450) << 0.0 << u"- $ 1.234,50"_s;
        QTest::newRow("zero") << u"dinero"_s << qint64(0) << 0.0 << u"$ 0"_s;
        QTest::newRow("percent with a decimal") << u"porcentaje"_s << qint64(0) << 12.34 << u"12,3%"_s;
        QTest::newRow("whole percent") << u"porcentaje"_s << qint64(0) << 12.0 << u"12%"_s;
        // 12.96 prints as 13,0% and keeps its decimal. The whole-number test looks at the raw
        // ratio, which here is not within a thousandth of 13, whereas 7.0005 is within a
        // thousandth of 7 and prints as 7%.
        QTest::newRow("almost whole keeps its decimal") << u"porcentaje"_s << qint64(0) << 12.96 << u"13,0%"_s;
        // formatearPorcentaje drops the sign, so -8 reads 8%. formatearMargen keeps it, except
        // that a value rounding to zero, such as -0.0001, shows as 0% with no sign.
        QTest::newRow("sign never shown") << u"porcentaje"_s << qint64(0) << -8.0 << u"8%"_s;
        QTest::newRow("within a thousandth of whole") << u"porcentaje"_s << qint64(0) << 7.0005 << u"7%"_s;
        QTest::newRow("a negative margin reads as a loss") << u"margen"_s << qint64(0) << -121.3 << u"-121,3%"_s;
        QTest::newRow("a positive margin") << u"margen"_s << qint64(0) << 37.5 << u"37,5%"_s;
        QTest::newRow("a margin of nothing has no sign") << u"margen"_s << qint64(0) << -0.0001 << u"0%"_s;
        QTest::newRow("receivable with cents") << u"cobro"_s << qint64(123450) << 0.0 << u"$ 1.234,50"_s;
        QTest::newRow("receivable whole") << u"cobro"_s << qint64(150000) << 0.0 << u"$ 1.500"_s;
        QTest::newRow("receivable negative") << u"cobro"_s << qint64(-2025) << 0.0 << u"- $ 20,25"_s;
        QTest::newRow("receivable millions") << u"cobro"_s << qint64(123456705) << 0.0 << u"$ 1.234.567,05"_s;
    }
    void textos()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, centavos);
        QFETCH(double, ratio);
        QFETCH(QString, text);
        // Any kind other than the three named ones, here "cobro", goes to PorCobrar::dinero.
        const QString actual = kind == "dinero"_L1       ? Ganancias::formatearDinero(cts(centavos))
                               : kind == "porcentaje"_L1 ? Ganancias::formatearPorcentaje(ratio)
                               : kind == "margen"_L1     ? Ganancias::formatearMargen(ratio)
                                                         : PorCobrar::dinero(cts(centavos));
        QCOMPARE(actual, text);
    }

    void meses_data()
    {
        QTest::addColumn<QDate>("periodo");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("ultimo");
        // Six months ending March 2025 run from October 2024 to March 2025, crossing the year
        // boundary.
        QTest::newRow("six months across a year") << QDate(2025, 3, 1) << 6 << u"Oct 2024"_s << u"Mar 2025"_s;
        QTest::newRow("one year") << QDate(2025, 3, 1) << 12 << u"Abr 2024"_s << u"Mar 2025"_s;
        QTest::newRow("December") << QDate(2025, 12, 1) << 12 << u"Ene 2025"_s << u"Dic 2025"_s;
    }
    void meses()
    {
        QFETCH(QDate, periodo);
        QFETCH(int, n);
        const QList<QDate> meses = Ganancias::mesesEvolucion(periodo, n);
        // mesesEvolucion must return exactly n dates. The labels of the first and last are then
        // compared, and the loop checks that each date is one month after the one before it.
        QCOMPARE(meses.size(), n);
        QTEST(Ganancias::mesEvolucion(meses.first(), true), "primero");
        QTEST(Ganancias::mesEvolucion(meses.last(), true), "ultimo");
        for (int i = 1; i < n; ++i) {
            QCOMPARE(meses[i], meses[i - 1].addMonths(1));
        }
    }

    void periodos()
    {
        // Stepping back from January and forward from December crosses the year in both
        // directions.
        QCOMPARE(Ganancias::cambiarMes(QDate(2026, 1, 1), -1), QDate(2025, 12, 1));
        QCOMPARE(Ganancias::cambiarMes(QDate(2025, 12, 1), 1), QDate(2026, 1, 1));
        QCOMPARE(Ganancias::nombrePeriodo(QDate(2025, 3, 1)), u"Marzo 2025"_s);
        QCOMPARE(Ganancias::nombrePeriodo(QDate(2025, 9, 1)), u"Septiembre 2025"_s);
        // mensajeError removes an "Exception: " prefix and the surrounding spaces. Text that is
        // only blanks becomes "Error desconocido".
        QCOMPARE(Ganancias::mensajeError(u"Exception: Sin conexión "_s), u"Sin conexión"_s);
        QCOMPARE(Ganancias::mensajeError(u"  "_s), u"Error desconocido"_s);
    }

    // Average, best month and largest costs; ties go to the earlier month; bar heights, a loss below the
    // zero line.
    void evolucion_data()
    {
        // Profits and costs are whole pesos, passed through Dinero::pesos. The average is in
        // cents, and mejor and gastos are month indices.
        QTest::addColumn<QList<qint64>>("ganancias"); // pesos
        QTest::addColumn<QList<qint64>>("costos");
        QTest::addColumn<qint64>("promedio"); // cents
        QTest::addColumn<int>("mejor");
        QTest::addColumn<int>("gastos");
        QTest::addColumn<QList<double>>("alturasGanancia");
        QTest::addColumn<double>("lineaCero");
        QTest::newRow("all zero: stubs, the oldest month named")
            << QList<qint64>{0, 0, 0} << QList<qint64>{0, 0, 0} << qint64(0) << 0 << 0 << QList<double>{3, 3, 3}
            << 0.0;
        QTest::newRow("a loss hangs below the zero line")
            << QList<qint64>{-5000, 1000, 2500} << QList<qint64>{4000, 100, 6000} << qint64(-50000) << 2 << 2
            << QList<double>{100, 20, 50} << 100.0;
        QTest::newRow("tie on profit keeps the earlier")
            << QList<qint64>{300, 900, 900} << QList<qint64>{10, 20, 30} << qint64(70000) << 1 << 2
            << QList<double>{220.0 / 3, 220, 220} << 0.0;
        QTest::newRow("the average rounds half away from zero")
            << QList<qint64>{1, 0, 0} << QList<qint64>{0, 0, 0} << qint64(33) << 0 << 0 << QList<double>{220, 3, 3}
            << 0.0;
    }
    void evolucion()
    {
        QFETCH(QList<qint64>, ganancias);
        QFETCH(QList<qint64>, costos);
        QList<Ganancias::PuntoEvolucion> puntos;
        for (int i = 0; i < ganancias.size(); ++i) {
            // One point per month from January 2025. Aggregate order is date, cost, profit, so the
            // two lists must not be swapped here.
            puntos.append({QDate(2025, 1 + i, 1), Dinero::pesos(costos[i]), Dinero::pesos(ganancias[i])});
        }
        const Ganancias::ResumenEvolucion r = Ganancias::resumir(puntos);
        QFETCH(qint64, promedio);
        QCOMPARE(r.promedio, cts(promedio));
        QTEST(r.mejorMes, "mejor");
        QTEST(r.mayoresGastos, "gastos");
        QFETCH(QList<double>, alturasGanancia);
        const Ganancias::Escala m = Ganancias::escala(puntos);
        QTEST(m.lineaCero(), "lineaCero");
        for (int i = 0; i < puntos.size(); ++i) {
            // Heights are doubles such as 220/3, so they are compared within 1e-9, and a failure
            // prints the actual height.
            QVERIFY2(qAbs(Ganancias::alturaBarra(puntos[i].ganancia, m) - alturasGanancia[i]) < 1e-9,
                     qPrintable(QString::number(Ganancias::alturaBarra(puntos[i].ganancia, m))));
        }
    }

    void comparacion_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("secundaria");
        const QString feb = u" · Febrero 2025"_s;
        // The trend picks the wording. percentage and difference may arrive as numbers or as text,
        // as with "-12.34", and the trend is read after trimming, as with " bajo ".
        QTest::newRow("rise") << QVariant(QVariantMap{{u"tendencia"_s, u"subio"_s},
                                                      {u"porcentaje"_s, 150.0},
                                                      {u"diferencia"_s, 150.0}})
                              << u"+150% vs. mes anterior"_s << u"+$ 150"_s + feb;
        QTest::newRow("fall, magnitudes") << QVariant(QVariantMap{{u"tendencia"_s, u" bajo "_s},
                                                                  {u"porcentaje"_s, u"-12.34"_s},
                                                                  {u"diferencia"_s, -1234.5}})
                                          << u"-12,3% vs. mes anterior"_s << u"-$ 1.234,50"_s + feb;
        QTest::newRow("no reference") << QVariant(QVariantMap{{u"tendencia"_s, u"sin_referencia"_s}})
                                      << u"Primer mes con ganancia comparable"_s << u"Sin referencia anterior"_s + feb;
        // A level trend shows the previous month's profit, -300, as "- $ 300" instead of a
        // difference.
        QTest::newRow("level shows the previous profit")
            << QVariant(QVariantMap{{u"tendencia"_s, u"igual"_s}, {u"ganancia_mes_anterior"_s, -300}})
            << u"Sin variación respecto al mes anterior"_s << u"- $ 300"_s + feb;
        // A null trend, or a value that is not a map at all, falls back to the level wording with
        // $ 0.
        QTest::newRow("null trend is level") << QVariant(QVariantMap{{u"tendencia"_s, QVariant()}})
                                             << u"Sin variación respecto al mes anterior"_s << u"$ 0"_s + feb;
        QTest::newRow("not a map") << QVariant(u"roto"_s) << u"Sin variación respecto al mes anterior"_s
                                   << u"$ 0"_s + feb;
    }
    void comparacion()
    {
        QFETCH(QVariant, valor);
        // With a March 2025 period, every secondary line ends with the previous month, Febrero
        // 2025.
        const auto v = Ganancias::comparacionVisual(Ganancias::ComparacionGanancia::fromDynamic(valor), QDate(2025, 3, 1));
        QTEST(v.principal, "principal");
        QTEST(v.secundaria, "secundaria");
    }

    void costos_data()
    {
        QTest::addColumn<QVariant>("computados");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("linea");
        // The count accepts integers, truncates doubles (3.7 gives 3) and reads integer text.
        // Decimal text such as "4.5" yields 0. The summary line is empty for 0 and singular for 1.
        QTest::newRow("one") << QVariant(1) << 1 << u"1 trabajo con gastos cargados"_s;
        QTest::newRow("none") << QVariant(0) << 0 << QString();
        QTest::newRow("a decimal is truncated") << QVariant(3.7) << 3 << u"3 trabajos con gastos cargados"_s;
        QTest::newRow("text") << QVariant(u"4"_s) << 4 << u"4 trabajos con gastos cargados"_s;
        QTest::newRow("decimal text is not an integer") << QVariant(u"4.5"_s) << 0 << QString();
    }
    void costos()
    {
        QFETCH(QVariant, computados);
        QFETCH(int, n);
        const auto c = Ganancias::Costos::fromDynamic(
            QVariantMap{{u"presupuestos_computados"_s, computados}, {u"total"_s, u"150.5"_s}, {u"otros"_s, 9}});
        QCOMPARE(c.presupuestosComputados, n);
        // The text "150.5" reads with a dot as the decimal point, 150,50 pesos. The number 9 for
        // otros is taken as whole pesos.
        QCOMPARE(c.total, cts(15050)); // as received
        QCOMPARE(c.otros, Dinero::pesos(9));
        QTEST(Ganancias::trabajosConGastos(n), "linea");
        // Input that is not a map gives a default Dinero total instead of failing.
        QCOMPARE(Ganancias::Costos::fromDynamic(u"x"_s).total, Dinero());
    }

    // Which quotes are listed, and with what: rejected never; labour when there is no total; gone exactly
    // when nothing is owed; never a negative balance.
    void filas_data()
    {
        QTest::addColumn<qint64>("total"); // cents
        QTest::addColumn<qint64>("manoObra");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QList<qint64>>("montos");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<qint64>("saldo");
        // With no total, the labour of 80000 pesos is the amount owed.
        QTest::newRow("labour only") << qint64(0) << qint64(8000000) << u"Pendiente"_s << QList<qint64>{} << true
                                     << qint64(8000000);
        QTest::newRow("partly paid") << qint64(300000) << qint64(0) << u"Aceptado"_s << QList<qint64>{100000} << true
                                     << qint64(200000);
        // The state is matched ignoring case and surrounding spaces, and both Rechazado and
        // Rechazada keep the quote off the list.
        QTest::newRow("rejected in any case") << qint64(300000) << qint64(0) << u" RECHAZADO "_s << QList<qint64>{}
                                              << false << qint64(0);
        QTest::newRow("rejected, feminine") << qint64(300000) << qint64(0) << u"Rechazada"_s << QList<qint64>{} << false
                                            << qint64(0);
        QTest::newRow("nothing to collect") << qint64(0) << qint64(0) << u"Aceptado"_s << QList<qint64>{} << false
                                            << qint64(0);
        QTest::newRow("paid in full") << qint64(300000) << qint64(0) << u"Finalizado"_s
                                      << QList<qint64>{100000, 200000} << false << qint64(0);
        // 10 + 10032 cents equals the 10042 total exactly, so nothing is owed and the row
        // disappears.
        QTest::newRow("paid in cents") << qint64(10042) << qint64(0) << u"Finalizado"_s << QList<qint64>{10, 10032}
                                       << false << qint64(0);
        // 299999 of 300000 cents leaves one cent, which is still enough to list the row.
        QTest::newRow("one cent still owed") << qint64(300000) << qint64(0) << u"Finalizado"_s
                                             << QList<qint64>{299999} << true << qint64(1);
        // Paying 3500 against 3000 leaves no row at all rather than a negative balance.
        QTest::newRow("over-paid") << qint64(300000) << qint64(0) << u"Finalizado"_s << QList<qint64>{350000} << false
                                   << qint64(0);
        // A positive total of 500 pesos is used even though labour is larger.
        QTest::newRow("total wins over labour") << qint64(50000) << qint64(8000000) << u"Aceptado"_s
                                                << QList<qint64>{} << true << qint64(50000);
    }
    void filas()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, manoObra);
        QFETCH(QString, estado);
        QFETCH(QList<qint64>, montos);
        QFETCH(bool, listed);
        const Presupuesto p = presupuesto(total, manoObra, estado);
        // A quote is listed only if sePuedeCobrar accepts it and fila then returns a row.
        const auto fila = PorCobrar::sePuedeCobrar(p) ? PorCobrar::fila(p, pagos(montos)) : std::nullopt;
        QCOMPARE(fila.has_value(), listed);
        if (fila) {
            QFETCH(qint64, saldo);
            QCOMPARE(fila->saldo, cts(saldo));
            // The row's total is the quote total when it is positive, otherwise the labour.
            QCOMPARE(fila->total, cts(total > 0 ? total : manoObra));
        }
    }

    void orden()
    {
        QList<PorCobrar::Pendiente> filas;
        for (const qint64 saldo : {20000, 500050, 50, 500000}) {
            // Each row carries its amount both in the quote and as its balance, so sorting can be
            // checked through saldo.
            filas.append({presupuesto(saldo, 0, u"Aceptado"_s), cts(saldo), Dinero(), cts(saldo)});
        }
        // After sorting, balances run largest first: 500050, 500000, 20000, 50. Their sum is
        // 1020100 cents.
        PorCobrar::ordenar(filas);
        QCOMPARE(filas[0].saldo, cts(500050));
        QCOMPARE(filas[1].saldo, cts(500000));
        QCOMPARE(filas[3].saldo, cts(50));
        QCOMPARE(PorCobrar::saldoTotal(filas), cts(1020100));
    }

    // The collection dialog: what the amount starts as, how typing reads, what is refused.
    void cobro_data()
    {
        // An empty rechazo means the typed amount is accepted. The first row types montoInicial's
        // own text, to check that it reads back as the same balance.
        QTest::addColumn<qint64>("saldo"); // cents
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rechazo");
        QTest::addColumn<QString>("concepto");
        QTest::newRow("balance with cents, unchanged")
            << qint64(150050) << PorCobrar::montoInicial(cts(150050)) << QString() << u"Pago final"_s;
        QTest::newRow("dot is thousands") << qint64(300000) << u"1.500"_s << QString() << u"Pago parcial"_s;
        // A dot groups thousands and a comma marks decimals, and surrounding spaces are ignored,
        // so this reads as 1500,25 pesos.
        QTest::newRow("comma is decimals") << qint64(300000) << u" 1.500,25 "_s << QString() << u"Pago parcial"_s;
        QTest::newRow("zero") << qint64(300000) << u"0"_s << u"Ingresá un monto válido."_s << QString();
        QTest::newRow("letters") << qint64(300000) << u"mil"_s << u"Ingresá un monto válido."_s << QString();
        // One cent over the balance is tolerated and counts as the final payment. Two cents over
        // is refused, and the balance is quoted in the message.
        QTest::newRow("a cent over is accepted") << qint64(150050) << u"1500,51"_s << QString() << u"Pago final"_s;
        QTest::newRow("two cents over is refused")
            << qint64(150050) << u"1500,52"_s << u"El pago supera el saldo pendiente ($ 1.500,50)."_s << QString();
        // Being one cent short of the balance, 999,99 of 1000, still counts as final.
        QTest::newRow("a cent short is final") << qint64(100000) << u"999,99"_s << QString() << u"Pago final"_s;
        QTest::newRow("partial") << qint64(300000) << u"1000"_s << QString() << u"Pago parcial"_s;
    }
    void cobro()
    {
        QFETCH(qint64, saldo);
        QFETCH(QString, typed);
        QFETCH(QString, rechazo);
        const std::optional<Dinero> monto = ImporteTecleado::leer(typed);
        // rechazo receives the optional itself, so text that cannot be read and a zero amount both
        // give the same message.
        QCOMPARE(PorCobrar::rechazo(monto, cts(saldo)), rechazo);
        // The purpose is only checked for accepted amounts. Refused rows may hold an empty
        // optional, which must not be dereferenced.
        if (rechazo.isEmpty()) {
            QTEST(PorCobrar::concepto(*monto, cts(saldo)), "concepto");
        }
    }

    void montoInicial()
    {
        // The starting amount has no currency sign, groups thousands with dots and shows cents
        // only when there are some, so 7 cents reads 0,07.
        QCOMPARE(PorCobrar::montoInicial(cts(150050)), u"1.500,50"_s);
        QCOMPARE(PorCobrar::montoInicial(Dinero::pesos(1500)), u"1.500"_s);
        QCOMPARE(PorCobrar::montoInicial(cts(7)), u"0,07"_s);
    }
};

QTEST_GUILESS_MAIN(TestGanancias)
#include "tst_ganancias.moc"
