#pragma once

#include "api/api_result.h"
#include "platform/file_picker.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <optional>
#include <variant>

class ApiClient;
struct ApiRequest;

// The library administration on the backend. It never fails: every operation answers an
// ApiResult that says whether the call worked and carries the payload or the text to show.
class AdminCentroTecnicoService
{
public:
    // The result of one administration call. (Nested: the frame's own ApiResult is the raw
    // answer of any call, this one is what the administration screens read.)
    template <typename T> struct ApiResult
    {
        bool ok = false;
        std::optional<T> data;
        std::optional<QString> message; // on failure always present
        std::optional<int> statusCode; // absent when no answer came back
    };
    using Nada = std::monostate;
    using ListaResult = ApiResult<QList<QJsonObject>>;
    using GuardarResult = ApiResult<qint64>;
    using AccionResult = ApiResult<Nada>;
    using ArchivoResult = ApiResult<QJsonObject>;

    explicit AdminCentroTecnicoService(ApiClient* api);

    QFuture<ListaResult> listar(const QString& entidad) const;
    // Sends every field unchanged, with `action` "save" (replacing one already there).
    QFuture<GuardarResult> guardar(const QString& entidad, const QJsonObject& campos) const;
    QFuture<GuardarResult> guardarCategoria(const QJsonObject& campos) const;
    QFuture<AccionResult> eliminar(const QString& entidad, qint64 id) const;
    QFuture<AccionResult> eliminarCategoria(qint64 id) const;
    QFuture<AccionResult> cambiarEstadoCategoria(bool activo, qint64 id) const;
    QFuture<AccionResult> resolverAporte(bool aprobar, qint64 id, const QString& motivo) const;
    QFuture<ArchivoResult> subirArchivo(const ArchivoElegido& archivo) const;

    // The failure text: the backend's `error` (with " (código <error_id>)" when it names one),
    // else the default followed by " (<status>).". Pure; exposed for tests.
    static QString mensaje(const QJsonObject& body, int status, const QString& porDefecto);
    // An integer as sent, or the text of anything else parsed as a decimal integer; 0 otherwise.
    static qint64 asInt(const QJsonValue& value);

private:
    template <typename T>
    QFuture<ApiResult<T>> enviar(const ApiRequest& request, const QString& porDefecto, const QString& prefijoError,
                                 bool conMensaje, T (*payload)(const QJsonObject&)) const;
    QFuture<AccionResult> accion(const QString& entidad, const QJsonObject& body, const QString& porDefecto) const;

    ApiClient* m_api;
};

using AdminApiLista = AdminCentroTecnicoService::ListaResult;
using AdminApiGuardar = AdminCentroTecnicoService::GuardarResult;
using AdminApiAccion = AdminCentroTecnicoService::AccionResult;
using AdminApiArchivo = AdminCentroTecnicoService::ArchivoResult;
