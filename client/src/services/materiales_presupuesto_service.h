#pragma once

#include "api/result.h"
#include "models/material_presupuesto.h"

#include <QFuture>
#include <QList>
#include <QString>

class ApiClient;

using MaterialesResult = Result<QList<MaterialPresupuesto>, ErrorMessage>;
using MaterialEscrituraResult = Result<bool, ErrorMessage>;

// A quote's material list (service call style: status 2xx and `ok`; "Sesión vencida." without a
// token, except the delete, which sends an empty token as it is). Stateless.
class MaterialesPresupuestoService
{
public:
    explicit MaterialesPresupuestoService(ApiClient* api);

    // In the order received; `materiales` missing or null is an empty list.
    QFuture<MaterialesResult> listar(const QString& presupuestoId) const;
    QFuture<MaterialEscrituraResult> guardar(const MaterialPresupuesto& material, const QString& presupuestoId) const;
    // New lines only, saved together (the backend keeps all of them or none).
    QFuture<MaterialEscrituraResult> guardarVarios(const QList<MaterialPresupuesto>& materiales,
                                                   const QString& presupuestoId) const;
    QFuture<MaterialEscrituraResult> eliminar(qint64 id) const;

private:
    ApiClient* m_api;
};
