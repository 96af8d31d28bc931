#pragma once

#include <QString>

// The editor's profit preview: what the job leaves once the private costs are paid.
struct Rentabilidad
{
    double presupuesto = 0.0; // the price charged to the client
    double costos = 0.0; // the six private costs added up

    double ganancia() const { return presupuesto - costos; }
    // A percentage of the price; 0 while there is no price to relate the profit to.
    double margen() const { return presupuesto > 0 ? (presupuesto - costos) / presupuesto * 100.0 : 0.0; }
    // Green from 0 up, red below.
    bool esPositiva() const { return ganancia() >= 0; }

    QString gananciaTexto() const; // spaced pesos
    QString margenTexto() const; // "37.5%", "-12.0%"
};
