/*
 * Table-driven checks of the lenient JSON readers: each *_data slot builds rows of a JSON value
 * and its expected result, and the matching slot fetches every row and calls the reader on it. The
 * value helper wraps a fragment as the value of a one-key object, so the readers receive real
 * QJsonValue types of every kind, including null and undefined. decimal and integer run each row
 * through both JsonRead and AccountRead, so the two families must agree row by row. text,
 * strictText and flag are pinned only for JsonRead, and accountTexts pins AccountRead's trimming
 * variant.
 */
#include "api/json_readers.h"
#include "models/cuenta_lectura.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// The backend is loose about JSON types; these tables pin how every reader copes.
class TestJsonReaders : public QObject
{
    Q_OBJECT

private:
    // The value under "v" of a JSON text, or undefined when the key is missing.
    static QJsonValue value(const char* json)
    {
        // A fragment that fails to parse gives an empty object, so the lookup yields undefined
        // rather than an error; the rows below all use fragments that parse.
        return QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}").object().value(QLatin1String("v"));
    }

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string kept as is") << value("\" Ana \"") << QStringLiteral(" Ana ");
        QTest::newRow("integer") << value("7") << QStringLiteral("7");
        QTest::newRow("negative integer") << value("-12") << QStringLiteral("-12");
        // Thirteen digits is well inside a double's exact integer range, so the expected text has
        // no exponent and no rounding.
        QTest::newRow("large id") << value("9007199254740") << QStringLiteral("9007199254740");
        QTest::newRow("decimal") << value("12.5") << QStringLiteral("12.5");
        QTest::newRow("bool") << value("true") << QStringLiteral("true");
        // Null and undefined both give the caller's fallback, while a JSON string comes back
        // untrimmed, as the first row shows.
        QTest::newRow("null gives fallback") << value("null") << QStringLiteral("fb");
        QTest::newRow("missing gives fallback") << QJsonValue(QJsonValue::Undefined) << QStringLiteral("fb");
    }
    void text()
    {
        QFETCH(QJsonValue, input);
        QFETCH(QString, expected);
        QCOMPARE(JsonRead::text(input, QStringLiteral("fb")), expected);
    }

    // strictText accepts only strings: numbers and booleans throw JsonRead::TypeError, whereas
    // null and a missing key still give the default.
    void strictText()
    {
        QCOMPARE(JsonRead::strictText(value("\"x\"")), QStringLiteral("x"));
        QCOMPARE(JsonRead::strictText(value("null"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(JsonRead::strictText(QJsonValue(QJsonValue::Undefined), QStringLiteral("d")), QStringLiteral("d"));
        QVERIFY_THROWS_EXCEPTION(JsonRead::TypeError, JsonRead::strictText(value("12")));
        QVERIFY_THROWS_EXCEPTION(JsonRead::TypeError, JsonRead::strictText(value("false")));
    }

    void decimal_data()
    {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << value("1234.75") << 1234.75;
        QTest::newRow("integer") << value("-3") << -3.0;
        // Numeric texts are parsed after trimming, with a dot as the decimal separator; a comma
        // makes the whole text fail, so the result is 0 and not 12.
        QTest::newRow("text 12.5") << value("\"12.5\"") << 12.5;
        QTest::newRow("text with blanks") << value("\" 8 \"") << 8.0;
        QTest::newRow("text with comma does not parse") << value("\"12,5\"") << 0.0;
        QTest::newRow("words") << value("\"mucho\"") << 0.0;
        QTest::newRow("empty text") << value("\"\"") << 0.0;
        // Booleans, null, missing, arrays and unparseable texts all collapse to 0.0, so a 0 result
        // cannot tell a real zero from bad data.
        QTest::newRow("bool") << value("true") << 0.0;
        QTest::newRow("null") << value("null") << 0.0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0.0;
        QTest::newRow("array") << value("[1]") << 0.0;
    }
    void decimal()
    {
        QFETCH(QJsonValue, input);
        QFETCH(double, expected);
        QCOMPARE(JsonRead::decimal(input), expected);
        // Both reader families must give the same value for every row.
        QCOMPARE(AccountRead::decimal(input), expected);
    }

    void integer_data()
    {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << value("42") << qint64(42);
        QTest::newRow("beyond 32 bits") << value("5000000000") << qint64(5000000000LL);
        // Numbers are truncated toward zero, not rounded: 3.99 gives 3 and -3.99 gives -3.
        QTest::newRow("decimal truncated") << value("3.99") << qint64(3);
        QTest::newRow("negative truncated toward zero") << value("-3.99") << qint64(-3);
        QTest::newRow("integer text") << value("\"17\"") << qint64(17);
        // A text with a fraction is not truncated like the number 3.99 but rejected, so it gives
        // 0.
        QTest::newRow("text 12.0 is not an integer") << value("\"12.0\"") << qint64(0);
        QTest::newRow("words") << value("\"doce\"") << qint64(0);
        QTest::newRow("bool") << value("true") << qint64(0);
        QTest::newRow("null") << value("null") << qint64(0);
        QTest::newRow("object") << value("{}") << qint64(0);
    }
    void integer()
    {
        QFETCH(QJsonValue, input);
        QFETCH(qint64, expected);
        QCOMPARE(JsonRead::integer(input), expected);
        QCOMPARE(AccountRead::integer(input), expected);
    }

    void flag_data()
    {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << value("true") << true;
        QTest::newRow("false") << value("false") << false;
        // Any nonzero number counts as true, negatives included.
        QTest::newRow("one") << value("1") << true;
        QTest::newRow("minus two") << value("-2") << true;
        QTest::newRow("zero") << value("0") << false;
        QTest::newRow("text 1") << value("\"1\"") << true;
        QTest::newRow("text TRUE") << value("\"TRUE\"") << true;
        QTest::newRow("text yes padded") << value("\"  yes \"") << true;
        // Texts are trimmed and matched without regard to case, accented Spanish forms included;
        // among digit texts only "1" is true, so "2" gives false.
        QTest::newRow("text si") << value("\"si\"") << true;
        QTest::newRow("text Sí") << value("\"Sí\"") << true;
        QTest::newRow("text SÍ") << value("\"SÍ\"") << true;
        QTest::newRow("text on") << value("\"On\"") << true;
        QTest::newRow("text 0") << value("\"0\"") << false;
        QTest::newRow("text no") << value("\"no\"") << false;
        QTest::newRow("text 2") << value("\"2\"") << false;
        QTest::newRow("null") << value("null") << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void flag()
    {
        QFETCH(QJsonValue, input);
        QFETCH(bool, expected);
        QCOMPARE(JsonRead::flag(input), expected);
    }

    // The account summary trims its texts and treats an empty one as missing.
    void accountTexts_data()
    {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        // AccountRead::text trims and swaps a blank result for the fallback; optionalText reports
        // that same blank or null case as absent, so present is false exactly in the rows that
        // expect the fallback.
        QTest::newRow("padded") << value("\"  Córdoba \"") << QStringLiteral("Córdoba") << true;
        QTest::newRow("blank") << value("\"   \"") << QStringLiteral("fb") << false;
        // A number is turned into its text, as JsonRead::text does.
        QTest::newRow("number") << value("15") << QStringLiteral("15") << true;
        QTest::newRow("null") << value("null") << QStringLiteral("fb") << false;
    }
    void accountTexts()
    {
        QFETCH(QJsonValue, input);
        QFETCH(QString, text);
        QFETCH(bool, present);
        QCOMPARE(AccountRead::text(input, QStringLiteral("fb")), text);
        QCOMPARE(AccountRead::optionalText(input).has_value(), present);
    }
};

QTEST_GUILESS_MAIN(TestJsonReaders)
#include "tst_json_readers.moc"
