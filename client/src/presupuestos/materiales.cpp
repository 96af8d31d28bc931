#include "presupuestos/materiales.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Materiales {

std::optional<double> leerNumero(const QString& text)
{
    QString s = text.trimmed();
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
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.'))) {
        s += u".0"_s;
    }
    return s;
}

double totalValorizado(const QList<MaterialPresupuesto>& lineas)
{
    qint64 cents = 0;
    for (const MaterialPresupuesto& m : lineas) {
        if (m.precioUnitario) {
            cents += centavosSubtotal(m.cantidad, *m.precioUnitario);
        }
    }
    return static_cast<double>(cents) / 100.0;
}

QString cantidadPdf(double cantidad)
{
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

std::optional<double> leerPrecio(const QString& text)
{
    return leerNumero(text);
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
        m.precioUnitario = leerPrecio(fila.precio);
        lineas.append(m);
    }
    if (lineas.isEmpty()) {
        return ErrorMessage{u"Ingresá al menos un material."_s};
    }
    return lineas;
}

} // namespace Materiales
