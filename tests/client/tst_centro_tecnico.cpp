/*
 * Checks the technical-centre record parsers, the lenient integer reader, the label and icon
 * vocabulary, and CentroTecnicoService. A ScriptedResponder stands in for the backend: each test
 * sets the status and body for an endpoint path, then inspects the recorded requests. init creates
 * a new responder and a TestSession signed in with token "tok" before every test, so scripted
 * answers and recorded requests never carry over. The parsing and vocabulary tests never touch the
 * server; the service tests await each call with awaitResult and check either the parsed value or
 * the error text.
 */
#include "await.h"
#include "centro_tecnico/vocabulario.h"
#include "models/centro_tecnico_lectura.h"
#include "scripted_responder.h"
#include "services/centro_tecnico_service.h"
#include "test_session.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The library's readers and records, its vocabulary, and CentroTecnicoService against a
// scripted backend (for answers the real server never gives and to see what was sent).
class TestCentroTecnico : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedResponder> m_server;
    std::unique_ptr<TestSession> m_session;

    // Builds a new service for each call on the shared API client of the current session.
    CentroTecnicoService service() const { return CentroTecnicoService(m_session->api.get()); }

    // Invalid JSON text yields a null document, whose object() is empty, so a mistyped literal
    // parses as an empty record.
    static QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedResponder>();
        QVERIFY(m_server->start());
        m_session = std::make_unique<TestSession>(m_server->baseUrl());
        // This token is what the "Bearer tok" header checks in requests() look for.
        m_session->session->signIn(u"tok"_s, u"ana@x.com"_s);
    }

    // Whole numbers and integer text, negative text included, convert; fractional numbers,
    // fractional text, empty text, booleans, null and text with trailing letters all read as 0.
    void asInt_data()
    {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number 7") << QJsonValue(7) << qint64(7);
        QTest::newRow("text 7") << QJsonValue(u"7"_s) << qint64(7);
        QTest::newRow("7.5") << QJsonValue(7.5) << qint64(0);
        QTest::newRow("text 7.0") << QJsonValue(u"7.0"_s) << qint64(0);
        QTest::newRow("empty text") << QJsonValue(u""_s) << qint64(0);
        QTest::newRow("true") << QJsonValue(true) << qint64(0);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0);
        QTest::newRow("text 12a") << QJsonValue(u"12a"_s) << qint64(0);
        QTest::newRow("negative text") << QJsonValue(u"-3"_s) << qint64(-3);
    }
    void asInt()
    {
        QFETCH(QJsonValue, input);
        QFETCH(qint64, expected);
        QCOMPARE(CentroTecnicoLectura::asInt(input), expected);
    }

    void records()
    {
        // An id given as text "12" reads as the number 12, a null name reads as empty, and a
        // numeric slug 5 becomes the text "5".
        const auto categoria = CentroTecnicoCategoria::fromJson(json(R"({"id":"12","nombre":null,"slug":5})"));
        QCOMPARE(categoria.id, 12);
        QCOMPARE(categoria.nombre, QString());
        QCOMPARE(categoria.slug, u"5"_s);

        // A year below 1 is no year; text and numbers read alike.
        for (const char* sinAnio : {R"({"anio_desde":0})", R"({"anio_desde":"0"})", R"({"anio_desde":""})", "{}"}) {
            // Zero, zero as text, empty text and a missing key all leave anioDesde unset.
            QVERIFY2(!CentroTecnicoModelo::fromJson(json(sinAnio)).anioDesde, sinAnio);
        }
        QCOMPARE(*CentroTecnicoModelo::fromJson(json(R"({"anio_desde":"1998"})")).anioDesde, 1998);
        // periodo() handles a start year alone, an end year alone, and both years joined by an en
        // dash (also when one is text); with neither year it is empty.
        QCOMPARE(CentroTecnicoModelo::fromJson(json(R"({"anio_desde":2005})")).periodo(), u"Desde 2005"_s);
        QCOMPARE(CentroTecnicoModelo::fromJson(json(R"({"anio_hasta":2012})")).periodo(), u"Hasta 2012"_s);
        QCOMPARE(CentroTecnicoModelo::fromJson(json(R"({"anio_desde":2005,"anio_hasta":"2012"})")).periodo(),
                 u"2005–2012"_s);
        QCOMPARE(CentroTecnicoModelo::fromJson({}).periodo(), QString());

        // The status is lower-cased, and a missing status reads as "pendiente".
        QCOMPARE(CentroTecnicoAporte::fromJson(json(R"({"estado":"Aprobado"})")).estado, u"aprobado"_s);
        QCOMPARE(CentroTecnicoAporte::fromJson({}).estado, u"pendiente"_s);
        // An empty marca_nombre falls back to marca_sugerida, while a non-empty modelo_nombre wins
        // over modelo_sugerido.
        const auto propuesta = CentroTecnicoAporte::fromJson(
            json(R"({"marca_nombre":"","marca_sugerida":"Acme","modelo_nombre":"X1","modelo_sugerido":"Y"})"));
        QCOMPARE(propuesta.marcaMostrada(), u"Acme"_s);
        QCOMPARE(propuesta.modeloMostrado(), u"X1"_s);

        // Brand and category that are not objects read as empty ones.
        const auto busqueda = CentroTecnicoBusqueda::fromJson(json(
            R"({"modelos":[{"id":3,"nombre":"Nova","marca":"x","categoria":{"nombre":"Calderas"}},7],
                "recursos":"no","codigos_error":[{"codigo":"E1"},{"codigo":"E2"}]})"));
        // The number 7 in "modelos" is dropped, and "recursos" given as text reads as no
        // resources.
        QCOMPARE(busqueda.modelos.size(), 1);
        QCOMPARE(busqueda.modelos.first().marcaNombre, QString());
        QCOMPARE(busqueda.modelos.first().categoriaNombre, u"Calderas"_s);
        // The total is one model, no resources and two error codes: 1 + 0 + 2 = 3.
        QCOMPARE(busqueda.total(), 3);
        QVERIFY(CentroTecnicoBusqueda::vacia().isEmpty());
    }

    // The row names show that rules are tried in a fixed order ("caldera" before "gas", "agua"
    // before "bomba"), that matching ignores letter case, and that the accented "eléctricas"
    // matches no rule and gets the default look.
    void visualDeCategoria_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("icono");
        QTest::addColumn<QColor>("color");
        QTest::newRow("caldera before gas") << u"Calderas a gas"_s << u"heat_pump"_s << QColor(0xEF5350);
        QTest::newRow("agua before bomba") << u"Bombas de agua"_s << u"water_drop"_s << QColor(0x4D8DFF);
        QTest::newRow("electric") << u"Electricidad"_s << u"electrical_services"_s << QColor(0xFFC857);
        QTest::newRow("accented: no row") << u"Instalaciones eléctricas"_s << u"menu_book"_s << QColor(0x3E91FF);
        QTest::newRow("upper case") << u"TERMOTANQUES"_s << u"hot_tub"_s << QColor(0x22B8CF);
    }
    void visualDeCategoria()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, icono);
        QFETCH(QColor, color);
        const VisualCategoria visual = VisualCategoria::para(nombre);
        QCOMPARE(visual.icono, icono);
        QCOMPARE(visual.color, color);
    }

    // A single word gives its first two letters, several words give one letter each ("AS" for
    // three words, with nothing from "del"), runs of blanks create no empty words, results are
    // upper case, and a blank name gives "?".
    void iniciales_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one word") << u"peisaz"_s << u"PE"_s;
        QTest::newRow("two words") << u"gas sur"_s << u"GS"_s;
        QTest::newRow("one letter") << u"x"_s << u"X"_s;
        QTest::newRow("three words") << u"Aire  del   Sur"_s << u"AS"_s;
        QTest::newRow("blank") << u"   "_s << u"?"_s;
    }
    void iniciales()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, expected);
        QCOMPARE(CentroTecnicoTextos::iniciales(nombre), expected);
    }

    void gruposYDetalles()
    {
        QList<CentroTecnicoRecurso> recursos;
        for (const char* tipo : {"video", "manual", "video", "otro"}) {
            // Only the type is set; the other members are value-initialised.
            recursos.append(CentroTecnicoRecurso{QString::fromLatin1(tipo), {}, {}, {}, {}, {}, {}});
        }
        QStringList titulos;
        QStringList cantidades;
        for (const GrupoRecursos& g : CentroTecnicoTextos::agrupados(recursos)) {
            titulos << TiposRecurso::tituloGrupo(g.tipo);
            cantidades << CentroTecnicoTextos::cantidadRecursos(g.recursos.size());
        }
        // Groups keep the order in which each type first appears, so the second video joins the
        // first group instead of starting a new one.
        QCOMPARE(titulos, (QStringList{u"Videos"_s, u"Manuales"_s, u"Otros recursos"_s}));
        // The count label is singular for one resource and plural otherwise.
        QCOMPARE(cantidades, (QStringList{u"2 recursos"_s, u"1 recurso"_s, u"1 recurso"_s}));
        QCOMPARE(TiposRecurso::tituloGrupo(u"desconocido"_s), u"Otros recursos"_s);
        // The same type has different icons in search results and in the resource list.
        QCOMPARE(TiposRecurso::iconoBusqueda(u"procedimiento"_s), u"description"_s);
        QCOMPARE(TiposRecurso::icono(u"procedimiento"_s), u"format_list_numbered"_s);

        CentroTecnicoRecurso manual;
        manual.versionDocumento = u"2.1"_s;
        manual.idioma = u"Español"_s;
        // The manual detail joins version and language with a bullet.
        QCOMPARE(CentroTecnicoTextos::detalleManual(manual), u"Versión 2.1 • Español"_s);
    }

    void withoutTokenNothingIsSent()
    {
        m_session->session->signOut();
        // Two calls with different arguments both fail with the session-expired text while signed
        // out.
        for (const auto& result : {awaitResult(service().marcas(1)), awaitResult(service().marcas(2))}) {
            QVERIFY(!result.ok());
            QCOMPARE(result.error().text, u"Sesión vencida. Volvé a iniciar sesión."_s);
        }
        QCOMPARE(awaitResult(service().misAportes()).error().text, u"Sesión vencida. Volvé a iniciar sesión."_s);
        // The session comes before the size.
        const auto subida = awaitResult(service().subirArchivoAporte({u"a.pdf"_s, 40'000'000, {}}));
        QCOMPARE(subida.error().text, u"Sesión vencida. Volvé a iniciar sesión."_s);
        // None of the signed-out calls reached the responder.
        QVERIFY(m_server->requests().isEmpty());
    }

    // The rows show that "ok" must be the JSON boolean true, that a missing "data" reads as an
    // empty list, that non-object elements are dropped, that "data" must be a list, that HTTP 500
    // fails even with "ok" true and uses the server's "error" text when present, and that a
    // non-JSON body gets its own message.
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("records"); // -1: a failure
        QTest::addColumn<QString>("message");
        QTest::newRow("no data") << 200 << QByteArray(R"({"ok":true})") << 0 << QString();
        QTest::newRow("mixed elements") << 200 << QByteArray(R"({"ok":true,"data":[{"id":1},5,"x",{"id":2}]})") << 2
                                        << QString();
        QTest::newRow("ok as text") << 200 << QByteArray(R"({"ok":"true","data":[]})") << -1
                                    << u"No se pudo cargar la información"_s;
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"ok":true,"data":{"id":1}})") << -1
                                         << u"No se pudo cargar la información"_s;
        QTest::newRow("500 with ok true")
            << 500 << QByteArray(R"({"ok":true,"data":[]})") << -1 << u"No se pudo cargar la información"_s;
        QTest::newRow("500 with error") << 500 << QByteArray(R"({"ok":false,"error":"Base caída"})") << -1
                                        << u"Base caída"_s;
        QTest::newRow("not JSON") << 500 << QByteArray("<html>") << -1
                                  << u"El servidor devolvió una respuesta inválida."_s;
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, records);
        QFETCH(QString, message);
        // Scripts the status and body the responder sends for this endpoint path.
        m_server->on(u"centro-tecnico/categorias.php"_s, status, body);
        const auto result = awaitResult(service().categorias());
        if (records < 0) {
            QVERIFY(!result.ok());
            QCOMPARE(result.error().text, message);
            return;
        }
        QVERIFY(result.ok());
        QCOMPARE(result.value().size(), records);
        // In the mixed row, the two objects keep their order once the number and the string
        // between them are dropped.
        if (records == 2) {
            QCOMPARE(result.value().at(0).id, 1);
            QCOMPARE(result.value().at(1).id, 2);
        }
    }

    void requests()
    {
        m_server->on(u"centro-tecnico/modelos.php"_s, 200, R"({"ok":true,"data":[]})");
        m_server->on(u"centro-tecnico/recursos.php"_s, 200, R"({"ok":true,"data":[]})");
        m_server->on(u"centro-tecnico/buscar.php"_s, 200, R"({"ok":true,"data":[1,2]})");
        QVERIFY(awaitResult(service().modelos(3, 9)).ok());
        // A blank second argument is left out of the query, which then holds only "modelo=4".
        QVERIFY(awaitResult(service().recursos(4, u"  "_s)).ok());
        // "x " is a single character once trimmed; the search returns an empty result without
        // sending a request.
        QVERIFY(awaitResult(service().buscarGlobal(u"x "_s)).value().isEmpty());
        // A data array instead of an object is simply nothing found.
        const auto busqueda = awaitResult(service().buscarGlobal(u"  e1  "_s));
        QVERIFY(busqueda.ok());
        QVERIFY(busqueda.value().isEmpty());

        const auto& sent = m_server->requests();
        QCOMPARE(sent.size(), 3); // the one-character search never left
        // modelos(3, 9) sends the category, the brand and a fixed limit of 200.
        QCOMPARE(sent.at(0).query, u"categoria=3&marca=9&limit=200"_s);
        QCOMPARE(sent.at(1).query, u"modelo=4"_s);
        // The search text is sent trimmed, with a limit of 20.
        QCOMPARE(sent.at(2).query, u"q=e1&limit=20"_s);
        for (const auto& r : sent) {
            QCOMPARE(r.header("authorization"), QByteArray("Bearer tok"));
            // These GET requests carry the bearer token but no Accept header, unlike the JSON POST
            // checked in contributions().
            QVERIFY(!r.hasHeader("accept"));
        }
    }

    void contributions()
    {
        const qint64 limite = CentroTecnicoService::MaxBytesAporte;
        m_server->on(u"centro-tecnico/aporte_upload.php"_s, 200, R"({"ok":true,"data":{"url":"u"}})");
        // A file of exactly MaxBytesAporte bytes is accepted and uploaded.
        const QByteArray exacto(int(limite), 'x');
        QVERIFY(awaitResult(service().subirArchivoAporte({u"manual.pdf"_s, limite, exacto})).ok());
        QCOMPARE(m_server->count(u"centro-tecnico/aporte_upload.php"_s), 1);
        // The upload is sent as multipart data with the field "archivo" and the file's own name.
        QVERIFY(m_server->requests().constLast().body.contains("filename=\"manual.pdf\""));
        QVERIFY(m_server->requests().constLast().body.contains("name=\"archivo\""));
        // One byte over the limit and a size of zero are both refused with the same message.
        for (qint64 size : {limite + 1, qint64(0)}) {
            const auto refused
                = awaitResult(service().subirArchivoAporte({u"a.pdf"_s, size, QByteArray(int(size), 'x')}));
            QCOMPARE(refused.error().text, u"El archivo debe pesar menos de 30 MB."_s);
        }
        // Neither refused file reached the server; the count is still the single accepted upload.
        QCOMPARE(m_server->count(u"centro-tecnico/aporte_upload.php"_s), 1);
        // An answer that reports success but carries no "data" is refused as an upload without
        // file details.
        m_server->on(u"centro-tecnico/aporte_upload.php"_s, 200, R"({"ok":true})");
        QCOMPARE(awaitResult(service().subirArchivoAporte({u"a.pdf"_s, 3, "abc"})).error().text,
                 u"No se recibieron los datos del archivo subido."_s);

        // The top-level id arrives as the text "15" and must still be read as a number.
        m_server->on(u"centro-tecnico/aportes.php"_s, 200, R"({"ok":true,"id":"15","data":{"id":99}})");
        NuevoAporte aporte;
        aporte.categoriaId = 2;
        aporte.marcaId = 5;
        aporte.modeloSugerido = u"  HS 80 "_s;
        aporte.tipo = u"manual"_s;
        aporte.titulo = u" Manual "_s;
        const auto creado = awaitResult(service().crearAporte(aporte));
        QCOMPARE(creado.value(), 15); // the top-level id, not the one in data
        const auto& r = m_server->requests().constLast();
        // The JSON POST carries a UTF-8 content type and asks for JSON back.
        QCOMPARE(r.header("content-type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(r.header("accept"), QByteArray("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        QCOMPARE(body.value("marca_id"_L1), QJsonValue(5));
        // A model id that was never set is sent as JSON null rather than left out.
        QVERIFY(body.value("modelo_id"_L1).isNull());
        // Suggested model and title are sent trimmed.
        QCOMPARE(body.value("modelo_sugerido"_L1), QJsonValue(u"HS 80"_s));
        QCOMPARE(body.value("titulo"_L1), QJsonValue(u"Manual"_s));
        // With no uploaded file the size field is sent as 0.
        QCOMPARE(body.value("tamano_bytes"_L1), QJsonValue(0));
        // The body carries exactly 11 keys, so a field added to or dropped from the request shows
        // up here.
        QCOMPARE(body.keys().size(), 11);
    }
};

QTEST_GUILESS_MAIN(TestCentroTecnico)
#include "tst_centro_tecnico.moc"
