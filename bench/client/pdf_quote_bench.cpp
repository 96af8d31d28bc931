/*
 * Times PdfService::construirPdf on a quote whose job text has 8 lines or 730 lines, and reports
 * its byte size. The page count comes from a separate construir and paginate call after the timed
 * loop, so it adds nothing to the measured time.
 */
#include "sample_documents.h"

#include "pdf/document.h"
#include "pdf/image.h"
#include "documentos/pdf_service.h"

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

Presupuesto presupuesto(int jobLines)
{
    Presupuesto p;
    p.id = u"1234567"_s;
    p.numero = u"15"_s;
    p.clienteNombre = u"Ana López"_s;
    QStringList lines;
    for (int i = 1; i <= jobLines; ++i) {
        // Mixed lengths: some lines wrap on the page, some pass 180 characters and are cut, some are blank.
        QString line = u"%1. Revisión de la instalación de gas de la oficina y prueba de hermeticidad"_s.arg(i);
        if (i % 5 == 0) {
            line += u", reemplazo de cañería de cobre de 3/8\" con aislación, colocación de soporte reforzado,"
                    " limpieza de filtros, serpentina y bandeja de condensado"_s;
        }
        lines << (i % 17 == 0 ? QString() : line + u"."_s);
    }
    p.trabajo = lines.join(u'\n');
    p.observaciones = u"Garantía de 6 meses sobre la mano de obra."_s;
    // 123456750 cents, an amount with non-zero cents, so the printed total includes a decimal
    // part.
    p.total = Dinero::centavos(123456750);
    p.fecha = QDateTime(QDate(2025, 3, 14), QTime(10, 0));
    return p;
}

void build(benchmark::State& state, const Presupuesto& p)
{
    const EmpresaConfig e = BenchSamples::empresa();
    const QImage picture = BenchSamples::logo();
    QByteArray pdf;
    for (auto _ : state) {
        pdf = PdfService::construirPdf(p, e, picture);
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pages"] = double(PdfService::construir(p, e, picture).document->paginate().size());
    state.counters["bytes"] = double(pdf.size());
}

void BM_QuotePdfOnePage(benchmark::State& state)
{
    build(state, presupuesto(8));
}

// About twenty pages of job text.
void BM_QuotePdfTwentyPages(benchmark::State& state)
{
    // 730 lines of this mix of lengths fill about twenty pages.
    build(state, presupuesto(730));
}

} // namespace

BENCHMARK(BM_QuotePdfOnePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuotePdfTwentyPages)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchSamples::runDocumentBenchmarks(argc, argv);
}
