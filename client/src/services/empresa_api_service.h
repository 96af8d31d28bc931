#pragma once

#include "api/result.h"
#include "models/empresa_config.h"

#include <QFuture>
#include <optional>

class ApiClient;

// What reading the profile gave: a profile, no profile (refused, or `empresa` null), a call that
// could not be made (no token), or a failure worth telling the user (no connection, an answer that
// is not JSON, a profile with a field that is not text).
struct EmpresaLectura
{
    enum class Outcome { Perfil, SinPerfil, SinSesion, Error };

    Outcome outcome = Outcome::SinPerfil;
    std::optional<EmpresaConfig> empresa;
};

// The logo's new address on success (may be blank when the answer brings none).
using LogoResult = Result<QString, ErrorMessage>;
using GuardarEmpresaResult = Result<bool, ErrorMessage>;

// The company profile on the backend (screen call style: only `ok` decides). Stateless; shows
// nothing.
class EmpresaApiService
{
public:
    explicit EmpresaApiService(ApiClient* api);

    // Refreshes the held profile: on a profile it goes into EmpresaRepository and is returned;
    // anything else (no token, a refusal, no connection) returns nothing and changes nothing.
    QFuture<std::optional<EmpresaConfig>> cargarEmpresa() const;

    // empresa/get.php as it came, for the profile screen, which tells failures apart.
    QFuture<EmpresaLectura> leer() const;
    // empresa/save.php with the ten keys as given.
    QFuture<GuardarEmpresaResult> guardar(const EmpresaConfig& empresa) const;
    // empresa/upload_logo.php: one part `logo` named after the last segment of the path.
    QFuture<LogoResult> subirLogo(const QString& path, const QByteArray& bytes) const;

private:
    ApiClient* m_api;
};
