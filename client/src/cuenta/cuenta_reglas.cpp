/*
 * Implements the account screen's rules without widgets: initials, the shown account state and
 * role, and the edit-profile and change-password checks. Each problema function returns a Spanish
 * message for the first rule the value breaks, or nullopt when it passes. Lengths are counted in
 * UTF-16 code units after trimming, except for the new password, which is counted as typed.
 */
#include "cuenta/cuenta_reglas.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace CuentaReglas {

QString iniciales(const QString& nombre)
{
    // The name is not trimmed first, but SkipEmptyParts drops the empty pieces that leading or
    // trailing blanks would leave.
    const QStringList partes = nombre.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    if (partes.isEmpty()) {
        return u"U"_s;
    }
    if (partes.size() == 1) {
        return partes.first().left(1).toUpper();
    }
    return (partes.first().left(1) + partes.last().left(1)).toUpper();
}

Estado estado(const QString& status)
{
    // English and Spanish spellings are both accepted, in any case and with surrounding blanks.
    const QString s = status.trimmed().toLower();
    if (s == u"active"_s || s == u"activo"_s) {
        return {u"Activa"_s, true};
    }
    if (s == u"suspended"_s || s == u"suspendido"_s) {
        return {u"Suspendida"_s, false};
    }
    if (s == u"blocked"_s || s == u"bloqueado"_s) {
        return {u"Bloqueada"_s, false};
    }
    if (s == u"inactive"_s || s == u"inactivo"_s) {
        return {u"Inactiva"_s, false};
    }
    // An unrecognised status is shown upper-cased as received, untrimmed, and never as active.
    return {status.toUpper(), false};
}

QString rol(const QString& role)
{
    const QString r = role.trimmed().toLower();
    if (r == u"admin"_s) {
        return u"Administrador"_s;
    }
    if (r == u"developer"_s) {
        return u"Developer"_s;
    }
    // Any other role, an empty one included, reads as a plain user.
    return u"Usuario"_s;
}

std::optional<QString> problemaNombre(const QString& nombre)
{
    const qsizetype n = nombre.trimmed().size();
    // A blank or one-character name fails; the 120 limit also counts the trimmed text.
    if (n < 2) {
        return u"Ingresá tu nombre y apellido."_s;
    }
    if (n > 120) {
        return u"El nombre es demasiado largo."_s;
    }
    return std::nullopt;
}

std::optional<QString> problemaCorreo(const QString& correo)
{
    // Requires text without blanks or @ on both sides of a single @ and a dot after it; the form
    // is checked before the length, so an over-long malformed address gets the form message.
    static const QRegularExpression forma(u"^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"_s);
    const QString c = correo.trimmed();
    if (!forma.match(c).hasMatch()) {
        return u"Ingresá un correo válido."_s;
    }
    if (c.size() > 190) {
        return u"El correo es demasiado largo."_s;
    }
    return std::nullopt;
}

std::optional<QString> problemaTelefono(const QString& telefono)
{
    if (telefono.trimmed().size() > 40) {
        return u"El teléfono es demasiado largo."_s;
    }
    return std::nullopt;
}

std::optional<QString> problemaCiudad(const QString& ciudad)
{
    if (ciudad.trimmed().size() > 100) {
        return u"La ciudad es demasiado larga."_s;
    }
    return std::nullopt;
}

bool cambiaCorreo(const QString& escrito, const QString& actual)
{
    return escrito.trimmed().toLower() != actual.trimmed().toLower();
}

std::optional<QString> problemaNuevaContrasena(const QString& contrasena)
{
    // Counts the untrimmed text, so blanks count toward the eight.
    if (contrasena.size() < 8) {
        return u"Debe tener al menos 8 caracteres."_s;
    }
    // Only ASCII letters and digits count: "ññññññ12" is refused for lacking letters, because ñ
    // passes neither range.
    const auto ascii = [](QChar c, char from, char to) { return c.unicode() >= from && c.unicode() <= to; };
    bool letra = false;
    bool digito = false;
    for (const QChar c : contrasena) {
        letra = letra || ascii(c, 'a', 'z') || ascii(c, 'A', 'Z');
        digito = digito || ascii(c, '0', '9');
    }
    if (!letra || !digito) {
        return u"Debe incluir letras y números."_s;
    }
    return std::nullopt;
}

} // namespace CuentaReglas
