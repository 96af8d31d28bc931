/*
 * Reads the four profile texts trimmed, missing or blank as "", in the struct's member order.
 */
#include "models/cuenta_perfil.h"

#include "models/cuenta_lectura.h"

AccountProfile AccountProfile::fromJson(const QJsonObject& json)
{
    return AccountProfile{
        AccountRead::text(json.value(QLatin1String("name"))),
        AccountRead::text(json.value(QLatin1String("email"))),
        AccountRead::text(json.value(QLatin1String("phone"))),
        AccountRead::text(json.value(QLatin1String("city"))),
    };
}
