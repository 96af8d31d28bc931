/*
 * Reads the technical-library catalogue (categories, brands, models, resources and a global
 * search) and handles the user's contributions: listing them, uploading a file and creating one.
 * Every request uses the service call style after conReglas fills in the session, invalid-body and
 * fallback texts. The catalogue lists share the lista template, which reads `data` and maps each
 * object with the constructor it is given. Answers come back as Result values holding either the
 * parsed data or the message to show. Early rejections return a finished future through listo
 * without a request.
 */
#include "services/centro_tecnico_service.h"

#include "api/api_client.h"
#include "api/session_store.h"
#include "models/centro_tecnico_lectura.h"

#include <QPromise>

namespace {

const QString kSesionVencida = QStringLiteral("Sesión vencida. Volvé a iniciar sesión.");

// accept sets rules.sendAccept; only the contribution calls pass true.
ApiRequest conReglas(ApiRequest request, const QString& fallback, bool accept)
{
    request.rules.tokenMissingMessage = kSesionVencida;
    request.rules.invalidBodyMessage = QStringLiteral("El servidor devolvió una respuesta inválida.");
    request.rules.sendAccept = accept;
    request.fallbackMessage = fallback;
    return request;
}

// Builds an already-finished future, so guard paths share the network paths' return type.
template <typename T> QFuture<T> listo(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

QString idTexto(qint64 id)
{
    return QString::number(id);
}

} // namespace

CentroTecnicoService::CentroTecnicoService(ApiClient* api)
    : m_api(api)
{ }

// The endpoint name becomes the path, e.g. "marcas" gives centro-tecnico/marcas.php; the query is
// copied whole onto the request.
template <typename T>
QFuture<Result<QList<T>, ErrorMessage>> CentroTecnicoService::lista(const QString& nombre, const QUrlQuery& query,
                                                                    T (*construir)(const QJsonObject&)) const
{
    const QString fallback = QStringLiteral("No se pudo cargar la información");
    ApiRequest request
        = ApiRequest::get(CallStyle::Service, QStringLiteral("centro-tecnico/") + nombre + QStringLiteral(".php"));
    request.query = query;
    return m_api->send(conReglas(request, fallback, false))
        .then([construir, fallback](const ApiResult& result) -> Result<QList<T>, ErrorMessage> {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            const QJsonValue data = result.body.value(QLatin1String("data"));
            // An absent or null `data` is an empty list; only a value of another type is an error,
            // reported with the generic fallback.
            if (data.isNull() || data.isUndefined()) {
                return QList<T>();
            }
            if (!data.isArray()) {
                return ErrorMessage{fallback};
            }
            // Each entry is built by construir, the model's fromJson passed in by the caller.
            return CentroTecnicoLectura::mapList(data, construir);
        });
}

QFuture<CategoriasResult> CentroTecnicoService::categorias() const
{
    return lista(QStringLiteral("categorias"), {}, &CentroTecnicoCategoria::fromJson);
}

QFuture<MarcasResult> CentroTecnicoService::marcas(qint64 categoriaId) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("categoria"), idTexto(categoriaId));
    return lista(QStringLiteral("marcas"), query, &CentroTecnicoMarca::fromJson);
}

QFuture<ModelosResult> CentroTecnicoService::modelos(qint64 categoriaId, qint64 marcaId) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("categoria"), idTexto(categoriaId));
    query.addQueryItem(QStringLiteral("marca"), idTexto(marcaId));
    // Models are capped at LimiteModelos per request.
    query.addQueryItem(QStringLiteral("limit"), QString::number(LimiteModelos));
    return lista(QStringLiteral("modelos"), query, &CentroTecnicoModelo::fromJson);
}

QFuture<RecursosResult> CentroTecnicoService::recursos(qint64 modeloId, const QString& tipo) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("modelo"), idTexto(modeloId));
    // A blank type sends no `tipo` at all; any other is sent trimmed.
    if (!tipo.trimmed().isEmpty()) {
        query.addQueryItem(QStringLiteral("tipo"), tipo.trimmed());
    }
    return lista(QStringLiteral("recursos"), query, &CentroTecnicoRecurso::fromJson);
}

