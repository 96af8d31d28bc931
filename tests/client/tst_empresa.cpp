/*
 * Covers the company profile: how EmpresaConfig reads and writes JSON, the EmpresaApiService
 * calls, and ConfiguracionEmpresaScreen with its logo preview and layout breakpoints.
 * ServerProcess runs the real backend once for the class. Each test that needs an account calls
 * newUser, which registers a new numbered user, so profiles never mix between tests.
 * EmpresaRepository is a shared singleton holding the profile kept in memory, and init() empties
 * it before every test. A ScriptedResponder is used where the answer must be forced or the number
 * of requests counted. FakePicker lets the tests choose what the image picker returns.
 */
#include "api/json_readers.h"
#include "app_window.h"
#include "await.h"
#include "platform/image_picker.h"
#include "repositories/empresa_repository.h"
#include "screens/configuracion/configuracion_empresa_screen.h"
#include "platform/local_file.h"
#include "screens/configuracion/logo_preview.h"
#include "screens/home/home_screen_v2.h"
#include "screens/home/more_sheet.h"
#include "scripted_responder.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "services/empresa_api_service.h"
#include "test_session.h"
#include "widgets/snack_bar.h"
#include "widgets/text_field.h"
#include "widgets/theme.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Hands over a prepared path, as if the user had picked it; nothing when "cancelled".
class FakePicker : public ImagePicker
{
public:
    // Counts the calls, keeps the quality it was asked for, and returns path. An empty path means
    // the user cancelled.
    std::optional<QString> elegirImagen(QWidget*, int quality) override
    {
        ++calls;
        lastQuality = quality;
        return path;
    }
    std::optional<QString> path;
    int calls = 0;
    int lastQuality = 0;
};

