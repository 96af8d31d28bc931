/*
 * Turns the admin JSON records (activity entries, alerts and deletion requests) into display text,
 * icon names and tones. Each field is read through texto, which trims the value and gives an empty
 * string for null or missing keys. The other functions build on it: they join the non-empty pieces
 * with " · " or fall back to fixed labels. The only state is the static lookup tables, which are
 * filled on first use.
 */
#include "admin/actividad_admin.h"

#include "api/json_readers.h"
#include "format/date_format.h"

#include <QHash>

namespace ActividadAdmin {

namespace {

QString joinPresent(const QStringList& parts, const QString& separator)
{
    QStringList present;
    for (const QString& p : parts) {
        if (!p.isEmpty()) {
            present.append(p);
        }
    }
    return present.join(separator);
}

} // namespace

// A null or missing value gives an empty string without calling JsonRead::text.
QString texto(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : JsonRead::text(v).trimmed();
}

Clase clase(const QString& eventType)
{
    // Maps each known event type to an icon name and a tone; the table is built once.
    static const QHash<QString, Clase> kinds{
        {QStringLiteral("login"), {QStringLiteral("login"), Tono::Azul}},
        {QStringLiteral("register"), {QStringLiteral("person_add"), Tono::Verde}},
        {QStringLiteral("user_suspended"), {QStringLiteral("block"), Tono::Rojo}},
        {QStringLiteral("user_reactivated"), {QStringLiteral("check_circle"), Tono::Verde}},
        {QStringLiteral("account_deletion_requested"), {QStringLiteral("person_off"), Tono::Rojo}},
        {QStringLiteral("account_deleted"), {QStringLiteral("delete_forever"), Tono::Rojo}},
        {QStringLiteral("technical_contribution_submitted"), {QStringLiteral("upload_file"), Tono::Violeta}},
        {QStringLiteral("technical_contribution_approved"), {QStringLiteral("library_add_check"), Tono::Verde}},
        {QStringLiteral("technical_contribution_rejected"), {QStringLiteral("cancel"), Tono::Rojo}},
        {QStringLiteral("budget_created"), {QStringLiteral("note_add"), Tono::Verde}},
        {QStringLiteral("budget_updated"), {QStringLiteral("edit_note"), Tono::Azul}},
        {QStringLiteral("budget_status_changed"), {QStringLiteral("swap_horiz"), Tono::Azul}},
        {QStringLiteral("budget_deleted"), {QStringLiteral("cleaning_services"), Tono::Rojo}},
        {QStringLiteral("client_created"), {QStringLiteral("person_add"), Tono::Verde}},
        {QStringLiteral("client_updated"), {QStringLiteral("manage_accounts"), Tono::Azul}},
        {QStringLiteral("client_deleted"), {QStringLiteral("person_remove"), Tono::Rojo}},
    };
    // Any other event type gets the generic receipt icon in grey.
    return kinds.value(eventType, Clase{QStringLiteral("receipt_long"), Tono::Gris});
}

// Returns "" when details is not an object. The exact budget_status_changed test must come before
// the budget_ prefix test, or status changes would show "numero · cliente". For example, {numero
// "P-12", from "Pendiente", to "Aceptado"} gives "P-12 · Pendiente → Aceptado". Empty pieces are
// not dropped here.
QString detalle(const QJsonObject& entry)
{
    const QJsonValue raw = entry.value(QLatin1String("details"));
    if (!raw.isObject()) {
        return {};
    }
    const QJsonObject d = raw.toObject();
    const QString type = texto(entry, "event_type");
    if (type == QLatin1String("user_suspended")) {
        return texto(d, "reason");
    }
    // Covers the submitted, approved and rejected contribution types.
    if (type.contains(QLatin1String("technical_contribution"))) {
        return texto(d, "title");
    }
    // Matches account_deletion_requested but not account_deleted.
    if (type.contains(QLatin1String("account_deletion"))) {
        const QString id = texto(d, "request_id");
        // For example, request_id 42 gives "Solicitud #42"; a blank id gives "".
        return id.isEmpty() ? QString() : QStringLiteral("Solicitud #") + id;
    }
    if (type == QLatin1String("budget_status_changed")) {
        return texto(d, "numero") + QStringLiteral(" · ") + texto(d, "from") + QStringLiteral(" → ") + texto(d, "to");
    }
    if (type.startsWith(QLatin1String("budget_"))) {
        return joinPresent({texto(d, "numero"), texto(d, "cliente")}, QStringLiteral(" · "));
    }
    if (type.startsWith(QLatin1String("client_"))) {
        return texto(d, "nombre");
    }
    return {};
}

QString actor(const QJsonObject& entry)
{
    // Name and e-mail joined by " · "; "Sistema" only when both are blank.
    const QString who = joinPresent({texto(entry, "actor_name"), texto(entry, "actor_email")}, QStringLiteral(" · "));
    return who.isEmpty() ? QStringLiteral("Sistema") : who;
}

QString sujeto(const QJsonObject& entry)
{
    return joinPresent({texto(entry, "subject_name"), texto(entry, "subject_email")}, QStringLiteral(" · "));
}

// Falls back to the raw event type when there is no label.
QString titulo(const QJsonObject& entry)
{
    const QString label = texto(entry, "action_label");
    return label.isEmpty() ? texto(entry, "event_type") : label;
}

// Unknown keys are simply upper-cased, so "ia" becomes "IA".
QString modulo(const QString& key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("usuarios"), QStringLiteral("USUARIOS")},
        {QStringLiteral("seguridad"), QStringLiteral("SEGURIDAD")},
        {QStringLiteral("centro_tecnico"), QStringLiteral("CENTRO TÉCNICO")},
        {QStringLiteral("administracion"), QStringLiteral("ADMINISTRACIÓN")},
        {QStringLiteral("presupuestos"), QStringLiteral("PRESUPUESTOS")},
        {QStringLiteral("clientes"), QStringLiteral("CLIENTES")},
    };
    return labels.value(key, key.toUpper());
}

