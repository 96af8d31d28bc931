/*
 * Drives the technical library screens against a scripted HTTP responder: library search, manuals
 * list, brands, model and contribution rows, and the contribution form. A recording URL launcher
 * and a fake file picker are installed once for the whole run. Each test gets a fresh responder
 * and a signed-in session from init, scripts the answers it needs, and then builds a screen
 * through openAndWait. Where it can, a test waits on the screen's own signals (loaded,
 * searchFinished, marcasCargadas, envioTerminado) rather than fixed delays. Assertions read the
 * screen's exposed state, the snack bar text, the launcher's recorded URLs and the responder's
 * request counts.
 */
#include "fake_file_picker.h"
#include "recording_launcher.h"
#include "screens/centro_tecnico/aportar_recurso_screen.h"
#include "screens/centro_tecnico/busqueda_resultados.h"
#include "screens/centro_tecnico/lista_catalogo.h"
#include "screens/centro_tecnico/manuales_modelo_screen.h"
#include "screens/centro_tecnico/marcas_screen.h"
#include "screens/centro_tecnico/mis_aportes_screen.h"
#include "screens/centro_tecnico/modelos_screen.h"
#include "screens/centro_tecnico/recursos_tecnicos_screen.h"
#include "scripted_screen_test.h"
#include "services/centro_tecnico_service.h"
#include "widgets/buttons.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Search endpoint path, used both to script answers and to count how many search requests reached
// the responder.
const QString kBuscar = u"centro-tecnico/buscar.php"_s;
// Two categories whose texts the one-letter filter in the search test is matched against; only the
// second contains a t, which is why one stays visible.
const QByteArray kCategorias = "{\"ok\":true,\"data\":[{\"id\":1,\"nombre\":\"Calderas\",\"slug\":\"calderas\"}, "
                               "{\"id\":2,\"nombre\":\"Termotanques\",\"descripcion\":\"A gas\"}]}";

// Builds a search answer with no models or resources and exactly one error code, so a test can
// tell which request an answer belongs to by reading codigosError.first().codigo (E1 versus E2).
QByteArray codigos(const char* codigo)
{
    return QByteArray("{\"ok\":true,\"data\":{\"modelos\":[],\"recursos\":[],\"codigos_error\":[{\"codigo\":\"")
        + codigo + "\",\"titulo\":\"Falta de llama\",\"modelo_nombre\":\"Nova 24\",\"marca_nombre\":\"Termora\"}]}}";
}
} // namespace

// The library's screens against a scripted backend: the paused search and its stale answers,
// what the result area shows, opening files, and the contribution form's rules.
class TestCentroTecnicoScreens : public ScriptedScreenTest
{
    Q_OBJECT

private:
    // Shared across tests; init clears its recorded URLs and sets accept back to true, since one
    // test turns acceptance off.
    RecordingLauncher m_launcher;
    // Hands back whatever ArchivoElegido a test stored in next when the form asks for a file.
    FakeFilePicker m_picker;

    // Scripts the categories answer before constructing the screen, since loading asks for it; the
    // screen comes back through the reference and the owning window as the return value.
    std::unique_ptr<AppWindow> openLibrary(RecursosTecnicosScreen*& screen)
    {
        m_server->on(u"centro-tecnico/categorias.php"_s, 200, kCategorias);
        screen = new RecursosTecnicosScreen(m_session->context());
        return openAndWait(screen, &RecursosTecnicosScreen::loaded, 1366, "the library did not load");
    }

