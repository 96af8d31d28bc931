/*
 * Reads the fields of a back-office user from the backend's JSON object, using Spanish fallback
 * texts when a field is blank, and derives the list's search filter, counters and date texts from
 * those fields. Every reader takes the object as received. texto trims the value and treats null
 * or missing keys as blank, and orDefault swaps a blank for the fallback. The date texts all go
 * through fecha, which turns the backend's blank-separated date into a "T"-separated one before
 * DateFormat parses it.
 */
#include "admin/usuario_admin.h"

#include "api/json_readers.h"
#include "format/date_format.h"

namespace UsuarioAdmin {

namespace {

QString texto(const QJsonObject& u, const char* key)
{
    const QJsonValue v = u.value(QLatin1String(key));
    // A null or missing key gives an empty string without calling JsonRead::text, so callers see
    // absent and blank alike.
    return v.isNull() || v.isUndefined() ? QString() : JsonRead::text(v).trimmed();
}

QString orDefault(const QString& text, const QString& fallback)
{
    return text.isEmpty() ? fallback : text;
}

QString plural(qint64 n, const char* one, const char* many)
{
    // The singular is used only for exactly 1: n = 1 with "hora" gives "Hace 1 hora", and n = 3
    // gives "Hace 3 horas".
    return QStringLiteral("Hace %1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

qint64 id(const QJsonObject& u)
{
    return JsonRead::integer(u.value(QLatin1String("id")));
}

QString nombre(const QJsonObject& u)
{
    return orDefault(texto(u, "name"), QStringLiteral("Sin nombre"));
}

QString email(const QJsonObject& u)
{
    return orDefault(texto(u, "email"), QStringLiteral("Sin email"));
}

bool esAdmin(const QJsonObject& u)
{
    // A missing or blank role counts as "user". The comparison ignores case, so "Admin" is an
    // admin.
    return orDefault(texto(u, "role"), QStringLiteral("user")).toLower() == QLatin1String("admin");
}

bool estaSuspendido(const QJsonObject& u)
{
    // Any of the four status words, compared trimmed and lower-cased, marks the user suspended.
    // Otherwise a present, non-null suspended_at does, whatever its value.
    const QString status = JsonRead::text(u.value(QLatin1String("status"))).toLower().trimmed();
    if (status == QLatin1String("suspended") || status == QLatin1String("suspendido")
        || status == QLatin1String("blocked") || status == QLatin1String("inactive")) {
        return true;
    }
    const QJsonValue at = u.value(QLatin1String("suspended_at"));
    return !at.isNull() && !at.isUndefined();
}

QString motivoSuspension(const QJsonObject& u)
{
    return orDefault(texto(u, "suspension_reason"), QStringLiteral("Sin motivo especificado"));
}

QString inicial(const QJsonObject& u)
{
    const QString name = texto(u, "name");
    // A blank name shows the id instead, so id 42 gives "42"; otherwise a name "ana" gives "A".
    return name.isEmpty() ? QString::number(id(u)) : name.left(1).toUpper();
}

QString nombreParaAviso(const QJsonObject& u, const QString& fallback)
{
    const QString name = texto(u, "name");
    if (!name.isEmpty()) {
        return name;
    }
    return orDefault(texto(u, "email"), fallback);
}

QList<QJsonObject> filtrar(const QList<QJsonObject>& usuarios, const QString& busqueda, Filtro filtro)
{
    // An empty or all-blank search matches everyone, which leaves only the status filter.
    const QString q = busqueda.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject& u : usuarios) {
        if (!q.isEmpty()) {
            bool found = false;
            for (const char* key : {"name", "email", "role", "status", "id"}) {
                // Each of the five keys is read through JsonRead::text and searched lower-cased,
                // and the first hit is enough.
                if (JsonRead::text(u.value(QLatin1String(key))).toLower().contains(q)) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                continue;
            }
        }
        if ((filtro == Filtro::Activos && estaSuspendido(u)) || (filtro == Filtro::Suspendidos && !estaSuspendido(u))) {
            continue;
        }
        out.append(u);
    }
    return out;
}

Contadores contar(const QList<QJsonObject>& usuarios)
{
    Contadores c;
    c.usuarios = int(usuarios.size());
    for (const QJsonObject& u : usuarios) {
        // One user can count in both admins and suspendidos.
        c.admins += esAdmin(u) ? 1 : 0;
        c.suspendidos += estaSuspendido(u) ? 1 : 0;
    }
    return c;
}

QList<QJsonObject> objetos(const QJsonArray& array)
{
    QList<QJsonObject> out;
    for (const QJsonValue& v : array) {
        // Entries that are not objects are skipped, so the list can be shorter than the array.
        if (v.isObject()) {
            out.append(v.toObject());
        }
    }
    return out;
}

std::optional<QDateTime> fecha(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined()) {
        return std::nullopt;
    }
    QString t = JsonRead::text(value).trimmed();
    // Only the first blank becomes "T": "YYYY-MM-DD hh:mm:ss" becomes "YYYY-MM-DDThh:mm:ss" before
    // parsing.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        t[blank] = QLatin1Char('T');
    }
    return DateFormat::parseBackend(t);
}

QString ultimoAcceso(const QJsonValue& value, const QDateTime& now)
{
    const std::optional<QDateTime> when = fecha(value);
    if (!when) {
        return QStringLiteral("Nunca inició sesión");
    }
    const qint64 seconds = when->secsTo(now);
    // A date later than now yields a fixed text rather than a negative count.
    if (seconds < 0) {
        return QStringLiteral("Último acceso reciente");
    }
    if (seconds < 60) {
        return QStringLiteral("Hace unos segundos");
    }
    // Each unit is truncated: 7300 seconds give 121 minutes, then 2 hours, so the text is "Hace 2
    // horas".
    const qint64 minutes = seconds / 60;
    if (minutes < 60) {
        return plural(minutes, "minuto", "minutos");
    }
    const qint64 hours = minutes / 60;
    if (hours < 24) {
        return plural(hours, "hora", "horas");
    }
    const qint64 days = hours / 24;
    if (days < 30) {
        return plural(days, "día", "días");
    }
    // From 30 days on, fechaCorta parses the value again and the date itself is shown.
    return QStringLiteral("Último acceso: ") + fechaCorta(value);
}

QString fechaCorta(const QJsonValue& value)
{
    static const char* const meses[]
        = {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};
    const std::optional<QDateTime> when = fecha(value);
    if (!when) {
        return QStringLiteral("Sin información");
    }
    const QDate d = when->date();
    // The day is padded to two digits, the month comes from the table at month - 1, and the year
    // is shown in full.
    return QStringLiteral("%1 %2 %3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(meses[d.month() - 1]))
        .arg(d.year());
}

QString fechaHora(const QJsonValue& value)
{
    const std::optional<QDateTime> when = fecha(value);
    return when ? DateFormat::dayMonthYearTime(*when) : QStringLiteral("Sin fecha");
}

QString resultados(int n)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("resultado") : QStringLiteral("resultados"));
}

} // namespace UsuarioAdmin
