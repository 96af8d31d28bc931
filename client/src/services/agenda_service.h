#pragma once

#include "api/result.h"
#include "models/recordatorio.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>

class ApiClient;

using RemindersResult = Result<QList<Reminder>, ErrorMessage>;

// The agenda's endpoints. The session token goes out even when empty; the backend refuses it.
class ReminderService
{
public:
    explicit ReminderService(ApiClient* api);

    // The reminders, optionally only those in one status ("pendiente"). Never fails: any failure
    // is an empty list, as the home page wants it.
    QFuture<QList<Reminder>> listar(const QString& estado = {}) const;
    // The same load, telling a failure apart from an empty agenda, for the agenda screen.
    QFuture<RemindersResult> listarDetallado(const QString& estado = {}) const;
    // The backend's answer as received, at least `ok` and, on failure, `error`. Never fails.
    QFuture<QJsonObject> guardar(const Reminder& reminder) const;
    QFuture<QJsonObject> eliminar(qint64 id) const;

    static bool esOk(const QJsonObject& result) { return result.value(QLatin1String("ok")) == QJsonValue(true); }

private:
    ApiClient* m_api;
};
