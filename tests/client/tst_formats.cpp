/*
 * Table-driven Qt tests that pin the exact text produced by MoneyFormat and DateFormat. Each
 * `_data` slot declares typed columns and adds rows, and QtTest then runs the slot of the same
 * name without the suffix once per row, where QFETCH pulls each column by the same name and type.
 * Money rows start from a count of cents and check four renderings of one Dinero. The date tests
 * cover day-month-year text, parsing of backend timestamps into local time, a Spanish long date
 * and a greeting chosen by time of day.
 */
#include "format/date_format.h"
#include "format/money_format.h"

#include <QtTest>

#include <limits>

class TestFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whole amounts print as ever; cents print when there are some, so nothing is rounded away.
    void money_data()
    {
        // The four text columns are compared, in this order, with spaced, spacedSign, compact and
        // decimal in money(). Their names and types must match the QFETCH calls there, or the test
        // aborts at run time.
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<QString>("spaced");
        QTest::addColumn<QString>("spacedSign");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("cents shown") << qint64(123456750) << QStringLiteral("$ 1.234.567,50")
                                     << QStringLiteral("$ 1.234.567,50") << QStringLiteral("$1.234.567,50")
                                     << QStringLiteral("$1234567.50");
        // -150000 cents is -1500 pesos. The three grouped styles drop the cents when they are zero
        // and differ only in where the minus goes. The decimal style always shows two places with
        // a dot and no grouping.
        QTest::newRow("-1500") << qint64(-150000) << QStringLiteral("-$ 1.500") << QStringLiteral("- $ 1.500")
                               << QStringLiteral("$-1.500") << QStringLiteral("$-1500.00");
        QTest::newRow("a quote of 100,42") << qint64(10042) << QStringLiteral("$ 100,42") << QStringLiteral("$ 100,42")
                                           << QStringLiteral("$100,42") << QStringLiteral("$100.42");
        QTest::newRow("a balance of 15.000,50")
            << qint64(1500050) << QStringLiteral("$ 15.000,50") << QStringLiteral("$ 15.000,50")
            << QStringLiteral("$15.000,50") << QStringLiteral("$15000.50");
        QTest::newRow("one cent") << qint64(1) << QStringLiteral("$ 0,01") << QStringLiteral("$ 0,01")
                                  << QStringLiteral("$0,01") << QStringLiteral("$0.01");
        QTest::newRow("a loss of cents") << qint64(-2025) << QStringLiteral("-$ 20,25") << QStringLiteral("- $ 20,25")
                                         << QStringLiteral("$-20,25") << QStringLiteral("$-20.25");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("$ 0") << QStringLiteral("$ 0") << QStringLiteral("$0")
                              << QStringLiteral("$0.00");
        QTest::newRow("exactly three digits") << qint64(10000) << QStringLiteral("$ 100") << QStringLiteral("$ 100")
                                              << QStringLiteral("$100") << QStringLiteral("$100.00");
        // The qint64 minimum has no positive counterpart in qint64, so this row expects the full
        // magnitude 92.233.720.368.547.758,08 in every style rather than a wrapped or truncated
        // value.
        QTest::newRow("the most cents there are")
            << std::numeric_limits<qint64>::min() << QStringLiteral("-$ 92.233.720.368.547.758,08")
            << QStringLiteral("- $ 92.233.720.368.547.758,08") << QStringLiteral("$-92.233.720.368.547.758,08")
            << QStringLiteral("$-92233720368547758.08");
    }
    void money()
    {
        QFETCH(qint64, centavos);
        QFETCH(QString, spaced);
        QFETCH(QString, spacedSign);
        QFETCH(QString, compact);
        QFETCH(QString, decimal);
        // One amount built from cents goes through all four formatters, so the rows above describe
        // the same value four ways.
        const Dinero amount = Dinero::centavos(centavos);
        QCOMPARE(MoneyFormat::spaced(amount), spaced);
        QCOMPARE(MoneyFormat::spacedSign(amount), spacedSign);
        QCOMPARE(MoneyFormat::compact(amount), compact);
        QCOMPARE(MoneyFormat::decimal(amount), decimal);
    }

    void dayMonthYear()
    {
        // Day, month and hour are zero-padded to two digits, so 5 March gives 05/03/2026 and 9:07
        // gives 09:07, with no seconds.
        QCOMPARE(DateFormat::dayMonthYear(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
        QCOMPARE(DateFormat::dayMonthYearTime(QDateTime(QDate(2026, 12, 31), QTime(9, 7))),
                 QStringLiteral("31/12/2026 09:07"));
        // A null QDate must give an empty string, not placeholder text.
        QCOMPARE(DateFormat::dayMonthYear(QDate()), QString());
    }

    void parseBackend_data()
    {
        QTest::addColumn<QString>("text");
        // An invalid expected QDateTime marks a row that must fail to parse. Valid expectations
        // are built in local time, or converted to it.
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("date") << QStringLiteral("2026-03-05") << QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        QTest::newRow("blank separator") << QStringLiteral("2026-12-15 10:30:00")
                                         << QDateTime(QDate(2026, 12, 15), QTime(10, 30));
        QTest::newRow("T separator, no seconds")
            << QStringLiteral("2026-12-15T10:30") << QDateTime(QDate(2026, 12, 15), QTime(10, 30));
        QTest::newRow("fractions") << QStringLiteral("2026-12-15T10:30:05.250")
                                   << QDateTime(QDate(2026, 12, 15), QTime(10, 30, 5, 250));
        QTest::newRow("UTC") << QStringLiteral("2026-12-15T10:30:00Z")
                             << QDateTime(QDate(2026, 12, 15), QTime(10, 30), Qt::UTC).toLocalTime();
        // At -03:00, 10:30 is 13:30 UTC. Converting that to local time keeps the row correct
        // whatever the machine's time zone is.
        QTest::newRow("offset") << QStringLiteral("2026-12-15T10:30:00-03:00")
                                << QDateTime(QDate(2026, 12, 15), QTime(13, 30), Qt::UTC).toLocalTime();
        // An impossible calendar day, day-first order, empty text and hour 25 must all yield no
        // value rather than a best guess.
        QTest::newRow("no such day") << QStringLiteral("2026-02-30") << QDateTime();
        QTest::newRow("day first") << QStringLiteral("15/12/2026") << QDateTime();
        QTest::newRow("empty") << QString() << QDateTime();
        QTest::newRow("hour 25") << QStringLiteral("2026-12-15 25:00:00") << QDateTime();
    }
    void parseBackend()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> parsed = DateFormat::parseBackend(text);
        // Success is judged by the validity of the expected value. Instants are then compared as
        // milliseconds since the epoch, so the time spec of either side does not matter.
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed) {
            QCOMPARE(parsed->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        }
    }

    void longDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        // Weekday and month names are Spanish, the weekday is capitalised and the day is not
        // zero-padded, as in 7 de enero.
        QTest::newRow("monday") << QDate(2026, 12, 14) << QStringLiteral("Lunes, 14 de diciembre de 2026");
        QTest::newRow("wednesday, single digit day")
            << QDate(2026, 1, 7) << QStringLiteral("Miércoles, 7 de enero de 2026");
        QTest::newRow("saturday") << QDate(2026, 9, 5) << QStringLiteral("Sábado, 5 de septiembre de 2026");
        QTest::newRow("sunday") << QDate(2026, 3, 1) << QStringLiteral("Domingo, 1 de marzo de 2026");
    }
    void longDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(DateFormat::longDate(date), expected);
    }

    void greeting_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        // The boundaries sit on the seconds shown: morning runs until 11:59:59, afternoon from
        // 12:00 until 19:59:59, and night from 20:00. Each text opens with ¡ and has no closing
        // mark.
        QTest::newRow("00:00") << QTime(0, 0) << QStringLiteral("¡Buenos días");
        QTest::newRow("11:59") << QTime(11, 59, 59) << QStringLiteral("¡Buenos días");
        QTest::newRow("12:00") << QTime(12, 0) << QStringLiteral("¡Buenas tardes");
        QTest::newRow("19:59") << QTime(19, 59, 59) << QStringLiteral("¡Buenas tardes");
        QTest::newRow("20:00") << QTime(20, 0) << QStringLiteral("¡Buenas noches");
        QTest::newRow("23:59") << QTime(23, 59) << QStringLiteral("¡Buenas noches");
    }
    void greeting()
    {
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QCOMPARE(DateFormat::greeting(time), expected);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
