/*
 * Tests the administration side of the technical library in two tiers. Against a ScriptedResponder
 * that replays a canned status and body, it checks how AdminCentroTecnicoService turns each answer
 * into ok, status, data and message, what it sends, how the AdminCt readers and filters read
 * objects, and that the form dialogs refuse before any request. Through a ServerProcess running
 * the real backend, it follows a catalogue refusal and a contribution from upload to approval to
 * search. Each scripted test registers its answer with on() before the call and reads
 * requests().constLast() afterwards, all on the one session signed in by initTestCase.
 */
#include "app_window.h"
#include "await.h"
#include "centro_tecnico/admin_textos.h"
#include "demo_session.h"
#include "fake_file_picker.h"
#include "recording_launcher.h"
#include "screens/admin/admin_aportes_centro_tecnico_screen.h"
#include "screens/admin/admin_catalogo_screens.h"
#include "screens/admin/admin_centro_tecnico_crud_screen.h"
#include "screens/admin/admin_centro_tecnico_screen.h"
#include "screens/admin/admin_formulario.h"
#include "screens/centro_tecnico/busqueda_resultados.h"
#include "screens/centro_tecnico/lista_catalogo.h"
#include "screens/centro_tecnico/recursos_tecnicos_screen.h"
#include "screens/centro_tecnico/tarjeta_accion.h"
#include "screens/centro_tecnico/tile_grid.h"
#include "scripted_responder.h"
#include "server_process.h"
#include "services/admin_centro_tecnico_service.h"
#include "services/auth_service.h"
#include "services/centro_tecnico_service.h"
#include "test_session.h"
#include "widgets/empty_state.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The library administration: its messages, forms and filters, and the review of a
// contribution from the user's upload to the user finding it published.
class TestCentroTecnicoAdmin : public QObject
{
    Q_OBJECT

private:
    // Started in initTestCase and shared by every scripted test; it records each request it
    // receives, which is how tests inspect headers and bodies after a call.
    std::unique_ptr<ScriptedResponder> m_scripted;
    // Points at the responder's base URL and is signed in with token "tok", which listarMessages
    // expects back as "Bearer tok".
    std::unique_ptr<TestSession> m_scriptedSession;
    // Installed as the current UrlLauncher, it records opened URLs in `opened` instead of
    // launching them; the list is kept for the whole run, so the counts of 1 and then 2 in the
    // contribution test rely on no earlier slot opening a URL.
    RecordingLauncher m_launcher;
    // Installed as the current FilePicker; a test sets `next` before clicking a choose-file
    // button, and that value is what the dialog receives as the chosen file.
    FakeFilePicker m_picker;

    // An unparsable literal or a non-object gives an empty object here, so a typo in a test
    // literal shows up as a failed comparison rather than a crash.
    static QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }
    // A fresh service on the shared scripted session for each call, so every request carries the
    // signed-in token.
    AdminCentroTecnicoService scriptedService() const
    {
        return AdminCentroTecnicoService(m_scriptedSession->api.get());
    }

    // Returns the text of the visible SnackBar in the widget's top-level window, or an empty
    // string when none is showing.
    static QString snackText(QWidget* anywhere)
    {
        // A new message hides the one before until it is deleted.
        for (SnackBar* snack : anywhere->window()->findChildren<SnackBar*>()) {
            if (!snack->isHidden()) {
                return snack->text();
            }
        }
        return {};
    }

