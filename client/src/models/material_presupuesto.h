#pragma once

#include "dinero/dinero.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// One material line of a quote's list. An immutable value; the list it belongs to knows the quote.
struct MaterialPresupuesto
{
    qint64 id = 0; // 0: not saved yet
    QString descripcion;
    double cantidad = 0.0;
    QString unidad = QStringLiteral("unidad");
    std::optional<Dinero> precioUnitario;
    QString observaciones;

    // Lenient: numbers may come as JSON numbers or numeric text, anything else becomes text.
    static MaterialPresupuesto fromJson(const QJsonObject& json);

    // cantidad × precio unitario, rounded to cents; none without a price. Throws Dinero::Desborde when
    // the product does not fit.
    std::optional<Dinero> subtotal() const;
    // The single-line save body (with `id` and the quote's id).
    QJsonObject toJson(const QString& presupuestoId) const;
};

namespace Materiales {

// cantidad × precio in whole cents, halves away from zero, computed on the quantity's millionths (the
// backend keeps six decimals) so 2.5 × 0,10 is exactly 0,25 and adding the lines never drifts.
// Throws Dinero::Desborde when the product does not fit: the backend accepts a billion units at a
// trillion pesos each.
Dinero subtotal(double cantidad, Dinero precio);

} // namespace Materiales
