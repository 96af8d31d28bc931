/*
 * Reads and writes the materials of one quote. listar fetches the list for a quote id and reads
 * the `materiales` records with leerRegistros. All three writes go through escribir, which reduces
 * the answer to success or its message. guardar and guardarVarios share one save endpoint and
 * differ only in the body: one material's own JSON, or a `materiales` array under the quote id.
 */
#include "services/materiales_presupuesto_service.h"

#include "api/api_client.h"
#include "services/lista_registros.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

// The request is taken by value so the Accept rule can be changed here. The write's reply body is
// ignored, and only ok() decides.
QFuture<MaterialEscrituraResult> escribir(ApiClient* api, ApiRequest request)
{
    // The writes send the JSON body with the token and no Accept header.
    request.rules.sendAccept = false;
    return api->send(request).then([](const ApiResult& result) -> MaterialEscrituraResult {
        if (!result.ok()) {
            return ErrorMessage{result.message};
        }
        return true;
    });
}

const QString kSavePath = u"presupuestos/materiales/save.php"_s;

} // namespace

MaterialesPresupuestoService::MaterialesPresupuestoService(ApiClient* api)
    : m_api(api)
{ }

QFuture<MaterialesResult> MaterialesPresupuestoService::listar(const QString& presupuestoId) const
{
    ApiRequest request = ApiRequest::get(CallStyle::Service, u"presupuestos/materiales/list.php"_s)
                             .withFallback(u"No se pudieron cargar los materiales."_s);
    request.addQuery(u"presupuesto_id"_s, presupuestoId);
    // Only a successful reply reaches leerRegistros, which decides between an empty list and an
    // invalid answer.
    return m_api->send(request).then([](const ApiResult& result) -> MaterialesResult {
        if (!result.ok()) {
            return ErrorMessage{result.message};
        }
        // A missing or null `materiales` gives an empty list. A non-array, or any item that is not
        // an object, fails the whole read.
        return leerRegistros<MaterialPresupuesto>(result.body, "materiales", &MaterialPresupuesto::fromJson);
    });
}

QFuture<MaterialEscrituraResult> MaterialesPresupuestoService::guardar(const MaterialPresupuesto& material,
                                                                       const QString& presupuestoId) const
{
    return escribir(m_api, ApiRequest::post(CallStyle::Service, kSavePath, material.toJson(presupuestoId))
                               .withFallback(u"No se pudo guardar el material."_s));
}

QFuture<MaterialEscrituraResult> MaterialesPresupuestoService::guardarVarios(const QList<MaterialPresupuesto>& materiales,
                                                                             const QString& presupuestoId) const
{
    QJsonArray lineas;
    for (const MaterialPresupuesto& m : materiales) {
        // Each line is built here rather than with toJson. `observaciones` is always sent blank,
        // and a missing precioUnitario goes as JSON null.
        lineas.append(QJsonObject{
            {u"descripcion"_s, m.descripcion},
            {u"cantidad"_s, m.cantidad},
            {u"unidad"_s, m.unidad},
            {u"precio_unitario"_s, m.precioUnitario ? m.precioUnitario->aJson() : QJsonValue()},
            {u"observaciones"_s, u""_s},
        });
    }
    // The quote id appears once at the top level and applies to every line in the array; an empty
    // list still sends an empty array.
    const QJsonObject body{{u"presupuesto_id"_s, presupuestoId}, {u"materiales"_s, lineas}};
    return escribir(m_api, ApiRequest::post(CallStyle::Service, kSavePath, body)
                               .withFallback(u"No se pudieron guardar los materiales."_s));
}

QFuture<MaterialEscrituraResult> MaterialesPresupuestoService::eliminar(qint64 id) const
{
    ApiRequest request = ApiRequest::post(CallStyle::Service, u"presupuestos/materiales/delete.php"_s,
                                          QJsonObject{{u"id"_s, id}})
                             .withFallback(u"No se pudo eliminar el material."_s);
    // Deletion uses SendEmpty, and the id goes as a JSON number in the body.
    request.rules.tokenRule = TokenRule::SendEmpty;
    return escribir(m_api, request);
}
