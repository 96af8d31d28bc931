/*
 * Times building two PDFs from fixed sample data: a payment receipt for one of six payments on a
 * quote, and a 500-line material list with and without prices. Each benchmark prepares its inputs
 * once and times only the construir call. After the loop it records the size of the last PDF as
 * the "bytes" counter. The company profile, logo and program entry come from BenchSamples.
 */
#include "sample_documents.h"

#include "documentos/comprobante_pago_pdf_service.h"
#include "documentos/materiales_pdf_service.h"

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The quote both PDFs print. It is built anew inside each timed loop, so its small construction
// cost is part of every iteration.
Presupuesto presupuesto()
{
    Presupuesto p;
    p.id = u"1234567"_s;
    p.numero = u"15"_s;
    p.clienteNombre = u"Ana López"_s;
    p.trabajo = u"Instalación de caldera dual con 5 radiadores y válvulas termostáticas"_s;
    p.total = Dinero::pesos(2400000);
    return p;
}

// From the payments as listed to the receipt's bytes: the paid-so-far walk, layout, fonts, logo.
void BM_ReceiptPdf(benchmark::State& state)
{
    const EmpresaConfig e = BenchSamples::empresa();
    const QImage picture = BenchSamples::logo();
    QList<PagoPresupuesto> pagos;
    for (int i = 1; i <= 6; ++i) {
        PagoPresupuesto p;
        p.id = i;
        p.comprobanteNumero = 40 + i;
        p.monto = Dinero::pesos(250000);
        // The six payments of 250000 pesos are dated the 3rd, 6th, … 18th of March 2026. The first
        // is the advance and the others are partial payments.
        p.fecha = QDateTime(QDate(2026, 3, i * 3), QTime(0, 0));
        p.concepto = i == 1 ? u"Anticipo"_s : u"Pago parcial"_s;
        p.medioPago = u"Transferencia"_s;
        p.observaciones = u"Transferencia desde cuenta del consorcio"_s;
        pagos.append(p);
    }
    QByteArray pdf;
    for (auto _ : state) {
        // pagos[3] is the fourth payment (id 4, receipt 44). The receipt gets the whole list as
        // well, for the paid-so-far walk.
        pdf = ComprobantePagoPdfService::construir(pagos[3], pagos, presupuesto(), e, picture).pdf;
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["bytes"] = double(pdf.size());
}

// A 500-line material list, from the lines to the PDF's bytes.
void materialList(benchmark::State& state, bool valorizada)
{
    const EmpresaConfig e = BenchSamples::empresa();
    const QImage picture = BenchSamples::logo();
    QList<MaterialPresupuesto> lineas;
    for (int i = 1; i <= 500; ++i) {
        MaterialPresupuesto m;
        m.id = i;
        // Every seventh line (i = 7, 14, …) gets the long description that is more likely to wrap.
        m.descripcion = i % 7 == 0 ? u"Caño de cobre de 3/8\" con aislación térmica para equipo split, tramo %1"_s.arg(i)
                                   : u"Codo termofusión 3/4\" número %1"_s.arg(i);
        // Multiples of 4 are 2.5 metres. The others are i % 9 units, so i = 9 and i = 18 have
        // quantity 0.
        m.cantidad = i % 4 == 0 ? 2.5 : i % 9;
        m.unidad = i % 4 == 0 ? u"m"_s : u"unidad"_s;
        // Every tenth line keeps its default unit price. The others cost 150025 + 100·i cents, for
        // example 150125 cents at i = 1.
        if (i % 10 != 0) {
            m.precioUnitario = Dinero::centavos(150025 + 100 * i);
        }
        lineas.append(m);
    }
    QByteArray pdf;
    for (auto _ : state) {
        pdf = MaterialesPdfService::construir(lineas, valorizada, presupuesto(), e, picture).pdf;
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["bytes"] = double(pdf.size());
}

// The priced and plain runs share the same 500 lines and differ only in the valorizada flag.
void BM_MaterialList500Priced(benchmark::State& state)
{
    materialList(state, true);
}

void BM_MaterialList500Plain(benchmark::State& state)
{
    materialList(state, false);
}

} // namespace

BENCHMARK(BM_ReceiptPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaterialList500Priced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaterialList500Plain)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchSamples::runDocumentBenchmarks(argc, argv);
}
