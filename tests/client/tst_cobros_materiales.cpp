/*
 * Checks the payment and material-list rules without a window or a server. Each `_data` function
 * lists typed inputs and expected results. Its matching test feeds them to Cobros, Materiales,
 * ImporteTecleado and the payment and material JSON readers. The two helpers keep each case to one
 * line: one builds payments, the other turns literal JSON text into objects. Amounts are compared
 * as Dinero values built from whole pesos or from cents.
 */
#include "dinero/importe_tecleado.h"
#include "dinero_test.h"
#include "models/material_presupuesto.h"
#include "models/pago_presupuesto.h"
#include "presupuestos/cobros.h"
#include "presupuestos/materiales.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a payment whose receipt number equals its id and whose timestamp is midnight of the given
// day. Ordering in pagadoHasta and ordenarRecientes then depends only on the date and the id.
PagoPresupuesto pago(qint64 id, const QDate& fecha, qint64 pesos)
{
    PagoPresupuesto p;
    p.id = id;
    p.comprobanteNumero = id;
    p.fecha = QDateTime(fecha, QTime(0, 0));
    p.monto = Dinero::pesos(pesos);
    return p;
}

// QJsonDocument::fromJson returns a null document on malformed text, and its object() is then
// empty. Every literal passed here is valid JSON.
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
    // The balance is 2000000 cents (20000 pesos) unless a row says otherwise. 20000,01 passes and
    // 20000,02 is refused, so a payment one cent over the balance is tolerated. The refusal names
    // the balance with a thousands dot and a decimal comma, and shows the cents only when there
    // are some.
    void montoContraSaldo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("saldo"); // cents
        QTest::addColumn<QString>("refusal");
        const QString over20000 = u"El pago supera el saldo pendiente ($20.000)."_s;
        const QString invalid = u"Ingresá un monto válido."_s;
        QTest::newRow("thousands dot") << u"15.000"_s << qint64(2000000) << QString();
        QTest::newRow("with the field's prefix") << u"$ 20.000"_s << qint64(2000000) << QString();
        QTest::newRow("one cent over is accepted") << u"20000,01"_s << qint64(2000000) << QString();
        QTest::newRow("two cents over is refused") << u"20000,02"_s << qint64(2000000) << over20000;
        QTest::newRow("one cent under") << u"19999,99"_s << qint64(2000000) << QString();
        QTest::newRow("the balance named with its cents")
            << u"30000"_s << qint64(1500050) << u"El pago supera el saldo pendiente ($15.000,50)."_s;
        QTest::newRow("the exact balance with cents") << u"15.000,50"_s << qint64(1500050) << QString();
        QTest::newRow("zero") << u"0"_s << qint64(2000000) << invalid;
        QTest::newRow("negative") << u"-100"_s << qint64(2000000) << invalid;
        QTest::newRow("empty") << QString() << qint64(2000000) << invalid;
        QTest::newRow("letters are refused, not read as 0") << u"abc"_s << qint64(2000000) << invalid;
    }
    void montoContraSaldo()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, saldo);
        QFETCH(QString, refusal);
        // The text is parsed first. rechazoMonto returns an empty string for an accepted amount,
        // so an empty refusal column means accepted.
        QCOMPARE(Cobros::rechazoMonto(ImporteTecleado::leer(typed), cts(saldo)), refusal);
    }

    // With total left empty, the job's total comes from manoObra: 80000 collected as 30000 + 50000
    // leaves a balance of 0.
    void saldoYTotalDelTrabajo()
    {
        Presupuesto p;
        p.total = Dinero();
        p.manoObra = Dinero::pesos(80000);
        QCOMPARE(Cobros::totalTrabajo(p), Dinero::pesos(80000));
        const QList<PagoPresupuesto> pagos{pago(1, {2026, 3, 1}, 30000), pago(2, {2026, 3, 2}, 50000)};
        QCOMPARE(Cobros::saldo(Cobros::totalTrabajo(p), Cobros::cobrado(pagos)), Dinero());
        p.total = Dinero::pesos(60000);
        // Collected past the total (recorded elsewhere): the balance stays at 0.
        QCOMPARE(Cobros::saldo(Cobros::totalTrabajo(p), Cobros::cobrado(pagos)), Dinero());
        // 100000,00 minus 30000,50 leaves 69999,50, that is 6999950 cents.
        QCOMPARE(Cobros::saldo(Dinero::pesos(100000), cts(3000050)), cts(6999950));
        // 0,10 + 100,32 settles 100,42 exactly: no residue keeps the quote open.
        QCOMPARE(Cobros::saldo(cts(10042), cts(10) + cts(10032)), Dinero());

        // The exact balance, as it is typed, so accepting the proposal records it.
        QCOMPARE(Cobros::montoInicial(cts(1500050)), u"15.000,50"_s);
        // Whole pesos get no decimal part, and a zero balance proposes an empty field rather than
        // "0".
        QCOMPARE(Cobros::montoInicial(Dinero::pesos(15000)), u"15.000"_s);
        QCOMPARE(Cobros::montoInicial(Dinero()), QString());
        // With the flag false the concept is always Anticipo. With it true, a positive amount
        // gives Pago parcial and a zero amount gives Pago final.
        QCOMPARE(Cobros::conceptoInicial(false, cts(100)), u"Anticipo"_s);
        QCOMPARE(Cobros::conceptoInicial(true, cts(100)), u"Pago parcial"_s);
        QCOMPARE(Cobros::conceptoInicial(true, Dinero()), u"Pago final"_s);
    }

    // Sorted by date and then id, the payments are 10 (10000), 20 (10000), 21 (500), 22 (1000) and
    // 30 (10000). The running sums are 10000, 20000, 20500, 21500 and 31500. An unknown id gets
    // the full 31500.
    void pagadoHasta_data()
    {
        QTest::addColumn<qint64>("pagoId");
        QTest::addColumn<qint64>("pagado"); // pesos
        // Three payments of 10000 on 1, 5 and 9 March, listed out of order, plus two on 5 March
        // whose ids decide which came first.
        QTest::newRow("the 5 March payment") << qint64(20) << qint64(20000);
        QTest::newRow("same date, lower id first") << qint64(21) << qint64(20500);
        QTest::newRow("same date, higher id later") << qint64(22) << qint64(21500);
        QTest::newRow("the last one") << qint64(30) << qint64(31500);
        QTest::newRow("not in the list: all of them") << qint64(99) << qint64(31500);
    }
    void pagadoHasta()
    {
        QFETCH(qint64, pagoId);
        QFETCH(qint64, pagado);
        // The list is deliberately unsorted, so pagadoHasta must order it itself before summing.
        const QList<PagoPresupuesto> pagos{pago(30, {2026, 3, 9}, 10000), pago(22, {2026, 3, 5}, 1000),
                                           pago(10, {2026, 3, 1}, 10000), pago(20, {2026, 3, 5}, 10000),
                                           pago(21, {2026, 3, 5}, 500)};
        QCOMPARE(Cobros::pagadoHasta(pagos, pagoId), Dinero::pesos(pagado));
    }

    // Newest date first, and among the two 5 March payments the higher id first: 3 (9 Mar), 4, 2,
    // then 1 (1 Mar).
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

    // Receipt numbers are zero-padded to six digits, and longer numbers are kept whole. In the
    // file name the client is lowercased and trimmed. Each accented letter and each run of blanks
    // or symbols becomes one underscore, so "Pérez / Hijos" gives p_rez_hijos. A name of symbols
    // only leaves an empty part after the number.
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

    // The id is read from the string "9", the amount "1500.50" becomes 150050 cents, and a numeric
    // observaciones is read as the text "7".
    void lecturaDePagos()
    {
        const QDateTime now(QDate(2026, 1, 2), QTime(3, 4));
        const PagoPresupuesto full = PagoPresupuesto::fromJson(
            json(R"({"id": "9", "comprobante_numero": 4, "monto": "1500.50", "fecha": "2026-03-05",
                     "medio_pago": "Efectivo", "concepto": "Anticipo", "observaciones": 7})"),
            now);
        QCOMPARE(full.id, 9);
        QCOMPARE(full.comprobanteNumero, 4);
        QCOMPARE(full.monto, cts(150050));
        QCOMPARE(full.fecha.date(), QDate(2026, 3, 5));
        QCOMPARE(full.medioPago, u"Efectivo"_s);
        QCOMPARE(full.observaciones, u"7"_s);

        // No receipt number: the id is the number; no date: created_at; the texts' defaults.
        const PagoPresupuesto bare
            = PagoPresupuesto::fromJson(json(R"({"id": 12, "monto": 100, "created_at": "2026-02-01 10:00:00"})"), now);
        // Without comprobante_numero the id 12 is used as the number.
        QCOMPARE(bare.comprobanteNumero, 12);
        QCOMPARE(bare.fecha.date(), QDate(2026, 2, 1));
        QCOMPARE(bare.medioPago, u"Otro"_s);
        QCOMPARE(bare.concepto, u"Pago parcial"_s);

        // A non-integer id reads as 0, and the receipt number follows it. An unreadable amount is
        // an empty Dinero. An unreadable date with no created_at falls back to the `now` argument.
        const PagoPresupuesto broken = PagoPresupuesto::fromJson(json(R"({"id": 1.5, "monto": "x", "fecha": "ayer"})"), now);
        QCOMPARE(broken.id, 0);
        QCOMPARE(broken.comprobanteNumero, 0);
        QCOMPARE(broken.monto, Dinero());
        QCOMPARE(broken.fecha, now);
    }

    // The id and the quantity are read from strings, the unit defaults to "unidad", and an
    // unreadable price means no price, not zero.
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
        QCOMPARE(priced.precioUnitario, std::optional<Dinero>(cts(150050)));
        // 2.5 × 1500,50 = 3751,25, that is 375125 cents.
        QCOMPARE(priced.subtotal(), std::optional<Dinero>(cts(375125)));
    }

    // notacionDecimal always keeps at least one decimal and never uses an exponent, even for
    // millions. cantidadPdf drops the decimals of whole numbers and otherwise shows exactly two,
    // so 2.5 becomes 2.50 and 0.333 becomes 0.33.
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

    // A line without a price adds nothing: 2 × 100 plus the unpriced line gives 200.
    void totalValorizado()
    {
        MaterialPresupuesto dos;
        dos.cantidad = 2;
        dos.precioUnitario = Dinero::pesos(100);
        MaterialPresupuesto sinPrecio;
        sinPrecio.cantidad = 5;
        QCOMPARE(Materiales::totalValorizado({dos, sinPrecio}), Dinero::pesos(200));

        MaterialPresupuesto tercio;
        tercio.cantidad = 2.5;
        tercio.precioUnitario = cts(150033);
        // Each line is 2.5 × 150033 = 375082.5 cents. The expected 375083000 is 1000 × 375083, so
        // each subtotal is rounded to whole cents before summing. Summing first would give
        // 375082500.
        QCOMPARE(Materiales::totalValorizado(QList<MaterialPresupuesto>(1000, tercio)), cts(375083000));
    }

    // Unlike receipt names, these keep accents and case. A run of blanks and slashes becomes one
    // underscore. Existing underscores stay, and edge blanks are not trimmed, so " Ñandú__SA "
    // becomes _Ñandú__SA_. An empty client becomes "cliente", and valorizada adds "valorizada_".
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

    // The second row has a blank description and quantity 0; it is skipped, not refused. The first
    // row shows a comma decimal, a trimmed unit and a dotted price being read. The last accepted
    // row has a blank unit and a blank price. Any bad quantity, even in a later row, refuses the
    // whole batch.
    void lote_data()
    {
        QTest::addColumn<QList<QStringList>>("rows"); // description, quantity, unit, price
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("saved");
        QTest::newRow("blank description skipped")
            << QList<QStringList>{{u"Caño"_s, u"2,5"_s, u" m "_s, u"1.500"_s}, {u"  "_s, u"0"_s, u""_s, u""_s},
                                  {u"Codo"_s, u"3"_s, u""_s, u" "_s}}
            << QString() << 2;
        // A price the money fields refuse is refused here too, never sent as "no price".
        QTest::newRow("unreadable price")
            << QList<QStringList>{{u"Caño"_s, u"1"_s, u""_s, u"abc"_s}} << ImporteTecleado::mensajeInvalido() << 0;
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
            // Columns in order: description, quantity, unit and price.
            filas.append({r[0], r[1], r[2], r[3]});
        }
        const auto result = Materiales::lineasDelLote(filas);
        QCOMPARE(result.ok() ? QString() : result.error().text, refusal);
        if (!result.ok()) {
            return;
        }
        // Only the "blank description skipped" row reaches here, so the checks below describe its
        // first and last saved lines.
        QCOMPARE(result.value().size(), saved);
        const MaterialPresupuesto& first = result.value().first();
        QCOMPARE(first.cantidad, 2.5);
        QCOMPARE(first.unidad, u"m"_s);
        QCOMPARE(first.precioUnitario, std::optional<Dinero>(Dinero::pesos(1500))); // as in every money field
        QCOMPARE(result.value().last().unidad, u"unidad"_s);
        QVERIFY(!result.value().last().precioUnitario);
    }
};

// Only the logic is tested, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestCobrosMateriales)
#include "tst_cobros_materiales.moc"
