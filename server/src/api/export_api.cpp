#include "api/export_data.h"

// "Download my data": the signed-in account's own data as one ZIP of CSV files.
namespace obr::api::exportdata {

using http::Access;
using http::RequestContext;

namespace {

nlohmann::json exportData(RequestContext& ctx)
{
    std::string zip = buildZip(ctx.db, ctx.currentUser().id);
    ctx.res.status = 200;
    ctx.res.set_content(std::move(zip), "application/zip");
    ctx.res.set_header("Content-Disposition", "attachment; filename=\"" + zipFileName() + "\"");
    ctx.res.set_header("X-Content-Type-Options", "nosniff");
    // Personal data: never kept by a cache on the way.
    ctx.res.set_header("Cache-Control", "no-store");
    ctx.answered = true;
    return nullptr;
}

} // namespace

void addRoutes(http::Router& router)
{
    router.get("/account/export_data.php", Access::User, exportData);
}

} // namespace obr::api::exportdata
