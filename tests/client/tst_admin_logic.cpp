/*
 * Checks the pure helpers behind the back-office screens and the update check, table by table,
 * with no widgets. Each *_data slot declares columns and rows, and the slot of the same name
 * fetches one row at a time and compares a helper's result with it. The other slots assert
 * directly on JSON parsed from literal text. initTestCase fixes the time zone first, because
 * several expected dates are in local time.
 */
#include "admin/actividad_admin.h"
#include "admin/ajustes_sistema.h"
#include "admin/panel_admin.h"
#include "admin/usuario_admin.h"
#include "platform/app_version.h"
#include "services/version_check.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
#include <ctime>

// The back-office's and the version check's rules as tables: what the screens show is worked out
// here, without widgets.
class TestAdminLogic : public QObject
{
    Q_OBJECT

    static QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Dates are shown in local time; the tables are written for Argentina.
        qputenv("TZ", "America/Argentina/Buenos_Aires");
        // tzset makes the C library reread TZ after qputenv; without it local conversions could
        // keep the previous zone. The dates slot relies on this: 13:07Z is expected as 10:07 at
        // UTC-3.
        tzset();
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("newer");
        // Parts compare as numbers: 10 beats 9 here, although "1.2.10" sorts before "1.2.9" as
        // text.
        QTest::newRow("numbers, not text") << u"1.2.10"_s << u"1.2.9"_s << true;
        QTest::newRow("older patch") << u"1.2.9"_s << u"1.2.10"_s << false;
        QTest::newRow("same") << u"1.2.9"_s << u"1.2.9"_s << false;
        QTest::newRow("minor decides") << u"1.3.0"_s << u"1.2.99"_s << true;
        QTest::newRow("major decides") << u"1.9.9"_s << u"2.0.0"_s << false;
        // The leading v is dropped and a missing patch counts as 0, so v1.3 equals 1.3.0 and is
        // not newer.
        QTest::newRow("leading v and missing patch") << u"v1.3"_s << u"1.3.0"_s << false;
        QTest::newRow("capital V") << u"V1.4"_s << u"1.3.0"_s << true;
        // A release ranks above the same core with a pre-release tag, and pre-release identifiers
        // compare piece by piece: numbers as numbers (beta.10 over beta.9) and words as text (rc
        // over beta).
        QTest::newRow("release after its beta") << u"1.3.0"_s << u"1.3.0-beta.2"_s << true;
        QTest::newRow("beta before its release") << u"1.3.0-beta.2"_s << u"1.3.0"_s << false;
        QTest::newRow("beta.10 after beta.9") << u"1.3.0-beta.10"_s << u"1.3.0-beta.9"_s << true;
        QTest::newRow("rc after beta") << u"1.3.0-rc.1"_s << u"1.3.0-beta.9"_s << true;
        // When all shared identifiers are equal, the longer list ranks higher.
        QTest::newRow("more identifiers") << u"1.3.0-beta.1"_s << u"1.3.0-beta"_s << true;
        QTest::newRow("fewer identifiers") << u"1.3.0-beta"_s << u"1.3.0-beta.1"_s << false;
        // A word identifier ranks above a numeric one, whatever its letters.
        QTest::newRow("word after number") << u"1.3.0-alpha"_s << u"1.3.0-1"_s << true;
        QTest::newRow("number before word") << u"1.3.0-1"_s << u"1.3.0-alpha"_s << false;
        // The build after + takes part in the comparison: +15 beats +12, and a version without a
        // build is older than the same core with one. That is why the settings default 1.0.0+5
        // counts as newer than 1.0.0.
        QTest::newRow("build numbers") << u"1.3.0+15"_s << u"1.3.0+12"_s << true;
        QTest::newRow("no build against a build") << u"1.3.0"_s << u"1.3.0+12"_s << false;
        QTest::newRow("settings default against its core") << u"1.0.0+5"_s << u"1.0.0"_s << true;
        QTest::newRow("settings default against itself") << u"1.0.0+5"_s << u"1.0.0+5"_s << false;
        // Only the digits of the build are read: b7x gives 7, which beats 6.
        QTest::newRow("build digits only") << u"1.0.0+b7x"_s << u"1.0.0+6"_s << true;
        // Only the piece before the second + counts, so the build is 5 and 5 is not above 6.
        QTest::newRow("pieces after the second +") << u"1.0.0+5+99"_s << u"1.0.0+6"_s << false;
        // An unreadable remote is never newer, while an unreadable installed version lets any
        // readable remote win.
        QTest::newRow("garbage remote") << u"garbage"_s << u"0.1.0"_s << false;
        QTest::newRow("garbage installed") << u"0.0.1"_s << u"¿?"_s << true;
        QTest::newRow("empty remote") << u""_s << u"0.1.0"_s << false;
        QTest::newRow("blanks around") << u"  2.0.0  "_s << u"1.9.9"_s << true;
    }
    void versionComparison()
    {
        QFETCH(QString, remote);
        QFETCH(QString, installed);
        QFETCH(bool, newer);
        QCOMPARE(VersionCheck::isNewer(remote, installed), newer);
    }

    void versionAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("url");
        // With no version key, the offer falls back to the installed version passed in at the
        // readOffer call, 0.1.0.
        QTest::newRow("no version: the installed one")
            << QByteArray("{\"ok\":true}") << u"0.1.0"_s << false << u""_s << u""_s;
        // Fallback key names are read, and the version " 2.0.0 " comes back trimmed.
        QTest::newRow("fallback keys") << QByteArray("{\"app_version\":\" 2.0.0 \",\"force_update\":\"1\",\"release_notes\":\"x\", \"download_page\":\"https://d.example/p\"}") << u"2.0.0"_s << true << u"x"_s << u"https://d.example/p"_s;
        // windows_url is preferred over download_url, but a blank one is skipped in favour of the
        // next.
        QTest::newRow("windows first") << QByteArray("{\"version\":\"2\",\"windows_url\":\"https://w\",\"download_url\":\"https://u\"}")
                                       << u"2"_s << false << u""_s << u"https://w"_s;
        QTest::newRow("empty windows skipped") << QByteArray("{\"version\":\"2\",\"windows_url\":\" \",\"download_url\":\"https://u\"}")
                                               << u"2"_s << false << u""_s << u"https://u"_s;
        // The required flag takes "si" in any case and with an accent, and "on" as well.
        QTest::newRow("required si") << QByteArray("{\"required\":\"si\"}") << u"0.1.0"_s << true << u""_s << u""_s;
        QTest::newRow("required SÍ") << QByteArray("{\"required\":\"SÍ\"}") << u"0.1.0"_s << true << u""_s << u""_s;
        QTest::newRow("required on") << QByteArray("{\"required\":\"on\"}") << u"0.1.0"_s << true << u""_s << u""_s;
        // An explicit "no" in required wins over force_update true, while a null required falls
        // back to force_update.
        QTest::newRow("required no") << QByteArray("{\"required\":\"no\",\"force_update\":true}") << u"0.1.0"_s << false
                                     << u""_s << u""_s;
        QTest::newRow("required 0") << QByteArray("{\"required\":0}") << u"0.1.0"_s << false << u""_s << u""_s;
        QTest::newRow("required null falls back")
            << QByteArray("{\"required\":null,\"force_update\":1}") << u"0.1.0"_s << true << u""_s << u""_s;
    }
    void versionAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, version);
        QFETCH(bool, required);
        QFETCH(QString, notes);
        QFETCH(QString, url);
        const VersionCheck::Offer offer = VersionCheck::readOffer(QJsonDocument::fromJson(body).object(), u"0.1.0"_s);
        QCOMPARE(offer.version, version);
        QCOMPARE(offer.required, required);
        QCOMPARE(offer.notes, notes);
        QCOMPARE(offer.downloadUrl, url);
    }

    void installedVersion()
    {
        // Version and build are trimmed and joined with +, and a blank build leaves no trailing +.
        QCOMPARE(AppVersion::installed(u"1.4.0"_s, u"12"_s), QStringLiteral("1.4.0+12"));
        QCOMPARE(AppVersion::installed(u" 1.4.0 "_s, u"  "_s), QStringLiteral("1.4.0"));
        // The build's own version is the project's, from CMake.
        QCOMPARE(AppVersion::installed(), QStringLiteral(OBRANOVA_EXPECTED_VERSION));
    }

    void suspendedTest_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("suspended");
        // Status text is trimmed and matched without regard to case. Any non-null suspended_at
        // counts, even empty text, while a null one does not.
        QTest::newRow("Inactive with a blank") << QByteArray("{\"status\":\"Inactive \"}") << true;
        QTest::newRow("suspendido") << QByteArray("{\"status\":\"SUSPENDIDO\"}") << true;
        QTest::newRow("blocked") << QByteArray("{\"status\":\"blocked\"}") << true;
        QTest::newRow("active but suspended_at") << QByteArray("{\"status\":\"active\",\"suspended_at\":\"2026-01-02\"}")
                                                 << true;
        QTest::newRow("suspended_at empty text still counts") << QByteArray("{\"suspended_at\":\"\"}") << true;
        QTest::newRow("suspended_at null") << QByteArray("{\"status\":\"active\",\"suspended_at\":null}") << false;
        QTest::newRow("nothing") << QByteArray("{}") << false;
    }
    void suspendedTest()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, suspended);
        QCOMPARE(UsuarioAdmin::estaSuspendido(QJsonDocument::fromJson(user).object()), suspended);
    }

    void userFilters_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QList<qint64>>("ids");
        // With no search and no filter, every user comes back in the fixture's order; the
        // non-object entry is dropped.
        QTest::newRow("everyone in order") << u""_s << int(UsuarioAdmin::Filtro::Todos) << QList<qint64>{7, 12, 31, 40};
        // The role matches without regard to case: ids 12 ("Admin") and 40 ("admin").
        QTest::newRow("admin by role") << u"ADMIN"_s << int(UsuarioAdmin::Filtro::Todos) << QList<qint64>{12, 40};
        // A number matches the id, including id 12, which the fixture gives as text.
        QTest::newRow("a number finds the id") << u"31"_s << int(UsuarioAdmin::Filtro::Todos) << QList<qint64>{31};
        // The search is trimmed; "@taller" is in the e-mails of ids 7 and 31 only.
        QTest::newRow("e-mail part, trimmed") << u"  @taller "_s << int(UsuarioAdmin::Filtro::Todos) << QList<qint64>{7, 31};
        // Only id 31 has "suspended" as status text; id 40 is suspended through suspended_at and
        // has no status to match.
        QTest::newRow("status text") << u"suspend"_s << int(UsuarioAdmin::Filtro::Todos) << QList<qint64>{31};
        // Id 12 has no status at all and still counts as active; 31 and 40 are the suspended ones.
        QTest::newRow("active ones") << u""_s << int(UsuarioAdmin::Filtro::Activos) << QList<qint64>{7, 12};
        QTest::newRow("suspended ones") << u""_s << int(UsuarioAdmin::Filtro::Suspendidos) << QList<qint64>{31, 40};
        QTest::newRow("search and filter") << u"admin"_s << int(UsuarioAdmin::Filtro::Suspendidos) << QList<qint64>{40};
        QTest::newRow("nobody") << u"zzz"_s << int(UsuarioAdmin::Filtro::Todos) << QList<qint64>{};
    }
    void userFilters()
    {
        QFETCH(QString, search);
        QFETCH(int, filter);
        QFETCH(QList<qint64>, ids);
        // The fixture mixes numeric and text ids, a null name and a bare string. contar sees 4
        // users, 2 admins (12, 40) and 2 suspended (31, 40), whatever the filter row.
        const QList<QJsonObject> users = UsuarioAdmin::objetos(QJsonDocument::fromJson("[ {\"id\":7,\"name\":\"Ana Pérez\",\"email\":\"ana@taller.com\",\"role\":\"user\",\"status\":\"active\"}, {\"id\":\"12\",\"name\":\"Beto\",\"email\":\"beto@x.com\",\"role\":\"Admin\"}, {\"id\":31,\"name\":\"Carla\",\"email\":\"carla@taller.com\",\"status\":\"suspended\"}, {\"id\":40,\"name\":null,\"email\":\"root@x.com\",\"role\":\"admin\",\"suspended_at\":\"2026-03-01 10:00:00\"}, \"not a user\" ]").array());
        QList<qint64> got;
        for (const QJsonObject& u : UsuarioAdmin::filtrar(users, search, UsuarioAdmin::Filtro(filter))) {
            got.append(UsuarioAdmin::id(u));
        }
        QCOMPARE(got, ids);
        const UsuarioAdmin::Contadores c = UsuarioAdmin::contar(users);
        QCOMPARE(c.usuarios, 4);
        QCOMPARE(c.admins, 2);
        QCOMPARE(c.suspendidos, 2);
    }

    void userTexts()
    {
        // A blank name and a null e-mail give the placeholder texts, and the initial falls back to
        // the id, 40.
        const QJsonObject blank = json("{\"id\":40,\"name\":\"  \",\"email\":null}");
        QCOMPARE(UsuarioAdmin::nombre(blank), QStringLiteral("Sin nombre"));
        QCOMPARE(UsuarioAdmin::email(blank), QStringLiteral("Sin email"));
        QCOMPARE(UsuarioAdmin::inicial(blank), QStringLiteral("40"));
        QCOMPARE(UsuarioAdmin::nombreParaAviso(blank, QStringLiteral("este usuario")), QStringLiteral("este usuario"));
        QCOMPARE(UsuarioAdmin::motivoSuspension(blank), QStringLiteral("Sin motivo especificado"));
        // The name is trimmed before its first letter is taken and upper-cased, so " ñandú" gives
        // Ñ.
        QCOMPARE(UsuarioAdmin::inicial(json("{\"name\":\" ñandú\"}")), QStringLiteral("Ñ"));
        QCOMPARE(UsuarioAdmin::resultados(1), QStringLiteral("1 resultado"));
        QCOMPARE(UsuarioAdmin::resultados(0), QStringLiteral("0 resultados"));
    }

    void lastAccess_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        // One fixed moment, also passed to ultimoAcceso, makes the texts independent of the clock.
        // ago(s) writes the local time s seconds before it.
        const QDateTime now(QDate(2026, 3, 20), QTime(12, 0));
        auto ago = [now](qint64 secs) { return QJsonValue(now.addSecs(-secs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); };
        QTest::newRow("never") << QJsonValue() << u"Nunca inició sesión"_s;
        // Text that is not a date is treated as no access at all.
        QTest::newRow("unreadable") << QJsonValue(QStringLiteral("ayer")) << u"Nunca inició sesión"_s;
        // ago(-120) is two minutes in the future, which gets its own wording.
        QTest::newRow("future") << ago(-120) << u"Último acceso reciente"_s;
        QTest::newRow("seconds") << ago(30) << u"Hace unos segundos"_s;
        QTest::newRow("one minute") << ago(60) << u"Hace 1 minuto"_s;
        // Times round down: 59:59 is 59 minutes, 90 minutes is 1 hour and 36 hours is 1 day.
        QTest::newRow("59 minutes") << ago(59 * 60 + 59) << u"Hace 59 minutos"_s;
        QTest::newRow("90 minutes") << ago(90 * 60) << u"Hace 1 hora"_s;
        QTest::newRow("36 hours") << ago(36 * 3600) << u"Hace 1 día"_s;
        QTest::newRow("29 days") << ago(29 * 86400) << u"Hace 29 días"_s;
        // From 30 days on, the date is shown instead: 45 days before 20 March 2026 is 3 February.
        QTest::newRow("45 days") << ago(45 * 86400) << u"Último acceso: 03 feb 2026"_s;
        // A T between date and time is also read; 11:00 is one hour before the fixed noon.
        QTest::newRow("ISO with T") << QJsonValue(QStringLiteral("2026-03-20T11:00:00")) << u"Hace 1 hora"_s;
    }
    void lastAccess()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(UsuarioAdmin::ultimoAcceso(value, QDateTime(QDate(2026, 3, 20), QTime(12, 0))), text);
    }

    void dates()
    {
        QCOMPARE(UsuarioAdmin::fechaCorta(QJsonValue(QStringLiteral("2026-03-05 14:07:00"))), QStringLiteral("05 mar 2026"));
        QCOMPARE(UsuarioAdmin::fechaCorta(QJsonValue()), QStringLiteral("Sin información"));
        QCOMPARE(UsuarioAdmin::fechaHora(QJsonValue(QStringLiteral("2026-12-31 09:05:00"))), QStringLiteral("31/12/2026 09:05"));
        QCOMPARE(UsuarioAdmin::fechaHora(QJsonValue()), QStringLiteral("Sin fecha"));
        using ActividadAdmin::Separador;
        // The Z time is turned into local time, 13:07 UTC into 10:07 in Buenos Aires. Punto puts "
        // · " between date and time and Blanco a space.
        QCOMPARE(ActividadAdmin::fecha(QStringLiteral("2025-03-05T13:07:00Z"), Separador::Punto),
                 QStringLiteral("05/03/2025 · 10:07"));
        QCOMPARE(ActividadAdmin::fecha(QStringLiteral("2025-03-05T13:07:00Z"), Separador::Blanco),
                 QStringLiteral("05/03/2025 10:07"));
        // Blank text becomes "-", and text that is not a date is returned as given.
        QCOMPARE(ActividadAdmin::fecha(QStringLiteral(" "), Separador::Punto), QStringLiteral("-"));
        QCOMPARE(ActividadAdmin::fecha(QStringLiteral("hace un rato"), Separador::Punto), QStringLiteral("hace un rato"));
    }

    void superAdministrator_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("withStats");
        QTest::addColumn<bool>("super");
        // The flag is accepted as 1, "1", "TRUE" and true, but not as 0 or false.
        QTest::newRow("number 1") << QByteArray("{\"is_super_admin\":1}") << false << true;
        QTest::newRow("text 1") << QByteArray("{\"is_super_admin\":\"1\"}") << false << true;
        QTest::newRow("text TRUE") << QByteArray("{\"is_super_admin\":\"TRUE\"}") << false << true;
        QTest::newRow("true") << QByteArray("{\"is_super_admin\":true}") << false << true;
        QTest::newRow("0") << QByteArray("{\"is_super_admin\":0}") << false << false;
        QTest::newRow("false") << QByteArray("{\"is_super_admin\":false}") << false << false;
        QTest::newRow("missing") << QByteArray("{}") << false << false;
        // Once statistics arrived, the user counts as super administrator even with the flag
        // false.
        QTest::newRow("statistics arrived") << QByteArray("{\"is_super_admin\":false}") << true << true;
    }
    void superAdministrator()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, withStats);
        QFETCH(bool, super);
        const std::optional<QJsonObject> stats = withStats ? std::optional<QJsonObject>(QJsonObject{}) : std::nullopt;
        QCOMPARE(PanelAdmin::esSuperAdmin(QJsonDocument::fromJson(user).object(), stats), super);
    }

    void modulesPerKind()
    {
        auto titles = [](const QList<PanelAdmin::Tarjeta>& cards) {
            QStringList out;
            for (const PanelAdmin::Tarjeta& c : cards) {
                out << c.titulo;
            }
            return out;
        };
        // A super administrator gets the eight modules in this order; a collaborator with no
        // statistics gets three.
        QCOMPARE(titles(PanelAdmin::modulos(true, QJsonObject{})),
                 (QStringList{u"Usuarios"_s, u"Eliminación de cuentas"_s, u"Centro Técnico"_s, u"Soporte"_s,
                              u"Inteligencia artificial"_s, u"Alertas"_s, u"Actividad"_s, u"Configuración"_s}));
        const QList<PanelAdmin::Tarjeta> collaborator = PanelAdmin::modulos(false, std::nullopt);
        QCOMPARE(titles(collaborator), (QStringList{u"Usuarios"_s, u"Centro Técnico"_s, u"Soporte"_s}));
        QCOMPARE(collaborator.at(0).subtitulo, QStringLiteral("Suspender o reactivar cuentas"));
        QCOMPARE(collaborator.at(2).subtitulo, QStringLiteral("Responder consultas de usuarios"));
    }

    void alertTile_data()
    {
        QTest::addColumn<QByteArray>("stats");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<int>("tone");
        // No pending alerts gives the calm text, no badge and the blue tone.
        QTest::newRow("all calm") << QByteArray("{\"alerts_pending\":0,\"alerts_unread\":0}") << u"Todo en orden"_s << u""_s
                                  << int(PanelAdmin::Tono::Azul);
        // Warnings with no critical alert give orange, and the badge shows the unread count.
        QTest::newRow("three, warnings") << QByteArray("{\"alerts_pending\":3,\"alerts_unread\":2,\"alerts_critical\":0, \"alerts_warning\":2}") << u"3 activas"_s << u"2"_s << int(PanelAdmin::Tono::Naranja);
        // Counts given as numeric text are read. One critical alert turns the tile red, and an
        // unread count over 99 shows as 99+.
        QTest::newRow("critical wins, 99+") << QByteArray("{\"alerts_pending\":\"5\",\"alerts_unread\":150, \"alerts_critical\":\"1\",\"alerts_warning\":4}") << u"5 activas"_s << u"99+"_s << int(PanelAdmin::Tono::Rojo);
        // Counts that are not whole numbers are taken as 0, so this row reads as all calm.
        QTest::newRow("not whole numbers count 0") << QByteArray("{\"alerts_pending\":\"2.5\",\"alerts_unread\":1.5, \"alerts_critical\":0.5}") << u"Todo en orden"_s << u""_s << int(PanelAdmin::Tono::Azul);
        // Exactly 99 unread is still shown as 99.
        QTest::newRow("badge at 99") << QByteArray("{\"alerts_pending\":1,\"alerts_unread\":99}") << u"1 activas"_s << u"99"_s
                                     << int(PanelAdmin::Tono::Azul);
    }
    void alertTile()
    {
        QFETCH(QByteArray, stats);
        QFETCH(QString, subtitle);
        QFETCH(QString, badge);
        QFETCH(int, tone);
        const QList<PanelAdmin::Tarjeta> cards = PanelAdmin::modulos(true, QJsonDocument::fromJson(stats).object());
        const auto alert = std::find_if(cards.cbegin(), cards.cend(),
                                        [](const PanelAdmin::Tarjeta& c) { return c.modulo == PanelAdmin::Modulo::Alertas; });
        QVERIFY(alert != cards.cend());
        QCOMPARE(alert->subtitulo, subtitle);
        QCOMPARE(alert->badge, badge);
        QCOMPARE(int(alert->tono), tone);
    }

    void statisticTexts()
    {
        // Empty text, null and missing statistics all show "0".
        const std::optional<QJsonObject> stats = json("{\"total_users\":12,\"admins\":\"\",\"clientes\":null}");
        QCOMPARE(PanelAdmin::valor(stats, "total_users"), QStringLiteral("12"));
        QCOMPARE(PanelAdmin::valor(stats, "admins"), QStringLiteral("0"));
        QCOMPARE(PanelAdmin::valor(stats, "clientes"), QStringLiteral("0"));
        QCOMPARE(PanelAdmin::valor(std::nullopt, "presupuestos"), QStringLiteral("0"));
        // The visible name is the e-mail part before @, and with no user it is "Administrador".
        QCOMPARE(PanelAdmin::nombreVisible(json("{\"email\":\"ana@x.com\"}")), QStringLiteral("ana"));
        QCOMPARE(PanelAdmin::nombreVisible(std::nullopt), QStringLiteral("Administrador"));
    }

    void activityDetail_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("detail");
        // An empty client is left out; a present one follows the number after " · ".
        QTest::newRow("quote without client")
            << QByteArray("{\"event_type\":\"budget_created\",\"details\":{\"numero\":\"P-0012\",\"cliente\":\"\"}}") << u"P-0012"_s;
        QTest::newRow("quote with client")
            << QByteArray("{\"event_type\":\"budget_deleted\",\"details\":{\"numero\":\"P-3\",\"cliente\":\"Ana\"}}") << u"P-3 · Ana"_s;
        QTest::newRow("status change") << QByteArray("{\"event_type\":\"budget_status_changed\",\"details\":{\"numero\":\"P-1\", \"from\":\"Pendiente\",\"to\":\"Aceptado\"}}") << u"P-1 · Pendiente → Aceptado"_s;
        QTest::newRow("suspension reason")
            << QByteArray("{\"event_type\":\"user_suspended\",\"details\":{\"reason\":\"Spam\"}}") << u"Spam"_s;
        QTest::newRow("contribution title") << QByteArray("{\"event_type\":\"technical_contribution_approved\", \"details\":{\"title\":\"Manual\"}}") << u"Manual"_s;
        QTest::newRow("deletion request")
            << QByteArray("{\"event_type\":\"account_deletion_requested\",\"details\":{\"request_id\":9}}") << u"Solicitud #9"_s;
        // A deletion without request_id gives no detail.
        QTest::newRow("deletion without id")
            << QByteArray("{\"event_type\":\"account_deleted\",\"details\":{}}") << u""_s;
        QTest::newRow("client") << QByteArray("{\"event_type\":\"client_created\",\"details\":{\"nombre\":\"Luis\"}}") << u"Luis"_s;
        // Details that are not an object, or an event type with no rule, give no detail even when
        // a reason is present.
        QTest::newRow("details not an object") << QByteArray("{\"event_type\":\"user_suspended\",\"details\":\"x\"}") << u""_s;
        QTest::newRow("other event") << QByteArray("{\"event_type\":\"login\",\"details\":{\"reason\":\"x\"}}") << u""_s;
    }
    void activityDetail()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, detail);
        QCOMPARE(ActividadAdmin::detalle(QJsonDocument::fromJson(entry).object()), detail);
    }

    void activityPeople()
    {
        // With no actor fields the actor is "Sistema"; name and e-mail are joined with " · ".
        QCOMPARE(ActividadAdmin::actor(json("{}")), QStringLiteral("Sistema"));
        QCOMPARE(ActividadAdmin::actor(json("{\"actor_name\":\"Ana\",\"actor_email\":\"a@x\"}")), QStringLiteral("Ana · a@x"));
        QCOMPARE(ActividadAdmin::sujeto(json("{\"subject_email\":\" s@x \"}")), QStringLiteral("s@x"));
        // An empty action_label falls back to the raw event_type.
        QCOMPARE(ActividadAdmin::titulo(json("{\"event_type\":\"login\",\"action_label\":\"\"}")), QStringLiteral("login"));
        // A known module gets its label; an unknown one is only upper-cased.
        QCOMPARE(ActividadAdmin::modulo(QStringLiteral("centro_tecnico")), QStringLiteral("CENTRO TÉCNICO"));
        QCOMPARE(ActividadAdmin::modulo(QStringLiteral("otro_modulo")), QStringLiteral("OTRO_MODULO"));
        QCOMPARE(ActividadAdmin::clase(QStringLiteral("desconocido")).icono, QStringLiteral("receipt_long"));
    }

    void alertsAndRequests()
    {
        QCOMPARE(ActividadAdmin::pendientes(1), QStringLiteral("1 alerta pendiente"));
        QCOMPARE(ActividadAdmin::pendientes(3), QStringLiteral("3 alertas pendientes"));
        QCOMPARE(ActividadAdmin::prioridad(json("{}")), QStringLiteral("info"));
        // A priority outside the known set reads as info.
        QCOMPARE(ActividadAdmin::prioridad(json("{\"priority\":\"urgent\"}")), QStringLiteral("info"));
        // Completed gives PROCESADA, while an unknown state is shown upper-cased.
        QCOMPARE(ActividadAdmin::estadoSolicitud(QStringLiteral("Completed")).texto, QStringLiteral("PROCESADA"));
        QCOMPARE(ActividadAdmin::estadoSolicitud(QStringLiteral("on_hold")).texto, QStringLiteral("ON_HOLD"));
        // An id that is not a number gives 0, while numeric text is read.
        QCOMPARE(ActividadAdmin::idSolicitud(json("{\"id\":\"abc\"}")), 0);
        QCOMPARE(ActividadAdmin::idSolicitud(json("{\"id\":\"17\"}")), 17);
    }

    void settingsForm()
    {
        const AjustesSistema empty = AjustesSistema::leer(json("{}"));
        // With no app_version the form starts from 1.0.0+5, the settings default that the version
        // rows compare against.
        QCOMPARE(empty.appVersion, QStringLiteral("1.0.0+5"));
        QVERIFY(!empty.forceUpdate);
        QVERIFY(AjustesSistema::leer(json("{\"force_update\":\"1\"}")).forceUpdate);
        QVERIFY(AjustesSistema::leer(json("{\"force_update\":\"True\"}")).forceUpdate);
        // force_update accepts "1" and "True" in these rows, but not the number 2.
        QVERIFY(!AjustesSistema::leer(json("{\"force_update\":2}")).forceUpdate);
        // Maintenance has no control here: it goes back as it came, trimmed.
        const QJsonObject sent
            = AjustesSistema::leer(json("{\"maintenance_mode\":\"true\",\"maintenance_message\":\"  Volvemos pronto \"}"))
                  .escribir();
        QCOMPARE(sent.value(u"maintenance_message"_s).toString(), QStringLiteral("Volvemos pronto"));
        QCOMPARE(sent.value(u"maintenance_mode"_s).toBool(), true);
        // force_update goes back as a JSON boolean, not as the text it was read from.
        QCOMPARE(sent.value(u"force_update"_s), QJsonValue(false));
    }

    void settingsAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString bad = QStringLiteral("Ingresá una URL válida");
        // Blank input passes. Otherwise, after trimming, only http and https addresses with a host
        // are accepted, and every other case gets the same message.
        QTest::newRow("empty is allowed") << u"  "_s << u""_s;
        QTest::newRow("https") << u" https://obranova.com.ar/descargas "_s << u""_s;
        QTest::newRow("http") << u"http://10.0.0.2:8080/app.apk"_s << u""_s;
        QTest::newRow("no scheme") << u"obranova.com.ar/descargas"_s << bad;
        QTest::newRow("ftp") << u"ftp://obranova.com.ar/app"_s << bad;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << bad;
        QTest::newRow("no host") << u"https://"_s << bad;
    }
    void settingsAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QCOMPARE(AjustesSistema::validarUrl(text), error);
        // A blank version is refused as a required field.
        QCOMPARE(AjustesSistema::validarVersion(QStringLiteral("  ")), QStringLiteral("Campo obligatorio"));
    }
};

QTEST_GUILESS_MAIN(TestAdminLogic)
#include "tst_admin_logic.moc"
