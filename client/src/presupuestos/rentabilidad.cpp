/*
 * Text for the profit figures; the margin is rounded to one decimal, so 37.46 gives "37.5%".
 */
#include "presupuestos/rentabilidad.h"

#include "format/money_format.h"

QString Rentabilidad::gananciaTexto() const
{
    return MoneyFormat::spaced(ganancia());
}

QString Rentabilidad::margenTexto() const
{
    return QString::number(margen(), 'f', 1) + QLatin1Char('%');
}
