/*
 * Builds Cliente records from the backend's client list and turns one back into a save body.
 * listFromApi checks the list shape and hands each object to fromApiMap with a single `now`, so
 * every client without a readable date gets the same fallback instant.
 */
#include "models/cliente.h"

#include "api/json_readers.h"
#include "format/date_format.h"

#include <QJsonArray>

Cliente Cliente::fromApiMap(const QJsonObject& json, const QDateTime& now)
{
    using JsonRead::strictText;
    Cliente c;
    // The id takes the general reader; the seven texts below take strictText.
    c.id = JsonRead::text(json.value(QLatin1String("id")));
    c.nombre = strictText(json.value(QLatin1String("nombre")));
    c.apellido = strictText(json.value(QLatin1String("apellido")));
    c.telefono = strictText(json.value(QLatin1String("telefono")));
    c.email = strictText(json.value(QLatin1String("email")));
    c.direccion = strictText(json.value(QLatin1String("direccion")));
    c.localidad = strictText(json.value(QLatin1String("localidad")));
    c.observaciones = strictText(json.value(QLatin1String("observaciones")));
    // created_at is tried only when fecha_alta is missing or null; a present fecha_alta that does
    // not parse gives `now`, not created_at.
    QJsonValue alta = json.value(QLatin1String("fecha_alta"));
    if (alta.isUndefined() || alta.isNull()) {
        alta = json.value(QLatin1String("created_at"));
    }
    const auto parsed = DateFormat::parseBackend(strictText(alta));
    c.fechaAlta = parsed ? *parsed : now;
    return c;
}

QList<Cliente> Cliente::listFromApi(const QJsonValue& clientes, const QDateTime& now)
{
    if (!clientes.isArray()) {
        // Any non-array, null included, throws; an empty array gives an empty list.
        throw JsonRead::TypeError("clientes is not a list");
    }
    const QJsonArray array = clientes.toArray();
    QList<Cliente> list;
    list.reserve(array.size());
    for (const QJsonValue& item : array) {
        if (!item.isObject()) {
            throw JsonRead::TypeError("a client is not an object");
        }
        list.append(fromApiMap(item.toObject(), now));
    }
    return list;
}

QString Cliente::nombreCompleto() const
{
    // With an empty apellido, "Ana" + " " trims to "Ana"; both empty give "".
    return (nombre + QLatin1Char(' ') + apellido).trimmed();
}

QJsonObject Cliente::toSaveJson(bool update) const
{
    QJsonObject body{
        {QStringLiteral("nombre"), nombre.trimmed()},
        {QStringLiteral("apellido"), apellido.trimmed()},
        {QStringLiteral("telefono"), telefono.trimmed()},
        {QStringLiteral("email"), email.trimmed()},
        {QStringLiteral("direccion"), direccion.trimmed()},
        {QStringLiteral("localidad"), localidad.trimmed()},
        {QStringLiteral("observaciones"), observaciones.trimmed()},
    };
    if (update) {
        body.insert(QStringLiteral("id"), id);
    }
    return body;
}
