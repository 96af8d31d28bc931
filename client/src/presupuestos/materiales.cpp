/*
 * Reads and formats the fields of a quote's material lines. lineasDelLote builds lines from the
 * dialog's rows with leerNumero, leerUnidad and leerPrecio, which relies on ImporteTecleado, and
 * stops at the first bad row. totalValorizado and textoImporte turn priced lines into money text,
 * showing the overflow message when Dinero throws.
 */
#include "presupuestos/materiales.h"

#include "dinero/importe_tecleado.h"
#include "format/money_format.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Materiales {

std::optional<double> leerNumero(const QString& text)
{
    QString s = text.trimmed();
    // Every comma becomes a point, so "1,5" reads 1.5, but "1,234.5" ends up with two points and
    // is refused. Unlike Importe, no thousands separator is recognised.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = s.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QString notacionDecimal(double value)
{
    // A whole value such as 3 comes out as "3" with no point, hence the added ".0".
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.'))) {
        s += u".0"_s;
    }
    return s;
}

Dinero totalValorizado(const QList<MaterialPresupuesto>& lineas)
{
    Dinero total;
    for (const MaterialPresupuesto& m : lineas) {
        if (m.precioUnitario) {
            total += subtotal(m.cantidad, *m.precioUnitario);
        }
    }
    return total;
}

QString textoImporte(const std::function<std::optional<Dinero>()>& importe, const QString& sinPrecio)
{
    try {
        const std::optional<Dinero> valor = importe();
        return valor ? MoneyFormat::decimal(*valor) : sinPrecio;
    } catch (const Dinero::Desborde&) {
        return Dinero::mensajeDesborde();
    }
}

QString cantidadPdf(double cantidad)
{
    // 2.5 gives "2.50" and 3 gives "3". 2.999 is not whole, so it prints as "3.00".
    if (std::trunc(cantidad) == cantidad) {
        return QString::number(cantidad, 'f', 0);
    }
    return QString::number(cantidad, 'f', 2);
}

QString nombreArchivo(const QString& cliente, bool valorizada)
{
    static const QRegularExpression other(u"[^A-Za-z0-9áéíóúÁÉÍÓÚñÑ_-]+"_s);
    QString parte = cliente.isEmpty() ? u"cliente"_s : cliente;
    parte.replace(other, u"_"_s);
    return (valorizada ? u"lista_materiales_valorizada_"_s : u"lista_materiales_"_s) + parte + u".pdf"_s;
}

Result<std::optional<Dinero>, ErrorMessage> leerPrecio(const QString& text)
{
    if (ImporteTecleado::vacio(text)) {
        // A blank field gives an empty optional, which is a valid line with no price and not an
        // error.
        return std::optional<Dinero>();
    }
    const std::optional<Dinero> precio = ImporteTecleado::leer(text);
    if (!precio) {
        return ErrorMessage{ImporteTecleado::mensajeInvalido()};
    }
    return std::optional<Dinero>(*precio);
}

QString leerUnidad(const QString& text)
{
    const QString unidad = text.trimmed();
    return unidad.isEmpty() ? u"unidad"_s : unidad;
}

Result<QList<MaterialPresupuesto>, ErrorMessage> lineasDelLote(const QList<FilaLote>& filas)
{
    QList<MaterialPresupuesto> lineas;
    for (const FilaLote& fila : filas) {
        if (fila.descripcion.trimmed().isEmpty()) {
            // A row whose description is blank is skipped even when its other fields are filled,
            // so its quantity and price are never checked.
            continue;
        }
        const std::optional<double> cantidad = leerNumero(fila.cantidad);
        if (!cantidad || *cantidad <= 0) {
            return ErrorMessage{u"Revisá las cantidades."_s};
        }
        MaterialPresupuesto m;
        m.descripcion = fila.descripcion.trimmed();
        m.cantidad = *cantidad;
        m.unidad = leerUnidad(fila.unidad);
        const auto precio = leerPrecio(fila.precio);
        // Checked after the quantity, so a row with both fields wrong reports the quantity
        // message.
        if (!precio.ok()) {
            return precio.error();
        }
        m.precioUnitario = precio.value();
        lineas.append(m);
    }
    if (lineas.isEmpty()) {
        return ErrorMessage{u"Ingresá al menos un material."_s};
    }
    return lineas;
}

} // namespace Materiales
