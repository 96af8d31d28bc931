/*
 * Walks one technician's path through the real backend seeded with demo data, in a single slot.
 * initTestCase starts the server, signs the demo user in and installs the recording launcher and
 * fake file picker; the library screen then searches, opens a model's resources and its manuals,
 * each pushed onto the window's stack and awaited with topWhenLoaded. The manual's served address
 * is downloaded to check its headers and bytes, and finally a manual of the user's own is sent
 * through the contribution form and found pending in the user's contributions.
 */
#include "demo_session.h"
#include "app_window.h"
#include "await.h"
#include "fake_file_picker.h"
#include "recording_launcher.h"
#include "screens/centro_tecnico/aportar_recurso_screen.h"
#include "screens/centro_tecnico/manuales_modelo_screen.h"
#include "screens/centro_tecnico/mis_aportes_screen.h"
#include "screens/centro_tecnico/recursos_modelo_screen.h"
#include "screens/centro_tecnico/recursos_tecnicos_screen.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "test_session.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// A technician in front of a boiler, through the real backend filled by seed-demo: find the
// error code, open its model and its manual, and send a manual of their own.
class TestCentroTecnicoEndToEnd : public QObject
{
    Q_OBJECT

private:
    ServerProcess m_server;
    std::unique_ptr<TestSession> m_session;
    RecordingLauncher m_launcher;
    FakeFilePicker m_picker;

    // Returns the top screen cast to Screen once it leaves Cargando within 10 s, or nullptr when
    // the top is another type or still loading, so callers verify the pointer.
    template <typename Screen> static Screen* topWhenLoaded(const AppWindow& w)
    {
        auto* screen = qobject_cast<Screen*>(w.stack->top());
        const bool loaded
            = screen && QTest::qWaitFor([screen] { return screen->vista() != Screen::Vista::Cargando; }, 10000);
        return loaded ? screen : nullptr;
    }

