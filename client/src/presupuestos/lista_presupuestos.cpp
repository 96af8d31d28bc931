/*
 * Provides the labels, icons and period test for the quote list's filter bar. It also holds
 * ListaPresupuestos, whose constructor works out each quote's lower-cased search keys, day,
 * timestamp, amount and the summary counters. visibles() gets the index order for the chosen sort
 * from ordenados(), which sorts once per order and caches the result. It then keeps the indices
 * whose status, period and search text match. Indices are positions in m_items, so the order the
 * quotes were passed in settles ties in every sort.
 */
#include "presupuestos/lista_presupuestos.h"

#include <algorithm>
#include <numeric>

namespace FiltrosPresupuestos {

QList<OrdenPresupuestos> ordenes()
{
    return {OrdenPresupuestos::fechaDescendente,   OrdenPresupuestos::fechaAscendente,
            OrdenPresupuestos::clienteAscendente,  OrdenPresupuestos::clienteDescendente,
            OrdenPresupuestos::importeDescendente, OrdenPresupuestos::importeAscendente};
}

QString etiqueta(OrdenPresupuestos orden)
{
    switch (orden) {
    case OrdenPresupuestos::fechaDescendente:
        return QStringLiteral("Más recientes");
    case OrdenPresupuestos::fechaAscendente:
        return QStringLiteral("Más antiguos");
    case OrdenPresupuestos::clienteAscendente:
        return QStringLiteral("Cliente A-Z");
    case OrdenPresupuestos::clienteDescendente:
        return QStringLiteral("Cliente Z-A");
    case OrdenPresupuestos::importeDescendente:
        return QStringLiteral("Mayor importe");
    case OrdenPresupuestos::importeAscendente:
        return QStringLiteral("Menor importe");
    }
    // Reached only for a value outside the enum, because every enumerator returns above.
    return {};
}

QString icono(OrdenPresupuestos orden)
{
    switch (orden) {
    case OrdenPresupuestos::fechaDescendente:
        return QStringLiteral("arrow_downward");
    case OrdenPresupuestos::fechaAscendente:
        return QStringLiteral("arrow_upward");
    case OrdenPresupuestos::clienteAscendente:
    case OrdenPresupuestos::clienteDescendente:
        return QStringLiteral("sort_by_alpha");
    case OrdenPresupuestos::importeDescendente:
        return QStringLiteral("trending_down");
    case OrdenPresupuestos::importeAscendente:
        return QStringLiteral("trending_up");
    }
    return {};
}

QString todos()
{
    return QStringLiteral("Todos");
}

QStringList estados()
{
    return {todos(),
            QStringLiteral("Pendiente"),
            QStringLiteral("Aceptado"),
            QStringLiteral("En ejecución"),
            QStringLiteral("Finalizado"),
            QStringLiteral("Rechazado")};
}

QList<PeriodoPresupuestos> periodos()
{
    return {PeriodoPresupuestos::Todos, PeriodoPresupuestos::Hoy, PeriodoPresupuestos::EstaSemana,
            PeriodoPresupuestos::EsteMes, PeriodoPresupuestos::EsteAnio};
}

QString etiqueta(PeriodoPresupuestos periodo)
{
    switch (periodo) {
    case PeriodoPresupuestos::Todos:
        return QStringLiteral("Todos");
    case PeriodoPresupuestos::Hoy:
        return QStringLiteral("Hoy");
    case PeriodoPresupuestos::EstaSemana:
        return QStringLiteral("Esta semana");
    case PeriodoPresupuestos::EsteMes:
        return QStringLiteral("Este mes");
    case PeriodoPresupuestos::EsteAnio:
        return QStringLiteral("Este año");
    }
    return {};
}

QString etiquetaDesplegable(PeriodoPresupuestos periodo)
{
    return periodo == PeriodoPresupuestos::Todos ? QStringLiteral("Todas las fechas") : etiqueta(periodo);
}

bool coincidePeriodo(const QDate& dia, PeriodoPresupuestos periodo, const QDate& hoy)
{
    switch (periodo) {
    case PeriodoPresupuestos::Todos:
        return true;
    case PeriodoPresupuestos::Hoy:
        return dia == hoy;
    case PeriodoPresupuestos::EstaSemana: {
        // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so this steps back to Monday: a Wednesday
        // (3) goes back 2 days and a Sunday (7) goes back 6.
        const QDate lunes = hoy.addDays(1 - hoy.dayOfWeek());
        // Half-open range: the following Monday is excluded.
        return dia >= lunes && dia < lunes.addDays(7);
    }
    case PeriodoPresupuestos::EsteMes:
        return dia.year() == hoy.year() && dia.month() == hoy.month();
    case PeriodoPresupuestos::EsteAnio:
        return dia.year() == hoy.year();
    }
    return true;
}

} // namespace FiltrosPresupuestos

bool FiltroPresupuestos::esInicial() const
{
    return busqueda.isEmpty() && estado == FiltrosPresupuestos::todos() && periodo == PeriodoPresupuestos::Todos
        && orden == OrdenPresupuestos::fechaDescendente;
}

