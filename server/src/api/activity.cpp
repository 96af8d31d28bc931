/*
 * Writes audit entries to activity_log. The full overload turns the optional actor and subject ids
 * into NULL or a value, and copies each one's current name and e-mail. The request overload fills
 * in the client address and, when the event has no actor, the signed-in user, then calls the full
 * overload.
 */
#include "api/activity.h"

#include "http/router.h"
#include "util/time.h"

namespace obr::api::activity {

void record(store::Connection& c, const Event& e)
{
    // Yields empty name and e-mail both when there is no id and when no user row has it, so the
    // insert always gets strings.
    const auto person = [&](const std::optional<std::int64_t>& id) -> std::pair<std::string, std::string> {
        if (!id)
            return {};
        auto row = c.queryOne("SELECT name, email FROM users WHERE id = ?", {*id});
        return row ? std::pair{row->text(0), row->text(1)} : std::pair<std::string, std::string>{};
    };
    const auto [actorName, actorEmail] = person(e.actor);
    const auto [subjectName, subjectEmail] = person(e.subject);
    const auto id = [](const std::optional<std::int64_t>& v) { return v ? store::Value(*v) : store::Value(nullptr); };
    // details is stored only when it is an object, otherwise as an empty object; invalid UTF-8 is
    // replaced rather than throwing. by_admin is stored as 1 or 0.
    c.execute("INSERT INTO activity_log (event_type, action_label, module, actor_id, actor_name, actor_email, "
              "subject_id, subject_name, subject_email, ip_address, details, by_admin, created_at) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {e.type, e.label, e.module, id(e.actor), actorName, actorEmail, id(e.subject), subjectName, subjectEmail,
               e.address,
               e.details.is_object() ? e.details.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                                     : std::string("{}"),
               std::int64_t(e.byAdmin ? 1 : 0), util::nowSeconds()});
}

// The event is taken by value, so setting actor and address here does not change the caller's
// copy.
void record(store::Connection& c, const http::RequestContext& ctx, Event event)
{
    if (!event.actor && ctx.user)
        event.actor = ctx.user->id;
    // Always overwrites any address the event already carried.
    event.address = ctx.clientAddress();
    record(c, event);
}

} // namespace obr::api::activity
