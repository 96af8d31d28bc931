/*
 * Keeps the list of tables that belong to an account and of columns that outlive it, deletes an
 * account inside a caller's transaction, and serves the super-administrator endpoints that list
 * deletion requests and carry one out. process locks the super-administrator rows, validates the
 * request, marks it completed, calls deleteAccount, and records an activity entry that names
 * nobody. deleteAccount first anonymises the rows that stay, then empties the owned tables in
 * kOwned order. In this code kKept is read only by keptColumns.
 */
#include "api/cuenta_eliminacion.h"

#include "api/activity.h"
#include "api/admin.h"
#include "api/users.h"
#include "http/api_error.h"
#include "util/time.h"

namespace obr::api::deletion {

namespace {

// Deleted top to bottom by deleteAccount, so the header's children-first order matters: pagos and
// materiales_presupuesto precede presupuestos, and users is last.
constexpr OwnedTable kOwned[] = {
    {"sessions", "user_id"},
    {"pagos", "user_id"},
    {"materiales_presupuesto", "user_id"},
    {"presupuestos", "user_id"},
    {"clientes", "user_id"},
    {"user_counters", "user_id"},
    {"empresas", "user_id"},
    {"ct_aportes", "user_id"},
    // Their own uploads; a file the library serves has no owner (user_id NULL) and stays.
    {"files", "user_id"},
    {"reminders", "user_id"},
    {"support_tickets", "user_id"},
    {"password_resets", "user_id"},
    // What the account did itself; what it did as an administrator is anonymised first.
    {"activity_log", "actor_id"},
    {"user_data_versions", "user_id"},
    {"users", "id"},
};

// The why texts describe how each column is handled; deleteAccount does not read them. It clears
// account_deletion_requests.user_id and activity_log.subject_id itself.
constexpr KeptColumn kKept[] = {
    {"account_deletion_requests", "user_id", "the processed request stays, without name or e-mail, as the audit"},
    {"account_deletion_requests", "processed_by", "another account's request; cleared by its foreign key"},
    {"activity_log", "subject_id", "what administrators did to the account stays, without name or e-mail"},
    {"ct_aportes", "revisado_por", "the reviewer of another user's contribution; cleared by its foreign key"},
    {"support_messages", "sender_id", "answers given as support in other users' tickets stay, unsigned"},
};

} // namespace

std::span<const OwnedTable> ownedTables()
{
    return kOwned;
}

std::span<const KeptColumn> keptColumns()
{
    return kKept;
}

nlohmann::json deleteAccount(store::Connection& c, std::int64_t userId)
{
    // An unknown id returns an empty object and changes nothing, so calling it twice for the same
    // account is harmless.
    auto account = c.queryOne("SELECT email_key FROM users WHERE id = ?", {userId});
    if (!account)
        return nlohmann::json::object();
    // The account's failed sign-ins are kept under its e-mail.
    c.execute("DELETE FROM login_throttle WHERE throttle_key = ?", {"email:" + account->text(0)});
    // Only the administrator actions are anonymised here. The account's own actions go later with
    // the activity_log entry of kOwned, so this must run before that loop or the admin rows would
    // be deleted too.
    c.execute("UPDATE activity_log SET actor_id = NULL, actor_name = '', actor_email = '' "
              "WHERE actor_id = ? AND by_admin = 1",
              {userId});
    c.execute("UPDATE activity_log SET subject_id = NULL, subject_name = '', subject_email = '' WHERE subject_id = ?",
              {userId});
    // This also blanks the request being processed, which process has already marked completed, so
    // the audit row keeps its status, times and processor.
    c.execute("UPDATE account_deletion_requests SET user_id = NULL, email = '' WHERE user_id = ?", {userId});
    nlohmann::json deleted = nlohmann::json::object();
    // The messages of the account's own tickets go with them (the tickets are deleted below);
    // mail still waiting for it (a reset link, say) is addressed by e-mail, not by id.
    deleted["support_messages"] = c.execute(
        "DELETE FROM support_messages WHERE ticket_id IN (SELECT id FROM support_tickets WHERE user_id = ?)", {userId});
    // Compares lower(recipient) with the stored email_key.
    deleted["mail_outbox"] = c.execute("DELETE FROM mail_outbox WHERE lower(recipient) = ?", {account->text(0)});
    for (const auto& t : kOwned)
        deleted[t.table] = c.execute(std::string("DELETE FROM ") + t.table + " WHERE " + t.column + " = ?", {userId});
    return deleted;
}

} // namespace obr::api::deletion

