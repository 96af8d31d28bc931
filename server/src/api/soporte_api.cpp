/*
 * Runs the support-ticket conversation between users and administrators. Each handler reads and
 * validates its input first, then does its database work inside one `ctx.db` call. `findTicket`
 * limits every lookup to the caller's own tickets unless `actsAsSupport` has confirmed an
 * administrator asking to act as support. A ticket row keeps a status, the last message text and
 * one unread counter per side. Sending a message raises the other side's counter, and reading the
 * messages resets the reader's own.
 */
#include "api/fields.h"
#include "api/routes.h"
#include "http/api_error.h"
#include "store/database.h"
#include "util/time.h"

#include <algorithm>
#include <array>

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

constexpr const char* kNotFound = "La consulta no existe.";
constexpr const char* kAdminOnly = "Necesitás permisos de administrador para esta acción.";
constexpr std::size_t kMaxSubject = 120;
constexpr std::size_t kMaxMessage = 4000;
// The accepted categories; the first is also the default when none is given.
constexpr std::array kCategories = {"Consulta", "Problema técnico", "Sugerencia", "Otro"};

// The column order is what `ticketJson` reads by index, so both must change together.
constexpr const char* kTicketColumns = "t.id, t.category, t.subject, t.status, t.last_message, u.name, u.email, "
                                       "t.unread_user, t.unread_admin, t.created_at, t.updated_at";

nlohmann::json ticketJson(const store::Row& r)
{
    return {{"id", r.integer(0)},
            {"category", r.text(1)},
            {"subject", r.text(2)},
            {"status", r.text(3)},
            {"last_message", r.text(4)},
            {"user_name", r.text(5)},
            {"user_email", r.text(6)},
            {"unread_user", r.integer(7)},
            {"unread_admin", r.integer(8)},
            {"created_at", util::formatTimestamp(r.integer(9))},
            {"updated_at", util::formatTimestamp(r.integer(10))}};
}

// Whether the caller acts as support: `admin` true (or 1) asks for it, and only an
// administrator gets it; everyone else is refused rather than quietly served as a user.
bool actsAsSupport(const RequestContext& ctx, bool asked)
{
    // A non-admin asking for support access gets 403 instead of a silent downgrade to user.
    if (asked && !ctx.currentUser().isAdmin())
        throw ApiError::forbidden(kAdminOnly);
    return asked;
}

// Reads an optional flag: missing or null is false, and a boolean is taken as given. An integer is
// true when nonzero (`0` false, `2` true), and any other type, such as the string "true", is a
// 400.
bool bodyFlag(const http::JsonBody& body, const std::string& key)
{
    const auto& json = body.raw();
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number_integer())
        return it->get<std::int64_t>() != 0;
    throw ApiError::badRequest("El campo \"" + key + "\" debe ser verdadero o falso.");
}

std::int64_t ticketIdOf(const RecordId& id)
{
    if (!id.present)
        throw ApiError::badRequest("Falta la consulta.");
    // Present but not a whole number is a 404, the same as a ticket the caller cannot see.
    if (!id.value)
        throw ApiError::notFound(kNotFound);
    return *id.value;
}

// The ticket as the caller may see it: support sees every ticket, a user only their own;
// another user's ticket is as unknown as one that never existed.
store::Row findTicket(store::Connection& c, const RequestContext& ctx, std::int64_t id, bool asSupport)
{
    // Joins the author so the row carries their name and e-mail for `ticketJson`.
    std::string sql = std::string("SELECT ") + kTicketColumns
                      + " FROM support_tickets t JOIN users u ON u.id = t.user_id WHERE t.id = ?";
    store::Params params{id};
    if (!asSupport) {
        sql += " AND t.user_id = ?";
        params.emplace_back(ctx.currentUser().id);
    }
    auto row = c.queryOne(sql, params);
    if (!row)
        throw ApiError::notFound(kNotFound);
    return *row;
}

