/*
 * Sends a library file's address to the platform URL launcher and reports problems as snack bars
 * over the given anchor.
 */
#include "screens/centro_tecnico/abrir_archivo.h"

#include "platform/url_launcher.h"
#include "widgets/snack_bar.h"

#include <QUrl>

namespace AbrirArchivo {

namespace {
const QString kNoAbrioRecurso = QStringLiteral("No se pudo abrir el recurso.");
const QString kSinArchivoRecurso = QStringLiteral("Este recurso todavía no tiene archivo asociado.");

// Returns false for text that is not a valid URL in strict mode or that has no scheme. A launcher
// that throws also gives false, so callers see only success or failure.
bool lanzar(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return false;
    }
    try {
        return UrlLauncher::current().openUrl(url);
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

void abrir(QWidget* anchor, const QString& archivoUrl, const QString& sinArchivo, const QString& noAbrio)
{
    const QUrl url(archivoUrl, QUrl::StrictMode);
    // An empty, invalid or scheme-less address counts as having no file; lanzar repeats the same
    // check before launching.
    if (archivoUrl.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        SnackBar::show(anchor, sinArchivo, SnackBar::Kind::Error);
        return;
    }
    if (!lanzar(archivoUrl)) {
        SnackBar::show(anchor, noAbrio, SnackBar::Kind::Error);
    }
}

void abrirRecurso(QWidget* anchor, const QString& archivoUrl, const QString& contenido)
{
    const QString address = archivoUrl.trimmed();
    if (address.isEmpty()) {
        // A missing file is not treated as an error. The resource's own text, or the fixed notice
        // when that text is empty, is shown as Info.
        SnackBar::show(anchor, contenido.isEmpty() ? kSinArchivoRecurso : contenido, SnackBar::Kind::Info);
        return;
    }
    if (!lanzar(address)) {
        SnackBar::show(anchor, kNoAbrioRecurso, SnackBar::Kind::Error);
    }
}

} // namespace AbrirArchivo