QFuture<BusquedaResult> CentroTecnicoService::buscarGlobal(const QString& texto) const
{
    const QString q = texto.trimmed();
    // Fewer than two characters after trimming, e.g. " a ", answers an empty search without a
    // request.
    if (q.size() < 2) {
        return listo(BusquedaResult(CentroTecnicoBusqueda::vacia()));
    }
    ApiRequest request = ApiRequest::get(CallStyle::Service, QStringLiteral("centro-tecnico/buscar.php"));
    request.query.addQueryItem(QStringLiteral("q"), q);
    request.query.addQueryItem(QStringLiteral("limit"), QString::number(LimiteBusqueda));
    return m_api->send(conReglas(request, QStringLiteral("No se pudo completar la búsqueda"), false))
        .then([](const ApiResult& result) -> BusquedaResult {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            const QJsonValue data = result.body.value(QLatin1String("data"));
            // A successful answer whose `data` is not an object reads as no matches rather than as
            // an error.
            if (!data.isObject()) {
                return CentroTecnicoBusqueda::vacia();
            }
            return CentroTecnicoBusqueda::fromJson(data.toObject());
        });
}

QFuture<AportesResult> CentroTecnicoService::misAportes() const
{
    const ApiRequest request = ApiRequest::get(CallStyle::Service, QStringLiteral("centro-tecnico/aportes.php"));
    return m_api->send(conReglas(request, QStringLiteral("No se pudieron cargar tus aportes"), true))
        .then([](const ApiResult& result) -> AportesResult {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            // Unlike lista, this passes `data` to mapList without checking its shape first.
            return CentroTecnicoLectura::mapList(result.body.value(QLatin1String("data")),
                                                 &CentroTecnicoAporte::fromJson);
        });
}

QFuture<ArchivoSubidoResult> CentroTecnicoService::subirArchivoAporte(const ArchivoElegido& archivo) const
{
    // The session first, then the size: a signed-out user hears about the session.
    if (!m_api->session() || m_api->session()->token().trimmed().isEmpty()) {
        return listo(ArchivoSubidoResult(ErrorMessage{kSesionVencida}));
    }
    // Both bounds share the too-large text: a 0-byte file and one above MaxBytesAporte are refused
    // alike.
    if (archivo.tamano < 1 || archivo.tamano > MaxBytesAporte) {
        return listo(ArchivoSubidoResult(ErrorMessage{UploadRule::contribution().tooLargeMessage}));
    }
    // The file name is set on the upload after the multipart request is built, taken from what the
    // user picked.
    ApiRequest request = ApiRequest::multipart(CallStyle::Service, UploadRule::contribution(), {}, archivo.bytes);
    request.upload->fileName = archivo.nombre;
    return m_api->send(conReglas(request, QStringLiteral("No se pudo subir el archivo"), true))
        .then([](const ApiResult& result) -> ArchivoSubidoResult {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            const QJsonValue data = result.body.value(QLatin1String("data"));
            // A success must carry the uploaded file's description as an object; anything else
            // fails.
            if (!data.isObject()) {
                return ErrorMessage{QStringLiteral("No se recibieron los datos del archivo subido.")};
            }
            return data.toObject();
        });
}

QFuture<CrearAporteResult> CentroTecnicoService::crearAporte(const NuevoAporte& aporte) const
{
    ApiRequest request
        = ApiRequest::post(CallStyle::Service, QStringLiteral("centro-tecnico/aportes.php"), aporte.toJson());
    // The contribution goes as a UTF-8 JSON body built by NuevoAporte::toJson.
    request.rules.postContentType = "application/json; charset=utf-8";
    return m_api->send(conReglas(request, QStringLiteral("No se pudo enviar el aporte"), true))
        .then([](const ApiResult& result) -> CrearAporteResult {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            return CentroTecnicoLectura::asInt(result.body.value(QLatin1String("id")));
        });
}
