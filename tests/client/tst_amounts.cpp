#include "presupuestos/importe.h"
#include "presupuestos/rentabilidad.h"

#include <QtTest>

// Amounts as typed in the editor, written back for editing, and the profit preview.
class TestAmounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("readable"); // false: a form refuses it instead of saving $ 0
        QTest::newRow("empty") << QString() << 0.0 << true;
        QTest::newRow("blanks and sign only") << QStringLiteral(" $  ") << 0.0 << true;
        QTest::newRow("argentine thousands with sign") << QStringLiteral("$ 1.234.567") << 1234567.0 << true;
        QTest::newRow("argentine with decimals") << QStringLiteral("1.234,50") << 1234.5 << true;
        QTest::newRow("english with decimals") << QStringLiteral("1,234.50") << 1234.5 << true;
        QTest::newRow("english millions") << QStringLiteral("1,234,567.89") << 1234567.89 << true;
        QTest::newRow("comma decimal") << QStringLiteral("1234,5") << 1234.5 << true;
        QTest::newRow("lone comma is decimal even before three digits") << QStringLiteral("1,234") << 1.234 << true;
        QTest::newRow("dot and three digits is thousands") << QStringLiteral("1.234") << 1234.0 << true;
        QTest::newRow("dot and one digit") << QStringLiteral("12.5") << 12.5 << true;
        QTest::newRow("dot and two digits") << QStringLiteral("12.50") << 12.5 << true;
        QTest::newRow("dot and four digits") << QStringLiteral("1.2345") << 1.2345 << true;
        QTest::newRow("spaces inside") << QStringLiteral("10 000") << 10000.0 << true;
        QTest::newRow("letters") << QStringLiteral("abc") << 0.0 << false;
        QTest::newRow("digits and letters") << QStringLiteral("12abc") << 0.0 << false;
        QTest::newRow("inf is not an amount") << QStringLiteral("inf") << 0.0 << false;
        QTest::newRow("nan is not an amount") << QStringLiteral("nan") << 0.0 << false;
        QTest::newRow("thousands in words") << QStringLiteral("15mil") << 0.0 << false;
        QTest::newRow("two decimal commas") << QStringLiteral("1,5,5") << 0.0 << false;
    }
    void leer()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, readable);
        QCOMPARE(Importe::leer(text), value);
        const std::optional<double> strict = Importe::leerEstricto(text);
        QCOMPARE(strict.has_value(), readable);
        if (strict) {
            QCOMPARE(*strict, value);
        }
    }

    void numeroEditable_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << QString();
        QTest::newRow("whole") << 1500.0 << QStringLiteral("1500");
        QTest::newRow("one decimal") << 1500.5 << QStringLiteral("1500,5");
        QTest::newRow("two decimals") << 1500.25 << QStringLiteral("1500,25");
        QTest::newRow("rounds to two") << 10.999 << QStringLiteral("11");
        QTest::newRow("large whole") << 1234567890.0 << QStringLiteral("1234567890");
        QTest::newRow("small") << 0.05 << QStringLiteral("0,05");
    }
    void numeroEditable()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Importe::numeroEditable(value), text);
        // What the editor writes back reads as the same amount (to the cent).
        QCOMPARE(qRound64(Importe::leer(text) * 100), qRound64(value * 100));
    }

    void preview_data()
    {
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("costos");
        QTest::addColumn<QString>("ganancia");
        QTest::addColumn<QString>("margen");
        QTest::addColumn<bool>("positiva");
        QTest::newRow("profit") << 10000.0 << 4000.0 << QStringLiteral("$ 6.000") << QStringLiteral("60.0%") << true;
        QTest::newRow("loss") << 10000.0 << 12000.0 << QStringLiteral("-$ 2.000") << QStringLiteral("-20.0%") << false;
        QTest::newRow("no price") << 0.0 << 500.0 << QStringLiteral("-$ 500") << QStringLiteral("0.0%") << false;
        QTest::newRow("break-even is green")
            << 800.0 << 800.0 << QStringLiteral("$ 0") << QStringLiteral("0.0%") << true;
        QTest::newRow("one decimal") << 8000.0 << 5000.0 << QStringLiteral("$ 3.000") << QStringLiteral("37.5%")
                                     << true;
    }
    void preview()
    {
        QFETCH(double, precio);
        QFETCH(double, costos);
        QFETCH(QString, ganancia);
        QFETCH(QString, margen);
        QFETCH(bool, positiva);
        const Rentabilidad r{precio, costos};
        QCOMPARE(r.gananciaTexto(), ganancia);
        QCOMPARE(r.margenTexto(), margen);
        QCOMPARE(r.esPositiva(), positiva);
    }
};

QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
