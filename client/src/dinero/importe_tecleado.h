#pragma once

#include "dinero/dinero.h"

#include <QString>
#include <optional>

// The one reading of an amount typed by the user, shared by every money field, its validity hint and
// its save, so what the field shows as valid is what is recorded. Argentine typing first:
// - "1.500,50" and "1500,50" are 1500,50: a comma is the decimal separator, dots before it group thousands;
// - "1.500" and "15.000" are thousands: dots each followed by exactly three digits;
// - "1500.50" and "2.5": one dot not followed by exactly three digits is the decimal point;
// - "$" and blanks are ignored; anything else (two commas, letters, a sign, more than two decimals,
//   badly grouped dots, more than the backend accepts) is refused.
namespace ImporteTecleado {

// The message of a refused amount, shown where the field is marked.
QString mensajeInvalido();
// Nothing typed but "$" and blanks.
bool vacio(const QString& texto);
// The amount, 0 for a blank text; nothing when refused.
std::optional<Dinero> leer(const QString& texto);
// What the field shows while typing: "= $ 1.500,50"; "" for a blank or refused text.
QString eco(const QString& texto);

} // namespace ImporteTecleado
