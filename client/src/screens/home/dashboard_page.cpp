/*
 * Maps each dashboard page to its sidebar label and icon name, and reports which pages are
 * admin-only. all() fixes the order the sidebar uses, and the other functions are pure lookups
 * with no state.
 */
#include "screens/home/dashboard_page.h"

namespace DashboardPages {

QList<DashboardPage> all()
{
    // Listed in the enum's declaration order.
    return {DashboardPage::Inicio,        DashboardPage::Presupuestos,  DashboardPage::Clientes,
            DashboardPage::Agenda,        DashboardPage::CentroTecnico, DashboardPage::Soporte,
            DashboardPage::Cuenta,        DashboardPage::Configuracion, DashboardPage::Developer,
            DashboardPage::Administracion};
}

QString label(DashboardPage page)
{
    switch (page) {
    case DashboardPage::Inicio:
        return QStringLiteral("Inicio");
    case DashboardPage::Presupuestos:
        return QStringLiteral("Presupuestos");
    case DashboardPage::Clientes:
        return QStringLiteral("Clientes");
    case DashboardPage::Agenda:
        return QStringLiteral("Agenda");
    case DashboardPage::CentroTecnico:
        return QStringLiteral("Centro Técnico");
    case DashboardPage::Soporte:
        return QStringLiteral("Soporte");
    case DashboardPage::Cuenta:
        return QStringLiteral("Mi Cuenta");
    case DashboardPage::Configuracion:
        return QStringLiteral("Configuración");
    case DashboardPage::Developer:
        return QStringLiteral("Developer");
    case DashboardPage::Administracion:
        return QStringLiteral("Administración");
    }
    // Reached only for a value outside the enumerators, such as a bad cast, which then gets an
    // empty label.
    return {};
}

QString icon(DashboardPage page)
{
    switch (page) {
    case DashboardPage::Inicio:
        return QStringLiteral("dashboard");
    case DashboardPage::Presupuestos:
        return QStringLiteral("request_quote");
    case DashboardPage::Clientes:
        return QStringLiteral("people");
    case DashboardPage::Agenda:
        return QStringLiteral("calendar_month");
    case DashboardPage::CentroTecnico:
        return QStringLiteral("menu_book");
    case DashboardPage::Soporte:
        return QStringLiteral("support_agent");
    case DashboardPage::Cuenta:
        return QStringLiteral("account_circle");
    case DashboardPage::Configuracion:
        return QStringLiteral("storefront");
    case DashboardPage::Developer:
        return QStringLiteral("developer_mode");
    case DashboardPage::Administracion:
        return QStringLiteral("admin_panel_settings");
    }
    // Same fallback as label(): an empty icon name for a value outside the enumerators.
    return {};
}

bool isAdminOnly(DashboardPage page)
{
    // Only Developer and Administracion are restricted.
    return page == DashboardPage::Developer || page == DashboardPage::Administracion;
}

} // namespace DashboardPages