namespace obr::api::admin {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

// A null column becomes JSON null; otherwise the stored seconds are formatted.
nlohmann::json optTime(const store::Row& r, std::size_t i)
{
    return r.isNull(i) ? nlohmann::json(nullptr) : nlohmann::json(util::formatTimestamp(r.integer(i)));
}

// Pending requests first, then the processed ones, newest first.
nlohmann::json requests(RequestContext& ctx)
{
    // The LEFT JOIN keeps requests whose account is already gone, whose user_id was set to NULL by
    // deleteAccount.
    auto rows = ctx.db.read([](store::Connection& c) {
        return c.query("SELECT r.id, r.user_id, u.name, r.email, r.status, r.requested_at, r.processed_at "
                       "FROM account_deletion_requests r LEFT JOIN users u ON u.id = r.user_id "
                       "ORDER BY CASE WHEN r.status = 'pending' THEN 0 ELSE 1 END, r.id DESC");
    });
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : rows)
        list.push_back({{"id", r.integer(0)},
                        {"user_id", r.isNull(1) ? nlohmann::json(nullptr) : nlohmann::json(r.integer(1))},
                        {"name", r.text(2)},
                        {"email", r.text(3)},
                        {"status", r.text(4)},
                        {"requested_at", util::formatTimestamp(r.integer(5))},
                        {"processed_at", optTime(r, 6)}});
    return {{"requests", std::move(list)}};
}

nlohmann::json process(RequestContext& ctx)
{
    const auto body = ctx.body();
    const auto requestId = body.optInteger("request_id");
    // A missing, zero or negative id is rejected before any database work.
    if (!requestId || *requestId <= 0)
        throw ApiError::badRequest("Falta la solicitud a procesar.");
    const auto& me = ctx.currentUser();
    return ctx.db.write([&](store::Connection& c) {
        // Taken first in the write, so the last-active-super-admin check below runs under that
        // lock.
        lockSuperAdmins(c, ctx.db.dialect());
        auto request = c.queryOne("SELECT user_id, status FROM account_deletion_requests WHERE id = ?", {*requestId});
        if (!request)
            throw ApiError::notFound("La solicitud de eliminación no existe.");
        if (request->text(1) != "pending")
            throw ApiError::conflict("La solicitud ya fue procesada.");
        // A pending request with no user means the account went by another path; nothing is left
        // to delete.
        if (request->isNull(0))
            throw ApiError::conflict("La cuenta de esta solicitud ya no existe.");
        const auto userId = request->integer(0);
        // A super administrator cannot process their own deletion; another one must do it.
        if (userId == me.id)
            throw ApiError::forbidden("No podés procesar la eliminación de tu propia cuenta: pedíselo a otro super "
                                      "administrador.");
        if (isLastActiveSuperAdmin(c, userId))
            throw ApiError::conflict("No se puede eliminar la cuenta del último super administrador activo.");
        // Marked completed before the deletion, inside the same write, so a failure anywhere
        // leaves the request pending.
        c.execute("UPDATE account_deletion_requests SET status = 'completed', processed_at = ?, processed_by = ? "
                  "WHERE id = ?",
                  {util::nowSeconds(), me.id, *requestId});
        // The per-table counts are returned to the administrator as deleted_tables.
        const auto deleted = deletion::deleteAccount(c, userId);
        // The record of the deletion names nobody: only the request and who processed it.
        activity::record(c, ctx,
                         activity::Event("account_deleted", "Cuenta eliminada", activity::kUsuarios,
                                         {{"request_id", std::to_string(*requestId)}})
                             .asAdmin());
        return nlohmann::json{{"message", "La cuenta y sus datos se eliminaron correctamente."},
                              {"deleted_tables", deleted}};
    });
}

} // namespace

// Both endpoints require a super administrator.
void addDeletionRoutes(http::Router& router)
{
    router.get("/admin/account_deletion_requests.php", Access::SuperAdmin, requests);
    router.post("/admin/process_account_deletion.php", Access::SuperAdmin, process);
}

} // namespace obr::api::admin