    // Scripts categories, brands and models up front, so every later elegirCategoria or
    // elegirMarca call in a test gets an answer; the form counts as open once categoriasCargadas
    // fires.
    std::unique_ptr<AppWindow> openForm(AportarRecursoScreen*& form)
    {
        m_server->on(u"centro-tecnico/categorias.php"_s, 200, kCategorias);
        m_server->on(u"centro-tecnico/marcas.php"_s, 200, "{\"ok\":true,\"data\":[{\"id\":7,\"nombre\":\"Termora\"}]}");
        m_server->on(u"centro-tecnico/modelos.php"_s, 200,
                     "{\"ok\":true,\"data\":[{\"id\":9,\"nombre\":\"Nova 24\"}]}");
        form = new AportarRecursoScreen(m_session->context());
        return openAndWait(form, &AportarRecursoScreen::categoriasCargadas, 1366, "the form did not load");
    }

private Q_SLOTS:
    // The launcher and picker are members, so they outlive every screen that calls them through
    // the global pointers.
    void initTestCase()
    {
        Theme::install(*qApp);
        UrlLauncher::setCurrent(&m_launcher);
        FilePicker::setCurrent(&m_picker);
    }
    // Unregisters the members before the test object goes away, so no global pointer is left
    // dangling.
    void cleanupTestCase()
    {
        UrlLauncher::setCurrent(nullptr);
        FilePicker::setCurrent(nullptr);
    }
    // A new responder per test keeps scripted answers, hanging requests and request counts from
    // leaking between tests; signInOnServer then gives the session a token for it.
    void init()
    {
        m_server = std::make_unique<ScriptedResponder>();
        QVERIFY(m_server->start());
        signInOnServer();
        m_launcher.opened.clear();
        m_launcher.accept = true;
    }

    // Covers the paused search: one character only filters locally, a burst of edits yields one
    // request for the final trimmed text, and answers for superseded text are ignored.
    void searchWaitsForAPauseAndDropsStaleAnswers()
    {
        RecursosTecnicosScreen* screen = nullptr;
        auto w = openLibrary(screen);
        QCOMPARE(screen->vista(), RecursosTecnicosScreen::Vista::Contenido);

        // One character filters the grid and asks nothing.
        screen->searchField()->setText(u"t"_s);
        // Only Termotanques contains a t, so one category remains and the area stays on categories
        // without a request.
        QCOMPARE(screen->categoriasVisibles().size(), 1);
        QCOMPARE(screen->area(), RecursosTecnicosScreen::Area::Categorias);

        // Three letters, then five within the pause: one request, for the five.
        m_server->on(kBuscar, 200, codigos("E1"));
        QSignalSpy finished(screen, &RecursosTecnicosScreen::searchFinished);
        screen->searchField()->setText(u"cal"_s);
        QTest::qWait(200);
        screen->searchField()->setText(u" calef "_s);
        QTest::qWait(300);
        // Edits at 0 and 200 ms, checked 300 ms after the second: still no request, so the pause
        // restarts on each edit.
        QCOMPARE(m_server->count(kBuscar), 0);
        QVERIFY(finished.wait(3000));
        QCOMPARE(m_server->count(kBuscar), 1);
        // The query carries the trimmed text, not " calef ", and a limit of 20.
        QCOMPARE(m_server->requests().constLast().query, u"q=calef&limit=20"_s);
        QCOMPARE(screen->area(), RecursosTecnicosScreen::Area::Resultados);

        // A slow answer for an older text arrives after the newer one and is dropped.
        m_server->hangOn(kBuscar);
        // After hangOn the responder holds the next search unanswered; "cald" is sent and stays
        // pending, so the screen shows Buscando.
        screen->searchField()->setText(u"cald"_s);
        QTRY_COMPARE(m_server->count(kBuscar), 2);
        QCOMPARE(screen->area(), RecursosTecnicosScreen::Area::Buscando);
        // "caldera" is scripted to answer E2 at once while the "cald" request still hangs.
        m_server->on(kBuscar, 200, codigos("E2"));
        screen->searchField()->setText(u"caldera"_s);
        QVERIFY(finished.wait(3000));
        QCOMPARE(screen->resultado().codigosError.first().codigo, u"E2"_s);
        // The held "cald" request is answered with E1 only after E2 is shown; the shown result
        // must stay E2.
        m_server->answerHanging(kBuscar, 200, codigos("E1"));
        QTest::qWait(300);
        QCOMPARE(screen->resultado().codigosError.first().codigo, u"E2"_s);
        QCOMPARE(screen->area(), RecursosTecnicosScreen::Area::Resultados);

        // Clearing the field goes back to the categories and a late answer changes nothing.
        screen->searchField()->clear();
        // Clearing switches back at once, with no wait, and the previous result is dropped.
        QCOMPARE(screen->area(), RecursosTecnicosScreen::Area::Categorias);
        QVERIFY(screen->resultado().isEmpty());
    }