// An 80×40 image of a single colour, encoded as PNG in memory. Its size is what the preview is
// later expected to report.
QByteArray pngBytes(const QColor& colour = QColor(0x38, 0xBD, 0xF8))
{
    QImage image(80, 40, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Write errors are not checked. The file disappears together with dir.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QString snackText(const AppWindow& w, SnackBar::Kind* kind = nullptr)
{
    // The list is walked from its end, so the last visible bar found is the one reported. kind is
    // written only when a visible bar exists, and an empty string comes back when none is visible.
    const QList<SnackBar*> bars = w.window->findChildren<SnackBar*>();
    for (auto it = bars.crbegin(); it != bars.crend(); ++it) {
        if ((*it)->isVisible()) {
            if (kind) {
                *kind = (*it)->kind();
            }
            return (*it)->text();
        }
    }
    return {};
}

// Nine text fields are filled and logoUrl is left empty; tests add a logo through withLogoUrl.
EmpresaConfig filled()
{
    EmpresaConfig e;
    e.nombreComercial = u"Frío Sur"_s;
    e.responsable = u"Martín Gómez"_s;
    e.telefono = u"11 4567-8901"_s;
    e.whatsapp = u"+54 9 11 2233-4455"_s;
    e.email = u"contacto@friosur.com.ar"_s;
    e.direccion = u"Av. Siempre Viva 742"_s;
    e.matricula = u"4471"_s;
    e.web = u"friosur.com.ar"_s;
    e.instagram = u"@friosur"_s;
    return e;
}

} // namespace

// The company profile: its record, the backend calls, and the profile screen against the real
// backend (the scripted one only for answers the real backend never gives).
class TestEmpresa : public QObject
{
    Q_OBJECT

private:
    ServerProcess m_server;
    int m_users = 0;

    // A new user of the real backend, signed in.
    std::unique_ptr<TestSession> newUser()
    {
        auto session = std::make_unique<TestSession>(m_server.baseUrl());
        // The counter makes every email new, so each call registers a separate account. If
        // registration fails, the session stays signed out and later checks fail.
        const QString email = u"empresa%1@obranova.test"_s.arg(++m_users);
        const SessionResult created
            = awaitResult(AuthService(session->api.get()).registerAccount(u"Técnico"_s, email, u"secreto123"_s));
        if (created.ok()) {
            session->session->signIn(created.value(), email);
        }
        return session;
    }

    static EmpresaConfig onServer(TestSession& session)
    {
        const EmpresaLectura lectura = awaitResult(EmpresaApiService(session.api.get()).leer());
        // A failed read gives an empty config, so comparisons then fail on content rather than
        // crash.
        return lectura.empresa.value_or(EmpresaConfig{});
    }

private Q_SLOTS:
    void initTestCase()
    {
        Theme::install(*qApp);
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    // Resets the in-memory profile so that what one test stored does not show up in the next.
    void init() { EmpresaRepository::instance().guardar(EmpresaConfig{}); }

    void readsOnlyTexts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        // Keys that are absent or null read as empty texts.
        QTest::newRow("absent and null give blanks") << QByteArray(R"({"nombre_comercial":null})") << true;
        QTest::newRow("other keys ignored") << QByteArray(R"({"id":7,"user_id":3,"web":"x.com"})") << true;
        // Any value that is neither a text nor null in a text key must throw JsonRead::TypeError
        // rather than be converted.
        QTest::newRow("number in matricula") << QByteArray(R"({"nombre_comercial":"A","matricula":4471})") << false;
        QTest::newRow("flag in logo_url") << QByteArray(R"({"logo_url":false})") << false;
        QTest::newRow("object in whatsapp") << QByteArray(R"({"whatsapp":{}})") << false;
    }
    void readsOnlyTexts()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        if (!accepted) {
            QVERIFY_THROWS_EXCEPTION(JsonRead::TypeError, EmpresaConfig::fromJson(object));
            return;
        }
        const EmpresaConfig e = EmpresaConfig::fromJson(object);
        // Every accepted row leaves nombre_comercial empty, and web holds whatever text the row
        // gave (empty when it gave none).
        QCOMPARE(e.nombreComercial, QString());
        QCOMPARE(e.web, object.value(u"web"_s).toString());
        // What is written back always carries the ten keys as texts, empty ones included.
        const QJsonObject written = e.toJson();
        // Exactly ten keys are written, each one a text even when it is empty.
        QCOMPARE(written.size(), 10);
        for (const QString& key : {u"nombre_comercial"_s, u"responsable"_s, u"telefono"_s, u"whatsapp"_s, u"email"_s,
                                   u"direccion"_s, u"matricula"_s, u"web"_s, u"instagram"_s, u"logo_url"_s}) {
            QVERIFY2(written.value(key).isString(), qPrintable(key));
        }
    }

    void configuredOnlyWithATradeName()
    {
        EmpresaConfig e = filled();
        QVERIFY(e.estaConfigurada());
        // A name made only of spaces and tabs counts as not configured, so the check trims it
        // first.
        e.nombreComercial = u" \t "_s;
        QVERIFY(!e.estaConfigurada());

        EmpresaRepository::instance().guardar(filled());
        // actualizar with a URL changes only logoUrl; the other nine fields must stay as filled()
        // left them.
        EmpresaRepository::instance().actualizar(u"https://x/logo.png"_s);
        QCOMPARE(EmpresaRepository::instance().config(), filled().withLogoUrl(u"https://x/logo.png"_s));
    }

    void cargarEmpresaStoresOnlyAProfile()
    {
        auto session = newUser();
        QVERIFY(awaitResult(EmpresaApiService(session->api.get()).guardar(filled())).ok());

        // Without a token nothing changes.
        TestSession anonymous(m_server.baseUrl());
        // Memory holds a distinctive logo path, so any overwrite by a failed load would show up.
        EmpresaRepository::instance().guardar(filled().withLogoUrl(u"/local/logo.png"_s));
        QVERIFY(!awaitResult(EmpresaApiService(anonymous.api.get()).cargarEmpresa()));
        QCOMPARE(EmpresaRepository::instance().config().logoUrl, u"/local/logo.png"_s);

        // A refused token is no profile either.
        anonymous.session->signIn(QString(64, u'0'), u"x@y.z"_s);
        // The token is one the backend refuses; cargarEmpresa must return nothing and leave memory
        // as it was.
        QVERIFY(!awaitResult(EmpresaApiService(anonymous.api.get()).cargarEmpresa()));
        QCOMPARE(EmpresaRepository::instance().config().logoUrl, u"/local/logo.png"_s);

        // With the real session, the saved profile comes back, and it also replaces memory,
        // clearing the local logo path because filled() has no logo.
        const std::optional<EmpresaConfig> loaded = awaitResult(EmpresaApiService(session->api.get()).cargarEmpresa());
        QVERIFY(loaded);
        QCOMPARE(*loaded, filled());
        QCOMPARE(EmpresaRepository::instance().config(), filled());
    }

    void withoutSessionTheScreenShowsMemoryAndSendsNothing()
    {
        // Nothing is scripted and the session never signs in, so any request that reached this
        // responder would mean the screen tried to call the backend.
        ScriptedResponder server;
        QVERIFY(server.start());
        TestSession session(server.baseUrl());
        EmpresaRepository::instance().guardar(filled());
        FakePicker picker;
        QTemporaryDir dir;
        picker.path = writeFile(dir, u"logo.png"_s, pngBytes());
        // The false argument and the picker are passed as the screen's extra constructor
        // arguments. With no session, the screen is expected to show memory without loading.
        auto* screen = new ConfiguracionEmpresaScreen(session.context(), false, &picker);
        AppWindow w(screen);
        QVERIFY(!screen->isLoading());
        QCOMPARE(screen->nombreComercialField()->text(), u"Frío Sur"_s);
        QCOMPARE(screen->instagramField()->text(), u"@friosur"_s);

        screen->nombreComercialField()->setText(u"  Frío Norte  "_s);
        screen->saveButton()->click();
        // Saving without a session shows the expired-session message and leaves every button
        // enabled again.
        QCOMPARE(snackText(w), u"Sesión vencida. Volvé a iniciar sesión."_s);
        QVERIFY(!screen->isSaving());
        QVERIFY(screen->saveButton()->isEnabled());
        QVERIFY(screen->headerSaveButton()->isEnabled());
        QVERIFY(screen->refreshButton()->isEnabled());
        // What was typed is held anyway, trimmed.
        QCOMPARE(EmpresaRepository::instance().config().nombreComercial, u"Frío Norte"_s);

        // The logo is picked through the picker (asked for quality 85), and the local path becomes
        // the reference, but no upload is sent.
        screen->elegirLogo();
        QCOMPARE(snackText(w), u"Sesión vencida. Volvé a iniciar sesión."_s);
        QVERIFY(!screen->isUploading());
        QCOMPARE(screen->logoReference(), *picker.path);
        QVERIFY(screen->logoButton()->isEnabled());
        QCOMPARE(picker.lastQuality, 85);
        // The short wait gives any stray asynchronous request time to arrive before the request
        // count is checked.
        QTest::qWait(50);
        QCOMPARE(server.requests().size(), 0);
    }

    // Every picture format the picker and the server take also shows in the preview.
    void previewShowsEveryAcceptedFormat_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QByteArray("PNG");
        QTest::newRow("jpeg") << QByteArray("JPEG");
        QTest::newRow("webp") << QByteArray("WEBP");
    }
    void previewShowsEveryAcceptedFormat()
    {
        QFETCH(QByteArray, format);
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(QColor(0x38, 0xBD, 0xF8));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The check fails with this message when the Qt image plugin for the format is not
        // available.
        QVERIFY2(image.save(&buffer, format.constData()), "no encoder for this format is installed");
        QTemporaryDir dir;
        const QString path = writeFile(dir, u"logo"_s, bytes); // named without extension: read by content
        LogoPreview preview(&LocalFile::system());
        preview.setReference(path);
        QCOMPARE(preview.state(), LogoPreview::State::Image);
        QVERIFY(preview.showsLogo(path));
        QCOMPARE(preview.image().size(), image.size());
    }

    void loadsEditsAndSavesTheProfile()
    {
        auto session = newUser();
        // The backend holds a logo path that does not exist on disk. Memory is then cleared, so
        // everything the screen shows must come from the backend.
        QVERIFY(
            awaitResult(EmpresaApiService(session->api.get()).guardar(filled().withLogoUrl(u"/old/logo.png"_s))).ok());
        EmpresaRepository::instance().guardar(EmpresaConfig{});

        auto* screen = new ConfiguracionEmpresaScreen(session->context());
        AppWindow w(screen);
        // Loading starts from the constructor and finishes asynchronously.
        QVERIFY(screen->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QCOMPARE(snackText(w), QString());
        QCOMPARE(screen->nombreComercialField()->text(), u"Frío Sur"_s);
        QCOMPARE(screen->whatsappField()->text(), u"+54 9 11 2233-4455"_s);
        QCOMPARE(screen->logoReference(), u"/old/logo.png"_s);
        QCOMPARE(EmpresaRepository::instance().config(), filled().withLogoUrl(u"/old/logo.png"_s));
        // A path that is not on this disk shows the placeholder.
        QCOMPARE(screen->logoPreview()->state(), LogoPreview::State::Placeholder);
        QCOMPARE(screen->logoTitle()->text(), u"Todavía no cargaste un logo"_s);
        QCOMPARE(screen->logoButton()->text(), u"Seleccionar logo"_s);

        // The header preview follows the typing.
        QCOMPARE(screen->headerPreviewName()->text(), u"Frío Sur"_s);
        QCOMPARE(screen->headerPreviewLine()->text(), u"Martín Gómez · Matrícula 4471"_s);
        // Blank fields fall back to placeholder texts in the header preview. With the matricula
        // blank, the second line keeps only the responsable part, and since that field is empty
        // too it shows its placeholder.
        screen->nombreComercialField()->setText(u"   "_s);
        screen->matriculaField()->setText(u" "_s);
        screen->responsableField()->setText(QString());
        QCOMPARE(screen->headerPreviewName()->text(), u"Nombre de tu empresa"_s);
        QCOMPARE(screen->headerPreviewLine()->text(), u"Responsable"_s);

        // Saved trimmed, and logo_url goes out as the screen holds it (here a path).
        screen->nombreComercialField()->setText(u"  Frío Norte "_s);
        screen->responsableField()->setText(u" Ana "_s);
        screen->webField()->setText(u" friosur.com "_s);
        // While saving, refresh and logo are disabled but the fields stay editable.
        QTest::mouseClick(screen->headerSaveButton(), Qt::LeftButton);
        QVERIFY(screen->isSaving());
        QVERIFY(!screen->refreshButton()->isEnabled());
        QVERIFY(!screen->logoButton()->isEnabled());
        QVERIFY(screen->nombreComercialField()->edit()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isSaving(), 10000);
        SnackBar::Kind kind{};
        QCOMPARE(snackText(w, &kind), u"Configuración guardada correctamente"_s);
        QCOMPARE(kind, SnackBar::Kind::Success);
        EmpresaConfig expected = filled();
        expected.nombreComercial = u"Frío Norte"_s;
        expected.responsable = u"Ana"_s;
        // The matricula was left as a single space and is saved empty after trimming.
        expected.matricula = QString();
        expected.web = u"friosur.com"_s;
        expected.logoUrl = u"/old/logo.png"_s;
        QCOMPARE(onServer(*session), expected);
        QCOMPARE(EmpresaRepository::instance().config(), expected);

        // "Actualizar" brings back what the backend holds over what was typed.
        screen->instagramField()->setText(u"sin guardar"_s);
        screen->refreshButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QCOMPARE(screen->instagramField()->text(), u"@friosur"_s);
    }

    void savingSendsAnEmptyLogoReference()
    {
        auto session = newUser();
        QVERIFY(awaitResult(EmpresaApiService(session->api.get()).guardar(filled().withLogoUrl(u"/old.png"_s))).ok());
        // The screen holds no logo (its profile came from memory, not from the backend).
        TestSession offline(m_server.baseUrl());
        EmpresaRepository::instance().guardar(filled());
        auto* screen = new ConfiguracionEmpresaScreen(offline.context());
        AppWindow w(screen);
        offline.session->signIn(session->session->token(), session->session->email());
        screen->guardar();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isSaving(), 10000);
        // The backend keeps keys that are left out; an empty logo_url must reach it.
        QCOMPARE(onServer(*session).logoUrl, QString());
    }

    // The backend profile starts without a logo, and the picker path starts empty, so the first
    // pick counts as cancelled.
    void uploadsTheLogo()
    {
        auto session = newUser();
        QVERIFY(awaitResult(EmpresaApiService(session->api.get()).guardar(filled())).ok());
        QTemporaryDir dir;
        FakePicker picker;
        auto* screen = new ConfiguracionEmpresaScreen(session->context(), false, &picker);
        AppWindow w(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);

        // Cancelled: nothing changes.
        screen->elegirLogo();
        QCOMPARE(picker.calls, 1);
        QVERIFY(!screen->isUploading());
        QCOMPARE(screen->logoReference(), QString());

        // Refused by the backend: its message, and the local file stays the reference.
        picker.path = writeFile(dir, u"notas.png"_s, "no soy una imagen");
        screen->elegirLogo();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isUploading(), 10000);
        QCOMPARE(snackText(w), u"El logo debe ser una imagen PNG, JPEG o WebP."_s);
        QCOMPARE(screen->logoReference(), *picker.path);
        QCOMPARE(screen->logoPreview()->state(), LogoPreview::State::Placeholder);
        QCOMPARE(onServer(*session).logoUrl, QString());

        picker.path = writeFile(dir, u"logo empresa.png"_s, pngBytes());
        // While uploading, the logo button changes its text and saving is disabled until the
        // upload ends.
        screen->elegirLogo();
        QVERIFY(screen->isUploading());
        QCOMPARE(screen->logoButton()->text(), u"Subiendo logo..."_s);
        QVERIFY(!screen->saveButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isUploading(), 10000);
        SnackBar::Kind kind{};
        QCOMPARE(snackText(w, &kind), u"Logo subido correctamente"_s);
        QCOMPARE(kind, SnackBar::Kind::Success);
        const QString url = screen->logoReference();
        // The returned address is under the backend's /files/. Memory and backend both hold it
        // afterwards, which shows that the screen saved the profile after the upload.
        QVERIFY2(url.startsWith(m_server.baseUrl().toString() + u"/files/"_s), qPrintable(url));
        QCOMPARE(EmpresaRepository::instance().config(), filled().withLogoUrl(url));
        QCOMPARE(onServer(*session), filled().withLogoUrl(url));
        // The remote image loads asynchronously, so its state is polled, and its size must match
        // the 80×40 PNG.
        QTRY_COMPARE_WITH_TIMEOUT(screen->logoPreview()->state(), LogoPreview::State::Image, 10000);
        QCOMPARE(screen->logoPreview()->image().size(), QSize(80, 40));
        QCOMPARE(screen->logoTitle()->text(), u"Logo configurado"_s);
        QCOMPARE(screen->logoText()->text(),
                 u"El archivo está guardado en la nube y disponible en todos tus dispositivos."_s);
        QCOMPARE(screen->logoButton()->text(), u"Cambiar logo"_s);
        QVERIFY(screen->saveButton()->isEnabled());
    }

    // Answers the real backend never gives.
    void scriptedAnswers()
    {
        ScriptedResponder server;
        QVERIFY(server.start());
        TestSession session(server.baseUrl());
        session.session->signIn(u"tok"_s, u"a@b.c"_s);
        EmpresaRepository::instance().guardar(filled());
        // The matricula comes back as a number, which fromJson refuses as in readsOnlyTexts. The
        // load therefore fails with an error message, and memory keeps filled().
        server.on(u"empresa/get.php"_s, 200, R"({"ok":true,"empresa":{"nombre_comercial":"Otro","matricula":4471}})");
        // ok is true but logo_url is null, which is the upload case checked further down.
        server.on(u"empresa/upload_logo.php"_s, 200, R"({"ok":true,"logo_url":null})");
        QTemporaryDir dir;
        FakePicker picker;
        picker.path = writeFile(dir, u"logo.png"_s, pngBytes());

        auto* screen = new ConfiguracionEmpresaScreen(session.context(), false, &picker);
        AppWindow w(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        SnackBar::Kind kind{};
        QCOMPARE(snackText(w, &kind), u"No se pudo cargar la configuración desde la nube"_s);
        QCOMPARE(kind, SnackBar::Kind::Error);
        QCOMPARE(screen->nombreComercialField()->text(), u"Frío Sur"_s);
        QCOMPARE(EmpresaRepository::instance().config(), filled());

        // Success without an address: the local picture stays, no message, no save.
        SnackBar::show(screen, QString());
        screen->elegirLogo();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isUploading(), 10000);
        QCOMPARE(screen->logoReference(), *picker.path);
        QCOMPARE(screen->logoPreview()->state(), LogoPreview::State::Image);
        QCOMPARE(screen->logoTitle()->text(), u"Logo configurado"_s);
        QCOMPARE(screen->logoText()->text(), u"Elegí una imagen clara, preferentemente PNG con fondo transparente."_s);
        QCOMPARE(snackText(w), QString());
        // With no address returned, the screen must not save the profile.
        QCOMPARE(server.count(u"empresa/save.php"_s), 0);
        const ScriptedResponder::Request upload = server.requests().constLast();
        QCOMPARE(upload.path, u"empresa/upload_logo.php"_s);
        QCOMPARE(upload.header("authorization"), QByteArray("Bearer tok"));
        // The upload is multipart, with the field named logo, the picked file's name, and the
        // exact PNG bytes.
        QVERIFY(upload.body.contains(R"(name="logo"; filename="logo.png")"));
        QVERIFY(upload.body.contains(pngBytes()));
    }

    void breakpoints_data()
    {
        QTest::addColumn<int>("threshold");
        // Each threshold is the measured widget's width at which its layout switches to the wide
        // form.
        QTest::newRow("logo beside its texts") << ConfiguracionEmpresaScreen::kLogoSideBySide;
        QTest::newRow("fields two per row") << ConfiguracionEmpresaScreen::kFieldPairs;
    }
    void breakpoints()
    {
        QFETCH(int, threshold);
        TestSession session(m_server.baseUrl());
        auto* screen = new ConfiguracionEmpresaScreen(session.context());
        AppWindow w(screen, 900, 800);
        QWidget* measured = threshold == ConfiguracionEmpresaScreen::kLogoSideBySide
            ? screen->logoCard()
            : screen->nombreComercialField()->parentWidget();
        // Find the window width that gives the measured widget exactly the threshold.
        for (const int target : {threshold, threshold - 1}) {
            // Grows or shrinks the window by the gap between the target and the measured width, up
            // to four times, because one resize may not move the widget's width by the same
            // amount. For example, a measured width of 590 against a target of 600 widens the
            // window by 10.
            for (int attempt = 0; attempt < 4 && measured->width() != target; ++attempt) {
                w.resize(w.window->width() + target - measured->width());
                QCoreApplication::processEvents();
            }
            QCOMPARE(measured->width(), target);
            // At the threshold the wide layout is expected, and one pixel below it the narrow one.
            const bool wide = target >= threshold;
            const QRect preview = screen->logoPreview()->geometry();
            const QRect nombre = screen->nombreComercialField()->geometry();
            const QRect responsable = screen->responsableField()->geometry();
            if (threshold == ConfiguracionEmpresaScreen::kLogoSideBySide) {
                QCOMPARE(screen->logoSideBySide(), wide);
                const QRect title(screen->logoTitle()->mapTo(screen->logoCard(), QPoint()),
                                  screen->logoTitle()->size());
                // The preview is 150 tall in both forms. When wide it is 170 wide with the title
                // to its right; when narrow it spans more than 400 and the title sits below it.
                QCOMPARE(preview.height(), 150);
                if (wide) {
                    QCOMPARE(preview.width(), 170);
                    QVERIFY(title.left() > preview.right());
                } else {
                    QVERIFY(preview.width() > 400);
                    QVERIFY(title.top() > preview.bottom());
                }
            } else {
                QCOMPARE(screen->fieldsInPairs(), wide);
                // In pairs, two fields share a top edge; one per row, they do not.
                QCOMPARE(nombre.top() == responsable.top(), wide);
                QCOMPARE(screen->telefonoField()->geometry().top() == screen->whatsappField()->geometry().top(), wide);
            }
        }
    }

    void isTheConfiguracionPage()
    {
        auto session = newUser();
        auto* home = new HomeScreenV2(session->context());
        QSignalSpy loaded(home, &HomeScreenV2::accountLoaded);
        // At 1366 wide the home uses its desktop layout, where pages are chosen in place on
        // pageStack.
        AppWindow w(home, 1366);
        QVERIFY(loaded.wait(10000));
        home->_selectDesktopPage(DashboardPage::Configuracion);
        QVERIFY(qobject_cast<ConfiguracionEmpresaScreen*>(home->pageStack()->top()));

        // At 420 wide the layout turns compact, and the same page picked from the more sheet is
        // pushed onto the window's stack above the home, giving depth 2.
        w.resize(420);
        QTRY_VERIFY(!home->isDesktopLayout());
        home->_showMore();
        QVERIFY(home->moreSheet());
        Q_EMIT home->moreSheet()->pageChosen(DashboardPage::Configuracion);
        QTRY_VERIFY(qobject_cast<ConfiguracionEmpresaScreen*>(w.stack->top()));
        QCOMPARE(w.stack->depth(), 2);
    }
};

QTEST_MAIN(TestEmpresa)
#include "tst_empresa.moc"
