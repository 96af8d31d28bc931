#include "models/material_presupuesto.h"
#include "models/pago_presupuesto.h"
#include "presupuestos/cobros.h"
#include "presupuestos/materiales.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

PagoPresupuesto pago(qint64 id, const QDate& fecha, double monto)
{
    PagoPresupuesto p;
    p.id = id;
    p.comprobanteNumero = id;
    p.fecha = QDateTime(fecha, QTime(0, 0));
    p.monto = monto;
    return p;
}

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

// The rules of payments and material lists: amounts as typed, the balance, the receipt's walk and
// names, the material list's numbers and the batch dialog's checks.
class TestCobrosMateriales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void montoContraSaldo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<double>("amount");
        const QString over20000 = u"El pago supera el saldo pendiente ($20.000)."_s;
        const QString invalid = u"Ingresá un monto válido."_s;
        QTest::newRow("thousands dot") << u"15.000"_s << 20000.0 << QString() << 15000.0;
        QTest::newRow("1.500 is 1500, not 1.5") << u"1.500"_s << 20000.0 << QString() << 1500.0;
        QTest::newRow("argentine decimals") << u"1.500,50"_s << 20000.0 << QString() << 1500.5;
        QTest::newRow("with the field's prefix") << u"$ 20.000"_s << 20000.0 << QString() << 20000.0;
        QTest::newRow("one cent over is accepted") << u"20000,01"_s << 20000.0 << QString() << 20000.01;
        QTest::newRow("two cents over is refused") << u"20000,02"_s << 20000.0 << over20000 << 20000.02;
        QTest::newRow("one cent under") << u"19999,99"_s << 20000.0 << QString() << 19999.99;
        QTest::newRow("balance named in whole pesos") << u"30000"_s << 20000.4 << over20000 << 30000.0;
        QTest::newRow("zero") << u"0"_s << 20000.0 << invalid << 0.0;
        QTest::newRow("negative") << u"-100"_s << 20000.0 << invalid << -100.0;
        QTest::newRow("empty") << QString() << 20000.0 << invalid << -1.0;
        QTest::newRow("letters are refused, not read as 0") << u"abc"_s << 20000.0 << invalid << -1.0;
        QTest::newRow("15mil is not a number") << u"15mil"_s << 20000.0 << invalid << -1.0;
        QTest::newRow("infinity") << u"inf"_s << 20000.0 << invalid << -1.0;
    }
    void montoContraSaldo()
    {
        QFETCH(QString, typed);
        QFETCH(double, saldo);
        QFETCH(QString, refusal);
        QFETCH(double, amount);
        const std::optional<double> monto = Cobros::leerMonto(typed);
        // -1 marks a text that must not read as a number at all.
        QCOMPARE(monto.has_value(), amount != -1.0);
        if (monto) {
            QCOMPARE(*monto, amount);
        }
        QCOMPARE(Cobros::rechazoMonto(monto, saldo), refusal);
    }

    void saldoYTotalDelTrabajo()
    {
        Presupuesto p;
        p.total = 0;
        p.manoObra = 80000;
        QCOMPARE(Cobros::totalTrabajo(p), 80000.0);
        const QList<PagoPresupuesto> pagos{pago(1, {2026, 3, 1}, 30000), pago(2, {2026, 3, 2}, 50000)};
        QCOMPARE(Cobros::saldo(Cobros::totalTrabajo(p), Cobros::cobrado(pagos)), 0.0);
        p.total = 60000;
        // Collected past the total (recorded elsewhere): the balance stays at 0.
        QCOMPARE(Cobros::saldo(Cobros::totalTrabajo(p), Cobros::cobrado(pagos)), 0.0);
        QCOMPARE(Cobros::saldo(100000, 30000.5), 69999.5);

        QCOMPARE(Cobros::montoInicial(15000.4), u"15000"_s);
        QCOMPARE(Cobros::montoInicial(15000.5), u"15001"_s);
        QCOMPARE(Cobros::montoInicial(0), QString());
        QCOMPARE(Cobros::conceptoInicial(false, 100), u"Anticipo"_s);
        QCOMPARE(Cobros::conceptoInicial(true, 100), u"Pago parcial"_s);
        QCOMPARE(Cobros::conceptoInicial(true, 0), u"Pago final"_s);
    }

    void pagadoHasta_data()
    {
        QTest::addColumn<qint64>("pagoId");
        QTest::addColumn<double>("pagado");
        // Three payments of 10000 on 1, 5 and 9 March, listed out of order, plus two on 5 March
        // whose ids decide which came first.
        QTest::newRow("the 5 March payment") << qint64(20) << 20000.0;
        QTest::newRow("same date, lower id first") << qint64(21) << 20500.0;
        QTest::newRow("same date, higher id later") << qint64(22) << 21500.0;
        QTest::newRow("the last one") << qint64(30) << 31500.0;
        QTest::newRow("not in the list: all of them") << qint64(99) << 31500.0;
    }
    void pagadoHasta()
    {
        QFETCH(qint64, pagoId);
        QFETCH(double, pagado);
        const QList<PagoPresupuesto> pagos{pago(30, {2026, 3, 9}, 10000), pago(22, {2026, 3, 5}, 1000),
                                           pago(10, {2026, 3, 1}, 10000), pago(20, {2026, 3, 5}, 10000),
                                           pago(21, {2026, 3, 5}, 500)};
        QCOMPARE(Cobros::pagadoHasta(pagos, pagoId), pagado);
    }

    void ordenRecientes()
    {
        const QList<PagoPresupuesto> sorted = Cobros::ordenarRecientes(
            {pago(1, {2026, 3, 1}, 1), pago(3, {2026, 3, 9}, 1), pago(2, {2026, 3, 5}, 1), pago(4, {2026, 3, 5}, 1)});
        QList<qint64> ids;
        for (const auto& p : sorted) {
            ids << p.id;
        }
        QCOMPARE(ids, (QList<qint64>{3, 4, 2, 1}));
    }

    void comprobante_data()
    {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("accented client") << qint64(12) << u"Ana López"_s << u"000012"_s
                                         << u"comprobante_pago_000012_ana_l_pez.pdf"_s;
        QTest::newRow("seven") << qint64(7) << u"  Juan  Pérez / Hijos "_s << u"000007"_s
                               << u"comprobante_pago_000007_juan_p_rez_hijos.pdf"_s;
        QTest::newRow("only symbols") << qint64(7) << u"¡¿***?!"_s << u"000007"_s << u"comprobante_pago_000007_.pdf"_s;
        QTest::newRow("more than six digits") << qint64(1234567) << u"Sol"_s << u"1234567"_s
                                              << u"comprobante_pago_1234567_sol.pdf"_s;
    }
    void comprobante()
    {
        QFETCH(qint64, numero);
        QFETCH(QString, cliente);
        QFETCH(QString, padded);
        QFETCH(QString, fileName);
        QCOMPARE(Cobros::numeroComprobante(numero), padded);
        QCOMPARE(Cobros::nombreArchivoComprobante(numero, cliente), fileName);
    }

    void lecturaDePagos()
    {
        const QDateTime now(QDate(2026, 1, 2), QTime(3, 4));
        const PagoPresupuesto full = PagoPresupuesto::fromJson(
            json(R"({"id": "9", "comprobante_numero": 4, "monto": "1500.50", "fecha": "2026-03-05",
                     "medio_pago": "Efectivo", "concepto": "Anticipo", "observaciones": 7})"),
            now);
        QCOMPARE(full.id, 9);
        QCOMPARE(full.comprobanteNumero, 4);
        QCOMPARE(full.monto, 1500.5);
        QCOMPARE(full.fecha.date(), QDate(2026, 3, 5));
        QCOMPARE(full.medioPago, u"Efectivo"_s);
        QCOMPARE(full.observaciones, u"7"_s);

        // No receipt number: the id is the number; no date: created_at; the texts' defaults.
        const PagoPresupuesto bare
            = PagoPresupuesto::fromJson(json(R"({"id": 12, "monto": 100, "created_at": "2026-02-01 10:00:00"})"), now);
        QCOMPARE(bare.comprobanteNumero, 12);
        QCOMPARE(bare.fecha.date(), QDate(2026, 2, 1));
        QCOMPARE(bare.medioPago, u"Otro"_s);
        QCOMPARE(bare.concepto, u"Pago parcial"_s);

        const PagoPresupuesto broken = PagoPresupuesto::fromJson(json(R"({"id": 1.5, "monto": "x", "fecha": "ayer"})"), now);
        QCOMPARE(broken.id, 0);
        QCOMPARE(broken.comprobanteNumero, 0);
        QCOMPARE(broken.monto, 0.0);
        QCOMPARE(broken.fecha, now);
    }

    void lecturaDeMateriales()
    {
        const MaterialPresupuesto m = MaterialPresupuesto::fromJson(
            json(R"({"id": "3", "descripcion": "Caño", "cantidad": "3", "precio_unitario": "abc"})"));
        QCOMPARE(m.id, 3);
        QCOMPARE(m.cantidad, 3.0);
        QCOMPARE(m.unidad, u"unidad"_s);
        QVERIFY(!m.precioUnitario);
        const MaterialPresupuesto priced
            = MaterialPresupuesto::fromJson(json(R"({"cantidad": 2.5, "unidad": "m", "precio_unitario": 1500.5})"));
        QCOMPARE(priced.precioUnitario.value_or(-1), 1500.5);
        QCOMPARE(priced.subtotal().value_or(-1), 3751.25);
    }

    void notacionDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pdf");
        QTest::newRow("whole") << 3.0 << u"3.0"_s << u"3"_s;
        QTest::newRow("half") << 2.5 << u"2.5"_s << u"2.50"_s;
        QTest::newRow("quarter") << 0.25 << u"0.25"_s << u"0.25"_s;
        QTest::newRow("tenth") << 0.1 << u"0.1"_s << u"0.10"_s;
        QTest::newRow("1.25") << 1.25 << u"1.25"_s << u"1.25"_s;
        QTest::newRow("third") << 0.333 << u"0.333"_s << u"0.33"_s;
        QTest::newRow("large price") << 1500.0 << u"1500.0"_s << u"1500"_s;
        QTest::newRow("millions stay plain") << 12000000.0 << u"12000000.0"_s << u"12000000"_s;
    }
    void notacionDecimal()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(QString, pdf);
        QCOMPARE(Materiales::notacionDecimal(value), text);
        QCOMPARE(Materiales::cantidadPdf(value), pdf);
    }

    void totalValorizado()
    {
        MaterialPresupuesto dos;
        dos.cantidad = 2;
        dos.precioUnitario = 100;
        MaterialPresupuesto sinPrecio;
        sinPrecio.cantidad = 5;
        QCOMPARE(Materiales::totalValorizado({dos, sinPrecio}), 200.0);

        // 0.1 m at $0.10, a thousand times: binary floats would drift, cents do not.
        MaterialPresupuesto decimo;
        decimo.cantidad = 0.1;
        decimo.precioUnitario = 0.1;
        MaterialPresupuesto tercio;
        tercio.cantidad = 2.5;
        tercio.precioUnitario = 1500.33;
        QList<MaterialPresupuesto> lineas(1000, tercio);
        QCOMPARE(Materiales::centavosSubtotal(2.5, 1500.33), 375083); // 3750.825 rounds half up
        QCOMPARE(Materiales::totalValorizado(lineas), 3750830.0);
        QCOMPARE(Materiales::centavosSubtotal(0.1, 0.1), 1);
        QCOMPARE(Materiales::totalValorizado(QList<MaterialPresupuesto>(7, decimo)), 0.07);
    }

    void nombreArchivoMateriales_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<bool>("valorizada");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("accents kept") << u"Ana María López"_s << false << u"lista_materiales_Ana_María_López.pdf"_s;
        QTest::newRow("slash and blanks are one run")
            << u"Pérez / Hijos"_s << true << u"lista_materiales_valorizada_Pérez_Hijos.pdf"_s;
        QTest::newRow("not trimmed, runs of _ kept") << u" Ñandú__SA "_s << false << u"lista_materiales__Ñandú__SA_.pdf"_s;
        QTest::newRow("empty") << QString() << true << u"lista_materiales_valorizada_cliente.pdf"_s;
    }
    void nombreArchivoMateriales()
    {
        QFETCH(QString, cliente);
        QFETCH(bool, valorizada);
        QFETCH(QString, fileName);
        QCOMPARE(Materiales::nombreArchivo(cliente, valorizada), fileName);
    }

    void lote_data()
    {
        QTest::addColumn<QList<QStringList>>("rows"); // description, quantity, unit, price
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("saved");
        QTest::newRow("blank description skipped")
            << QList<QStringList>{{u"Caño"_s, u"2,5"_s, u" m "_s, u"1.500"_s}, {u"  "_s, u"0"_s, u""_s, u""_s},
                                  {u"Codo"_s, u"3"_s, u""_s, u"abc"_s}}
            << QString() << 2;
        QTest::newRow("third row with quantity 0")
            << QList<QStringList>{{u"Caño"_s, u"1"_s, u""_s, u""_s}, {u""_s, u"1"_s, u""_s, u""_s},
                                  {u"Codo"_s, u"0"_s, u""_s, u""_s}}
            << u"Revisá las cantidades."_s << 0;
        QTest::newRow("unreadable quantity")
            << QList<QStringList>{{u"Caño"_s, u"dos"_s, u""_s, u""_s}} << u"Revisá las cantidades."_s << 0;
        QTest::newRow("negative quantity")
            << QList<QStringList>{{u"Caño"_s, u"-1"_s, u""_s, u""_s}} << u"Revisá las cantidades."_s << 0;
        QTest::newRow("nothing filled")
            << QList<QStringList>{{u""_s, u"1"_s, u"unidad"_s, u""_s}} << u"Ingresá al menos un material."_s << 0;
    }
    void lote()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, refusal);
        QFETCH(int, saved);
        QList<Materiales::FilaLote> filas;
        for (const QStringList& r : rows) {
            filas.append({r[0], r[1], r[2], r[3]});
        }
        const auto result = Materiales::lineasDelLote(filas);
        QCOMPARE(result.ok() ? QString() : result.error().text, refusal);
        if (!result.ok()) {
            return;
        }
        QCOMPARE(result.value().size(), saved);
        const MaterialPresupuesto& first = result.value().first();
        QCOMPARE(first.cantidad, 2.5);
        QCOMPARE(first.unidad, u"m"_s);
        QCOMPARE(first.precioUnitario.value_or(-1), 1.5); // "1.500" is read as the decimal 1.5 here
        QCOMPARE(result.value().last().unidad, u"unidad"_s);
        QVERIFY(!result.value().last().precioUnitario);
    }
};

QTEST_GUILESS_MAIN(TestCobrosMateriales)
#include "tst_cobros_materiales.moc"