    // Checks the result header and section titles, the no-result message built from the trimmed
    // query, and the error area.
    void resultAreaShowsWhatWasFound()
    {
        RecursosTecnicosScreen* screen = nullptr;
        auto w = openLibrary(screen);
        QSignalSpy finished(screen, &RecursosTecnicosScreen::searchFinished);

        m_server->on(kBuscar, 200, codigos("E1"));
        screen->searchField()->setText(u"e1"_s);
        QVERIFY(finished.wait(3000));
        // The header counts all hits and only the non-empty section is listed, so one error code
        // gives one section.
        QCOMPARE(screen->resultados()->encabezado(), u"Resultados (1)"_s);
        QCOMPARE(screen->resultados()->secciones(), QStringList{u"Códigos de error (1)"_s});

        m_server->on(kBuscar, 200, "{\"ok\":true,\"data\":{\"modelos\":[],\"recursos\":[],\"codigos_error\":[]}}");
        screen->searchField()->setText(u"  xyz "_s);
        QVERIFY(finished.wait(3000));
        QCOMPARE(screen->area(), RecursosTecnicosScreen::Area::SinResultados);
        // The message quotes the trimmed text xyz, not the padded input.
        QCOMPARE(screen->sinResultadosTexto(), u"No encontramos coincidencias para “xyz”."_s);

        // A failed search stays in the result area; the categories stay loaded.
        m_server->on(kBuscar, 500, "{\"ok\":false,\"error\":\"Búsqueda caída\"}");
        // xyzw differs from xyz, so a new search goes out; the 500 answer's error text is shown as
        // given.
        screen->searchField()->setText(u"xyzw"_s);
        QVERIFY(finished.wait(3000));
        QCOMPARE(screen->area(), RecursosTecnicosScreen::Area::ErrorBusqueda);
        QCOMPARE(screen->errorBusqueda(), u"Búsqueda caída"_s);
        // A search failure leaves the screen's content view and its two loaded categories in
        // place.
        QCOMPARE(screen->vista(), RecursosTecnicosScreen::Vista::Contenido);
        QCOMPARE(screen->categorias().size(), 2);
    }

    // Manuals for a model: an entry with an empty archivo_url only warns, a URL goes to the
    // launcher, and a refusal by the launcher shows a message.
    void filesOpenThroughTheLauncher()
    {
        m_server->on(u"centro-tecnico/recursos.php"_s, 200,
                     "{\"ok\":true,\"data\":[{\"tipo\":\"manual\",\"titulo\":\"Sin archivo\",\"archivo_url\":\"\"}, "
                     "{\"tipo\":\"manual\",\"titulo\":\"Instalación\",\"archivo_url\":\"http://x.test/files/a.pdf\", "
                     "\"version_documento\":\"2.1\"}]}");
        auto* screen
            = new ManualesModeloScreen(m_session->context(), 3, u"Calderas"_s, u"Termora"_s, u"Nova"_s, Qt::red);
        auto w = openAndWait(screen, &ManualesModeloScreen::loaded, 1366, "manuals did not load");
        // The manuals screen asks recursos.php only for the manual type.
        QVERIFY(m_server->requests().constLast().query.contains(u"tipo=manual"_s));
        // Both entries are listed, including the one without a file.
        QCOMPARE(screen->lista()->encabezado(), u"Documentación disponible (2)"_s);

        // Index 0 has an empty archivo_url, so the screen shows a snack and nothing is launched.
        screen->abrirManual(0);
        QCOMPARE(snackText(*w), u"Este manual todavía no tiene archivo asociado."_s);
        QVERIFY(m_launcher.opened.isEmpty());
        screen->abrirManual(1);
        QCOMPARE(m_launcher.opened, QList<QUrl>{QUrl(u"http://x.test/files/a.pdf"_s)});
        // With accept false the launcher reports failure, which the screen turns into a snack.
        m_launcher.accept = false;
        screen->abrirManual(1);
        QCOMPARE(snackText(*w), u"No se pudo abrir el manual."_s);

        // The filter works on the device.
        screen->lista()->filtro()->setText(u"  2.1 "_s);
        // "2.1" after trimming matches only the second entry's version_documento, and the header
        // count follows the filter.
        QCOMPARE(screen->visibles().size(), 1);
        QCOMPARE(screen->lista()->encabezado(), u"Documentación disponible (1)"_s);
    }

