/*
 * Turns a `presupuesto_id` from the query string or a JSON body into a quote id, and checks or
 * locks that quote for one user. Both readers go through `required`, so a missing id is a 400, and
 * an unparsable or non-positive one is a 404. That 404 is the same answer an unowned quote gets.
 * `lockOwnQuote` expects its caller to have opened a write transaction already.
 */
#include "api/quote_scope.h"

#include "api/fields.h"
#include "http/api_error.h"
#include "http/router.h"

#include <charconv>

namespace obr::api {

namespace {

constexpr const char* kMissingQuote = "Falta el presupuesto.";

std::int64_t required(const RecordId& id)
{
    if (!id.present)
        throw http::ApiError::badRequest(kMissingQuote);
    // Values such as `-5` or `0` parse as numbers but still end here as not found.
    if (!id.value || *id.value <= 0)
        throw http::ApiError::notFound(kQuoteNotFound);
    return *id.value;
}

} // namespace

std::int64_t quoteIdFromQuery(const http::RequestContext& ctx)
{
    const std::string text = http::trim(ctx.query("presupuesto_id"));
    RecordId id;
    if (!text.empty()) {
        id.present = true;
        std::int64_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Text like `12abc` parses `12` but stops early, so the value stays unset and `required`
        // answers 404 instead of using 12.
        if (ec == std::errc() && end == text.data() + text.size())
            id.value = value;
    }
    return required(id);
}

std::int64_t quoteIdFromBody(const http::JsonBody& body)
{
    return required(readRecordId(body, "presupuesto_id"));
}

void requireOwnQuote(store::Connection& c, std::int64_t userId, std::int64_t quoteId)
{
    if (!c.queryOne("SELECT 1 FROM presupuestos WHERE id = ? AND user_id = ?", {quoteId, userId}))
        throw http::ApiError::notFound(kQuoteNotFound);
}

std::int64_t lockOwnQuote(store::Connection& c, std::int64_t userId, std::int64_t quoteId)
{
    // A no-op update takes the row lock on PostgreSQL; SQLite's write transactions are already serial.
    auto row = c.queryOne("UPDATE presupuestos SET updated_at = updated_at WHERE id = ? AND user_id = ? "
                          "RETURNING total_cents, mano_obra_cents",
                          {quoteId, userId});
    if (!row)
        throw http::ApiError::notFound(kQuoteNotFound);
    const auto total = row->integer(0);
    // For example, total 0 and mano_obra 50000 returns 50000; a positive total always wins.
    return total > 0 ? total : row->integer(1);
}

} // namespace obr::api