// Blank text gives "-", and text that cannot be parsed comes back trimmed. Parsed times are shown
// in the device's local time.
QString fecha(const QString& text, Separador separador)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return QStringLiteral("-");
    }
    const std::optional<QDateTime> when = DateFormat::parseBackend(t);
    if (!when) {
        return t;
    }
    const QDateTime local = when->toLocalTime();
    return DateFormat::dayMonthYear(local.date())
           + (separador == Separador::Punto ? QStringLiteral(" · ") : QStringLiteral(" "))
           + local.time().toString(QStringLiteral("HH:mm"));
}

// The match is exact, so "Critical", an empty priority or any other value counts as "info".
QString prioridad(const QJsonObject& alert)
{
    const QString p = texto(alert, "priority");
    if (p == QLatin1String("critical") || p == QLatin1String("warning")) {
        return p;
    }
    return QStringLiteral("info");
}

// Only critical (red) and warning (amber) differ; everything else is blue.
Tono tonoPrioridad(const QString& priority)
{
    if (priority == QLatin1String("critical")) {
        return Tono::Rojo;
    }
    return priority == QLatin1String("warning") ? Tono::Ambar : Tono::Azul;
}

QString iconoAlerta(const QString& type)
{
    if (type == QLatin1String("account_deletions")) {
        return QStringLiteral("delete_forever");
    }
    if (type == QLatin1String("technical_contributions")) {
        return QStringLiteral("library_add");
    }
    if (type == QLatin1String("internal_notification")) {
        return QStringLiteral("support_agent");
    }
    return QStringLiteral("notifications");
}

QString pendientes(qint64 n)
{
    const QString s = n == 1 ? QString() : QStringLiteral("s");
    // Both %2 markers take the same suffix: 1 gives "1 alerta pendiente" and 0 gives "0 alertas
    // pendientes".
    return QStringLiteral("%1 alerta%2 pendiente%2").arg(n).arg(s);
}

Estado estadoSolicitud(const QString& status)
{
    // The match ignores case and surrounding spaces. An unknown status is shown upper-cased in
    // grey. "completed" reads as PROCESADA.
    const QString s = status.trimmed().toLower();
    if (s == QLatin1String("pending")) {
        return {QStringLiteral("PENDIENTE"), Tono::Ambar};
    }
    if (s == QLatin1String("processing")) {
        return {QStringLiteral("PROCESANDO"), Tono::Azul};
    }
    if (s == QLatin1String("completed")) {
        return {QStringLiteral("PROCESADA"), Tono::Verde};
    }
    if (s == QLatin1String("cancelled")) {
        return {QStringLiteral("CANCELADA"), Tono::Gris};
    }
    return {status.trimmed().toUpper(), Tono::Gris};
}

bool pendiente(const QJsonObject& request)
{
    // texto trims, so " Pending " also counts.
    return texto(request, "status").toLower() == QLatin1String("pending");
}

qint64 idSolicitud(const QJsonObject& request)
{
    bool ok = false;
    // Text that is empty, fractional or not a number fails toLongLong and gives 0.
    const qint64 id = texto(request, "id").toLongLong(&ok);
    return ok ? id : 0;
}

} // namespace ActividadAdmin
