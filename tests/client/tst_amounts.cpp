/*
 * Checks Dinero, an amount held in whole cents, along every path it takes: text typed by the user,
 * JSON values from the backend, arithmetic that throws Dinero::Desborde on overflow, material
 * subtotals, the text written back into edit fields and the profit preview. Typed cases come from
 * the shared importesTecleadosData table, while the JSON, editing and preview cases are tabulated
 * here. Two round trips are required: a parsed JSON amount written back with aJson and read again
 * must equal itself, and the editable text of an amount must parse back to the same cents.
 */
#include "dinero/dinero.h"
#include "dinero/importe_tecleado.h"
#include "dinero_test.h"
#include "format/money_format.h"
#include "importes_tecleados.h"
#include "presupuestos/materiales.h"
#include "presupuestos/rentabilidad.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <limits>

// Amounts in whole cents: as typed, as the backend sends them, added up and written back for editing.
class TestAmounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The shared table supplies texto and centavos; a negative centavos marks text that must be
    // refused.
    void tecleado_data() { importesTecleadosData(); }
    void tecleado()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, centavos);
        // leer returns nullopt for text it refuses, so presence must agree with the sign of the
        // expected cents.
        const std::optional<Dinero> leido = ImporteTecleado::leer(texto);
        QCOMPARE(leido.has_value(), centavos >= 0);
        if (leido) {
            QCOMPARE(*leido, cts(centavos));
            // The echo names exactly what will be recorded.
            QCOMPARE(ImporteTecleado::eco(texto),
                     ImporteTecleado::vacio(texto) ? QString() : u"= "_qs + MoneyFormat::spaced(*leido));
        } else {
            QVERIFY(ImporteTecleado::eco(texto).isEmpty());
        }
    }

    // The backend writes amounts as JSON numbers (pesos with cents) and some fields as text.
    void json_data()
    {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<qint64>("centavos"); // -1: nothing read
        QTest::newRow("whole") << QByteArray("1500") << qint64(150000);
        QTest::newRow("cents") << QByteArray("100.42") << qint64(10042);
        // A reading that multiplied the double by 100 and truncated could fall a cent short; the
        // exact 978103 is required.
        QTest::newRow("cents a double cannot hold") << QByteArray("9781.03") << qint64(978103);
        // 0.125 pesos is 12.5 cents, rounded away from zero to 13, and to -13 for the negative
        // value.
        QTest::newRow("half rounds away from zero") << QByteArray("0.125") << qint64(13);
        QTest::newRow("negative half") << QByteArray("-0.125") << qint64(-13);
        // Expecting 101 shows the decimal text is rounded, not the slightly lower double it parses
        // to.
        QTest::newRow("decimal half below its double") << QByteArray("1.005") << qint64(101);
        QTest::newRow("below half a cent") << QByteArray("0.004999") << qint64(0);
        QTest::newRow("exponent") << QByteArray("1.5e3") << qint64(150000);
        // 10^12 pesos is 10^14 cents, which still fits in 64 bits.
        QTest::newRow("the backend's largest") << QByteArray("1000000000000") << qint64(100000000000000);
        QTest::newRow("text") << QByteArray("\"1500.50\"") << qint64(150050);
        // Text values are trimmed; a decimal comma is refused in JSON text even though typed input
        // accepts it.
        QTest::newRow("text with blanks") << QByteArray("\" 20 \"") << qint64(2000);
        QTest::newRow("letters") << QByteArray("\"abc\"") << qint64(-1);
        QTest::newRow("comma text") << QByteArray("\"1,5\"") << qint64(-1);
        // 10^20 pesos would be 10^22 cents, past the qint64 maximum of about 9.2 × 10^18, so
        // nothing is read.
        QTest::newRow("past 64 bits of cents") << QByteArray("1e20") << qint64(-1);
        QTest::newRow("null") << QByteArray("null") << qint64(-1);
        QTest::newRow("flag") << QByteArray("true") << qint64(-1);
    }
    void json()
    {
        QFETCH(QByteArray, valor);
        QFETCH(qint64, centavos);
        // The value is wrapped in an object because QJsonDocument parses only a document, not a
        // bare scalar.
        const QJsonValue v = QJsonDocument::fromJson("{\"v\":" + valor + "}").object().value(u"v"_qs);
        const std::optional<Dinero> leido = Dinero::desdeJson(v);
        QCOMPARE(leido.has_value(), centavos != -1);
        if (leido) {
            QCOMPARE(*leido, cts(centavos));
            // Written back it is the same amount.
            QCOMPARE(Dinero::desdeJson(leido->aJson()), leido);
        }
        // leerJson never fails: any value desdeJson rejects reads as zero.
        QCOMPARE(Dinero::leerJson(v), cts(centavos == -1 ? 0 : centavos)); // nothing read is 0
    }

    void desborde()
    {
        const Dinero max = cts(std::numeric_limits<qint64>::max());
        // Addition, subtraction and negation each throw on leaving the qint64 range; the minimum
        // has no positive counterpart to negate into.
        QVERIFY_THROWS_EXCEPTION(Dinero::Desborde, max + cts(1));
        QVERIFY_THROWS_EXCEPTION(Dinero::Desborde, cts(std::numeric_limits<qint64>::min()) - cts(1));
        QVERIFY_THROWS_EXCEPTION(Dinero::Desborde, -cts(std::numeric_limits<qint64>::min()));
        // One hundred thousand times the backend's largest price is past 64 bits of cents, while
        // 92,233 times it still fits, as shown further down.
        QVERIFY_THROWS_EXCEPTION(Dinero::Desborde, cts(Dinero::MaximoCentavos).por(100000));
        // Reaching the maximum exactly is not an overflow.
        QCOMPARE(max - cts(1) + cts(1), max);
    }

    // Material subtotals: exact in cents, and the backend's largest quantity at its largest price does not
    // fit 64 bits of cents, so it is refused rather than wrapped into garbage.
    void subtotales()
    {
        // 2.5 × 1500.33 = 3750.825 pesos, which becomes 375083 cents.
        QCOMPARE(Materiales::subtotal(2.5, cts(150033)), cts(375083)); // 3750,825 rounds half away from zero
        // 0.1 × 10 cents gives exactly 1 cent even though 0.1 is inexact as a double; 0.333 × 100
        // cents = 33.3, which becomes 33.
        QCOMPARE(Materiales::subtotal(0.1, cts(10)), cts(1));
        QCOMPARE(Materiales::subtotal(0.333, cts(100)), cts(33));
        MaterialPresupuesto decimo;
        decimo.cantidad = 0.1;
        decimo.precioUnitario = cts(10);
        // Seven lines of 1 cent each total exactly 7 cents, so subtotals are summed in cents
        // rather than as doubles.
        QCOMPARE(Materiales::totalValorizado(QList<MaterialPresupuesto>(7, decimo)), cts(7));

        MaterialPresupuesto enorme;
        enorme.cantidad = 1'000'000'000.0; // the backend's largest quantity
        enorme.precioUnitario = cts(Dinero::MaximoCentavos); // and its largest price
        QVERIFY_THROWS_EXCEPTION(Dinero::Desborde, enorme.subtotal());
        QVERIFY_THROWS_EXCEPTION(Dinero::Desborde, Materiales::totalValorizado({enorme}));
        // textoImporte calls the lambda and turns an overflow into the overflow message instead of
        // letting the exception escape.
        QCOMPARE(Materiales::textoImporte([&] { return enorme.subtotal(); }, u"—"_qs), Dinero::mensajeDesborde());
        // Just inside: 92.233 units at the largest price still fit.
        enorme.cantidad = 92'233.0;
        QCOMPARE(enorme.subtotal(), std::optional<Dinero>(cts(Dinero::MaximoCentavos).por(92'233)));
    }

    void editable_data()
    {
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<QString>("texto");
        // Zero is written as an empty string, so the field starts blank, and empty text parses
        // back to zero.
        QTest::newRow("zero") << qint64(0) << QString();
        QTest::newRow("whole") << qint64(150000) << QStringLiteral("1.500");
        // Dots group thousands and a comma marks cents; whole amounts carry no ",00".
        QTest::newRow("cents") << qint64(1500050) << QStringLiteral("15.000,50");
        QTest::newRow("small") << qint64(5) << QStringLiteral("0,05");
        QTest::newRow("large") << qint64(123456789000) << QStringLiteral("1.234.567.890");
    }
    void editable()
    {
        QFETCH(qint64, centavos);
        QFETCH(QString, texto);
        QCOMPARE(MoneyFormat::editable(cts(centavos)), texto);
        // What a field is filled with reads back as the same amount.
        QCOMPARE(ImporteTecleado::leer(texto), std::optional<Dinero>(cts(centavos)));
    }

    void preview_data()
    {
        QTest::addColumn<qint64>("precio");
        QTest::addColumn<qint64>("costos");
        QTest::addColumn<QString>("ganancia");
        QTest::addColumn<QString>("margen");
        QTest::addColumn<bool>("positiva");
        // Profit is price minus costs and margin is profit over price with one decimal: 6,000 /
        // 10,000 gives 60.0%.
        QTest::newRow("profit") << qint64(1000000) << qint64(400000) << QStringLiteral("$ 6.000")
                                << QStringLiteral("60.0%") << true;
        QTest::newRow("loss") << qint64(1000000) << qint64(1200000) << QStringLiteral("-$ 2.000")
                              << QStringLiteral("-20.0%") << false;
        // With no price the margin is 0.0% instead of a division by zero, and the loss alone is
        // shown.
        QTest::newRow("no price") << qint64(0) << qint64(50000) << QStringLiteral("-$ 500") << QStringLiteral("0.0%")
                                  << false;
        // Zero profit still counts as positive.
        QTest::newRow("break-even is green")
            << qint64(80000) << qint64(80000) << QStringLiteral("$ 0") << QStringLiteral("0.0%") << true;
        // 10,032 / 10,042 is about 99.90%, shown as 99.9%.
        QTest::newRow("cents") << qint64(10042) << qint64(10) << QStringLiteral("$ 100,32") << QStringLiteral("99.9%")
                               << true;
    }
    void preview()
    {
        QFETCH(qint64, precio);
        QFETCH(qint64, costos);
        QFETCH(QString, ganancia);
        QFETCH(QString, margen);
        QFETCH(bool, positiva);
        const Rentabilidad r{cts(precio), cts(costos)};
        QCOMPARE(r.gananciaTexto(), ganancia);
        QCOMPARE(r.margenTexto(), margen);
        QCOMPARE(r.esPositiva(), positiva);
    }
};

// No widgets are built here, so QTEST_GUILESS_MAIN suffices.
QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
