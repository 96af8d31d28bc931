#pragma once

#include "dinero/dinero.h"
#include "models/presupuesto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The six orders of the quote list, in the order they are offered.
enum class OrdenPresupuestos {
    fechaDescendente,
    fechaAscendente,
    clienteAscendente,
    clienteDescendente,
    importeDescendente,
    importeAscendente,
};

enum class PeriodoPresupuestos { Todos, Hoy, EstaSemana, EsteMes, EsteAnio };

namespace FiltrosPresupuestos {

QList<OrdenPresupuestos> ordenes();
QString etiqueta(OrdenPresupuestos orden); // "Más recientes", ...
QString icono(OrdenPresupuestos orden);

// "Todos", "Pendiente", "Aceptado", "En ejecución", "Finalizado", "Rechazado".
QStringList estados();
QString todos(); // "Todos"

QList<PeriodoPresupuestos> periodos();
QString etiqueta(PeriodoPresupuestos periodo); // "Todos", "Hoy", ...
// What the period drop-down shows: "Todas las fechas" for "Todos".
QString etiquetaDesplegable(PeriodoPresupuestos periodo);

// Local days; weeks run Monday to Sunday.
bool coincidePeriodo(const QDate& dia, PeriodoPresupuestos periodo, const QDate& hoy);

} // namespace FiltrosPresupuestos

struct FiltroPresupuestos
{
    QString busqueda;
    QString estado = FiltrosPresupuestos::todos();
    PeriodoPresupuestos periodo = PeriodoPresupuestos::Todos;
    OrdenPresupuestos orden = OrdenPresupuestos::fechaDescendente;

    // "Limpiar filtros" is offered when anything differs from this.
    bool esInicial() const;
};

// The summary counters, always over every loaded quote.
struct ResumenPresupuestos
{
    int presupuestos = 0;
    int pendientes = 0;
    int aceptados = 0;
    Dinero totalAceptado;
};

// The loaded quotes with the keys the search, filters and orders need, worked out once per load so
// that a keystroke only scans prepared text.
class ListaPresupuestos
{
public:
    ListaPresupuestos() = default;
    // Keeps the quotes in the given order (the load sorts them newest first).
    explicit ListaPresupuestos(QList<Presupuesto> presupuestos);

    // Sorted newest first, as the list is kept after a load.
    static QList<Presupuesto> ordenarRecientes(QList<Presupuesto> presupuestos);

    const QList<Presupuesto>& presupuestos() const { return m_items; }
    int size() const { return int(m_items.size()); }
    const Presupuesto& at(int index) const { return m_items.at(index); }

    ResumenPresupuestos resumen() const { return m_resumen; }

    // Indices of the quotes that pass the search, status and period, in the chosen order.
    std::vector<int> visibles(const FiltroPresupuestos& filtro, const QDate& hoy) const;

private:
    struct Claves
    {
        QString numero; // lower-cased
        QString cliente; // lower-cased
        QString trabajo; // lower-cased
        QString estado; // lower-cased
        qint64 fecha = 0; // ms since the epoch
        QDate dia;
        Dinero importe;
    };

    const std::vector<int>& ordenados(OrdenPresupuestos orden) const;

    QList<Presupuesto> m_items;
    std::vector<Claves> m_claves;
    ResumenPresupuestos m_resumen;
    // Sorting is done once per order and reused while only the search or filters change.
    mutable std::vector<int> m_orden[6];
    mutable bool m_ordenListo[6] = {};
};