    static void buscar(RecursosTecnicosScreen* screen, const QString& texto)
    {
        // The spy is made before typing so a search that finishes quickly is still caught.
        QSignalSpy finished(screen, &RecursosTecnicosScreen::searchFinished);
        screen->searchField()->setText(texto);
        QVERIFY(finished.wait(10000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Theme::install(*qApp);
        const QString error = startSignedInDemo(m_server, m_session);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        UrlLauncher::setCurrent(&m_launcher);
        FilePicker::setCurrent(&m_picker);
    }

    void cleanupTestCase()
    {
        UrlLauncher::setCurrent(nullptr);
        FilePicker::setCurrent(nullptr);
    }

    void findTheCodeOpenTheManualAndContribute()
    {
        auto* library = new RecursosTecnicosScreen(m_session->context());
        QSignalSpy loaded(library, &RecursosTecnicosScreen::loaded);
        AppWindow w(library);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(library->vista(), RecursosTecnicosScreen::Vista::Contenido);
        QVERIFY(!library->categorias().isEmpty());

        // The code as the boiler shows it, with the model's name; without accents or capitals.
        buscar(library, u"fenix 28 condens e1"_s);
        const auto codigos = library->resultado().codigosError;
        QVERIFY(!codigos.isEmpty());
        QCOMPARE(codigos.first().codigo, u"E1"_s);
        QCOMPARE(codigos.first().modeloNombre, u"Fénix 28 Condens"_s);

        buscar(library, codigos.first().modeloNombre);
        QVERIFY(!library->resultado().modelos.isEmpty());
        const CentroTecnicoResultadoModelo modelo = library->resultado().modelos.first();
        QCOMPARE(modelo.nombre, u"Fénix 28 Condens"_s);
        library->abrirModelo(modelo);
        auto* recursos = topWhenLoaded<RecursosModeloScreen>(w);
        QVERIFY(recursos);
        // Keeps the index of the last group whose type is manual, or -1 if there is none.
        int manuales = -1;
        for (int i = 0; i < recursos->grupos().size(); ++i) {
            manuales = recursos->grupos().at(i).tipo == u"manual"_s ? i : manuales;
        }
        QVERIFY(manuales >= 0);
        recursos->abrirGrupo(manuales);
        auto* manualesScreen = topWhenLoaded<ManualesModeloScreen>(w);
        QVERIFY(manualesScreen);
        QVERIFY(!manualesScreen->visibles().isEmpty());

        // The launcher gets the served address, and that address gives the whole PDF.
        manualesScreen->abrirManual(0);
        QCOMPARE(m_launcher.opened.size(), 1);
        const QUrl url = m_launcher.opened.constFirst();
        // The launcher gets an address on the test server, not somewhere else.
        QCOMPARE(url.host(), m_server.baseUrl().host());
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(url));
        QSignalSpy downloaded(reply, &QNetworkReply::finished);
        QVERIFY(downloaded.wait(10000));
        const QByteArray pdf = reply->readAll();
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), u"application/pdf"_s);
        QVERIFY(reply->rawHeader("Content-Disposition").startsWith("attachment"));
        QCOMPARE(reply->rawHeader("X-Content-Type-Options"), QByteArray("nosniff"));
        // The body is complete: its length equals the Content-Length the server announced.
        QCOMPARE(pdf.size(), reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
        QVERIFY(pdf.contains(modelo.nombre.toLatin1()));
        reply->deleteLater();

        // Back to the library, and a manual of our own for that model.
        while (w.stack->depth() > 1) {
            w.stack->pop();
        }
        library->aportarRecurso();
        auto* form = qobject_cast<AportarRecursoScreen*>(w.stack->top());
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(!form->cargandoCategorias(), 10000);
        const int categoria = form->categoriaBox()->findText(modelo.categoriaNombre);
        QVERIFY(categoria >= 0);
        QSignalSpy marcas(form, &AportarRecursoScreen::marcasCargadas);
        // Each choice loads the next list; the spies are made before the call so the signal is not
        // missed.
        form->elegirCategoria(form->categoriaBox()->itemData(categoria).toLongLong());
        QVERIFY(marcas.wait(10000));
        QSignalSpy modelos(form, &AportarRecursoScreen::modelosCargados);
        form->elegirMarca(form->marcaBox()->itemData(form->marcaBox()->findText(modelo.marcaNombre)).toLongLong());
        QVERIFY(modelos.wait(10000));
        form->elegirModelo(form->modeloBox()->itemData(form->modeloBox()->findText(modelo.nombre)).toLongLong());
        form->tituloField()->setText(u"Manual de service escaneado"_s);
        const QByteArray mio = "%PDF-1.4\n% manual de service\n%%EOF\n";
        m_picker.next = ArchivoElegido{u"service.pdf"_s, mio.size(), mio};
        // Takes the file set in m_picker.next.
        form->elegirArchivo();
        form->enviar();
        // After sending, the form is popped and the library is on top again.
        QTRY_COMPARE_WITH_TIMEOUT(w.stack->top(), library, 10000);
        const QList<SnackBar*> bars = w.window->findChildren<SnackBar*>();
        QVERIFY(!bars.isEmpty());
        QCOMPARE(bars.constLast()->text(), u"¡Gracias! Tu aporte quedó pendiente de revisión."_s);

        library->abrirMisAportes();
        auto* mis = topWhenLoaded<MisAportesScreen>(w);
        QVERIFY(mis);
        // The contribution just sent is this user's only one.
        QCOMPARE(mis->aportes().size(), 1);
        const CentroTecnicoAporte aporte = mis->aportes().constFirst();
        QCOMPARE(aporte.titulo, u"Manual de service escaneado"_s);
        QCOMPARE(aporte.estado, u"pendiente"_s);
        // With a model chosen from the lists, the brand and model shown are the library's own
        // names.
        QCOMPARE(aporte.marcaMostrada(), modelo.marcaNombre);
        QCOMPARE(aporte.modeloMostrado(), modelo.nombre);
    }
};

// QTEST_MAIN creates the application and runs the slot; the moc include is needed because the
// Q_OBJECT class is declared in this source.
QTEST_MAIN(TestCentroTecnicoEndToEnd)
#include "tst_centro_tecnico_end_to_end.moc"
