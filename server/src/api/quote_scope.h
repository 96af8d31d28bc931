#pragma once

#include "store/database.h"

#include <cstdint>

namespace obr::http {
class JsonBody;
class RequestContext;
} // namespace obr::http

namespace obr::api {

// Payments and material lines belong to a user through their quote: every request names the quote,
// and a quote of another user is answered exactly like one that does not exist.
inline constexpr const char* kQuoteNotFound = "El presupuesto no existe o fue eliminado.";

// The quote named by `presupuesto_id`, in the query or in the body (text or number). Missing is a 400,
// anything but a whole number a 404.
std::int64_t quoteIdFromQuery(const http::RequestContext& ctx);
std::int64_t quoteIdFromBody(const http::JsonBody& body);

// Throws the 404 unless the quote is the user's.
void requireOwnQuote(store::Connection& c, std::int64_t userId, std::int64_t quoteId);

// Inside a write transaction: locks the user's quote until the transaction ends, so writes that
// depend on its payments (the balance) run one after the other, and returns the job total in cents
// (`total` when above 0, else `mano_obra`). Throws the 404 unless the quote is the user's.
std::int64_t lockOwnQuote(store::Connection& c, std::int64_t userId, std::int64_t quoteId);

} // namespace obr::api
