/*
 * Talks to the company-profile endpoints. leer sorts the get.php answer into an EmpresaLectura
 * outcome. cargarEmpresa builds on leer and stores the profile in EmpresaRepository only when a
 * full profile arrives. guardar and subirLogo are independent writes that reduce a failure to its
 * message.
 */
#include "services/empresa_api_service.h"

#include "api/api_client.h"
#include "api/json_readers.h"
#include "repositories/empresa_repository.h"

EmpresaApiService::EmpresaApiService(ApiClient* api)
    : m_api(api)
{ }

QFuture<EmpresaLectura> EmpresaApiService::leer() const
{
    return m_api->send(ApiRequest::get(CallStyle::Screen, QStringLiteral("empresa/get.php")))
        .then([](const ApiResult& result) {
            EmpresaLectura lectura;
            // The transport outcome picks the first branch: NotSent becomes SinSesion, Failed
            // becomes SinPerfil, and any other non-success outcome becomes Error. Only Success
            // goes on to read the body.
            switch (result.outcome) {
            case ApiResult::Outcome::Success:
                break;
            case ApiResult::Outcome::NotSent:
                lectura.outcome = EmpresaLectura::Outcome::SinSesion;
                return lectura;
            case ApiResult::Outcome::Failed:
                lectura.outcome = EmpresaLectura::Outcome::SinPerfil;
                return lectura;
            default:
                lectura.outcome = EmpresaLectura::Outcome::Error;
                return lectura;
            }
            const QJsonValue empresa = result.body.value(QLatin1String("empresa"));
            // On success, a null or absent `empresa` means no profile. That is kept apart from a
            // value of the wrong type, which is an Error.
            if (empresa.isNull() || empresa.isUndefined()) {
                lectura.outcome = EmpresaLectura::Outcome::SinPerfil;
                return lectura;
            }
            if (!empresa.isObject()) {
                lectura.outcome = EmpresaLectura::Outcome::Error;
                return lectura;
            }
            try {
                // Perfil is set only after fromJson returns. A TypeError therefore leaves empresa
                // empty and the outcome Error.
                lectura.empresa = EmpresaConfig::fromJson(empresa.toObject());
                lectura.outcome = EmpresaLectura::Outcome::Perfil;
            } catch (const JsonRead::TypeError&) {
                lectura.outcome = EmpresaLectura::Outcome::Error;
            }
            return lectura;
        });
}

QFuture<std::optional<EmpresaConfig>> EmpresaApiService::cargarEmpresa() const
{
    // Without a token the frame sends nothing and the lectura says so: no request, no change.
    return leer().then([](const EmpresaLectura& lectura) -> std::optional<EmpresaConfig> {
        if (lectura.outcome != EmpresaLectura::Outcome::Perfil) {
            return std::nullopt;
        }
        // Perfil is only set right after empresa is filled, so the dereference always finds a
        // value. Every other outcome leaves the repository untouched.
        EmpresaRepository::instance().guardar(*lectura.empresa);
        return lectura.empresa;
    });
}

QFuture<GuardarEmpresaResult> EmpresaApiService::guardar(const EmpresaConfig& empresa) const
{
    return m_api
        ->send(ApiRequest::post(CallStyle::Screen, QStringLiteral("empresa/save.php"), empresa.toJson())
                   .withFallback(QStringLiteral("No se pudo guardar la configuración")))
        .then([](const ApiResult& result) -> GuardarEmpresaResult {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            return true;
        });
}

QFuture<LogoResult> EmpresaApiService::subirLogo(const QString& path, const QByteArray& bytes) const
{
    ApiRequest request = ApiRequest::multipart(CallStyle::Screen, UploadRule::companyLogo(), path, bytes)
                             .withFallback(QStringLiteral("No se pudo subir el logo"));
    // A lost connection and an unreadable body both show the same logo-specific message.
    request.rules.connectionMessage = QStringLiteral("Error de conexión al subir el logo");
    request.rules.invalidBodyMessage = request.rules.connectionMessage;
    return m_api->send(request).then([](const ApiResult& result) -> LogoResult {
        if (!result.ok()) {
            return ErrorMessage{result.message};
        }
        // A successful reply with no usable `logo_url` still succeeds, and the caller may receive
        // a blank address.
        return JsonRead::text(result.body.value(QLatin1String("logo_url")));
    });
}
