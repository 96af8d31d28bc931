#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// A user of the back-office list: the JSON object the backend sent, read key by key.
namespace UsuarioAdmin {

qint64 id(const QJsonObject& u);
QString nombre(const QJsonObject& u); // "Sin nombre"
QString email(const QJsonObject& u); // "Sin email"
bool esAdmin(const QJsonObject& u);
bool estaSuspendido(const QJsonObject& u);
QString motivoSuspension(const QJsonObject& u); // "Sin motivo especificado"
// The first letter of the name in capitals, or the id when the name is blank.
QString inicial(const QJsonObject& u);
// Who the confirmations name: the name, else the e-mail, else `fallback`.
QString nombreParaAviso(const QJsonObject& u, const QString& fallback);

enum class Filtro { Todos, Activos, Suspendidos };
// The entries that pass the search and the status filter, in the backend's order.
QList<QJsonObject> filtrar(const QList<QJsonObject>& usuarios, const QString& busqueda, Filtro filtro);

struct Contadores
{
    int usuarios = 0;
    int admins = 0;
    int suspendidos = 0;
};
Contadores contar(const QList<QJsonObject>& usuarios);

QList<QJsonObject> objetos(const QJsonArray& array);

// A backend date (first blank read as "T") in local time.
std::optional<QDateTime> fecha(const QJsonValue& value);
// "Hace 3 horas", "Nunca inició sesión", "Último acceso: 05 mar 2026"...
QString ultimoAcceso(const QJsonValue& value, const QDateTime& now = QDateTime::currentDateTime());
QString fechaCorta(const QJsonValue& value); // "05 mar 2026", "Sin información"
QString fechaHora(const QJsonValue& value); // "05/03/2026 14:07", "Sin fecha"
QString resultados(int n); // "1 resultado", "3 resultados"

} // namespace UsuarioAdmin
