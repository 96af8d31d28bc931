#pragma once

#include "api/result.h"
#include "models/material_presupuesto.h"

#include "dinero/dinero.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The rules of a quote's material list, shared by its screen, its dialogs and its PDF.
namespace Materiales {

// A number as typed: trimmed, "," read as the decimal point. Nothing when it is not a finite number.
std::optional<double> leerNumero(const QString& text);
// The shortest decimal that reads back as the same number, always with a decimal: 3.0, 2.5, 0.25.
QString notacionDecimal(double value);

// subtotal(cantidad, precio), a line's subtotal in whole cents, comes with the line
// (models/material_presupuesto.h).
// The sum of the subtotals that exist; lines without price add nothing. Throws Dinero::Desborde.
Dinero totalValorizado(const QList<MaterialPresupuesto>& lineas);
// What the screen and the priced PDF print for an amount: the decimal pesos text, the missing mark for
// no price, or the overflow message instead of a wrong figure.
QString textoImporte(const std::function<std::optional<Dinero>()>& importe, const QString& sinPrecio);

// The PDF's quantity: whole numbers without decimals (3), others with two (2.50).
QString cantidadPdf(double cantidad);
// "lista_materiales[_valorizada]_<client>.pdf": the client as stored ("cliente" when empty), every run
// of characters other than ASCII letters, digits, accented vowels, ñ, "_" and "-" made one "_".
QString nombreArchivo(const QString& cliente, bool valorizada);

// One row of the "Agregar materiales" dialog, as typed.
struct FilaLote
{
    QString descripcion;
    QString cantidad;
    QString unidad;
    QString precio;
};
// The new lines to save from the rows: rows without description are skipped; no row left, a quantity
// that is not a number above 0, or a price that is not an amount, is refused with the dialog's message.
Result<QList<MaterialPresupuesto>, ErrorMessage> lineasDelLote(const QList<FilaLote>& filas);
// The price field, read as every amount field: none when blank; refused (the dialog's message) when
// it does not read as an amount.
Result<std::optional<Dinero>, ErrorMessage> leerPrecio(const QString& text);
// The unit field trimmed, "unidad" when blank.
QString leerUnidad(const QString& text);

} // namespace Materiales