// A message as typed: trimmed, kept as plain text (never rewritten or interpreted), and limited.
std::string readMessage(const http::JsonBody& body, std::size_t minChars, const std::string& tooShort)
{
    // Trims and caps the text at kMaxMessage via `readText`, then applies the minimum length as
    // counted by `utf8Length`.
    std::string text = readText(body, "message", kMaxMessage, "El mensaje");
    if (http::utf8Length(text) < minChars)
        throw ApiError::badRequest(tooShort);
    return text;
}

nlohmann::json ticketList(RequestContext& ctx, bool everyone)
{
    std::string sql = std::string("SELECT ") + kTicketColumns + " FROM support_tickets t JOIN users u ON u.id = t.user_id";
    store::Params params;
    // `everyone` comes only from the admin route and lists all tickets; otherwise the caller sees
    // only their own.
    if (everyone) {
        // Open conversations first: those are the ones waiting for support.
        sql += " ORDER BY CASE WHEN t.status = 'cerrado' THEN 1 ELSE 0 END, t.updated_at DESC, t.id DESC";
    } else {
        // A user's own list is simply newest activity first, with id breaking ties.
        sql += " WHERE t.user_id = ? ORDER BY t.updated_at DESC, t.id DESC";
        params.emplace_back(ctx.currentUser().id);
    }
    auto rows = ctx.db.read([&](store::Connection& c) { return c.query(sql, params); });
    nlohmann::json tickets = nlohmann::json::array();
    for (const auto& r : rows)
        tickets.push_back(ticketJson(r));
    return {{"tickets", std::move(tickets)}};
}

nlohmann::json list(RequestContext& ctx)
{
    return ticketList(ctx, false);
}

nlohmann::json adminList(RequestContext& ctx)
{
    return ticketList(ctx, true);
}

nlohmann::json create(RequestContext& ctx)
{
    const auto body = ctx.body();
    std::string category = readText(body, "category", 40, "La categoría");
    if (category.empty())
        category = kCategories[0];
    // Compared as text against each entry, so a category must match exactly, accents and case
    // included.
    if (std::find(kCategories.begin(), kCategories.end(), category) == kCategories.end())
        throw ApiError::badRequest("La categoría de la consulta no es válida.");
    const std::string subject = readText(body, "subject", kMaxSubject, "El asunto");
    // At least 3 characters as counted by `utf8Length`, so `Hi` is refused and `Hola` passes.
    if (http::utf8Length(subject) < 3)
        throw ApiError::badRequest("Escribí un asunto de al menos 3 caracteres.");
    const std::string message = readMessage(body, 5, "Contanos tu consulta en al menos 5 caracteres.");

    const auto userId = ctx.currentUser().id;
    const auto now = util::nowSeconds();
    return ctx.db.write([&](store::Connection& c) {
        // The ticket opens with its first message already unread for support (`unread_admin` 1),
        // and `last_message` repeats that message for the lists.
        auto row = c.queryOne("INSERT INTO support_tickets (user_id, category, subject, status, last_message, "
                              "unread_user, unread_admin, created_at, updated_at) "
                              "VALUES (?, ?, ?, 'abierto', ?, 0, 1, ?, ?) RETURNING id",
                              {userId, category, subject, message, now, now});
        const auto id = row->integer(0);
        c.execute("INSERT INTO support_messages (ticket_id, sender_id, sender_role, message, created_at) "
                  "VALUES (?, ?, 'user', ?, ?)",
                  {id, userId, message, now});
        return nlohmann::json{{"ticket_id", id}};
    });
}

