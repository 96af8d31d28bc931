#pragma once

#include "api/result.h"
#include "ingresos/por_cobrar.h"

#include <QFuture>

class ApiClient;

using PendientesResult = Result<QList<PorCobrar::Pendiente>, ErrorMessage>;

// The rows of "Por cobrar": every quote that can still be collected, with its payments, largest
// balance first. A quote whose payments cannot be listed is left out without a message.
namespace PorCobrarService {

QFuture<PendientesResult> cargar(ApiClient* api);

// The quote list answer as the screen reads it, or why it cannot. Pure; for tests.
Result<QList<Presupuesto>, ErrorMessage> leerPresupuestos(const QJsonValue& json, int status);

} // namespace PorCobrarService
