/*
 * Computes the home page's texts and figures from data already loaded: the next pending reminder
 * and its one-line summary, a tip of the day, the billed amount, and the activity chart's bar
 * heights. Every function works only from its arguments; the one piece of state is the static list
 * of tips built on first use.
 */
#include "home/dashboard_textos.h"

#include "agenda/agenda.h"
#include "format/money_format.h"
#include "ingresos/ingresos_aritmetica.h"

#include <algorithm>
#include <cmath>

namespace DashboardTextos {

// Reminders that are not pending, or dated before today, are skipped. Among the rest the earliest
// fecha wins, and a tie is broken by comparing hora as text. On a full tie the first reminder seen
// stays, because the comparisons are strict.
std::optional<Reminder> proximoTrabajo(const QList<Reminder>& reminders, const QDate& today)
{
    std::optional<Reminder> best;
    for (const Reminder& r : reminders) {
        if (!r.estaPendiente() || r.fecha.date() < today) {
            continue;
        }
        if (!best || r.fecha < best->fecha || (r.fecha == best->fecha && r.hora < best->hora)) {
            best = r;
        }
    }
    return best;
}

QString lineaProximo(const Reminder& reminder, const QDate& today)
{
    // A 0-day distance gives "Hoy", 1 gives "Mañana", and anything else gives the date as "dd/MM",
    // e.g. "25/12".
    const qint64 days = today.daysTo(reminder.fecha.date());
    QStringList parts{days == 0   ? QStringLiteral("Hoy")
                      : days == 1 ? QStringLiteral("Mañana")
                                  : reminder.fecha.date().toString(QStringLiteral("dd/MM"))};
    // A blank time reads "Sin hora". The client is added only when its trimmed name is not blank.
    const QString hora = reminder.hora.trimmed();
    parts.append(hora.isEmpty() ? QStringLiteral("Sin hora") : Agenda::horaTexto(hora));
    if (!reminder.clienteNombre.trimmed().isEmpty()) {
        parts.append(reminder.clienteNombre.trimmed());
    }
    return parts.join(QStringLiteral(" · "));
}

const QStringList& consejos()
{
    static const QStringList all{
        QStringLiteral("Antes de instalar una caldera, verificá la presión estática del circuito."),
        QStringLiteral("Confirmá materiales, medidas y tiempos antes de cerrar un presupuesto."),
        QStringLiteral("Fotografiá la instalación antes y después de cada trabajo."),
        QStringLiteral("Comprobá pérdidas antes de dar una instalación por finalizada."),
        QStringLiteral("Guardá el modelo y número de serie de cada equipo que revises."),
        QStringLiteral("Dejá siempre accesibles las llaves de paso y los puntos de mantenimiento."),
        QStringLiteral("Explicale al cliente qué mantenimiento necesita el equipo instalado."),
        QStringLiteral("Revisá ventilaciones y evacuación de gases antes de encender un artefacto."),
        QStringLiteral("Anotá por escrito cualquier trabajo adicional que aparezca durante la obra."),
        QStringLiteral("Antes de perforar, verificá el recorrido de cañerías y cables existentes."),
        QStringLiteral("Probá el funcionamiento completo delante del cliente antes de retirarte."),
        QStringLiteral("Mantené ordenadas las fichas técnicas de los equipos que instalás con frecuencia."),
        QStringLiteral("Usá elementos de protección personal incluso en trabajos cortos."),
        QStringLiteral("Confirmá fecha, horario y dirección con el cliente antes de salir."),
        QStringLiteral("Separá mano de obra y materiales para que el presupuesto sea más claro."),
        QStringLiteral("No reutilices juntas o sellos que hayan perdido elasticidad."),
        QStringLiteral("Verificá presión, caudal y temperatura antes de diagnosticar una falla."),
        QStringLiteral("Registrá los materiales utilizados para facilitar futuras reparaciones."),
        QStringLiteral("Revisá el manual del fabricante antes de modificar una configuración interna."),
        QStringLiteral("Una instalación prolija también mejora la confianza del cliente."),
        QStringLiteral("Antes de cortar un servicio, confirmá qué otros equipos pueden verse afectados."),
        QStringLiteral("Limpiá la zona de trabajo antes de entregar la instalación."),
        QStringLiteral("Dejá por escrito las recomendaciones de uso y mantenimiento."),
        QStringLiteral("Controlá que las conexiones eléctricas tengan puesta a tierra adecuada."),
        QStringLiteral("No presupuestes sin revisar primero el acceso real al lugar de trabajo."),
        QStringLiteral("Marcá y etiquetá llaves, circuitos y conexiones cuando sea necesario."),
        QStringLiteral("Una prueba de funcionamiento completa evita visitas posteriores."),
        QStringLiteral("Revisá el estado de flexibles, válvulas y accesorios durante cada visita."),
        QStringLiteral("Actualizá la agenda apenas acordás un trabajo para no olvidarlo."),
        QStringLiteral("Un presupuesto claro reduce dudas y transmite profesionalismo."),
    };
    return all;
}

QString consejoDelDia(const QDate& date)
{
    // Counts days since the 1st of January of the date's own year, so the cycle restarts each
    // year: 1 January gives index 0, 1 February gives 31 % 30 = 1, and 31 December gives 364 % 30
    // = 4, or 365 % 30 = 5 in a leap year.
    const qint64 days = QDate(date.year(), 1, 1).daysTo(date);
    return consejos().at(int(days % consejos().size()));
}

QString facturado(const QVariant& ingresos)
{
    // The value goes through IngresosAritmetica::leerDinero and prints in the compact form, e.g.
    // "$1.234,50", or "$-1.500" when negative.
    return MoneyFormat::compact(IngresosAritmetica::leerDinero(ingresos));
}

QList<int> alturasBarras(const QList<qint64>& values, int areaHeight)
{
    // The divisor is at least 1, so an empty or all-zero list never divides by zero. Negative
    // values count as 0. Each height is v/max*(areaHeight-28)+28, e.g. an area of 128 with {0, 50,
    // 100} gives 28, 78 and 128.
    const qint64 max = std::max<qint64>(1, values.isEmpty() ? 1 : *std::max_element(values.begin(), values.end()));
    QList<int> heights;
    for (qint64 v : values) {
        heights.append(int(std::lround(double(std::max<qint64>(v, 0)) / double(max) * (areaHeight - 28) + 28)));
    }
    return heights;
}

} // namespace DashboardTextos
