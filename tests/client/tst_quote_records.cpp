/*
 * Checks how quotes and clients are read from the backend's JSON, the values derived from them
 * (main amount, visible number, status kind, chip text), and the JSON bodies built for saving and
 * for status changes. Small helpers parse literal JSON into an object or an array. m_now is passed
 * as the reference time to every reader and compared wherever a record has no readable date.
 * Readers are strict about JSON types: a text field holding a number, boolean or object, or a list
 * element that is not an object, throws JsonRead::TypeError and fails the whole list, while null
 * counts as a missing value.
 */
#include "dinero_test.h"
#include "api/json_readers.h"
#include "models/cliente.h"
#include "models/presupuesto.h"

#include <QJsonDocument>
#include <QtTest>

// Reading quotes and clients from the backend's lists, and the values derived from them.
class TestQuoteRecords : public QObject
{
    Q_OBJECT

private:
    // QJsonDocument::fromJson returns a null document for unparsable input, and its object() is
    // then empty.
    static QJsonObject object(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }
    // Wraps the parsed array in a QJsonValue, the type listFromApi takes.
    static QJsonValue array(const QByteArray& json) { return QJsonDocument::fromJson(json).array(); }
    // Every reader receives this time; records with no usable date end up with it.
    const QDateTime m_now{QDate(2026, 3, 5), QTime(9, 30)};

private Q_SLOTS:
    void mainAmountAndVisibleNumber_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Compared after conversion with cts from the test helper header.
        QTest::addColumn<qint64>("importe"); // cents
        QTest::addColumn<QString>("numeroVisible");
        // A total of 0 falls back to labour: 1500 pesos is 150000 cents. The number is shown as
        // given.
        QTest::newRow("total 0 uses labour")
            << QByteArray(R"({"id":7,"numero":"12","total":0,"mano_obra":1500})") << qint64(150000) << QStringLiteral("12");
        QTest::newRow("total above 0 wins")
            << QByteArray(R"({"id":7,"numero":"12","total":2000,"mano_obra":1500})") << qint64(200000) << QStringLiteral("12");
        // -10 is not above 0, so labour (0) is used. With no "numero", the id 7 becomes the
        // visible number.
        QTest::newRow("negative total falls to labour")
            << QByteArray(R"({"id":7,"total":-10,"mano_obra":0})") << qint64(0) << QStringLiteral("7");
        // Amounts and ids may arrive as text: "1500.50" is 150050 cents. A blank "numero" also
        // falls back to the id.
        QTest::newRow("total as text") << QByteArray(R"({"id":"9","numero":"  ","total":"1500.50"})") << qint64(150050)
                                       << QStringLiteral("9");
        // An unparsable total counts as no total, so the textual labour "300" gives 30000 cents.
        QTest::newRow("unreadable total")
            << QByteArray(R"({"id":9,"total":"abc","mano_obra":"300"})") << qint64(30000) << QStringLiteral("9");
    }
    void mainAmountAndVisibleNumber()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, importe);
        QFETCH(QString, numeroVisible);
        const Presupuesto p = Presupuesto::fromApiMap(object(json), m_now);
        QCOMPARE(p.importePrincipal(), cts(importe));
        QCOMPARE(p.numeroVisible(), numeroVisible);
    }

    void quoteDefaultsAndDates()
    {
        // With only an id, the status defaults to "Pendiente", the date to m_now and the client
        // name to empty.
        const Presupuesto bare = Presupuesto::fromApiMap(object(R"({"id":3})"), m_now);
        QCOMPARE(bare.estado, QStringLiteral("Pendiente"));
        QCOMPARE(bare.fecha, m_now);
        QCOMPARE(bare.clienteNombre, QString());

        // Without "fecha", "created_at" is used, read with a space between date and time.
        const Presupuesto created
            = Presupuesto::fromApiMap(object(R"({"id":3,"created_at":"2025-01-02 08:15:00"})"), m_now);
        QCOMPARE(created.fecha, QDateTime(QDate(2025, 1, 2), QTime(8, 15)));
        // "fecha" wins over "created_at", and a date with no time becomes midnight.
        const Presupuesto both
            = Presupuesto::fromApiMap(object(R"({"fecha":"2025-06-30","created_at":"2025-01-02 08:15:00"})"), m_now);
        QCOMPARE(both.fecha, QDateTime(QDate(2025, 6, 30), QTime(0, 0)));
        // An unreadable "fecha" falls back to m_now.
        const Presupuesto garbage = Presupuesto::fromApiMap(object(R"({"fecha":"ayer"})"), m_now);
        QCOMPARE(garbage.fecha, m_now);
    }

    void statusKinds_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("pendiente");
        QTest::addColumn<bool>("aceptado");
        using K = EstadoPresupuesto::Kind;
        // Kind matching ignores case.
        QTest::newRow("ACEPTADO") << QStringLiteral("ACEPTADO") << int(K::Aceptado) << false << true;
        // Kind matching also ignores the accent, unlike the list's status filter, so both
        // spellings are EnEjecucion.
        QTest::newRow("en ejecucion") << QStringLiteral("en ejecucion") << int(K::EnEjecucion) << false << false;
        QTest::newRow("En ejecución") << QStringLiteral("En ejecución") << int(K::EnEjecucion) << false << false;
        QTest::newRow("Finalizado") << QStringLiteral("Finalizado") << int(K::Finalizado) << false << false;
        QTest::newRow("rechazado") << QStringLiteral("rechazado") << int(K::Rechazado) << false << false;
        QTest::newRow("pendiente") << QStringLiteral("pendiente") << int(K::Pendiente) << true << false;
        // An unknown status is drawn as Pendiente, but isPendiente stays false, so it is not
        // counted as pending.
        QTest::newRow("unknown looks pending, is not counted")
            << QStringLiteral("Archivado") << int(K::Pendiente) << false << false;
        // The status is not trimmed: a leading space turns "aceptado" into an unknown status.
        QTest::newRow("padded is not accepted") << QStringLiteral(" aceptado") << int(K::Pendiente) << false << false;
    }
    void statusKinds()
    {
        QFETCH(QString, estado);
        QFETCH(int, kind);
        QFETCH(bool, pendiente);
        QFETCH(bool, aceptado);
        Presupuesto p;
        p.estado = estado;
        QCOMPARE(int(p.estadoKind()), kind);
        QCOMPARE(p.isPendiente(), pendiente);
        QCOMPARE(p.isAceptado(), aceptado);
    }

    void chipText()
    {
        // A blank status is shown as "Pendiente".
        QCOMPARE(EstadoPresupuesto::chipText(QStringLiteral("  ")), QStringLiteral("Pendiente"));
        // A recognised status is shown exactly as stored, case included.
        QCOMPARE(EstadoPresupuesto::chipText(QStringLiteral("ACEPTADO")), QStringLiteral("ACEPTADO"));
    }

    // A non-text value in any text field fails the record, and with it the whole list.
    void strictTextFailsTheWholeList_data()
    {
        // Chooses which reader the row goes to: clients when true, quotes otherwise.
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QByteArray>("list");
        // The first element is valid, yet the second one's number in a text field still fails the
        // list.
        QTest::newRow("quote: number in cliente_nombre")
            << false << QByteArray(R"([{"id":1,"trabajo":"ok"},{"id":2,"cliente_nombre":123}])");
        QTest::newRow("quote: bool in trabajo") << false << QByteArray(R"([{"id":1,"trabajo":true}])");
        QTest::newRow("quote: object in observaciones") << false << QByteArray(R"([{"observaciones":{}}])");
        QTest::newRow("quote: number in estado") << false << QByteArray(R"([{"estado":1}])");
        // A string among objects fails the list too.
        QTest::newRow("quote: element not an object") << false << QByteArray(R"([{"id":1},"x"])");
        QTest::newRow("client: number in telefono")
            << true << QByteArray(R"([{"id":1,"nombre":"Ana"},{"id":2,"nombre":"Luis","telefono":1144445555}])");
        QTest::newRow("client: bool in nombre") << true << QByteArray(R"([{"nombre":false}])");
        QTest::newRow("client: number in fecha_alta")
            << true << QByteArray(R"([{"nombre":"A","fecha_alta":20240105}])");
        // A nested array is not an object, so reading fails.
        QTest::newRow("client: element not an object") << true << QByteArray(R"([[]])");
    }
    void strictTextFailsTheWholeList()
    {
        QFETCH(bool, clientes);
        QFETCH(QByteArray, list);
        if (clientes) {
            QVERIFY_THROWS_EXCEPTION(JsonRead::TypeError, Cliente::listFromApi(array(list), m_now));
        } else {
            QVERIFY_THROWS_EXCEPTION(JsonRead::TypeError, Presupuesto::listFromApi(array(list), m_now));
        }
    }

    void listThatIsNotAnArrayFails()
    {
        // A null value is not an array and throws.
        QVERIFY_THROWS_EXCEPTION(JsonRead::TypeError, Presupuesto::listFromApi(QJsonValue(), m_now));
        // A string whose text looks like an array is still a string and throws.
        QVERIFY_THROWS_EXCEPTION(JsonRead::TypeError, Cliente::listFromApi(QJsonValue(QStringLiteral("[]")), m_now));
        // An empty real array is accepted and gives an empty list.
        QCOMPARE(Cliente::listFromApi(QJsonArray(), m_now).size(), 0);
    }

    void nullsAreMissingValues()
    {
        // Nulls are read as missing values, not type errors, unlike the strict text rule.
        const Cliente c = Cliente::fromApiMap(
            object(R"({"id":7,"nombre":null,"apellido":"Gómez","fecha_alta":null,"created_at":"2024-01-05 08:00:00"})"),
            m_now);
        // A numeric id is kept as text.
        QCOMPARE(c.id, QStringLiteral("7"));
        QCOMPARE(c.nombre, QString());
        // The full name skips the empty first name, leaving only the surname.
        QCOMPARE(c.nombreCompleto(), QStringLiteral("Gómez"));
        // A null "fecha_alta" falls back to "created_at"; with neither present, m_now is used.
        QCOMPARE(c.fechaAlta, QDateTime(QDate(2024, 1, 5), QTime(8, 0)));
        QCOMPARE(Cliente::fromApiMap(object(R"({"nombre":"Ana"})"), m_now).fechaAlta, m_now);
    }

    void clientSaveBody()
    {
        const Cliente read
            = Cliente::fromApiMap(object(R"({"id":7,"nombre":"  Ana ","apellido":"","email":" a@b.c "})"), m_now);
        // The name is trimmed and the empty surname is left out.
        QCOMPARE(read.nombreCompleto(), QStringLiteral("Ana"));
        const QJsonObject update = read.toSaveJson(true);
        // The id goes back as the text it was read as, even when it arrived as a number.
        QCOMPARE(update.value(QLatin1String("id")), QJsonValue(QStringLiteral("7")));
        QCOMPARE(update.value(QLatin1String("nombre")).toString(), QStringLiteral("Ana"));
        // Text fields are trimmed when the save body is built.
        QCOMPARE(update.value(QLatin1String("email")).toString(), QStringLiteral("a@b.c"));
        // Updating sends eight keys, the id among them.
        QCOMPARE(update.size(), 8);
        const QJsonObject create = read.toSaveJson(false);
        QVERIFY(!create.contains(QLatin1String("id")));
        // Creating sends the same fields minus the id.
        QCOMPARE(create.size(), 7);
    }

    void quoteSaveBodies()
    {
        // The total is 0 with 800 of labour, and the job is padded with spaces.
        Presupuesto p = Presupuesto::fromApiMap(
            object(R"({"id":4,"numero":"17","cliente_id":"2","cliente_nombre":"Ana","trabajo":" Split ",
                       "mano_obra":800,"total":0,"costo_materiales":100,"costo_otros":5,"estado":"aceptado"})"),
            m_now);
        const QJsonObject editor = p.toSaveJson();
        // The editor body carries sixteen keys, the costs included.
        QCOMPARE(editor.size(), 16);
        QCOMPARE(editor.value(QLatin1String("trabajo")).toString(), QStringLiteral("Split"));
        // Amounts are sent as JSON numbers, even though the reader also accepts them as text.
        QVERIFY(editor.value(QLatin1String("total")).isDouble());
        QCOMPARE(editor.value(QLatin1String("costo_materiales")).toDouble(), 100.0);

        const QJsonObject estado = p.toEstadoJson(QStringLiteral("Finalizado"));
        const QStringList keys{QStringLiteral("id"),
                               QStringLiteral("cliente_id"),
                               QStringLiteral("cliente_nombre"),
                               QStringLiteral("numero"),
                               QStringLiteral("trabajo"),
                               QStringLiteral("materiales"),
                               QStringLiteral("observaciones"),
                               QStringLiteral("mano_obra"),
                               QStringLiteral("total"),
                               QStringLiteral("estado")};
        // Equal sizes plus the presence of each listed key prove the status body has exactly these
        // ten keys.
        QCOMPARE(estado.keys().size(), keys.size());
        for (const QString& key : keys) {
            QVERIFY2(estado.contains(key), qPrintable(key));
        }
        // Stored values go back unchanged (no trimming), the costs stay out.
        QCOMPARE(estado.value(QLatin1String("trabajo")).toString(), QStringLiteral(" Split "));
        QCOMPARE(estado.value(QLatin1String("mano_obra")).toDouble(), 800.0);
        QCOMPARE(estado.value(QLatin1String("estado")).toString(), QStringLiteral("Finalizado"));
    }
};

QTEST_GUILESS_MAIN(TestQuoteRecords)
#include "tst_quote_records.moc"
