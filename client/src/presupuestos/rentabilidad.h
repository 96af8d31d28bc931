#pragma once

#include "dinero/dinero.h"

#include <QString>

// The editor's profit preview: what the job leaves once the private costs are paid.
struct Rentabilidad
{
    Dinero presupuesto; // the price charged to the client
    Dinero costos; // the six private costs added up

    Dinero ganancia() const { return presupuesto - costos; }
    // A percentage of the price; 0 while there is no price to relate the profit to.
    double margen() const { return presupuesto.esPositivo() ? Dinero::porcentaje(ganancia(), presupuesto) : 0.0; }
    // Green from 0 up, red below.
    bool esPositiva() const { return !ganancia().esNegativo(); }

    QString gananciaTexto() const; // spaced pesos
    QString margenTexto() const; // "37.5%", "-12.0%"
};
