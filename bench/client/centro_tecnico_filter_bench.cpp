// The library's local filters: one keystroke in the filter of a brand's 200 models (the most
// the server sends) re-filters the loaded list and lays out the cards it shows. Budget: a
// frame (16 ms).

#include "centro_tecnico/vocabulario.h"
#include "screens/centro_tecnico/lista_catalogo.h"
#include "screens/centro_tecnico/modelos_screen.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QListView>
#include <benchmark/benchmark.h>

namespace {

// Builds 200 models whose names cycle through four series, so i = 5 gives "Fénix 23 Condens".
// Every third model, where i % 3 == 0, is "Caldera de pie" and the rest are wall-mounted. Odd i
// gets natural gas and even i bottled gas.
QList<CentroTecnicoModelo> modelos()
{
    const QStringList series{QStringLiteral("Nova"), QStringLiteral("Fénix"), QStringLiteral("Brisa"),
                             QStringLiteral("Delta")};
    QList<CentroTecnicoModelo> out;
    for (int i = 0; i < 200; ++i) {
        CentroTecnicoModelo m;
        m.id = i + 1;
        m.nombre = series.at(i % series.size()) + QStringLiteral(" %1 Condens").arg(18 + i);
        m.tipoEquipo = i % 3 ? QStringLiteral("Caldera mural doble servicio") : QStringLiteral("Caldera de pie");
        m.combustible = i % 2 ? QStringLiteral("Gas natural") : QStringLiteral("Gas envasado");
        // Years run from 2000 to 2019, resource totals from 0 to 6 and error-code totals from 0 to
        // 4, so the cards show varied counts.
        m.anioDesde = 2000 + i % 20;
        m.totalRecursos = i % 7;
        m.totalCodigosError = i % 5;
        out.append(m);
    }
    return out;
}

// Each iteration takes the next search text and re-filters all 200 models with coincideFiltro on
// name, equipment type and fuel. It turns the matches into rows and hands them to the list, so the
// measured time covers both filtering and card layout.
void BM_FiltroModelos(benchmark::State& state)
{
    const QList<CentroTecnicoModelo> todos = modelos();
    const VisualCategoria visual = VisualCategoria::para(QStringLiteral("Calderas"));
    // Created, sized and shown once, outside the loop, so every iteration lays out cards in the
    // same visible 1366×700 viewport.
    ListaCatalogo lista(nullptr, {QStringLiteral("Buscar modelo, tipo o combustible..."), QStringLiteral("inventory"),
                                  QStringLiteral("No hay modelos cargados"), QString()});
    lista.resize(1366, 700);
    lista.show();
    // The six texts repeat in order: iteration 4 uses "gas", and iteration 6 wraps back to "n".
    const QStringList teclas{QStringLiteral("n"), QStringLiteral("no"), QStringLiteral("nov"), QStringLiteral("nova"),
                             QStringLiteral("gas"), QStringLiteral("")};
    int i = 0;
    for (auto _ : state) {
        const QString filtro = teclas.at(i++ % teclas.size());
        QList<FilaCatalogo> filas;
        for (const CentroTecnicoModelo& m : todos) {
            if (coincideFiltro(filtro, {m.nombre, m.tipoEquipo, m.combustible})) {
                filas.append(ModelosScreen::fila(m, visual));
            }
        }
        lista.mostrar(filas);
        // doItemsLayout lays the items out now instead of later. processEvents then delivers the
        // events this produced, so both costs fall inside the timed iteration.
        lista.vista()->doItemsLayout();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(filas.size());
    }
}
BENCHMARK(BM_FiltroModelos)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication exists, so the run needs no display. The theme is installed before
    // any benchmark builds widgets.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::install(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
