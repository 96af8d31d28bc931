#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// What the administration hub shows, worked out from the user record and the statistics.
namespace PanelAdmin {

enum class Modulo { Usuarios, Eliminaciones, CentroTecnico, Soporte, Ia, Alertas, Actividad, Configuracion };
enum class Tono { Azul, Naranja, Rojo };

struct Tarjeta
{
    Modulo modulo;
    QString icono;
    QString titulo;
    QString subtitulo;
    QString badge; // "" for none
    Tono tono = Tono::Azul;
};

// The super administrator's panel: the record says so, or the statistics came at all.
bool esSuperAdmin(const std::optional<QJsonObject>& user, const std::optional<QJsonObject>& stats);
// `name`, else the e-mail before its "@", else "Administrador".
QString nombreVisible(const std::optional<QJsonObject>& user);
// A statistic as text; missing or empty "0".
QString valor(const std::optional<QJsonObject>& stats, const char* key);
// A whole-number statistic; anything else 0.
qint64 entero(const std::optional<QJsonObject>& stats, const char* key);
// "99+" from 100 on, "" for none.
QString badge(qint64 n);

QList<Tarjeta> modulos(bool superAdmin, const std::optional<QJsonObject>& stats);

} // namespace PanelAdmin
