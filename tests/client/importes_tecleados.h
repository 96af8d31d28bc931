/*
 * Provides the rows that each money-field test loads into its own data slot, so every field is
 * held to one shared table.
 */
#pragma once

#include <QTest>

// What a typed amount means, the same in every money field (payment, collection, material price, quote
// price and costs): the text, the cents recorded, or -1 when the field refuses it.
inline void importesTecleadosData()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("centavos");
    // Empty text and a lone "$" with blanks both expect 0 cents, not a refusal.
    QTest::newRow("blank") << QString() << qint64(0);
    QTest::newRow("sign and blanks only") << QStringLiteral(" $  ") << qint64(0);
    QTest::newRow("whole") << QStringLiteral("15000") << qint64(1500000);
    QTest::newRow("argentine with cents") << QStringLiteral("1.500,50") << qint64(150050);
    QTest::newRow("comma decimal") << QStringLiteral("1500,50") << qint64(150050);
    // A single digit after the comma counts as tens of cents: "1500,5" is 1500.50 pesos.
    QTest::newRow("one comma decimal") << QStringLiteral("1500,5") << qint64(150050);
    // A dot followed by exactly three digits is read as grouping ("1.500" is 1500 pesos), while
    // one or two digits after a dot are decimals, as in the "2.5" row.
    QTest::newRow("dot thousands") << QStringLiteral("1.500") << qint64(150000);
    QTest::newRow("dot thousands twice") << QStringLiteral("$ 1.234.567") << qint64(123456700);
    QTest::newRow("ten thousand") << QStringLiteral("15.000") << qint64(1500000);
    QTest::newRow("dot and two decimals") << QStringLiteral("1500.50") << qint64(150050);
    QTest::newRow("dot and one decimal") << QStringLiteral("2.5") << qint64(250);
    QTest::newRow("grouped with cents") << QStringLiteral("15.000,50") << qint64(1500050);
    QTest::newRow("cents only") << QStringLiteral("0,01") << qint64(1);
    QTest::newRow("spaces inside") << QStringLiteral("10 000") << qint64(1000000);
    // 10^12 pesos is 10^14 cents, the top value accepted; the next row, one cent more, is refused.
    QTest::newRow("the largest the backend takes") << QStringLiteral("1.000.000.000.000") << qint64(100000000000000);
    QTest::newRow("past the largest") << QStringLiteral("1.000.000.000.000,01") << qint64(-1);
    QTest::newRow("two commas") << QStringLiteral("1,5,5") << qint64(-1);
    QTest::newRow("english grouping") << QStringLiteral("1,234.50") << qint64(-1);
    QTest::newRow("three decimals after a comma") << QStringLiteral("1,234") << qint64(-1);
    QTest::newRow("four decimals after a dot") << QStringLiteral("1.2345") << qint64(-1);
    QTest::newRow("badly grouped") << QStringLiteral("1.50.000") << qint64(-1);
    // "1500.500" is refused: three digits after a dot cannot be grouping when the part before the
    // dot already passes a thousand.
    QTest::newRow("three decimals of a whole over a thousand") << QStringLiteral("1500.500") << qint64(-1);
    QTest::newRow("letters") << QStringLiteral("abc") << qint64(-1);
    QTest::newRow("thousands in words") << QStringLiteral("15mil") << qint64(-1);
    QTest::newRow("negative") << QStringLiteral("-500") << qint64(-1);
    QTest::newRow("inf") << QStringLiteral("inf") << qint64(-1);
}
