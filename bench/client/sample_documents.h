#pragma once

#include "models/empresa_config.h"
#include "pdf/fonts.h"
#include "pdf/image.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

// What every document benchmark builds with: a fully filled company profile and its logo, and their main.
namespace BenchSamples {

inline EmpresaConfig empresa()
{
    using namespace Qt::Literals::StringLiterals;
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
inline QImage logo()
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

// The main of a document benchmark: fonts need a GUI application, not a display.
inline int runDocumentBenchmarks(int argc, char** argv)
{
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

} // namespace BenchSamples
