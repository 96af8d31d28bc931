/*
 * Tests the phone number rules, the tel: call links, the WhatsApp message text, and the addresses
 * that carry that text as one escaped query value. Each `_data` slot builds a table, and the slot
 * of the same name reads its columns with QFETCH. A null QString in the table means no result is
 * expected. The launcher test installs a RecordingLauncher as the current UrlLauncher, and
 * `cleanup` clears it after every test function.
 */
#include "dinero_test.h"
#include "platform/url_launcher.h"
#include "presupuestos/whatsapp.h"

#include <QtTest>
#include <stdexcept>

namespace {

// Records what it was asked to open; refuses the first `refusals` addresses and throws on
// those listed in `throwOn`.
class RecordingLauncher : public UrlLauncher
{
public:
    // The attempt's 0-based index is `opened.size() - 1`, so `throwOn` lists attempt positions. It
    // returns true once more than `refusals` addresses were asked for: with refusals 2, attempts 0
    // and 1 are refused and attempt 2 opens.
    bool openUrl(const QUrl& url) override
    {
        // Recorded before any throw, so an attempt that throws still appears in `opened`.
        opened << url;
        if (throwOn.contains(opened.size() - 1)) {
            throw std::runtime_error("launcher failed");
        }
        return opened.size() > refusals;
    }
    QList<QUrl> opened;
    int refusals = 0;
    QList<int> throwOn;
};

} // namespace

