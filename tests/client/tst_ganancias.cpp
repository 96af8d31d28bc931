#include "ingresos/ganancias.h"
#include "ingresos/por_cobrar.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

Presupuesto presupuesto(double total, double manoObra, const QString& estado)
{
    Presupuesto p;
    p.id = u"7"_s;
    p.total = total;
    p.manoObra = manoObra;
    p.estado = estado;
    return p;
}

QList<PagoPresupuesto> pagos(std::initializer_list<double> montos)
{
    QList<PagoPresupuesto> list;
    for (const double m : montos) {
        PagoPresupuesto p;
        p.monto = m;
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
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("pesos rounded down") << u"dinero"_s << 1234567.4 << u"$ 1.234.567"_s;
        QTest::newRow("a loss, half away from zero") << u"dinero"_s << -1234.5 << u"- $ 1.235"_s;
        QTest::newRow("zero") << u"dinero"_s << 0.0 << u"$ 0"_s;
        QTest::newRow("a tiny loss rounds to no sign") << u"dinero"_s << -0.4 << u"$ 0"_s;
        QTest::newRow("percent with a decimal") << u"porcentaje"_s << 12.34 << u"12,3%"_s;
        QTest::newRow("whole percent") << u"porcentaje"_s << 12.0 << u"12%"_s;
        QTest::newRow("almost whole keeps its decimal") << u"porcentaje"_s << 12.96 << u"13,0%"_s;
        QTest::newRow("sign never shown") << u"porcentaje"_s << -8.0 << u"8%"_s;
        QTest::newRow("negative margin") << u"porcentaje"_s << -20.0 << u"20%"_s;
        QTest::newRow("within a thousandth of whole") << u"porcentaje"_s << 7.0005 << u"7%"_s;
        QTest::newRow("receivable with cents") << u"cobro"_s << 1234.5 << u"$ 1.234,50"_s;
        QTest::newRow("receivable whole") << u"cobro"_s << 1500.0 << u"$ 1.500"_s;
        QTest::newRow("receivable negative") << u"cobro"_s << -20.25 << u"- $ 20,25"_s;
        QTest::newRow("receivable rounds to the cent") << u"cobro"_s << 999.999 << u"$ 1.000"_s;
        QTest::newRow("receivable millions") << u"cobro"_s << 1234567.05 << u"$ 1.234.567,05"_s;
        QTest::newRow("receivable below half a cent") << u"cobro"_s << -0.004 << u"$ 0"_s;
    }
    void textos()
    {
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, text);
        const QString actual = kind == "dinero"_L1       ? Ganancias::formatearDinero(value)
                               : kind == "porcentaje"_L1 ? Ganancias::formatearPorcentaje(value)
                                                         : PorCobrar::dinero(value);
        QCOMPARE(actual, text);
    }

    void meses_data()
    {
        QTest::addColumn<QDate>("periodo");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("ultimo");
        QTest::newRow("six months across a year") << QDate(2025, 3, 1) << 6 << u"Oct 2024"_s << u"Mar 2025"_s;
        QTest::newRow("one year") << QDate(2025, 3, 1) << 12 << u"Abr 2024"_s << u"Mar 2025"_s;
        QTest::newRow("December") << QDate(2025, 12, 1) << 12 << u"Ene 2025"_s << u"Dic 2025"_s;
    }
    void meses()
    {
        QFETCH(QDate, periodo);
        QFETCH(int, n);
        const QList<QDate> meses = Ganancias::mesesEvolucion(periodo, n);
        QCOMPARE(meses.size(), n);
        QTEST(Ganancias::mesEvolucion(meses.first(), true), "primero");
        QTEST(Ganancias::mesEvolucion(meses.last(), true), "ultimo");
        for (int i = 1; i < n; ++i) {
            QCOMPARE(meses[i], meses[i - 1].addMonths(1));
        }
    }

    void periodos()
    {
        QCOMPARE(Ganancias::cambiarMes(QDate(2026, 1, 1), -1), QDate(2025, 12, 1));
        QCOMPARE(Ganancias::cambiarMes(QDate(2025, 12, 1), 1), QDate(2026, 1, 1));
        QCOMPARE(Ganancias::nombrePeriodo(QDate(2025, 3, 1)), u"Marzo 2025"_s);
        QCOMPARE(Ganancias::nombrePeriodo(QDate(2025, 9, 1)), u"Septiembre 2025"_s);
        QCOMPARE(Ganancias::mensajeError(u"Exception: Sin conexión "_s), u"Sin conexión"_s);
        QCOMPARE(Ganancias::mensajeError(u"  "_s), u"Error desconocido"_s);
    }

    // Average, best month and largest costs; ties go to the earlier month; bar heights.
    void evolucion_data()
    {
        QTest::addColumn<QList<double>>("ganancias");
        QTest::addColumn<QList<double>>("costos");
        QTest::addColumn<double>("promedio");
        QTest::addColumn<int>("mejor");
        QTest::addColumn<int>("gastos");
        QTest::addColumn<QList<double>>("alturasGanancia");
        QTest::newRow("all zero: stubs, the oldest month named")
            << QList<double>{0, 0, 0} << QList<double>{0, 0, 0} << 0.0 << 0 << 0 << QList<double>{3, 3, 3};
        QTest::newRow("a loss is the tallest bar")
            << QList<double>{-5000, 1000, 2500} << QList<double>{4000, 100, 4000} << -500.0 << 2 << 0
            << QList<double>{220, 44, 110};
        QTest::newRow("tie on profit keeps the earlier")
            << QList<double>{300, 900, 900} << QList<double>{10, 20, 30} << 700.0 << 1 << 2
            << QList<double>{220.0 / 3, 220, 220};
    }
    void evolucion()
    {
        QFETCH(QList<double>, ganancias);
        QFETCH(QList<double>, costos);
        QList<Ganancias::PuntoEvolucion> puntos;
        for (int i = 0; i < ganancias.size(); ++i) {
            puntos.append({QDate(2025, 1 + i, 1), costos[i], ganancias[i]});
        }
        const Ganancias::ResumenEvolucion r = Ganancias::resumir(puntos);
        QTEST(r.promedio, "promedio");
        QTEST(r.mejorMes, "mejor");
        QTEST(r.mayoresGastos, "gastos");
        QFETCH(QList<double>, alturasGanancia);
        const double m = Ganancias::escala(puntos);
        for (int i = 0; i < puntos.size(); ++i) {
            QVERIFY2(qAbs(Ganancias::alturaBarra(puntos[i].ganancia, m) - alturasGanancia[i]) < 1e-9,
                     qPrintable(QString::number(i)));
        }
    }

    void comparacion_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("secundaria");
        const QString feb = u" · Febrero 2025"_s;
        QTest::newRow("rise") << QVariant(QVariantMap{{u"tendencia"_s, u"subio"_s},
                                                      {u"porcentaje"_s, 150.0},
                                                      {u"diferencia"_s, 150.0}})
                              << u"+150% vs. mes anterior"_s << u"+$ 150"_s + feb;
        QTest::newRow("fall, magnitudes") << QVariant(QVariantMap{{u"tendencia"_s, u" bajo "_s},
                                                                  {u"porcentaje"_s, u"-12.34"_s},
                                                                  {u"diferencia"_s, -1234.5}})
                                          << u"-12,3% vs. mes anterior"_s << u"-$ 1.235"_s + feb;
        QTest::newRow("no reference") << QVariant(QVariantMap{{u"tendencia"_s, u"sin_referencia"_s}})
                                      << u"Primer mes con ganancia comparable"_s << u"Sin referencia anterior"_s + feb;
        QTest::newRow("level shows the previous profit")
            << QVariant(QVariantMap{{u"tendencia"_s, u"igual"_s}, {u"ganancia_mes_anterior"_s, -300}})
            << u"Sin variación respecto al mes anterior"_s << u"- $ 300"_s + feb;
        QTest::newRow("null trend is level") << QVariant(QVariantMap{{u"tendencia"_s, QVariant()}})
                                             << u"Sin variación respecto al mes anterior"_s << u"$ 0"_s + feb;
        QTest::newRow("not a map") << QVariant(u"roto"_s) << u"Sin variación respecto al mes anterior"_s
                                   << u"$ 0"_s + feb;
    }
    void comparacion()
    {
        QFETCH(QVariant, valor);
        const auto v = Ganancias::comparacionVisual(Ganancias::ComparacionGanancia::fromDynamic(valor), QDate(2025, 3, 1));
        QTEST(v.principal, "principal");
        QTEST(v.secundaria, "secundaria");
    }

    void costos_data()
    {
        QTest::addColumn<QVariant>("computados");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("linea");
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
        QCOMPARE(c.total, 150.5); // as received
        QCOMPARE(c.otros, 9.0);
        QTEST(Ganancias::trabajosConGastos(n), "linea");
        QCOMPARE(Ganancias::Costos::fromDynamic(u"x"_s).total, 0.0);
    }

    // Which quotes are listed, and with what: rejected never; labour when there is no total;
    // gone within 0.009 of paid; never a negative balance.
    void filas_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("manoObra");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QList<double>>("montos");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<double>("saldo");
        QTest::newRow("labour only") << 0.0 << 80000.0 << u"Pendiente"_s << QList<double>{} << true << 80000.0;
        QTest::newRow("partly paid") << 3000.0 << 0.0 << u"Aceptado"_s << QList<double>{1000} << true << 2000.0;
        QTest::newRow("rejected in any case") << 3000.0 << 0.0 << u" RECHAZADO "_s << QList<double>{} << false << 0.0;
        QTest::newRow("rejected, feminine") << 3000.0 << 0.0 << u"Rechazada"_s << QList<double>{} << false << 0.0;
        QTest::newRow("nothing to collect") << 0.0 << 0.0 << u"Aceptado"_s << QList<double>{} << false << 0.0;
        QTest::newRow("paid in full") << 3000.0 << 0.0 << u"Finalizado"_s << QList<double>{1000, 2000} << false << 0.0;
        QTest::newRow("less than a cent left") << 3000.0 << 0.0 << u"Finalizado"_s << QList<double>{2999.995} << false << 0.0;
        QTest::newRow("0.01 still owed") << 3000.0 << 0.0 << u"Finalizado"_s << QList<double>{2999.99} << true << 0.01;
        QTest::newRow("over-paid") << 3000.0 << 0.0 << u"Finalizado"_s << QList<double>{3500} << false << 0.0;
        QTest::newRow("total wins over labour") << 500.0 << 80000.0 << u"Aceptado"_s << QList<double>{} << true << 500.0;
    }
    void filas()
    {
        QFETCH(double, total);
        QFETCH(double, manoObra);
        QFETCH(QString, estado);
        QFETCH(QList<double>, montos);
        QFETCH(bool, listed);
        QList<PagoPresupuesto> lista;
        for (const double m : montos) {
            lista.append(pagos({m}));
        }
        const Presupuesto p = presupuesto(total, manoObra, estado);
        const auto fila = PorCobrar::sePuedeCobrar(p) ? PorCobrar::fila(p, lista) : std::nullopt;
        QCOMPARE(fila.has_value(), listed);
        if (fila) {
            QFETCH(double, saldo);
            QVERIFY(qAbs(fila->saldo - saldo) < 1e-9);
            QCOMPARE(fila->total, total > 0 ? total : manoObra);
        }
    }

    void orden()
    {
        QList<PorCobrar::Pendiente> filas;
        for (const double saldo : {200.0, 5000.5, 0.5, 5000.0}) {
            filas.append({presupuesto(saldo, 0, u"Aceptado"_s), saldo, 0, saldo});
        }
        PorCobrar::ordenar(filas);
        QCOMPARE(filas[0].saldo, 5000.5);
        QCOMPARE(filas[1].saldo, 5000.0);
        QCOMPARE(filas[3].saldo, 0.5);
        QCOMPARE(PorCobrar::saldoTotal(filas), 10201.0);
    }

    // The collection dialog: what the amount starts as, how typing reads, what is refused.
    void cobro_data()
    {
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rechazo");
        QTest::addColumn<QString>("concepto");
        QTest::newRow("balance with cents, unchanged")
            << 1500.5 << PorCobrar::montoInicial(1500.5) << QString() << u"Pago final"_s;
        QTest::newRow("dot is thousands") << 3000.0 << u"1.500"_s << QString() << u"Pago parcial"_s;
        QTest::newRow("comma is decimals") << 3000.0 << u" 1.500,25 "_s << QString() << u"Pago parcial"_s;
        QTest::newRow("zero") << 3000.0 << u"0"_s << u"Ingresá un monto válido."_s << QString();
        QTest::newRow("letters") << 3000.0 << u"mil"_s << u"Ingresá un monto válido."_s << QString();
        QTest::newRow("a cent over is accepted") << 1500.5 << u"1500,51"_s << QString() << u"Pago final"_s;
        QTest::newRow("two cents over is refused")
            << 1500.5 << u"1500,52"_s << u"El pago supera el saldo pendiente ($ 1.500,50)."_s << QString();
        QTest::newRow("a cent short is final") << 1000.0 << u"999,99"_s << QString() << u"Pago final"_s;
        QTest::newRow("partial") << 3000.0 << u"1000"_s << QString() << u"Pago parcial"_s;
    }
    void cobro()
    {
        QFETCH(double, saldo);
        QFETCH(QString, typed);
        QFETCH(QString, rechazo);
        const double monto = PorCobrar::leerMonto(typed);
        QCOMPARE(PorCobrar::rechazo(monto, saldo), rechazo);
        if (rechazo.isEmpty()) {
            QTEST(PorCobrar::concepto(monto, saldo), "concepto");
        }
    }

    void montoInicial()
    {
        QCOMPARE(PorCobrar::montoInicial(1500.5), u"1500,50"_s);
        QCOMPARE(PorCobrar::montoInicial(1500), u"1500"_s);
        QCOMPARE(PorCobrar::montoInicial(0.07), u"0,07"_s);
        QCOMPARE(PorCobrar::leerMonto(PorCobrar::montoInicial(1500.5)), 1500.5);
    }
};

QTEST_GUILESS_MAIN(TestGanancias)
#include "tst_ganancias.moc"
