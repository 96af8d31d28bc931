#pragma once

#include <QColor>
#include <QString>
#include <optional>

// What the account screen shows and checks, without widgets.
namespace CuentaReglas {

// "maría del carmen" → "MC", "Ana" → "A", "" → "U".
QString iniciales(const QString& nombre);

struct Estado
{
    QString texto;
    bool activa = false; // green when active, red otherwise
};
Estado estado(const QString& status);
QString rol(const QString& role);

// The edit-profile form's rules; nullopt when the value is acceptable.
std::optional<QString> problemaNombre(const QString& nombre);
std::optional<QString> problemaCorreo(const QString& correo);
std::optional<QString> problemaTelefono(const QString& telefono);
std::optional<QString> problemaCiudad(const QString& ciudad);
// Whether the typed e-mail is another one (trimmed, without regard to case).
bool cambiaCorreo(const QString& escrito, const QString& actual);

// The change-password form's rule for the new password (stricter than the backend's sign-up rule).
std::optional<QString> problemaNuevaContrasena(const QString& contrasena);

} // namespace CuentaReglas
