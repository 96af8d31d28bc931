#pragma once

#include <QList>
#include <QString>

// The pages of the main window's sidebar, in their order.
enum class DashboardPage {
    Inicio,
    Presupuestos,
    Clientes,
    Agenda,
    CentroTecnico,
    Soporte,
    Cuenta,
    Configuracion,
    Developer,
    Administracion,
};

namespace DashboardPages {
QList<DashboardPage> all();
QString label(DashboardPage page);
QString icon(DashboardPage page);
bool isAdminOnly(DashboardPage page);
} // namespace DashboardPages
