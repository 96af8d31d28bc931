#include "pdf/document.h"
#include "pdf/fonts.h"
#include "pdf/image.h"
#include "services/pdf_service.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

EmpresaConfig empresa()
{
    EmpresaConfig e;
    e.nombreComercial = u"Climatización Frío Sur"_s;
    e.responsable = u"Martín Gómez"_s;
    e.matricula = u"Mat. N° 4471 · Gasista matriculado"_s;
    e.telefono = u"11 4567-8901"_s;
    e.whatsapp = u"+54 9 11 2233-4455"_s;
    e.email = u"contacto@friosur.com.ar"_s;
    e.direccion = u"Av. Siempre Viva 742, Lanús"_s;
    e.web = u"friosur.com.ar"_s;
    e.instagram = u"@friosur"_s;
    return e;
}

// A logo as it arrives from the backend: PNG bytes, decoded once before building.
QImage logo()
{
    QImage drawn(480, 480, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x0B, 0x3D, 0x91));
    painter.drawEllipse(QRectF(16, 16, 448, 448));
    painter.setBrush(QColor(0x38, 0xBD, 0xF8));
    painter.drawEllipse(QRectF(116, 116, 248, 248));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    drawn.save(&buffer, "PNG");
    return obr::pdf::decodeImage(png);
}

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
    p.total = 1234567.5;
    p.fecha = QDateTime(QDate(2025, 3, 14), QTime(10, 0));
    return p;
}

void build(benchmark::State& state, const Presupuesto& p)
{
    const EmpresaConfig e = empresa();
    const QImage picture = logo();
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
    build(state, presupuesto(730));
}

} // namespace

BENCHMARK(BM_QuotePdfOnePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuotePdfTwentyPages)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Fonts need a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (!obr::pdf::ensureFonts()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
