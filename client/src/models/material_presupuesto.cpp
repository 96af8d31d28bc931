/*
 * Reads one material line, writes its save body and computes its subtotal in integer arithmetic.
 * Materiales::subtotal scales the quantity to millionths, multiplies by the price in cents in 128
 * bits, and rounds once to cents.
 */
#include "models/material_presupuesto.h"

#include "api/json_readers.h"

#include <cmath>
#include <limits>

namespace {

std::optional<double> decimalText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Unparsable text and non-finite values give nothing, which fromJson turns into a quantity of
    // 0.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

bool absent(const QJsonValue& value)
{
    return value.isNull() || value.isUndefined();
}

} // namespace

MaterialPresupuesto MaterialPresupuesto::fromJson(const QJsonObject& json)
{
    MaterialPresupuesto m;
    bool ok = false;
    // An id that is not whole decimal text, such as "7.0" or "", reads as 0.
    const qint64 id = JsonRead::text(json.value(QLatin1String("id"))).trimmed().toLongLong(&ok);
    m.id = ok ? id : 0;
    m.descripcion = JsonRead::text(json.value(QLatin1String("descripcion")));
    m.cantidad = decimalText(JsonRead::text(json.value(QLatin1String("cantidad")), QStringLiteral("0"))).value_or(0.0);
    m.unidad = JsonRead::text(json.value(QLatin1String("unidad")), QStringLiteral("unidad"));
    const QJsonValue precio = json.value(QLatin1String("precio_unitario"));
    // A missing or null price stays unset, so subtotal() gives none; a price of 0 is still a
    // price.
    if (!absent(precio)) {
        m.precioUnitario = Dinero::desdeJson(precio);
    }
    m.observaciones = JsonRead::text(json.value(QLatin1String("observaciones")));
    return m;
}

std::optional<Dinero> MaterialPresupuesto::subtotal() const
{
    if (!precioUnitario) {
        return std::nullopt;
    }
    return Materiales::subtotal(cantidad, *precioUnitario);
}

QJsonObject MaterialPresupuesto::toJson(const QString& presupuestoId) const
{
    QJsonObject body;
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("presupuesto_id"), presupuestoId);
    body.insert(QStringLiteral("descripcion"), descripcion);
    body.insert(QStringLiteral("cantidad"), cantidad);
    body.insert(QStringLiteral("unidad"), unidad);
    // An unset price is sent as JSON null.
    body.insert(QStringLiteral("precio_unitario"), precioUnitario ? precioUnitario->aJson() : QJsonValue());
    body.insert(QStringLiteral("observaciones"), observaciones);
    return body;
}

namespace Materiales {

Dinero subtotal(double cantidad, Dinero precio)
{
    // The quantity as the backend holds it, in millionths; a quantity past 64 bits of them cannot be held.
    const double scaled = std::round(cantidad * 1e6);
    // 9.2e18 is just under 2^63, so the cast below cannot overflow.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) {
        throw Dinero::Desborde();
    }
    // 128 bits hold any 64-bit quantity times any 64-bit price.
    __extension__ using Ancho = __int128;
    const Ancho micros = static_cast<qint64>(scaled);
    // Millionths of a unit times cents gives millionths of a cent.
    const Ancho product = micros * precio.enCentavos();
    const Ancho magnitude = product < 0 ? -product : product;
    // Halves round up on the magnitude and the sign is restored after, so halves go away from
    // zero: 0.5 × 1 cent is 500,000, plus 500,000, over a million, 1 cent.
    const Ancho cents = (magnitude + 500'000) / 1'000'000;
    if (cents > std::numeric_limits<qint64>::max()) {
        throw Dinero::Desborde();
    }
    const qint64 whole = static_cast<qint64>(cents);
    return Dinero::centavos(product < 0 ? -whole : whole);
}

} // namespace Materiales
