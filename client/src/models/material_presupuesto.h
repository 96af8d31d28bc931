#pragma once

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
    std::optional<double> precioUnitario;
    QString observaciones;

    // Lenient: numbers may come as JSON numbers or numeric text, anything else becomes text.
    static MaterialPresupuesto fromJson(const QJsonObject& json);

    // cantidad × precio unitario, rounded to cents; none without a price.
    std::optional<double> subtotal() const;
    // The single-line save body (with `id` and the quote's id).
    QJsonObject toJson(const QString& presupuestoId) const;
};

namespace Materiales {

// cantidad × precio in whole cents, computed on the decimals as typed (2.5 × 0.1 is exactly 0.25), so
// adding the lines never drifts. Kept with the line, whose subtotal it is; the list's other rules are in
// presupuestos/materiales.h.
qint64 centavosSubtotal(double cantidad, double precio);

} // namespace Materiales
