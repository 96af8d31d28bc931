/*
 * Builds a payment from one backend object: numbers go through their text form and fall to 0,
 * dates through the backend parser with `now` as fallback.
 */
#include "models/pago_presupuesto.h"

#include "api/json_readers.h"
#include "format/date_format.h"

namespace {

// The text form read as a whole number; 0 when it is not one.
qint64 wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// The text under `key` unless missing or null, else under `fallbackKey`; an empty text under `key`
// still wins.
QString present(const QJsonObject& json, const char* key, const char* fallbackKey)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isNull() && !value.isUndefined()) {
        return JsonRead::text(value);
    }
    return JsonRead::text(json.value(QLatin1String(fallbackKey)));
}

} // namespace

PagoPresupuesto PagoPresupuesto::fromJson(const QJsonObject& json, const QDateTime& now)
{
    PagoPresupuesto p;
    p.id = wholeNumber(JsonRead::text(json.value(QLatin1String("id")), QStringLiteral("0")));
    const QString numero = present(json, "comprobante_numero", "id");
    // With no comprobante_numero this is the id's text; a blank one reads as 0.
    p.comprobanteNumero = wholeNumber(numero.isEmpty() ? QStringLiteral("0") : numero);
    p.monto = Dinero::leerJson(json.value(QLatin1String("monto")));
    // fecha is used unless missing or null; created_at is not tried when a present fecha fails to
    // parse.
    p.fecha = DateFormat::parseBackend(present(json, "fecha", "created_at")).value_or(now);
    p.medioPago = JsonRead::text(json.value(QLatin1String("medio_pago")), QStringLiteral("Otro"));
    p.concepto = JsonRead::text(json.value(QLatin1String("concepto")), QStringLiteral("Pago parcial"));
    p.observaciones = JsonRead::text(json.value(QLatin1String("observaciones")));
    return p;
}
