// The quote list at scale: the list answer as the backend writes it, read into quotes, sorted
// newest first, prepared for filtering and cut to the visible rows; then single keystrokes of
// search over the loaded list. Budgets: the load under 100 ms, a keystroke under 16 ms (a frame).

#include "dinero/dinero.h"
#include "models/presupuesto.h"
#include "presupuestos/lista_presupuestos.h"

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// A list answer shaped like presupuestos/list.php: newest first, Spanish names and jobs, amounts
// with cents, statuses in their usual proportions, dates over the last 18 months.
QByteArray listAnswer(int count)
{
    const QStringList nombres{QStringLiteral("Ana"),      QStringLiteral("Bruno"),  QStringLiteral("Carla"),
                              QStringLiteral("Diego"),    QStringLiteral("Elena"),  QStringLiteral("Facundo"),
                              QStringLiteral("Gabriela"), QStringLiteral("Hernán"), QStringLiteral("Inés"),
                              QStringLiteral("Julián"),   QStringLiteral("Lucía"),  QStringLiteral("Martín")};
    const QStringList apellidos{QStringLiteral("López"),   QStringLiteral("Gómez"),     QStringLiteral("Pérez"),
                                QStringLiteral("Álvarez"), QStringLiteral("Fernández"), QStringLiteral("Díaz"),
                                QStringLiteral("Romero"),  QStringLiteral("Sosa"),      QStringLiteral("Acosta")};
    const QStringList trabajos{
        QStringLiteral("Instalación de equipo split de 3000 frigorías con cañería de cobre"),
        QStringLiteral("Service de aire acondicionado: limpieza de filtros, control de gas y drenaje"),
        QStringLiteral("Reparación de pérdida en cañería de agua fría del baño, con rotura y reparación de pared"),
        QStringLiteral("Cambio de calefón y prueba de hermeticidad de la instalación de gas"),
        QStringLiteral("Instalación de 6 bocas eléctricas nuevas en cocina y lavadero"),
        QStringLiteral("Mantenimiento anual de caldera: limpieza de quemador y control de seguridad"),
    };
    const QStringList estados{QStringLiteral("Pendiente"),    QStringLiteral("Pendiente"),
                              QStringLiteral("Aceptado"),     QStringLiteral("Rechazado"),
                              QStringLiteral("En ejecución"), QStringLiteral("Finalizado")};
    QRandomGenerator random(42);
    const QDateTime newest(QDate(2026, 3, 8), QTime(18, 0));
    QJsonArray quotes;
    for (int i = 0; i < count; ++i) {
        const QDateTime when = newest.addSecs(-qint64(i) * (18 * 30 * 24 * 3600LL / count));
        // The wire's numbers, made from cents as the backend makes them.
        const Dinero total = Dinero::centavos(random.bounded(20000, 2000000) * 100);
        quotes.append(QJsonObject{
            {QStringLiteral("id"), count - i},
            {QStringLiteral("numero"), QString::number(count - i)},
            {QStringLiteral("cliente_id"), QString::number(random.bounded(1, 400))},
            {QStringLiteral("cliente_nombre"),
             nombres.at(random.bounded(nombres.size())) + QLatin1Char(' ')
                 + apellidos.at(random.bounded(apellidos.size()))},
            {QStringLiteral("trabajo"), trabajos.at(random.bounded(trabajos.size()))},
            {QStringLiteral("materiales"), QStringLiteral("Caño termofusión 3/4\", codos, cinta")},
            {QStringLiteral("observaciones"), QStringLiteral("Precio válido por 15 días.")},
            {QStringLiteral("estado"), estados.at(random.bounded(estados.size()))},
            {QStringLiteral("mano_obra"), 0},
            {QStringLiteral("total"), total.aJson()},
            {QStringLiteral("costo_materiales"), Dinero::centavos(total.enCentavos() * 3 / 10).aJson()},
            {QStringLiteral("costo_ayudante"), 0},
            {QStringLiteral("costo_combustible"), 1500.5},
            {QStringLiteral("costo_peajes"), 0},
            {QStringLiteral("costo_comidas"), 0},
            {QStringLiteral("costo_otros"), 0},
            {QStringLiteral("fecha"), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {QStringLiteral("created_at"), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("presupuestos"), quotes}})
        .toJson(QJsonDocument::Compact);
}

const QDate Today(2026, 3, 8);

// What the list screen does from the answer's bytes to the rows it shows.
void BM_LoadSortAndShow(benchmark::State& state)
{
    const QByteArray answer = listAnswer(int(state.range(0)));
    for (auto _ : state) {
        const QJsonObject body = QJsonDocument::fromJson(answer).object();
        ListaPresupuestos lista(
            ListaPresupuestos::ordenarRecientes(Presupuesto::listFromApi(body.value(QLatin1String("presupuestos")))));
        std::vector<int> visibles = lista.visibles(FiltroPresupuestos{}, Today);
        benchmark::DoNotOptimize(visibles.data());
    }
    state.SetLabel(std::to_string(answer.size() / 1024) + " KiB answer");
}
BENCHMARK(BM_LoadSortAndShow)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same, shown in another order than the load's (the sort the user picks).
void BM_LoadAndSortByAmount(benchmark::State& state)
{
    const QByteArray answer = listAnswer(int(state.range(0)));
    FiltroPresupuestos filtro;
    filtro.orden = OrdenPresupuestos::clienteAscendente;
    for (auto _ : state) {
        const QJsonObject body = QJsonDocument::fromJson(answer).object();
        ListaPresupuestos lista(
            ListaPresupuestos::ordenarRecientes(Presupuesto::listFromApi(body.value(QLatin1String("presupuestos")))));
        std::vector<int> visibles = lista.visibles(filtro, Today);
        benchmark::DoNotOptimize(visibles.data());
    }
}
BENCHMARK(BM_LoadAndSortByAmount)->Arg(10000)->Unit(benchmark::kMillisecond);

// One keystroke: the search text grows by a letter and the visible rows are worked out again,
// with a status and period filter on and a non-default order already chosen.
void BM_Keystroke(benchmark::State& state)
{
    const QByteArray answer = listAnswer(int(state.range(0)));
    const ListaPresupuestos lista(ListaPresupuestos::ordenarRecientes(
        Presupuesto::listFromApi(QJsonDocument::fromJson(answer).object().value(QLatin1String("presupuestos")))));
    const QStringList typed{QStringLiteral("i"),    QStringLiteral("in"),    QStringLiteral("ins"),
                            QStringLiteral("inst"), QStringLiteral("insta"), QStringLiteral("instal")};
    FiltroPresupuestos filtro;
    filtro.orden = OrdenPresupuestos::importeDescendente;
    filtro.estado = state.range(1) ? QStringLiteral("Aceptado") : QStringLiteral("Todos");
    filtro.periodo = state.range(1) ? PeriodoPresupuestos::EsteAnio : PeriodoPresupuestos::Todos;
    lista.visibles(filtro, Today); // the order was chosen before typing
    size_t i = 0;
    for (auto _ : state) {
        filtro.busqueda = typed.at(qsizetype(i++ % size_t(typed.size())));
        std::vector<int> visibles = lista.visibles(filtro, Today);
        benchmark::DoNotOptimize(visibles.data());
    }
}
BENCHMARK(BM_Keystroke)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// The parts of the load, to see where its time goes.
void BM_LoadPart(benchmark::State& state)
{
    const QByteArray answer = listAnswer(10000);
    const QJsonValue list = QJsonDocument::fromJson(answer).object().value(QLatin1String("presupuestos"));
    const QList<Presupuesto> read = Presupuesto::listFromApi(list);
    const QList<Presupuesto> sorted = ListaPresupuestos::ordenarRecientes(read);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(QJsonDocument::fromJson(answer).isNull());
            break;
        case 1:
            benchmark::DoNotOptimize(Presupuesto::listFromApi(list).size());
            break;
        case 2:
            benchmark::DoNotOptimize(ListaPresupuestos::ordenarRecientes(read).size());
            break;
        case 3:
            benchmark::DoNotOptimize(ListaPresupuestos(sorted).size());
            break;
        }
    }
    static const char* const names[] = {"decode JSON", "read quotes", "sort newest first", "prepare keys"};
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_LoadPart)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
