#pragma once

#include "api/result.h"
#include "models/presupuesto.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>

class ApiClient;

using PresupuestosResult = Result<QList<Presupuesto>, ErrorMessage>;
// A write the backend accepted (its answer body), or the message to show.
using EscrituraResult = Result<QJsonObject, ErrorMessage>;

// The quote endpoints as the quote screens call them (screen call style: only `ok` decides, a
// missing token sends nothing). Failures come back as the screen's message, never as exceptions.
namespace PresupuestosApi {

// Every quote, newest first. One malformed quote fails the whole load.
QFuture<PresupuestosResult> listar(ApiClient* api);
// The quotes of one client (the client detail): elements that are not objects are skipped and a
// missing list reads as empty; matched on the trimmed client id, newest first.
QFuture<PresupuestosResult> listarDeCliente(ApiClient* api, const QString& clienteId);

QFuture<EscrituraResult> guardar(ApiClient* api, const Presupuesto& presupuesto);
QFuture<EscrituraResult> cambiarEstado(ApiClient* api, const Presupuesto& presupuesto, const QString& estado);
QFuture<EscrituraResult> eliminar(ApiClient* api, const QString& id);

// What has been collected on a quote; 0 on any failure, without a message.
QFuture<Dinero> cobrado(ApiClient* api, const QString& presupuestoId);
// The collected amount in a payments answer: the `pagos` amounts, else a total key; 0 for a sum
// past 64 bits of cents, like any other failure.
Dinero leerCobrado(const QJsonObject& body);

} // namespace PresupuestosApi