nlohmann::json messages(RequestContext& ctx)
{
    // Only the exact query texts `1` and `true` ask for support access here; the POST handlers use
    // `bodyFlag` instead.
    const std::string flag = ctx.query("admin");
    const bool asSupport = actsAsSupport(ctx, flag == "1" || flag == "true");
    const auto id = ticketIdOf(readQueryId(ctx, "ticket_id"));
    // A write because reading resets an unread counter.
    return ctx.db.write([&](store::Connection& c) {
        // Called first for its throw: an unknown or foreign ticket is a 404 before any counter
        // changes.
        findTicket(c, ctx, id, asSupport);
        // Reading the conversation is what makes its messages read, for the side that reads.
        c.execute(asSupport ? "UPDATE support_tickets SET unread_admin = 0 WHERE id = ?"
                            : "UPDATE support_tickets SET unread_user = 0 WHERE id = ?",
                  {id});
        // The LEFT JOIN keeps messages whose sender has no matching user row.
        auto rows = c.query("SELECT m.sender_role, u.name, m.message, m.created_at FROM support_messages m "
                            "LEFT JOIN users u ON u.id = m.sender_id WHERE m.ticket_id = ? ORDER BY m.id",
                            {id});
        nlohmann::json list = nlohmann::json::array();
        for (const auto& r : rows)
            list.push_back({{"sender_role", r.text(0)},
                            {"sender_name", r.text(1)},
                            {"message", r.text(2)},
                            {"created_at", util::formatTimestamp(r.integer(3))}});
        // Looked up again so the returned ticket shows the unread counter just reset to 0.
        return nlohmann::json{{"messages", std::move(list)}, {"ticket", ticketJson(findTicket(c, ctx, id, asSupport))}};
    });
}

nlohmann::json send(RequestContext& ctx)
{
    const auto body = ctx.body();
    // The flag is checked first, so a non-admin asking for support is refused before the other
    // fields are read.
    const bool asSupport = actsAsSupport(ctx, bodyFlag(body, "admin"));
    const auto id = ticketIdOf(readRecordId(body, "ticket_id"));
    const std::string message = readMessage(body, 1, "Escribí un mensaje.");
    const auto now = util::nowSeconds();
    ctx.db.write([&](store::Connection& c) {
        // An ownership check before inserting; the sender is always the caller, with the role
        // chosen by the flag.
        findTicket(c, ctx, id, asSupport);
        c.execute("INSERT INTO support_messages (ticket_id, sender_id, sender_role, message, created_at) "
                  "VALUES (?, ?, ?, ?, ?)",
                  {id, ctx.currentUser().id, std::string(asSupport ? "admin" : "user"), message, now});
        // A helpdesk's flow: support's answer marks the ticket answered; the user's message
        // (re)opens it, a closed one included. Each side's message is unread for the other.
        c.execute(asSupport ? "UPDATE support_tickets SET status = 'respondido', last_message = ?, "
                              "unread_user = unread_user + 1, updated_at = ? WHERE id = ?"
                            : "UPDATE support_tickets SET status = 'abierto', last_message = ?, "
                              "unread_admin = unread_admin + 1, updated_at = ? WHERE id = ?",
                  {message, now, id});
    });
    return {};
}

nlohmann::json status(RequestContext& ctx)
{
    const auto body = ctx.body();
    const bool asSupport = actsAsSupport(ctx, bodyFlag(body, "admin"));
    const auto id = ticketIdOf(readRecordId(body, "ticket_id"));
    // The status is capped at 20 characters and then compared exactly. A user sending `abierto`
    // gets 400 while support sending it reopens, and `respondido` is set only by `send`.
    const std::string wanted = readText(body, "status", 20, "El estado");
    // Either side closes; reopening by hand is support's (a user reopens by writing).
    if (wanted != "cerrado" && !(asSupport && wanted == "abierto"))
        throw ApiError::badRequest("El estado de la consulta no es válido.");
    const auto now = util::nowSeconds();
    ctx.db.write([&](store::Connection& c) {
        findTicket(c, ctx, id, asSupport);
        // Sets the status even when it is unchanged and refreshes `updated_at`, which moves the
        // ticket up in the lists.
        c.execute("UPDATE support_tickets SET status = ?, updated_at = ? WHERE id = ?", {wanted, now, id});
    });
    return {};
}

} // namespace

void addSupportRoutes(http::Router& router)
{
    // All but the admin list are open to any signed-in user; support access on those is granted
    // per request by `actsAsSupport`.
    router.get("/support/list.php", Access::User, list);
    router.get("/support/admin_list.php", Access::Admin, adminList);
    router.post("/support/create.php", Access::User, create);
    router.get("/support/messages.php", Access::User, messages);
    router.post("/support/send.php", Access::User, send);
    router.post("/support/status.php", Access::User, status);
}

} // namespace obr::api
