#pragma once

#include "api/result.h"
#include "models/centro_tecnico_aporte.h"
#include "models/centro_tecnico_busqueda.h"
#include "models/centro_tecnico_catalogo.h"
#include "platform/file_picker.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QUrlQuery>

class ApiClient;
struct ApiRequest;

using CategoriasResult = Result<QList<CentroTecnicoCategoria>, ErrorMessage>;
using MarcasResult = Result<QList<CentroTecnicoMarca>, ErrorMessage>;
using ModelosResult = Result<QList<CentroTecnicoModelo>, ErrorMessage>;
using RecursosResult = Result<QList<CentroTecnicoRecurso>, ErrorMessage>;
using BusquedaResult = Result<CentroTecnicoBusqueda, ErrorMessage>;
using AportesResult = Result<QList<CentroTecnicoAporte>, ErrorMessage>;
using ArchivoSubidoResult = Result<QJsonObject, ErrorMessage>; // `url`, `mime_type`, `tamano_bytes`
using CrearAporteResult = Result<qint64, ErrorMessage>;

// The user side of the technical library on the backend. Stateless: every operation is
// one request whose answer applies only to its caller; screens decide which answer is current.
class CentroTecnicoService
{
public:
    static constexpr int LimiteModelos = 200;
    static constexpr int LimiteBusqueda = 20;
    static constexpr qint64 MaxBytesAporte = 31'457'280;

    explicit CentroTecnicoService(ApiClient* api);

    QFuture<CategoriasResult> categorias() const;
    QFuture<MarcasResult> marcas(qint64 categoriaId) const;
    QFuture<ModelosResult> modelos(qint64 categoriaId, qint64 marcaId) const;
    QFuture<RecursosResult> recursos(qint64 modeloId, const QString& tipo = {}) const;
    // Fewer than 2 characters after trimming: the empty result at once, nothing sent.
    QFuture<BusquedaResult> buscarGlobal(const QString& texto) const;
    QFuture<AportesResult> misAportes() const;
    QFuture<ArchivoSubidoResult> subirArchivoAporte(const ArchivoElegido& archivo) const;
    QFuture<CrearAporteResult> crearAporte(const NuevoAporte& aporte) const;

private:
    // One of the four catalogue lists: centro-tecnico/<nombre>.php, `data` as an array.
    template <typename T>
    QFuture<Result<QList<T>, ErrorMessage>> lista(const QString& nombre, const QUrlQuery& query,
                                                  T (*construir)(const QJsonObject&)) const;

    ApiClient* m_api;
};
