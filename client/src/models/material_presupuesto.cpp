#include "models/material_presupuesto.h"

#include "api/json_readers.h"

#include <cmath>
#include <limits>

namespace {

std::optional<double> decimalText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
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
    const qint64 id = JsonRead::text(json.value(QLatin1String("id"))).trimmed().toLongLong(&ok);
    m.id = ok ? id : 0;
    m.descripcion = JsonRead::text(json.value(QLatin1String("descripcion")));
    m.cantidad = decimalText(JsonRead::text(json.value(QLatin1String("cantidad")), QStringLiteral("0"))).value_or(0.0);
    m.unidad = JsonRead::text(json.value(QLatin1String("unidad")), QStringLiteral("unidad"));
    const QJsonValue precio = json.value(QLatin1String("precio_unitario"));
    if (!absent(precio)) {
        m.precioUnitario = decimalText(JsonRead::text(precio));
    }
    m.observaciones = JsonRead::text(json.value(QLatin1String("observaciones")));
    return m;
}

std::optional<double> MaterialPresupuesto::subtotal() const
{
    if (!precioUnitario) {
        return std::nullopt;
    }
    return Materiales::centavosSubtotal(cantidad, *precioUnitario) / 100.0;
}

QJsonObject MaterialPresupuesto::toJson(const QString& presupuestoId) const
{
    QJsonObject body;
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("presupuesto_id"), presupuestoId);
    body.insert(QStringLiteral("descripcion"), descripcion);
    body.insert(QStringLiteral("cantidad"), cantidad);
    body.insert(QStringLiteral("unidad"), unidad);
    body.insert(QStringLiteral("precio_unitario"), precioUnitario ? QJsonValue(*precioUnitario) : QJsonValue());
    body.insert(QStringLiteral("observaciones"), observaciones);
    return body;
}

namespace Materiales {

qint64 centavosSubtotal(double cantidad, double precio)
{
    // Quantities carry at most six decimals and prices two: on those integers the product is exact.
    // Whole units and millionths apart keep every step inside 64 bits for any sensible amount.
    const qint64 micros = std::llround(cantidad * 1e6);
    const qint64 cents = std::llround(precio * 100.0);
    const bool negative = (micros < 0) != (cents < 0);
    const qint64 m = micros < 0 ? -micros : micros;
    const qint64 c = cents < 0 ? -cents : cents;
    constexpr qint64 kMillion = 1'000'000;
    if (c > std::numeric_limits<qint64>::max() / kMillion) {
        return std::llround(cantidad * precio * 100.0);
    }
    const qint64 total = (m / kMillion) * c + ((m % kMillion) * c + kMillion / 2) / kMillion;
    return negative ? -total : total;
}

} // namespace Materiales
