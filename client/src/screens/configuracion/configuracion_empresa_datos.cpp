// The company profile's data: filled from the copy held in memory and the backend, saved to both, and
// the logo uploaded. The screen's layout lives in configuracion_empresa_screen.cpp.
#include "screens/configuracion/configuracion_empresa_screen.h"

#include "api/async.h"
#include "api/session_store.h"
#include "platform/image_picker.h"
#include "platform/local_file.h"
#include "repositories/empresa_repository.h"
#include "services/empresa_api_service.h"
#include "widgets/snack_bar.h"
#include "widgets/text_field.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kImageQuality = 85;

} // namespace

void ConfiguracionEmpresaScreen::fillFrom(const EmpresaConfig& empresa)
{
    m_nombre->setText(empresa.nombreComercial);
    m_responsable->setText(empresa.responsable);
    m_matricula->setText(empresa.matricula);
    m_direccion->setText(empresa.direccion);
    m_telefono->setText(empresa.telefono);
    m_whatsapp->setText(empresa.whatsapp);
    m_email->setText(empresa.email);
    m_web->setText(empresa.web);
    m_instagram->setText(empresa.instagram);
    setLogoReference(empresa.logoUrl);
    m_snapshot = fieldSnapshot(this);
}

EmpresaConfig ConfiguracionEmpresaScreen::fromFields() const
{
    EmpresaConfig e;
    e.nombreComercial = m_nombre->text().trimmed();
    e.responsable = m_responsable->text().trimmed();
    e.telefono = m_telefono->text().trimmed();
    e.whatsapp = m_whatsapp->text().trimmed();
    e.email = m_email->text().trimmed();
    e.direccion = m_direccion->text().trimmed();
    e.matricula = m_matricula->text().trimmed();
    e.web = m_web->text().trimmed();
    e.instagram = m_instagram->text().trimmed();
    e.logoUrl = m_logoReference; // as held, not trimmed
    return e;
}

void ConfiguracionEmpresaScreen::cargar()
{
    setLoading(true);
    fillFrom(EmpresaRepository::instance().config());
    if (m_context.session->token().trimmed().isEmpty()) {
        setLoading(false);
        return;
    }
    whenDone(EmpresaApiService(m_context.api).leer(), this, [this](const EmpresaLectura& lectura) {
        switch (lectura.outcome) {
        case EmpresaLectura::Outcome::Perfil:
            EmpresaRepository::instance().guardar(*lectura.empresa);
            fillFrom(*lectura.empresa);
            break;
        case EmpresaLectura::Outcome::Error:
            SnackBar::show(this, u"No se pudo cargar la configuración desde la nube"_s, SnackBar::Kind::Error);
            break;
        case EmpresaLectura::Outcome::SinPerfil:
        case EmpresaLectura::Outcome::SinSesion:
            break;
        }
        setLoading(false);
    });
}

void ConfiguracionEmpresaScreen::guardar()
{
    guardarConfiguracion(false, {});
}

void ConfiguracionEmpresaScreen::guardarConfiguracion(bool quiet, std::function<void()> then)
{
    setSaving(true);
    const EmpresaConfig empresa = fromFields();
    // Held at once: documents made while the request travels, or after it failed, use what was typed.
    EmpresaRepository::instance().guardar(empresa);
    if (m_context.session->token().trimmed().isEmpty()) {
        SnackBar::show(this, u"Sesión vencida. Volvé a iniciar sesión."_s, SnackBar::Kind::Error);
        setSaving(false);
        if (then) {
            then();
        }
        return;
    }
    whenDone(EmpresaApiService(m_context.api).guardar(empresa), this,
             [this, quiet, then = std::move(then)](const GuardarEmpresaResult& result) {
                 if (!result.ok()) {
                     SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
                 } else {
                     m_snapshot = fieldSnapshot(this);
                     if (!quiet) {
                         SnackBar::show(this, u"Configuración guardada correctamente"_s, SnackBar::Kind::Success);
                     }
                 }
                 setSaving(false);
                 if (then) {
                     then();
                 }
             });
}

void ConfiguracionEmpresaScreen::elegirLogo()
{
    if (m_uploading || m_saving) {
        return;
    }
    const std::optional<QString> path = m_picker->elegirImagen(this, kImageQuality);
    if (!path) {
        return;
    }
    setLogoReference(*path);
    setUploading(true);
    if (m_context.session->token().trimmed().isEmpty()) {
        SnackBar::show(this, u"Sesión vencida. Volvé a iniciar sesión."_s, SnackBar::Kind::Error);
        setUploading(false);
        return;
    }
    const std::optional<QByteArray> bytes = m_files->read(*path);
    if (!bytes) {
        SnackBar::show(this, u"No se pudo leer la imagen seleccionada."_s, SnackBar::Kind::Error);
        setUploading(false);
        return;
    }
    whenDone(EmpresaApiService(m_context.api).subirLogo(*path, *bytes), this, [this](const LogoResult& result) {
        if (!result.ok()) {
            SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
            setUploading(false);
            return;
        }
        const QString url = result.value();
        if (url.trimmed().isEmpty()) {
            // The local path stays the reference; a later save stores it.
            setUploading(false);
            return;
        }
        setLogoReference(url);
        EmpresaRepository::instance().actualizar(url);
        guardarConfiguracion(true, [this] {
            SnackBar::show(this, u"Logo subido correctamente"_s, SnackBar::Kind::Success);
            setUploading(false);
        });
    });
}
