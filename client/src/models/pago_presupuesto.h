#pragma once

#include "dinero/dinero.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

// One payment received against a quote. An immutable value; the backend numbers it.
struct PagoPresupuesto
{
    qint64 id = 0;
    qint64 comprobanteNumero = 0; // the receipt number; the id when the backend sends none
    Dinero monto;
    QDateTime fecha;
    QString medioPago = QStringLiteral("Otro");
    QString concepto = QStringLiteral("Pago parcial");
    QString observaciones;

    // Every field is read through its text form, so any JSON type is accepted; an unreadable
    // date (of `fecha`, else `created_at`) gives `now`.
    static PagoPresupuesto fromJson(const QJsonObject& json, const QDateTime& now = QDateTime::currentDateTime());
};
