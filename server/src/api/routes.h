#pragma once

#include "auth/throttle.h"
#include "http/router.h"

namespace obr::api {

void addAuthRoutes(http::Router& router, auth::LoginThrottle& throttle);
void addAccountRoutes(http::Router& router, auth::LoginThrottle& throttle);
void addClientesRoutes(http::Router& router);
void addPresupuestosRoutes(http::Router& router);
// These live under presupuestos/ and are added by addPresupuestosRoutes.
void addPagosRoutes(http::Router& router);
void addMaterialesRoutes(http::Router& router);
// Prices and materials suggested from the user's own similar quotes.
void addSugerenciasRoutes(http::Router& router);
void addEmpresaRoutes(http::Router& router);
void addDashboardRoutes(http::Router& router);
void addFileRoutes(http::Router& router);
void addCentroTecnicoRoutes(http::Router& router);
// The back-office: users, settings, version, activity, alerts, account deletions.
void addAdminRoutes(http::Router& router);
void addRemindersRoutes(http::Router& router);
void addSupportRoutes(http::Router& router);

} // namespace obr::api