ListaPresupuestos::ListaPresupuestos(QList<Presupuesto> presupuestos)
    : m_items(std::move(presupuestos))
{
    m_claves.reserve(size_t(m_items.size()));
    for (const Presupuesto& p : std::as_const(m_items)) {
        Claves c;
        // Lower-cased once here, so each keystroke in visibles() only lower-cases the search text
        // and not every quote.
        c.numero = p.numero.toLower();
        c.cliente = p.clienteNombre.toLower();
        c.trabajo = p.trabajo.toLower();
        c.estado = p.estado.toLower();
        c.fecha = p.fecha.toMSecsSinceEpoch();
        c.dia = p.fecha.date();
        c.importe = p.importePrincipal();
        m_claves.push_back(std::move(c));

        ++m_resumen.presupuestos;
        if (p.isPendiente()) {
            ++m_resumen.pendientes;
        }
        if (p.isAceptado()) {
            ++m_resumen.aceptados;
            m_resumen.totalAceptado += p.importePrincipal();
        }
    }
}

QList<Presupuesto> ListaPresupuestos::ordenarRecientes(QList<Presupuesto> presupuestos)
{
    // Sorting (timestamp, index) pairs and then moving each quote once avoids shuffling whole
    // Presupuesto objects. The stable sort keeps quotes with equal timestamps in their input
    // order.
    std::vector<std::pair<qint64, int>> keys;
    keys.reserve(size_t(presupuestos.size()));
    for (int i = 0; i < presupuestos.size(); ++i) {
        keys.emplace_back(presupuestos.at(i).fecha.toMSecsSinceEpoch(), i);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<Presupuesto> sorted;
    sorted.reserve(presupuestos.size());
    for (const auto& key : keys) {
        // Each index appears once, so each element is moved out exactly once. The input list, left
        // holding moved-from entries, is then dropped.
        sorted.append(std::move(presupuestos[key.second]));
    }
    return sorted;
}

const std::vector<int>& ListaPresupuestos::ordenados(OrdenPresupuestos orden) const
{
    // The enum value is the cache slot, so the two six-element arrays must grow if an order is
    // added.
    const int slot = int(orden);
    std::vector<int>& indices = m_orden[slot];
    if (m_ordenListo[slot]) {
        return indices;
    }
    // Starts from the load order, which stable_sort keeps for ties: two quotes with the same
    // client stay in load order, even in the descending sorts.
    indices.resize(m_claves.size());
    std::iota(indices.begin(), indices.end(), 0);
    const auto& k = m_claves;
    auto by = [&](auto less) { std::stable_sort(indices.begin(), indices.end(), less); };
    switch (orden) {
    case OrdenPresupuestos::fechaDescendente:
        by([&](int a, int b) { return k[a].fecha > k[b].fecha; });
        break;
    case OrdenPresupuestos::fechaAscendente:
        by([&](int a, int b) { return k[a].fecha < k[b].fecha; });
        break;
    case OrdenPresupuestos::clienteAscendente:
        by([&](int a, int b) { return k[a].cliente < k[b].cliente; });
        break;
    case OrdenPresupuestos::clienteDescendente:
        by([&](int a, int b) { return k[b].cliente < k[a].cliente; });
        break;
    case OrdenPresupuestos::importeDescendente:
        by([&](int a, int b) { return k[a].importe > k[b].importe; });
        break;
    case OrdenPresupuestos::importeAscendente:
        by([&](int a, int b) { return k[a].importe < k[b].importe; });
        break;
    }
    // Marked ready only after sorting. The cache stays valid because m_claves is only filled by
    // the constructor.
    m_ordenListo[slot] = true;
    return indices;
}

std::vector<int> ListaPresupuestos::visibles(const FiltroPresupuestos& filtro, const QDate& hoy) const
{
    // An empty search text, spaces included, turns the text test off.
    const QString clave = filtro.busqueda.trimmed().toLower();
    const bool todosLosEstados = filtro.estado == FiltrosPresupuestos::todos();
    const QString estado = filtro.estado.toLower();

    std::vector<int> result;
    const std::vector<int>& orden = ordenados(filtro.orden);
    result.reserve(orden.size());
    for (const int i : orden) {
        const Claves& c = m_claves[size_t(i)];
        // Status is compared whole after lower-casing both sides, so "pendiente" matches
        // "Pendiente" quotes but a partial word does not.
        if (!todosLosEstados && c.estado != estado) {
            continue;
        }
        if (!FiltrosPresupuestos::coincidePeriodo(c.dia, filtro.periodo, hoy)) {
            continue;
        }
        // A quote passes when the search text appears anywhere in its number, client or job.
        // Status and amount are not searched.
        if (!clave.isEmpty() && !c.numero.contains(clave) && !c.cliente.contains(clave) && !c.trabajo.contains(clave)) {
            continue;
        }
        result.push_back(i);
    }
    return result;
}
