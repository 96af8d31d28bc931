#pragma once

#include "dinero/dinero.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The five statuses a quote can be given. The label chosen is stored unchanged in `estado`;
// colour and icon are picked from the lower-cased text, anything unknown looks like a pending one.
namespace EstadoPresupuesto {

enum class Kind { Pendiente, Aceptado, Rechazado, EnEjecucion, Finalizado };

// "Pendiente", "Aceptado", "Rechazado", "En ejecución", "Finalizado", in this order.
QStringList labels();
QString label(Kind kind);
// Lower-cased (not trimmed) comparison; "en ejecucion" without accent is accepted here.
Kind kindOf(const QString& estado);
// The text a status chip shows: the status as stored, "Pendiente" when blank.
QString chipText(const QString& estado);

} // namespace EstadoPresupuesto

// A quote as the backend lists it. An immutable value: screens hold copies.
struct Presupuesto
{
    QString id;
    QString numero;
    QString clienteId;
    QString clienteNombre;
    QString trabajo;
    QString materiales;
    QString observaciones;
    Dinero manoObra; // the old price field; new saves send 0
    Dinero total;
    // The private costs: only ever sent back to the backend, never printed nor messaged.
    Dinero costoMateriales;
    Dinero costoAyudante;
    Dinero costoCombustible;
    Dinero costoPeajes;
    Dinero costoComidas;
    Dinero costoOtros;
    QString estado = QStringLiteral("Pendiente");
    QDateTime fecha;

    // Reads one object of `presupuestos`. A non-text value in a text field throws
    // JsonRead::TypeError; a missing or unreadable date gives `now`.
    static Presupuesto fromApiMap(const QJsonObject& json, const QDateTime& now = QDateTime::currentDateTime());
    // Every element must be an object; one bad quote fails the whole list (JsonRead::TypeError).
    static QList<Presupuesto> listFromApi(const QJsonValue& presupuestos,
                                          const QDateTime& now = QDateTime::currentDateTime());

    // The number when it is not blank, else the id.
    QString numeroVisible() const;
    // `total` when above 0, else `mano_obra`: the amount every screen shows and adds up.
    Dinero importePrincipal() const;
    // Throws Dinero::Desborde only for costs no backend accepts.
    Dinero totalCostos() const;

    EstadoPresupuesto::Kind estadoKind() const { return EstadoPresupuesto::kindOf(estado); }
    // Counted by the summaries: exact lower-cased matches only.
    bool isPendiente() const;
    bool isAceptado() const;

    // The editor's save body: all sixteen keys.
    QJsonObject toSaveJson() const;
    // A status change: ten keys as stored, the costs left out so the backend keeps them.
    QJsonObject toEstadoJson(const QString& nuevoEstado) const;
};
