#include "api/api_client.h"
#include "api/session_store.h"
#include "app/obranova_app.h"
#include "platform/print_share_dialog.h"
#include "services/notification_service.h"
#include "widgets/responsive.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Obranova"));
    QApplication::setApplicationName(QStringLiteral("Obranova"));
    QApplication::setApplicationDisplayName(QStringLiteral("Obranova"));
    // Ties the window to the installed desktop entry and icon, so the desktop shows them.
    QGuiApplication::setDesktopFileName(QStringLiteral("obranova"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("obranova")));
    Theme::install(app);

    // Qt's own texts (file dialogs, a field's context menu) in Spanish like the rest of the app.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    // The first screen waits for the notification service to be ready.
    NotificationService::instance().initialize().waitForFinished();

    // Documents are previewed, saved and printed through the app's own dialog.
    DialogPrintShare printShare;
    PrintShare::install(&printShare);

    SessionStore session;
    ApiClient api(ApiClient::defaultBaseUrl(), &session);
    ObranovaApp window(AppContext{&api, &session});
    window.resize(fitToScreen(&window, QSize(1280, 800)));
    window.show();
    return app.exec();
}
