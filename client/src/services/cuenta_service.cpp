/*
 * Implements AccountService. Each method builds one Account-style ApiRequest, sends it through the
 * held ApiClient and maps the ApiResult to a Result holding either a value or an
 * AccountServiceException carrying a message. Calls that only need success share the done()
 * helper. Calls that return data also check the reply's shape and substitute their own message
 * when the expected field is missing or of the wrong type.
 */
#include "services/cuenta_service.h"

#include "api/api_client.h"

AccountService::AccountService(ApiClient* api)
    : m_api(api)
{ }

QFuture<AccountResult> AccountService::me() const
{
    const ApiRequest request = ApiRequest::get(CallStyle::Account, QStringLiteral("dashboard/account.php"))
                                   .withFallback(QStringLiteral("No se pudo cargar la cuenta."));
    return m_api->send(request).then([](const ApiResult& result) -> AccountResult {
        if (!result.ok()) {
            return AccountServiceException(result.message);
        }
        const QJsonValue account = result.body.value(QLatin1String("account"));
        // A successful reply whose `account` is missing or not an object still fails, so callers
        // never receive an AccountModel built from nothing.
        if (!account.isObject()) {
            return AccountServiceException(QStringLiteral("El servidor no devolvió los datos de la cuenta."));
        }
        return AccountModel::fromJson(account.toObject());
    });
}

namespace {

using namespace std::chrono_literals;

// Shared tail for calls whose reply body is ignored: failure carries result.message, and success
// is just true.
QFuture<AccountDone> done(QFuture<ApiResult> sent)
{
    return sent.then([](const ApiResult& result) -> AccountDone {
        if (!result.ok()) {
            return AccountServiceException(result.message);
        }
        return true;
    });
}

} // namespace

QFuture<ProfileResult> AccountService::updateProfile(const ProfileUpdate& update) const
{
    QJsonObject body{{QStringLiteral("name"), update.name.trimmed()},
                     {QStringLiteral("email"), update.email.trimmed()},
                     {QStringLiteral("phone"), update.phone.trimmed()},
                     {QStringLiteral("city"), update.city.trimmed()}};
    // The password is added only when it is non-blank after trimming; a blank one is left out of
    // the body entirely rather than sent as an empty string.
    if (!update.currentPassword.trimmed().isEmpty()) {
        body.insert(QStringLiteral("current_password"), update.currentPassword.trimmed());
    }
    const ApiRequest request = ApiRequest::post(CallStyle::Account, QStringLiteral("account/update_profile.php"), body)
                                   .withFallback(QStringLiteral("No se pudo actualizar el perfil."));
    return m_api->send(request).then([](const ApiResult& result) -> ProfileResult {
        if (!result.ok()) {
            return AccountServiceException(result.message);
        }
        const QJsonValue profile = result.body.value(QLatin1String("profile"));
        if (!profile.isObject()) {
            return AccountServiceException(QStringLiteral("El servidor no devolvió el perfil actualizado."));
        }
        return AccountProfile::fromJson(profile.toObject());
    });
}

QFuture<AccountDone> AccountService::changePassword(const QString& current, const QString& next) const
{
    return done(m_api->send(ApiRequest::post(CallStyle::Account, QStringLiteral("account/change_password.php"),
                                             QJsonObject{{QStringLiteral("current_password"), current},
                                                         {QStringLiteral("new_password"), next}})
                                .withFallback(QStringLiteral("No se pudo cambiar la contraseña."))));
}

QFuture<ProfileImageResult> AccountService::uploadProfileImage(const QString& path, const QByteArray& bytes) const
{
    ApiRequest request = ApiRequest::multipart(CallStyle::Account, UploadRule::profileImage(), path, bytes)
                             .withFallback(QStringLiteral("No se pudo guardar la foto de perfil."));
    // Uploads get 35 seconds, replacing the limit the Account style would otherwise use.
    request.rules.timeout = 35s;
    return m_api->send(request).then([](const ApiResult& result) -> ProfileImageResult {
        if (!result.ok()) {
            return AccountServiceException(result.message);
        }
        const QString url = result.body.value(QLatin1String("profile_image")).toString().trimmed();
        // The address is trimmed first, so a `profile_image` made only of whitespace counts as
        // missing.
        if (url.isEmpty()) {
            return AccountServiceException(QStringLiteral("El servidor no devolvió la dirección de la foto."));
        }
        return url;
    });
}

QFuture<AccountDone> AccountService::deleteProfileImage() const
{
    return done(m_api->send(
        ApiRequest::post(CallStyle::Account, QStringLiteral("account/delete_profile_image.php"), QJsonObject{})
            .withFallback(QStringLiteral("No se pudo quitar la foto de perfil."))));
}

QFuture<AccountExport> AccountService::exportData() const
{
    ApiRequest request = ApiRequest::get(CallStyle::Account, QStringLiteral("account/export_data.php"))
                             .withFallback(QStringLiteral("No se pudieron descargar tus datos."));
    // The reply is taken as raw bytes into result.file instead of being parsed as JSON. No Accept
    // header is sent, and the limit is raised to two minutes for the archive.
    request.rules.fileBody = true;
    request.rules.sendAccept = false;
    request.rules.timeout = 120s;
    return m_api->send(request).then([](const ApiResult& result) -> AccountExport {
        if (!result.ok()) {
            return AccountServiceException(result.message);
        }
        // "PK" is the ZIP signature, so any other start, including an empty body, is rejected even
        // when the status said success.
        if (!result.file.startsWith("PK")) {
            return AccountServiceException(QStringLiteral("La respuesta del servidor no es válida."));
        }
        return result.file;
    });
}