private Q_SLOTS:
    // The responder must be started before the session is built from its baseUrl, and the session
    // is signed in before any slot runs.
    void initTestCase()
    {
        Theme::install(*qApp);
        m_scripted = std::make_unique<ScriptedResponder>();
        QVERIFY(m_scripted->start());
        m_scriptedSession = std::make_unique<TestSession>(m_scripted->baseUrl());
        m_scriptedSession->session->signIn(u"tok"_s, u"admin@example.com"_s);
        UrlLauncher::setCurrent(&m_launcher);
        FilePicker::setCurrent(&m_picker);
    }

    // Clears the global launcher and picker so nothing points at this object's members once the
    // test object is gone.
    void cleanupTestCase()
    {
        UrlLauncher::setCurrent(nullptr);
        FilePicker::setCurrent(nullptr);
    }

    // --- What a call answers, for answers the real backend never gives. ---

    void listarMessages_data()
    {
        // Each row gives the scripted HTTP status and body, and the expected ok flag, number of
        // rows and message.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");

        // A 201 still counts as success; of the three entries in data only the two objects become
        // rows, so the number 2 is dropped and the count is 2.
        QTest::newRow("201 with ok") << 201 << QByteArray("{\"ok\":true,\"data\":[{\"id\":1},2,{\"id\":3}]}") << true
                                     << 2 << QString();
        // ok true with data that is an object rather than an array succeeds with zero rows.
        QTest::newRow("data not an array")
            << 200 << QByteArray("{\"ok\":true,\"data\":{\"id\":1}}") << true << 0 << QString();
        // A 2xx status alone is not success; without ok true the message falls back to the generic
        // text with the status in parentheses.
        QTest::newRow("200 with ok false")
            << 200 << QByteArray("{\"ok\":false}") << false << 0 << u"No se pudieron cargar los datos (200)."_s;
        // ok must be a JSON boolean; the string "true" is refused.
        QTest::newRow("ok as text") << 200 << QByteArray("{\"ok\":\"true\"}") << false << 0
                                    << u"No se pudieron cargar los datos (200)."_s;
        QTest::newRow("403 without body")
            << 403 << QByteArray() << false << 0 << u"No se pudieron cargar los datos (403)."_s;
        // A body that is not JSON gives the same generic message as a missing ok.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>Bad gateway</html>") << false << 0
                                  << u"No se pudieron cargar los datos (200)."_s;
        // An error made only of spaces is treated as absent, so the generic text is used even
        // though an error_id is present.
        QTest::newRow("blank error with an id")
            << 409 << QByteArray("{\"ok\":false,\"error\":\"  \",\"error_id\":\"7\"}") << false << 0
            << u"No se pudieron cargar los datos (409)."_s;
        // The error is trimmed and a non-blank error_id is appended, giving "Tiene modelos (código
        // 7)".
        QTest::newRow("error and its code")
            << 409 << QByteArray("{\"ok\":false,\"error\":\" Tiene modelos \",\"error_id\":7}") << false << 0
            << u"Tiene modelos (código 7)"_s;
        // A blank error_id is left out, so the message is just the error text.
        QTest::newRow("error, blank code")
            << 400 << QByteArray("{\"ok\":false,\"error\":\"Falta\",\"error_id\":\" \"}") << false << 0 << u"Falta"_s;
    }

    void listarMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The entity name passed to listar selects the path, so "etiquetas" is answered at
        // centro-tecnico/admin/etiquetas.php.
        m_scripted->on(u"centro-tecnico/admin/etiquetas.php"_s, status, body);
        const AdminApiLista r = awaitResult(scriptedService().listar(u"etiquetas"_s));
        QTEST(r.ok, "ok");
        // The status code is kept whenever a reply arrives, success or not; only a connection
        // failure leaves it empty.
        QCOMPARE(r.statusCode, std::optional<int>(status));
        QFETCH(int, count);
        // Missing data is counted as zero rows.
        QCOMPARE(r.data.value_or(QList<QJsonObject>()).size(), count);
        QTEST(r.message.value_or(QString()), "message");
        // The token goes with the JSON Accept header.
        const auto& sent = m_scripted->requests().constLast();
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(sent.header("accept"), QByteArray("application/json"));
    }

    void saveAndUploadPayloads()
    {
        // The id comes back as the string "15" and must still be read into the qint64 15.
        m_scripted->on(u"centro-tecnico/admin/marcas.php"_s, 200, "{\"ok\":true,\"id\":\"15\",\"message\":\"Hecho\"}");
        // The body passed in says action "delete"; the assertions below show the service sends
        // "save" instead while keeping the other fields.
        const AdminApiGuardar saved = awaitResult(
            scriptedService().guardar(u"marcas"_s, json("{\"id\":0,\"nombre\":\"X\",\"action\":\"delete\"}")));
        QVERIFY(saved.ok);
        QCOMPARE(saved.data, std::optional<qint64>(15));
        QCOMPARE(saved.message, std::optional<QString>(u"Hecho"_s));
        const QJsonObject sent = QJsonDocument::fromJson(m_scripted->requests().constLast().body).object();
        QCOMPARE(sent.value("action"_L1).toString(), u"save"_s);
        QCOMPARE(sent.value("nombre"_L1).toString(), u"X"_s);
        QCOMPARE(m_scripted->requests().constLast().header("content-type"),
                 QByteArray("application/json; charset=utf-8"));

        // An answer with no id and no message gives data 0 and an empty message rather than a
        // failure.
        m_scripted->on(u"centro-tecnico/admin/marcas.php"_s, 200, "{\"ok\":true}");
        const AdminApiGuardar noId = awaitResult(scriptedService().guardar(u"marcas"_s, {}));
        QVERIFY(noId.ok);
        QCOMPARE(noId.data, std::optional<qint64>(0));
        QVERIFY(!noId.message);

        // An upload answered with ok and no data yields an empty object, not an empty optional.
        m_scripted->on(u"centro-tecnico/admin/recurso_upload.php"_s, 200, "{\"ok\":true}");
        const AdminApiArchivo up
            = awaitResult(scriptedService().subirArchivo(ArchivoElegido{u"m.pdf"_s, 4, QByteArray("%PDF")}));
        QVERIFY(up.ok);
        QCOMPARE(up.data, std::optional<QJsonObject>(QJsonObject()));
        const auto& upload = m_scripted->requests().constLast();
        // The file goes as multipart form data in a part named "archivo" carrying the picked file
        // name.
        QVERIFY(upload.header("content-type").startsWith("multipart/form-data"));
        QVERIFY(upload.body.contains("name=\"archivo\"; filename=\"m.pdf\""));

        // A 500 fails even though its body says ok true, and the message names the action: "No se
        // pudo aprobar (500)".
        m_scripted->on(u"centro-tecnico/admin/aportes.php"_s, 500, "{\"ok\":true}");
        const AdminApiAccion approve = awaitResult(scriptedService().resolverAporte(true, 4, u"  gracias "_s));
        QVERIFY(!approve.ok);
        QCOMPARE(approve.message, std::optional<QString>(u"No se pudo aprobar (500)."_s));
        const QJsonObject decision = QJsonDocument::fromJson(m_scripted->requests().constLast().body).object();
        // The exact match shows approval sends only action, id and the trimmed motivo: "  gracias
        // " becomes "gracias".
        QCOMPARE(decision, json("{\"action\":\"approve\",\"id\":4,\"motivo\":\"gracias\"}"));
    }

    void connectionFailures()
    {
        // A port nobody listens on: no answer, so no status code, and the platform's own words.
        TestSession nowhere(QUrl(u"http://127.0.0.1:1"_s));
        const AdminApiLista list = awaitResult(AdminCentroTecnicoService(nowhere.api.get()).listar(u"marcas"_s));
        QVERIFY(!list.ok);
        QVERIFY(!list.statusCode);
        // "Error de conexión: " is 19 characters, so a size above 20 proves the platform's error
        // text follows the prefix.
        QVERIFY2(list.message->startsWith(u"Error de conexión: "_s) && list.message->size() > 20,
                 qPrintable(*list.message));
        const AdminApiArchivo up = awaitResult(
            AdminCentroTecnicoService(nowhere.api.get()).subirArchivo(ArchivoElegido{u"a.pdf"_s, 1, QByteArray("x")}));
        // Upload failures use their own prefix rather than the connection one.
        QVERIFY(up.message->startsWith(u"Error al subir el archivo: "_s));
    }

    // --- Reading the objects and filtering on the device. ---

    void filters_data()
    {
        // Each row gives a JSON object, the keys to search (empty for all values), the typed
        // filter and whether the row should stay visible.
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("shown");

        const QByteArray tag
            = "{\"id\":3,\"nombre\":\"Condensación\",\"slug\":\"alta-eficiencia\",\"total_modelos\":2}";
        // With no keys every value is searched; the filter is trimmed and matched without regard
        // to case, so "  EFICIENCIA " finds the slug "alta-eficiencia".
        QTest::newRow("tag by slug, every value") << tag << QStringList() << u"  EFICIENCIA "_s << true;
        // Numbers are matched as text, so "2" finds total_modelos 2.
        QTest::newRow("tag by count") << tag << QStringList() << u"2"_s << true;
        // A filter of only spaces hides nothing.
        QTest::newRow("blank filter") << tag << QStringList() << u"  "_s << true;
        const QByteArray model = "{\"nombre\":\"Brisa\",\"marca_nombre\":\"Caldonia\",\"combustible\":\"Gas natural\", "
                                 "\"descripcion\":\"tiro forzado\"}";
        // With keys given, only these fields are searched.
        const QStringList modelKeys
            = {u"nombre"_s, u"slug"_s, u"categoria_nombre"_s, u"marca_nombre"_s, u"tipo_equipo"_s, u"combustible"_s};
        // Matching is by substring: "gas nat" is inside "Gas natural".
        QTest::newRow("model by fuel") << model << modelKeys << u"gas nat"_s << true;
        QTest::newRow("model by brand") << model << modelKeys << u"caldo"_s << true;
        // "forzado" appears only in descripcion, which is not among the keys, so the row is
        // hidden.
        QTest::newRow("model description is not a key") << model << modelKeys << u"forzado"_s << false;
    }

    void filters()
    {
        QFETCH(QByteArray, object);
        QFETCH(QStringList, keys);
        QFETCH(QString, filter);
        QTEST(AdminCt::coincide(QJsonDocument::fromJson(object).object(), keys, filter), "shown");
    }

    void readersAndTexts()
    {
        // Colours: the last six digits, opaque; unparsable falls back to the brand blue.
        QCOMPARE(AdminCt::hexColor(u"#80FFA51F"_s), QColor(0xFF, 0xA5, 0x1F));
        // A word and a null value both fall back to the brand blue 0x0B3D91.
        QCOMPARE(AdminCt::hexColor(u"naranja"_s), QColor(0x0B, 0x3D, 0x91));
        QCOMPARE(AdminCt::hexColor(QJsonValue()), QColor(0x0B, 0x3D, 0x91));
        // colorInicial returns a colour it accepts in upper case.
        QCOMPARE(AdminCt::colorInicial(u"#0891b2"_s), u"#0891B2"_s);
        // "#FFA51F" is well-formed yet is replaced by "#0B3D91", so being valid hex is not enough
        // for colorInicial to keep a colour.
        QCOMPARE(AdminCt::colorInicial(u"#FFA51F"_s), u"#0B3D91"_s);
        // An icon name it does not know becomes "folder_rounded".
        QCOMPARE(AdminCt::iconoCategoria(u"rocket"_s), u"folder_rounded"_s);
        // The category list counts a missing flag as off; its dialog starts it on.
        QVERIFY(!AdminCt::activoCategoriaLista({}));
        QVERIFY(AdminCt::activoCategoriaDialogo({}));
        // The dialog takes only a real boolean: the string "true" counts as off.
        QVERIFY(!AdminCt::activoCategoriaDialogo(json("{\"activo\":\"true\"}")));
        // activoMarca reads text, trimming and ignoring case, so " TRUE " counts as on; with the
        // second argument false the same object reads as off.
        QVERIFY(AdminCt::activoMarca(json("{\"activo\":\" TRUE \"}")));
        QVERIFY(!AdminCt::activoMarca(json("{\"activo\":\" TRUE \"}"), false));
        // Years may come as a number or as a string and are joined with an en dash.
        QCOMPARE(AdminCt::textoAnios(json("{\"anio_desde\":2010,\"anio_hasta\":\"2018\"}")), u"2010 – 2018"_s);
        // With only the upper year the text becomes "Hasta 2018"; with neither, "Años no
        // especificados".
        QCOMPARE(AdminCt::textoAnios(json("{\"anio_hasta\":2018}")), u"Hasta 2018"_s);
        QCOMPARE(AdminCt::textoAnios(json("{\"anio_desde\":null}")), u"Años no especificados"_s);
        // A missing total_modelos counts as 0 and a null description adds nothing.
        QCOMPARE(AdminCt::segundaLinea(CtEntityType::etiquetas, json("{\"descripcion\":null}")), u"0 modelos"_s);
        // An empty description still leaves the " · " separator after the count.
        QCOMPARE(AdminCt::segundaLinea(CtEntityType::etiquetas, json("{\"total_modelos\":4,\"descripcion\":\"\"}")),
                 u"4 modelos · "_s);

        // A contribution: "Pendiente" counts as pending; a blank proposal is no new brand.
        const auto a = AdminCt::AporteVista::de(json(
            "{\"estado\":\"Pendiente\",\"marca_nombre\":\"\",\"marca_sugerida\":\"   \",\"modelo_sugerido\":\"Brisa "
            "20\", \"categoria_nombre\":\"Calefones\",\"usuario_nombre\":\"Ana\",\"usuario_email\":\"ana@x.com\"}"));
        // The state is lowered, so "Pendiente" reads as "pendiente".
        QCOMPARE(a.estado, u"pendiente"_s);
        // A missing id reads as 0 and a missing title as "Sin título".
        QCOMPARE(a.id, qint64(0));
        QCOMPARE(a.titulo, u"Sin título"_s);
        // A suggested brand made only of spaces is no new brand; the non-blank suggested model
        // makes the model new.
        QVERIFY(!a.marcaNueva);
        QVERIFY(a.modeloNuevo);
        // The line joins category, brand and model with " • " and keeps the empty brand, hence the
        // two spaces.
        QCOMPARE(a.linea, u"Calefones •  • Brisa 20"_s);
        QCOMPARE(a.autor, u"Aportado por Ana (ana@x.com)"_s);
        // Only the first object counts, which shows contarEstado matches "Pendiente" against
        // "pendiente" regardless of case.
        QCOMPARE(AdminCt::contarEstado({json("{\"estado\":\"Pendiente\"}"), json("{\"estado\":\"aprobado\"}")},
                                       u"pendiente"_s),
                 1);
    }

    // --- The forms refuse before sending anything. ---

    void dialogValidations()
    {
        // The host is shown so the dialogs and their snack bars belong to a visible window, which
        // snackText needs.
        QWidget host;
        host.resize(900, 700);
        host.show();
        // The request count is taken now and compared at the end, proving none of these refusals
        // reached the network.
        const int before = m_scripted->requests().size();

        // An icon "x" and a colour "#ff8800" that the dialog does not accept, to see what it
        // starts with instead.
        auto* categoria = new CategoriaDialog(&host, m_scriptedSession->context(),
                                              json("{\"icono\":\"x\",\"color_hex\":\"#ff8800\"}"));
        categoria->formulario()->abrir();
        // A name of only spaces counts as empty.
        categoria->formulario()->lineaDe(u"nombre"_s)->setText(u"   "_s);
        categoria->formulario()->guardar()->click();
        QCOMPARE(categoria->formulario()->error(u"nombre"_s), u"Ingresá un nombre"_s);
        QCOMPARE(categoria->icono(), u"folder_rounded"_s);
        // The colour is replaced in the same way as by colorInicial.
        QCOMPARE(categoria->color(), u"#0B3D91"_s);
        // The category opens active because the object carries no activo flag, as
        // activoCategoriaDialogo({}) shows.
        QVERIFY(categoria->activa()->isChecked());
        // Closing with false leaves without accepting the form.
        categoria->formulario()->cerrar(false);

        // MarcaDialog emits aceptada with the body it built; the spy catches that one emission,
        // and no request is sent.
        auto* marca = new MarcaDialog(&host, {});
        QSignalSpy aceptada(marca, &MarcaDialog::aceptada);
        marca->formulario()->abrir();
        marca->formulario()->guardar()->click();
        QCOMPARE(marca->formulario()->error(u"nombre"_s), u"Ingresá el nombre de la marca."_s);
        marca->formulario()->lineaDe(u"nombre"_s)->setText(u" Caldonia "_s);
        // A non-numeric order is sent as 0, and the name is trimmed to "Caldonia".
        marca->formulario()->lineaDe(u"orden"_s)->setText(u"x"_s);
        marca->formulario()->guardar()->click();
        QCOMPARE(aceptada.size(), 1);
        // A new brand is sent with id 0, empty strings for the untouched fields and active on.
        QCOMPARE(aceptada.first().first().toJsonObject(),
                 json("{\"id\":0,\"nombre\":\"Caldonia\",\"slug\":\"\",\"logo_url\":\"\",\"sitio_web\":\"\",\"pais\":"
                      "\"\",\"orden\":0, \"activo\":true}"));

        // Only active categories with a real id are offered; nothing chosen is refused.
        auto* modelo = new ModeloDialog(&host, json("{\"anio_desde\":2010,\"anio_hasta\":\"2018\",\"categoria_id\":9}"),
                                        {json("{\"id\":1,\"nombre\":\"Calefones\"}"),
                                         json("{\"id\":2,\"nombre\":\"Viejas\",\"activo\":\"0\"}"),
                                         json("{\"nombre\":\"Sin id\"}")},
                                        {json("{\"id\":5,\"nombre\":\"Caldonia\"}")});
        // Of the three categories only Calefones qualifies, so one entry besides it makes the
        // count 2; categoria_id 9 matches no offered category and is left unchosen.
        modelo->formulario()->abrir();
        QCOMPARE(modelo->formulario()->comboDe(u"categoria_id"_s)->count(), 2);
        modelo->formulario()->lineaDe(u"nombre"_s)->setText(u"Brisa"_s);
        modelo->formulario()->guardar()->click();
        QCOMPARE(modelo->formulario()->error(u"categoria_id"_s), u"Seleccioná una categoría."_s);
        // A brand is offered but none is preselected, so both selections are refused at once.
        QCOMPARE(modelo->formulario()->error(u"marca_id"_s), u"Seleccioná una marca."_s);
        // The years are put in the body as text, so the number 2010 comes back as "2010".
        QCOMPARE(modelo->cuerpo().value("anio_desde"_L1).toString(), u"2010"_s);
        QCOMPARE(modelo->cuerpo().value("anio_hasta"_L1).toString(), u"2018"_s);
        modelo->formulario()->cerrar(false);

        // A resource without a model, every text filled: the relation is asked for.
        auto* recurso = new CrudFormDialog(&host, m_scriptedSession->context(), CtEntityType::recursos,
                                           json("{\"titulo\":\"Manual\",\"modelo_id\":77}"),
                                           {json("{\"id\":5,\"nombre\":\"Brisa\",\"marca_nombre\":\"Caldonia\"}")});
        // A new resource starts as type "manual"; modelo_id 77 is not among the offered models, so
        // the model combo stays at index 0.
        recurso->formulario()->abrir();
        QCOMPARE(recurso->formulario()->comboDe(u"tipo"_s)->currentData().toString(), u"manual"_s);
        QCOMPARE(recurso->formulario()->comboDe(u"modelo_id"_s)->currentIndex(), 0);
        recurso->formulario()->guardar()->click();
        // A missing relation is reported in a snack bar rather than under a field.
        QCOMPARE(snackText(&host), u"Seleccioná las relaciones obligatorias."_s);

        // A file one byte over 30 MB is refused and the previous choice stays.
        m_picker.next = ArchivoElegido{u"chico.pdf"_s, 4, QByteArray("%PDF")};
        recurso->elegirArchivo()->click();
        // The size field alone triggers the refusal; the content is left empty.
        m_picker.next = ArchivoElegido{u"grande.pdf"_s, CrudFormDialog::MaxBytes + 1, {}};
        recurso->elegirArchivo()->click();
        QCOMPARE(snackText(&host), u"El archivo supera el límite de 30 MB."_s);
        QCOMPARE(recurso->archivo()->nombre, u"chico.pdf"_s);
        // Once a file is held, the button offers to change it.
        QCOMPARE(recurso->elegirArchivo()->text(), u"Cambiar archivo"_s);
        recurso->formulario()->cerrar(false);
        // Nothing above sent a request.
        QCOMPARE(m_scripted->requests().size(), before);
    }

    void resourceSaveSendsTheUploadedFile()
    {
        QWidget host;
        host.resize(900, 700);
        host.show();
        // The upload answers with the served url and mime type, then recursos.php answers the
        // save.
        m_scripted->on(u"centro-tecnico/admin/recurso_upload.php"_s, 200,
                       "{\"ok\":true,\"data\":{\"url\":\"https://x/files/k.pdf\",\"mime_type\":\"application/pdf\"}}");
        m_scripted->on(u"centro-tecnico/admin/recursos.php"_s, 200, "{\"ok\":true,\"id\":8}");
        // The id arrives as the string "8" and must be sent as the integer 8.
        auto* recurso
            = new CrudFormDialog(&host, m_scriptedSession->context(), CtEntityType::recursos,
                                 json("{\"id\":\"8\",\"modelo_id\":5,\"tipo\":\"video\",\"titulo\":\"Clip\"}"),
                                 {json("{\"id\":5,\"nombre\":\"Brisa\",\"marca_nombre\":\"Caldonia\"}")});
        QSignalSpy guardado(recurso, &CrudFormDialog::guardado);
        recurso->formulario()->abrir();
        // A typed archivo_url that a picked file should override.
        recurso->formulario()->lineaDe(u"archivo_url"_s)->setText(u"https://otro.example/viejo.pdf"_s);
        recurso->formulario()->lineaDe(u"orden"_s)->setText(u" 3 "_s);
        m_picker.next = ArchivoElegido{u"nuevo.pdf"_s, 4, QByteArray("%PDF")};
        recurso->elegirArchivo()->click();
        // Saving uploads the picked file first and then sends the resource with the address the
        // upload returned.
        recurso->formulario()->guardar()->click();
        // guardado comes only after both calls finish.
        QVERIFY(guardado.wait(5000));
        const QJsonObject body = QJsonDocument::fromJson(m_scripted->requests().constLast().body).object();
        QCOMPARE(body.value("action"_L1).toString(), u"save"_s);
        QCOMPARE(body.value("id"_L1).toInteger(), 8);
        QCOMPARE(body.value("modelo_id"_L1).toInteger(), 5);
        QCOMPARE(body.value("tipo"_L1).toString(), u"video"_s);
        // The uploaded address replaces the typed one.
        QCOMPARE(body.value("archivo_url"_L1).toString(), u"https://x/files/k.pdf"_s);
        QCOMPARE(body.value("tamano_bytes"_L1).toInteger(), 0);
        // The order is trimmed but sent as text.
        QCOMPARE(body.value("orden"_L1).toString(), u"3"_s);
        // A resource is downloadable unless the form says otherwise.
        QCOMPARE(body.value("descargable"_L1).toBool(), true);
    }

    // --- Through the real backend. ---

    void catalogueRefusalsShowTheirCode()
    {
        // A real backend seeded with demo data and signed in as this account, which is then made
        // an administrator.
        ServerProcess server;
        std::unique_ptr<TestSession> admin;
        const QString error = startSignedInDemo(server, admin, u"jefa@obranova.test"_s, u"clave-admin-1"_s);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(server.createAdmin(u"jefa@obranova.test"_s, u"Jefa"_s, u"clave-admin-1"_s));

        auto* screen = new AdminCategoriasScreen(admin->context());
        AppWindow w(screen, 1200, 800);
        // The catalogue loads over the network; waiting only until it leaves Cargando, then
        // checking that it reached Contenido and not an error view.
        QVERIFY(QTest::qWaitFor([screen] { return screen->vista() != CatalogoScreen::Vista::Cargando; }, 10000));
        QCOMPARE(screen->vista(), CatalogoScreen::Vista::Contenido);
        QVERIFY(screen->todos().size() > 1);
        const int total = int(screen->todos().size());
        // The first chip shows the total of loaded categories.
        QCOMPARE(screen->chips().first(), u"%1 totales"_s.arg(total));

        // A category that still has models stays, and the refusal names its rule.
        QJsonObject conModelos;
        // Keeps the last category that still has models, to ask the backend to delete it.
        for (const QJsonObject& c : screen->todos()) {
            if (AdminCt::entero(c.value("total_modelos"_L1)) > 0) {
                conModelos = c;
            }
        }
        QVERIFY(!conModelos.isEmpty());
        const AdminApiAccion refused = awaitResult(
            AdminCentroTecnicoService(admin->api.get()).eliminarCategoria(AdminCt::entero(conModelos.value("id"_L1))));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.statusCode, std::optional<int>(409));
        // The backend's refusal keeps its rule code at the end of the message.
        QVERIFY2(refused.message->endsWith(u" (código CT-101)"_s), qPrintable(*refused.message));

        // Filtering on the device.
        screen->lista()->filtro()->setText(conModelos.value("nombre"_L1).toString().toUpper());
        QVERIFY(!screen->visibles().isEmpty());
        screen->lista()->filtro()->setText(u"zzz-nada"_s);
        QVERIFY(screen->visibles().isEmpty());
        // With nothing left to show, the list shows its empty state with that title.
        QCOMPARE(screen->lista()->vacioState()->title(), u"No hay categorías para mostrar"_s);
    }

    void aContributionForANewModelIsApprovedAndFound()
    {
        ServerProcess server;
        std::unique_ptr<TestSession> user;
        // The demo user, whose address is checked below as the contribution's author.
        const QString error = startSignedInDemo(server, user);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A second account is made administrator and signs in through AuthService, whose value is
        // the token handed to signIn.
        QVERIFY(server.createAdmin(u"colab@obranova.test"_s, u"Colaboradora"_s, u"clave-colab-1"_s));
        TestSession admin(server.baseUrl());
        const SessionResult signedIn
            = awaitResult(AuthService(admin.api.get()).login(u"colab@obranova.test"_s, u"clave-colab-1"_s));
        QVERIFY(signedIn.ok());
        admin.session->signIn(signedIn.value(), u"colab@obranova.test"_s);

        // The user sends a manual for a model the library does not have.
        const CentroTecnicoService library(user->api.get());
        const auto categorias = awaitResult(library.categorias());
        QVERIFY(categorias.ok() && !categorias.value().isEmpty());
        const QByteArray pdf = "%PDF-1.4\n% Manual de servicio Zefiro Nova 30\n%%EOF\n";
        // The file is uploaded first; its returned url and mime type go into the contribution.
        const auto subido = awaitResult(library.subirArchivoAporte(ArchivoElegido{u"zefiro.pdf"_s, pdf.size(), pdf}));
        QVERIFY(subido.ok());
        NuevoAporte aporte;
        aporte.categoriaId = categorias.value().first().id;
        aporte.marcaSugerida = u"Zefiro"_s;
        aporte.modeloSugerido = u"Nova 30"_s;
        aporte.tipo = u"manual"_s;
        aporte.titulo = u"Manual de servicio Zefiro Nova"_s;
        aporte.archivoUrl = subido.value().value("url"_L1).toString();
        aporte.mimeType = subido.value().value("mime_type"_L1).toString();
        aporte.tamanoBytes = pdf.size();
        QVERIFY(awaitResult(library.crearAporte(aporte)).ok());
        // Before approval the search finds no resource for the proposed brand.
        QVERIFY(awaitResult(library.buscarGlobal(u"zefiro"_s)).value().recursos.isEmpty());

        // The administrator reviews it from the hub.
        auto* hub = new AdminCentroTecnicoScreen(admin.context());
        AppWindow w(hub, 1200, 800);
        // The hub offers six module tiles.
        QCOMPARE(hub->modulos()->tiles().size(), 6);
        hub->aportes()->setFocus();
        // Return on the focused contributions tile pushes the review screen onto the window's
        // stack.
        QTest::keyClick(hub->aportes(), Qt::Key_Return);
        auto* review = qobject_cast<AdminAportesCentroTecnicoScreen*>(w.stack->top());
        QVERIFY(review);
        QVERIFY(QTest::qWaitFor([review] { return review->vista() == CatalogoScreen::Vista::Contenido; }, 10000));
        // The contribution just sent is the only pending one.
        QCOMPARE(review->chips().first()->text(), u"Pendientes (1)"_s);
        QCOMPARE(review->visibles().size(), 1);
        const QJsonObject pendiente = review->visibles().first();
        const FilaCatalogo fila = AdminAportesCentroTecnicoScreen::fila(pendiente);
        QCOMPARE(fila.chips.size(), 2);
        QVERIFY(fila.lineas.first().texto.startsWith(u"Aportado por "_s));
        // The author line ends with the demo user's address.
        QVERIFY(fila.lineas.first().texto.endsWith(u" (tecnico@obranova.test)"_s));

        // Opening the contributed file goes through the launcher with the served address.
        review->abrirArchivo(pendiente);
        QCOMPARE(m_launcher.opened.size(), 1);
        QCOMPARE(m_launcher.opened.constLast().toString(), pendiente.value("archivo_url"_L1).toString());

        // Approving a contribution that suggests a brand and a model lists both as what will also
        // be created.
        OverlayDialog* dialog = review->resolver(pendiente, true);
        QCOMPARE(dialog->findChild<QLabel*>(u"tambienSeCrearan"_s)->text(),
                 u"También se crearán:\n• Marca: Zefiro\n• Modelo: Nova 30"_s);
        dialog->findChild<QPlainTextEdit*>(u"motivo"_s)->setPlainText(u" ¡Gracias! "_s);
        // The spy is attached before choosing so the reload after approval cannot be missed.
        QSignalSpy reloaded(review, &CatalogoScreen::loaded);
        dialog->choose(u"Aprobar y publicar"_s);
        QVERIFY(reloaded.wait(10000));
        QCOMPARE(review->chips().at(0)->text(), u"Pendientes (0)"_s);
        QCOMPARE(review->chips().at(1)->text(), u"Aprobados (1)"_s);
        // The new counts and the snack bar show the approval went through and the list was
        // reloaded.
        QCOMPARE(snackText(review), u"Aporte aprobado y publicado."_s);

        // The user finds it through the search and opens it.
        auto* libraryScreen = new RecursosTecnicosScreen(user->context());
        AppWindow userWindow(libraryScreen, 1200, 800);
        QSignalSpy loaded(libraryScreen, &RecursosTecnicosScreen::loaded);
        // The library screen loads its data first; only then is the search typed.
        QVERIFY(loaded.wait(10000));
        QSignalSpy finished(libraryScreen, &RecursosTecnicosScreen::searchFinished);
        libraryScreen->searchField()->setText(u"zefiro nova"_s);
        QVERIFY(finished.wait(10000));
        const auto recursos = libraryScreen->resultado().recursos;
        QCOMPARE(recursos.size(), 1);
        QCOMPARE(recursos.first().titulo, u"Manual de servicio Zefiro Nova"_s);
        QCOMPARE(recursos.first().modeloNombre, u"Nova 30"_s);
        // Choosing the result opens it through the launcher, its second recorded address.
        Q_EMIT libraryScreen->resultados()->recursoElegido(recursos.first());
        QCOMPARE(m_launcher.opened.size(), 2);
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(m_launcher.opened.constLast()));
        QSignalSpy downloaded(reply, &QNetworkReply::finished);
        QVERIFY(downloaded.wait(10000));
        // The served address gives back exactly the bytes that were uploaded.
        QCOMPARE(reply->readAll(), pdf);
        reply->deleteLater();

        const auto mios = awaitResult(library.misAportes());
        QCOMPARE(mios.value().first().estado, u"aprobado"_s);
        // The user sees the approval with the administrator's reason trimmed: " ¡Gracias! "
        // becomes "¡Gracias!".
        QCOMPARE(mios.value().first().motivoAdmin, u"¡Gracias!"_s);
    }
};

// QTEST_MAIN creates the application and runs the slots in declaration order; the moc include is
// needed because the Q_OBJECT class is declared in this source.
QTEST_MAIN(TestCentroTecnicoAdmin)
#include "tst_centro_tecnico_admin.moc"
