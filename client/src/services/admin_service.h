#pragma once

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <optional>

class ApiClient;
struct ApiRequest;
struct ApiResult;

// The outcome of an administration operation whose message matters: `ok`, the text to show,
// and the payload keys of the answer.
struct AdminResult
{
    bool ok = false;
    QString message;
    QJsonObject data;
};

// The back-office's client. Every routine follows the administration call style and none ever
// raises: failures come back as empty lists, no record, false, or an AdminResult with `ok` false.
class AdminService
{
public:
    explicit AdminService(ApiClient* api);

    QFuture<std::optional<QJsonObject>> stats() const;

    QFuture<QJsonArray> usuarios() const;
    // data: `user`, `summary`, `activity`.
    QFuture<AdminResult> detalleUsuario(qint64 userId) const;
    QFuture<bool> actualizarEstadoUsuario(const QString& reason, bool suspend, qint64 userId) const;

    QFuture<std::optional<QJsonObject>> systemSettings() const;
    // data: `settings`.
    QFuture<AdminResult> guardarSystemSettings(const QJsonObject& settings) const;
    QFuture<bool> betaRegistroHabilitado() const;
    QFuture<bool> actualizarRegistroBeta(bool allow) const;

    // data: `items`, `stats`.
    QFuture<AdminResult> actividad(const QString& search, const QString& module) const;
    // data: `items`, `summary` (`pending`, `critical`, `warning` as integers), `support_ready`.
    QFuture<AdminResult> alertas() const;
    QFuture<QJsonArray> solicitudesEliminacion() const;
    // data: `deleted_tables`.
    QFuture<AdminResult> procesarEliminacionCuenta(qint64 requestId) const;

    static constexpr int ActividadLimit = 400;

private:
    QFuture<ApiResult> send(const ApiRequest& request) const;
    bool hasToken() const;

    ApiClient* m_api;
};
