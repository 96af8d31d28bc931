#pragma once

#include "api/result.h"
#include "models/pago_presupuesto.h"

#include <QDate>
#include <QFuture>
#include <QList>
#include <QString>

class ApiClient;

using PagosResult = Result<QList<PagoPresupuesto>, ErrorMessage>;
// A write the backend accepted, or the message to show.
using PagoEscrituraResult = Result<bool, ErrorMessage>;

// The payments of a quote (service call style: status 2xx and `ok`; "Sesión vencida." without a
// token). Stateless; failures come back as the message to show.
class PagosService
{
public:
    explicit PagosService(ApiClient* api);

    // In the order received; `pagos` missing or null is an empty list.
    QFuture<PagosResult> listar(const QString& presupuestoId) const;
    // The receipt number is the backend's.
    QFuture<PagoEscrituraResult> registrar(const QString& concepto, const QDate& fecha, const QString& medioPago,
                                           const QString& observaciones, const QString& presupuestoId,
                                           Dinero monto) const;
    QFuture<PagoEscrituraResult> eliminar(qint64 id) const;

private:
    ApiClient* m_api;
};