    // Signed out, the brands screen ends in its error view with the session message.
    void signedOutPagesShowTheErrorCard()
    {
        m_session->session->signOut();
        auto* screen = new MarcasScreen(m_session->context(), 1, u"Calderas"_s, {}, VisualCategoria::para({}));
        auto w = openAndWait(screen, &MarcasScreen::loaded, 420, "brands did not load");
        QCOMPARE(screen->vista(), MarcasScreen::Vista::Error);
        QCOMPARE(screen->errorText(), u"Sesión vencida. Volvé a iniciar sesión."_s);
        // The responder saw no request, so the missing session is caught before any call is made.
        QVERIFY(m_server->requests().isEmpty());
    }

    // Row builders are called statically, without opening a screen: which chips a model row shows
    // and in what order, and the last line of a rejected contribution.
    void modelAndContributionCards()
    {
        CentroTecnicoModelo modelo;
        modelo.anioDesde = 2005;
        QStringList chips;
        for (const auto& chip : ModelosScreen::fila(modelo, VisualCategoria::para({})).chips) {
            chips << chip.texto;
        }
        // With only anioDesde set, the resource chip still shows with 0, and there are no fuel or
        // error chips.
        QCOMPARE(chips, (QStringList{u"0 recursos"_s, u"Desde 2005"_s}));
        modelo.totalCodigosError = 1;
        modelo.combustible = u"Gas"_s;
        chips.clear();
        for (const auto& chip : ModelosScreen::fila(modelo, VisualCategoria::para({})).chips) {
            chips << chip.texto;
        }
        // Fuel comes first, then resources, then the error count once it is non-zero, then the
        // year.
        QCOMPARE(chips, (QStringList{u"Gas"_s, u"0 recursos"_s, u"1 errores"_s, u"Desde 2005"_s}));

        CentroTecnicoAporte rechazado;
        rechazado.estado = u"rechazado"_s;
        rechazado.motivoAdmin = u"Archivo ilegible"_s;
        const FilaCatalogo fila = MisAportesScreen::fila(rechazado);
        QCOMPARE(fila.lineas.constLast().texto, u"Respuesta: Archivo ilegible"_s);
        // The admin's reason is prefixed with "Respuesta: " and drawn in the color this test pins.
        QCOMPARE(fila.lineas.constLast().color, QColor(0xEF4444));
    }