// The WhatsApp messages and addresses, the phone rules and the tel: links.
class TestWhatsappLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The launcher installed in the openFirst test is a local object, so leaving it current would
    // keep a pointer to a destroyed object.
    void cleanup() { UrlLauncher::setCurrent(nullptr); }

    void phoneForWhatsapp_data()
    {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("phone"); // null: no phone
        QTest::newRow("domestic with trunk zero") << QStringLiteral("011 4444-5555") << QStringLiteral("541144445555");
        QTest::newRow("international") << QStringLiteral("+54 11 4444 5555") << QStringLiteral("541144445555");
        // Digits 0294154123456: the trunk zero is dropped and 54 is put in front, giving
        // 54294154123456.
        QTest::newRow("patagonia trunk zero") << QStringLiteral("0294 154123456") << QStringLiteral("54294154123456");
        QTest::newRow("already 54") << QStringLiteral("5492944123456") << QStringLiteral("5492944123456");
        QTest::newRow("no prefix") << QStringLiteral("2944 123456") << QStringLiteral("542944123456");
        // Digits 00112233: only one leading zero is dropped, leaving 0112233, and with 54 in front
        // that becomes 540112233.
        QTest::newRow("only one zero removed") << QStringLiteral("00 11 2233") << QStringLiteral("540112233");
        QTest::newRow("letters only") << QStringLiteral("no tiene") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("non-ascii digits are not digits") << QStringLiteral("٠١٢") << QString();
    }
    void phoneForWhatsapp()
    {
        QFETCH(QString, telefono);
        QFETCH(QString, phone);
        const std::optional<QString> got = WhatsApp::telefono(telefono);
        // A null expected phone must match an empty optional. A non-null one must match the exact
        // digits.
        QCOMPARE(got.has_value(), !phone.isNull());
        if (got) {
            QCOMPARE(*got, phone);
        }
    }

    void callLinks_data()
    {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("url"); // null: nothing to call
        // Leading spaces, inner spaces and the hyphen are removed, but the plus sign stays in the
        // link.
        QTest::newRow("plus kept") << QStringLiteral("  +54 9 294 412-3456") << QStringLiteral("tel:+5492944123456");
        // Parentheses and hyphen go, but the trunk zero stays, unlike the WhatsApp form of the
        // same number.
        QTest::newRow("domestic") << QStringLiteral("(011) 4444-5555") << QStringLiteral("tel:01144445555");
        QTest::newRow("letters") << QStringLiteral("sin dato") << QString();
    }
    void callLinks()
    {
        QFETCH(QString, telefono);
        QFETCH(QString, url);
        const std::optional<QUrl> got = Telefono::llamada(telefono);
        QCOMPARE(got.has_value(), !url.isNull());
        if (got) {
            QCOMPARE(QString::fromUtf8(got->toEncoded()), url);
        }
    }

    void quoteMessage()
    {
        Presupuesto p;
        p.clienteNombre = QStringLiteral("José Pérez");
        p.trabajo = QStringLiteral("Instalación & service");
        p.total = Dinero();
        p.manoObra = cts(123456750);
        p.costoMateriales = Dinero::pesos(999); // private: never in a message
        const QString text = WhatsApp::mensajePresupuesto(p);
        const QStringList lines = text.split(QLatin1Char('\n'));
        // The text ends in a line break, so split yields an empty 17th element after the sixteen
        // lines.
        QCOMPARE(lines.size(), 17); // sixteen lines, each ended by a line break
        QCOMPARE(lines.at(0), QStringLiteral("Hola José Pérez 👋"));
        QCOMPARE(lines.at(4), QStringLiteral("📄 N.º ")); // empty number: nothing after it
        QCOMPARE(lines.at(7), QStringLiteral("Instalación & service"));
        // The value 123456750 is read as cents and shown with dots for thousands and a comma
        // before the cents.
        QCOMPARE(lines.at(10), QStringLiteral("$ 1.234.567,50")); // the cents it holds
        QCOMPARE(lines.at(15), QStringLiteral("Obranova"));
        QVERIFY(lines.at(16).isEmpty());
        // The private materials cost of 999 must not leak into the text a client receives.
        QVERIFY(!text.contains(QStringLiteral("999")));

        const QList<QUrl> urls = WhatsApp::direccionesPresupuesto(p);
        QCOMPARE(urls.size(), 3);
        // The same encoded component is expected in all three addresses. The checks below then pin
        // down what that encoding escapes.
        const QByteArray encoded = WhatsApp::componente(text);
        QCOMPARE(urls.at(0).toEncoded(), QByteArray("whatsapp://send?text=") + encoded);
        QCOMPARE(urls.at(1).toEncoded(), QByteArray("https://api.whatsapp.com/send?text=") + encoded);
        QCOMPARE(urls.at(2).toEncoded(), QByteArray("https://wa.me/?text=") + encoded);
        // One query component: the characters that would split it are escaped.
        QVERIFY(encoded.contains("%26")); // &
        QVERIFY(encoded.contains("%0A")); // line break
        QVERIFY(encoded.contains("%F0%9F%91%8B")); // the waving hand, UTF-8
        QVERIFY(encoded.contains("Hola%20Jos%C3%A9"));
        // A raw '&' or '#' would end the value early, and a '+' in a query can be read back as a
        // space.
        QVERIFY(!encoded.contains(' ') && !encoded.contains('&') && !encoded.contains('#') && !encoded.contains('+'));
        // Decoding the query value gives back the exact message, emoji and accents included.
        QCOMPARE(QUrlQuery(urls.at(1)).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), text);
    }

    void contactAddresses()
    {
        Cliente c;
        // A name made only of spaces falls back to the generic greeting "cliente".
        c.nombre = QStringLiteral("  ");
        const QString text = WhatsApp::mensajeContacto(c);
        QCOMPARE(text, QStringLiteral("Hola cliente 👋\n\nTe contacto desde Obranova."));
        const QList<QUrl> urls = WhatsApp::direccionesContacto(QStringLiteral("541144445555"), text);
        const QByteArray encoded = WhatsApp::componente(text);
        // The order differs from the quote's addresses: wa.me comes second here and
        // api.whatsapp.com third.
        QCOMPARE(urls.at(0).toEncoded(), "whatsapp://send?phone=541144445555&text=" + encoded);
        QCOMPARE(urls.at(1).toEncoded(), "https://wa.me/541144445555?text=" + encoded);
        QCOMPARE(urls.at(2).toEncoded(), "https://api.whatsapp.com/send?phone=541144445555&text=" + encoded);
    }

    void openFirstStopsAtTheFirstThatOpens_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QList<int>>("throwOn");
        QTest::addColumn<int>("tried");
        QTest::addColumn<bool>("opened");
        QTest::newRow("first opens") << 0 << QList<int>{} << 1 << true;
        QTest::newRow("third opens") << 2 << QList<int>{} << 3 << true;
        // Attempt 0 throws and is treated as a refusal. Attempt 1 opens because 2 > 1, so two
        // addresses are tried.
        QTest::newRow("a throw counts as not opened") << 1 << QList<int>{0} << 2 << true;
        QTest::newRow("none opens") << 3 << QList<int>{} << 3 << false;
        // With refusals 0, every attempt would open if it did not throw. openFirst must still
        // survive all three throws and return false.
        QTest::newRow("all throw") << 0 << QList<int>{0, 1, 2} << 3 << false;
    }
    void openFirstStopsAtTheFirstThatOpens()
    {
        QFETCH(int, refusals);
        QFETCH(QList<int>, throwOn);
        QFETCH(int, tried);
        QFETCH(bool, opened);
        RecordingLauncher launcher;
        launcher.refusals = refusals;
        launcher.throwOn = throwOn;
        UrlLauncher::setCurrent(&launcher);
        const QList<QUrl> urls{QUrl(QStringLiteral("a:1")), QUrl(QStringLiteral("b:2")), QUrl(QStringLiteral("c:3"))};
        QCOMPARE(UrlLauncher::openFirst(urls), opened);
        // Comparing against the exact prefix proves openFirst stops at the first success and never
        // skips ahead.
        QCOMPARE(launcher.opened, urls.mid(0, tried));
    }
};

QTEST_GUILESS_MAIN(TestWhatsappLinks)
#include "tst_whatsapp_links.moc"