    // Each row stops the form at a different check and expects the first failing one, so the rows
    // also pin the order of checks.
    void formChecksInOrder_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("paso"); // 0 nothing chosen, 1 category, 2 brand, 3 new brand, 4 model
        QTest::addColumn<bool>("archivo");
        QTest::addColumn<QString>("mensaje");
        // Blank title with nothing chosen: the title field shows its own error and no snack
        // appears.
        QTest::newRow("blank title first") << u"   "_s << 0 << false << QString();
        // Title set, with no category and no file: the category message wins, so the category is
        // checked before the file.
        QTest::newRow("category before file") << u"Manual"_s << 0 << false << u"Seleccioná una categoría."_s;
        QTest::newRow("brand") << u"Manual"_s << 1 << true << u"Seleccioná una marca o elegí “Agregar nueva marca”."_s;
        QTest::newRow("model") << u"Manual"_s << 2 << true << u"Seleccioná un modelo o elegí “Agregar nuevo modelo”."_s;
        // Step 3 picks the new-brand entry but leaves its name empty.
        QTest::newRow("new brand name") << u"Manual"_s << 3 << true << u"Escribí el nombre de la nueva marca."_s;
        // Everything is chosen except a file.
        QTest::newRow("file") << u"Manual"_s << 4 << false << u"Seleccioná un archivo."_s;
    }
    // Builds the form up to the row's step, submits, and checks that no failing check reaches the
    // upload.
    void formChecksInOrder()
    {
        QFETCH(QString, titulo);
        QFETCH(int, paso);
        QFETCH(bool, archivo);
        QFETCH(QString, mensaje);
        AportarRecursoScreen* form = nullptr;
        auto w = openForm(form);
        form->tituloField()->setText(titulo);
        // Brands are fetched after a category is picked, so the test waits for them before
        // choosing one.
        if (paso >= 1) {
            QSignalSpy marcas(form, &AportarRecursoScreen::marcasCargadas);
            form->elegirCategoria(1);
            QVERIFY(marcas.wait(3000));
        }
        // Steps 2 and 4 both need brand 7's models loaded.
        if (paso == 2 || paso == 4) {
            QSignalSpy modelos(form, &AportarRecursoScreen::modelosCargados);
            form->elegirMarca(7);
            QVERIFY(modelos.wait(3000));
        }
        if (paso == 3) {
            // Nueva selects the "add new" entry; it triggers no load, so there is nothing to wait
            // for.
            form->elegirMarca(AportarRecursoScreen::Nueva);
        }
        if (paso == 4) {
            form->elegirModelo(9);
        }
        if (archivo) {
            // The picker hands back a 3-byte file named a.pdf.
            m_picker.next = ArchivoElegido{u"a.pdf"_s, 3, "abc"};
            form->elegirArchivo();
        }
        form->enviar();
        if (mensaje.isEmpty()) {
            // An empty expected message means the title check failed: the error shows next to the
            // field and the snack stays empty.
            QCOMPARE(form->tituloError(), u"Ingresá un título"_s);
            QCOMPARE(snackText(*w), QString());
        } else {
            QCOMPARE(snackText(*w), mensaje);
        }
        QCOMPARE(m_server->count(u"centro-tecnico/aporte_upload.php"_s), 0);
    }

    // Walks the new brand and new model options, the file size limit, a failed send and a retry.
    void newBrandAndModelAreProposed()
    {
        AportarRecursoScreen* form = nullptr;
        auto w = openForm(form);
        QSignalSpy marcas(form, &AportarRecursoScreen::marcasCargadas);
        form->elegirCategoria(1);
        QVERIFY(marcas.wait(3000));
        // One real brand plus the "add new brand" entry after it.
        QCOMPARE(form->marcaBox()->count(), 2);
        QCOMPARE(form->marcaBox()->itemText(1), u"Agregar nueva marca"_s);

        // A new brand offers only a new model and asks for both names.
        form->elegirMarca(AportarRecursoScreen::Nueva);
        // With a new brand there are no existing models to list, only the new-model entry, and it
        // becomes the selection.
        QCOMPARE(form->modeloBox()->count(), 1);
        QCOMPARE(form->modeloBox()->itemText(0), u"Agregar nuevo modelo"_s);
        QVERIFY(form->usaNuevoModelo());
        QVERIFY(form->nuevoModeloField()->isVisibleTo(form));
        form->nuevaMarcaField()->setText(u"Hidrosur"_s);

        // Back to an existing brand: the proposed brand name goes.
        QSignalSpy modelos(form, &AportarRecursoScreen::modelosCargados);
        form->elegirMarca(7);
        QVERIFY(modelos.wait(3000));
        // Going back to a real brand clears and hides the new brand name, so marca_sugerida goes
        // out empty below.
        QCOMPARE(form->nuevaMarcaField()->text(), QString());
        QVERIFY(!form->nuevaMarcaField()->isVisibleTo(form));

        // An existing brand with a new model: the brand's id, no model id, the model's name.
        form->elegirModelo(AportarRecursoScreen::Nueva);
        form->nuevoModeloField()->setText(u" HS 80 "_s);
        form->tituloField()->setText(u"Despiece"_s);
        // Index 3 of the type box becomes "despiece" in the body checked below.
        form->tipoBox()->setCurrentIndex(3);
        const qint64 limite = CentroTecnicoService::MaxBytesAporte;
        // One byte over MaxBytesAporte is refused when the file is picked, and the form keeps no
        // file.
        m_picker.next = ArchivoElegido{u"grande.pdf"_s, limite + 1, {}};
        form->elegirArchivo();
        QCOMPARE(snackText(*w), u"El archivo supera el límite de 30 MB."_s);
        QVERIFY(!form->archivo());
        m_picker.next = ArchivoElegido{u"justo.pdf"_s, 5, "%PDF-"};
        // A 5-byte file is accepted, and the button switches to "Cambiar archivo".
        form->elegirArchivo();
        QCOMPARE(form->archivo()->nombre, u"justo.pdf"_s);
        QCOMPARE(form->archivoButton()->text(), u"Cambiar archivo"_s);

        // The upload succeeds but saving the record fails, so the second step's error is what
        // shows.
        m_server->on(
            u"centro-tecnico/aporte_upload.php"_s, 200,
            "{\"ok\":true,\"data\":{\"url\":\"http://x.test/files/k.pdf\",\"mime_type\":\"application/pdf\"}}");
        m_server->on(u"centro-tecnico/aportes.php"_s, 500, "{\"ok\":false,\"error\":\"Base caída\"}");
        QSignalSpy done(form, &AportarRecursoScreen::envioTerminado);
        form->enviar();
        // While sending, the form reports busy and disables its fields; the repeated enviar is
        // ignored, as the upload count of 1 confirms.
        QVERIFY(form->enviando());
        QVERIFY(!form->tituloField()->isEnabled());
        form->enviar(); // a repeat click while sending does nothing
        QVERIFY(done.wait(3000));
        // envioTerminado carries false on failure, and the fields come back enabled for another
        // try.
        QCOMPARE(done.constLast().constFirst().toBool(), false);
        QCOMPARE(snackText(*w), u"Base caída"_s);
        QVERIFY(form->tituloField()->isEnabled());
        QCOMPARE(m_server->count(u"centro-tecnico/aporte_upload.php"_s), 1);

        // Saving sends brand id 7, a null modelo_id with the trimmed new model name, and the
        // uploaded URL; tamano_bytes is 0 because the upload answer had no size.
        const QJsonObject body = lastBody(u"centro-tecnico/aportes.php"_s);
        QCOMPARE(body.value("categoria_id"_L1), QJsonValue(1));
        QCOMPARE(body.value("marca_id"_L1), QJsonValue(7));
        QVERIFY(body.value("modelo_id"_L1).isNull());
        QCOMPARE(body.value("marca_sugerida"_L1), QJsonValue(u""_s));
        QCOMPARE(body.value("modelo_sugerido"_L1), QJsonValue(u"HS 80"_s));
        QCOMPARE(body.value("tipo"_L1), QJsonValue(u"despiece"_s));
        QCOMPARE(body.value("archivo_url"_L1), QJsonValue(u"http://x.test/files/k.pdf"_s));
        QCOMPARE(body.value("tamano_bytes"_L1), QJsonValue(0)); // the answer had none

        // Sending again uploads again and, on success, closes with true.
        m_server->on(u"centro-tecnico/aportes.php"_s, 200, "{\"ok\":true,\"id\":4}");
        // The retry uploads the file again rather than reusing the earlier URL, so the upload
        // count reaches 2.
        form->enviar();
        QVERIFY(done.wait(3000));
        QCOMPARE(done.constLast().constFirst().toBool(), true);
        QCOMPARE(m_server->count(u"centro-tecnico/aporte_upload.php"_s), 2);
    }
};

// Generates main() that runs every private slot; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(TestCentroTecnicoScreens)
#include "tst_centro_tecnico_screens.moc"
