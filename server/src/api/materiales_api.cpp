/*
 * Serves the material lines of a quote: listing them, saving one line or a batch, and deleting
 * one. Request JSON is read into a Linea, where a missing key differs from a sent one, and then
 * checked. It is written inside a write transaction that first locks the quote through
 * lockOwnQuote, so ownership is settled before any insert or update. Quantities are kept as
 * integer millionths and prices as integer cents. Every row read back goes through materialJson,
 * which depends on the column order in kColumns.
 */
#include "api/fields.h"
#include "api/money.h"
#include "api/quote_scope.h"
#include "api/routes.h"
#include "http/api_error.h"
#include "util/time.h"

#include <cmath>

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

// Used both for an id that is present without a value and for a row that is missing or belongs to
// another quote or user, so all of these cases read the same.
constexpr const char* kNotFound = "El material no existe o fue eliminado.";
// materialJson and the update in save read columns by position (2 description, 3 quantity, 4 unit,
// 5 price, 6 notes), so this order must not change without changing them too.
constexpr const char* kColumns = "id, presupuesto_id, descripcion, cantidad_micros, unidad, precio_unitario_cents, "
                                 "observaciones";
// Quantities are stored as millionths: exact for what anyone types (2.5 m, 0.333 kg).
constexpr double kMicros = 1'000'000.0;
// The cap keeps the value in millionths at or below 1e15, which is inside the range where a double
// holds every integer exactly, so the round-trip test in readCantidad stays exact.
constexpr double kMaxCantidad = 1'000'000'000.0;
// Caps how many lines one batch save may insert in a single transaction.
constexpr std::size_t kMaxLines = 2000;

// Each optional is empty when its key is missing or null. precioSent records whether the price key
// was sent at all, because precioCents alone cannot tell an omitted price (keep the stored one)
// from an explicit null (remove it).
struct Linea
{
    std::optional<std::string> descripcion;
    std::optional<std::int64_t> cantidadMicros;
    std::optional<std::string> unidad;
    bool precioSent = false;
    std::optional<std::int64_t> precioCents;
    std::optional<std::string> observaciones;
};

// Expects a row in kColumns order. A NULL price becomes JSON null rather than zero.
nlohmann::json materialJson(const store::Row& r)
{
    return {{"id", r.integer(0)},
            {"presupuesto_id", r.integer(1)},
            {"descripcion", r.text(2)},
            // micros / 1e6 is the double nearest the decimal stored, which prints back as that decimal.
            {"cantidad", static_cast<double>(r.integer(3)) / kMicros},
            {"unidad", r.text(4)},
            {"precio_unitario", r.isNull(5) ? nlohmann::json(nullptr) : centsToJson(r.integer(5))},
            {"observaciones", r.text(6)}};
}

// A missing or null quantity gives nullopt, so callers decide whether it is required. Anything
// sent must be a finite number above zero and at most kMaxCantidad, with no more than six
// decimals.
std::optional<std::int64_t> readCantidad(const nlohmann::json& object)
{
    auto it = object.find("cantidad");
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        throw ApiError::badRequest("La cantidad debe ser un número.");
    const double cantidad = it->get<double>();
    if (!std::isfinite(cantidad) || cantidad <= 0)
        throw ApiError::badRequest("La cantidad debe ser mayor a cero.");
    if (cantidad > kMaxCantidad)
        throw ApiError::badRequest("La cantidad es demasiado grande.");
    // Rounding absorbs the binary error of the multiplication. The comparison then refuses extra
    // decimals: 2.5 gives 2500000, which divides back to 2.5, but 0.1234567 gives 123457, which
    // divides back to 0.123457 and is refused.
    const double micros = std::round(cantidad * kMicros);
    if (micros / kMicros != cantidad)
        throw ApiError::badRequest("La cantidad admite hasta 6 decimales.");
    return static_cast<std::int64_t>(micros);
}

// Only reads and range-checks. Whether fields are required is left to requireComplete when
// creating, while updates accept any subset. Maximum lengths are 500 for the description, 40 for
// the unit and 2000 for the notes.
Linea readLinea(const nlohmann::json& object)
{
    Linea l;
    l.descripcion = readOptText(object, "descripcion", 500, "La descripción del material");
    l.cantidadMicros = readCantidad(object);
    l.unidad = readOptText(object, "unidad", 40, "La unidad");
    l.precioSent = object.contains("precio_unitario");
    l.precioCents = readAmountCents(object, "precio_unitario", "El precio unitario");
    l.observaciones = readOptText(object, "observaciones", 2000, "Las observaciones");
    return l;
}

// A new line needs a description and a quantity; the unit defaults to "unidad".
void requireComplete(const Linea& l)
{
    // value_or("") makes a missing description and an empty one fail alike.
    if (l.descripcion.value_or("").empty())
        throw ApiError::badRequest("Ingresá la descripción del material.");
    if (!l.cantidadMicros)
        throw ApiError::badRequest("Ingresá la cantidad del material.");
}

// Requires requireComplete to have passed, because the description and quantity are dereferenced.
// Values follow the placeholder order of insertSql. A missing or empty unit is stored as "unidad",
// a missing price as NULL and missing notes as an empty string, and both timestamps get the same
// time.
store::Params insertParams(const Linea& l, std::int64_t userId, std::int64_t quoteId, std::int64_t now)
{
    const std::string unidad = l.unidad.value_or("");
    return {userId,
            quoteId,
            *l.descripcion,
            *l.cantidadMicros,
            unidad.empty() ? std::string("unidad") : unidad,
            l.precioCents ? store::Value(*l.precioCents) : store::Value(nullptr),
            l.observaciones.value_or(""),
            now,
            now};
}

// Built once and reused for every line of a batch. RETURNING gives back the inserted row in
// kColumns order, ready for materialJson.
const std::string& insertSql()
{
    static const std::string sql = std::string("INSERT INTO materiales_presupuesto (user_id, presupuesto_id, "
                                               "descripcion, cantidad_micros, unidad, precio_unitario_cents, "
                                               "observaciones, created_at, updated_at) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ")
                                   + kColumns;
    return sql;
}

// The ownership check and the select share one read, and the user filter is repeated in the query.
// Lines come back in id order, which is the order they were created.
nlohmann::json list(RequestContext& ctx)
{
    const auto quoteId = quoteIdFromQuery(ctx);
    const auto userId = ctx.currentUser().id;
    auto rows = ctx.db.read([&](store::Connection& c) {
        requireOwnQuote(c, userId, quoteId);
        return c.query(std::string("SELECT ") + kColumns
                           + " FROM materiales_presupuesto WHERE presupuesto_id = ? AND user_id = ? ORDER BY id",
                       {quoteId, userId});
    });
    auto materiales = nlohmann::json::array();
    for (const auto& r : rows)
        materiales.push_back(materialJson(r));
    return {{"materiales", std::move(materiales)}};
}

// Several new lines at once: every line is checked before anything is written, and they are written
// in one transaction, so either all of them are saved or none.
nlohmann::json saveMany(RequestContext& ctx, const http::JsonBody& body, std::int64_t quoteId)
{
    const auto& array = body.raw().at("materiales");
    if (!array.is_array())
        throw ApiError::badRequest("El campo \"materiales\" debe ser una lista.");
    // An empty list is refused rather than treated as a no-op.
    if (array.empty())
        throw ApiError::badRequest("Ingresá al menos un material.");
    if (array.size() > kMaxLines)
        throw ApiError::badRequest("Se pueden guardar hasta " + std::to_string(kMaxLines)
                                   + " materiales por vez.");
    std::vector<Linea> lineas;
    lineas.reserve(array.size());
    // Validation happens entirely before the write, so one bad line stops the request before
    // anything is written.
    for (std::size_t i = 0; i < array.size(); ++i) {
        try {
            if (!array[i].is_object())
                throw ApiError::badRequest("Cada material debe ser un objeto JSON.");
            lineas.push_back(readLinea(array[i]));
            requireComplete(lineas.back());
        } catch (const ApiError& e) {
            throw ApiError(e.status(), "Material " + std::to_string(i + 1) + ": " + e.what());
        }
    }
    const auto userId = ctx.currentUser().id;
    // Taken once, so every line of the batch gets the same timestamps.
    const auto now = util::nowSeconds();
    return ctx.db.write([&](store::Connection& c) {
        // Locks and checks the quote before the first insert. The lines are then inserted in
        // request order and returned in that order.
        lockOwnQuote(c, userId, quoteId);
        auto saved = nlohmann::json::array();
        for (const auto& l : lineas)
            saved.push_back(materialJson(*c.queryOne(insertSql(), insertParams(l, userId, quoteId, now))));
        return nlohmann::json{{"materiales", std::move(saved)}};
    });
}

// A body with "materiales" is a batch; otherwise it is one line, created or updated. The quote id
// is read first, so both paths require it.
nlohmann::json save(RequestContext& ctx)
{
    const auto body = ctx.body();
    const auto quoteId = quoteIdFromBody(body);
    if (body.has("materiales"))
        return saveMany(ctx, body, quoteId);

    const auto id = readRecordId(body);
    const Linea linea = readLinea(body.raw());
    // An explicitly empty description is refused even on update, while an omitted one keeps the
    // stored text.
    if (linea.descripcion && linea.descripcion->empty())
        throw ApiError::badRequest("Ingresá la descripción del material.");
    const auto userId = ctx.currentUser().id;
    const auto now = util::nowSeconds();
    // An id of 0 is a line not saved yet.
    const bool creating = !id.present || (id.value && *id.value == 0);
    // An id that is present but has no value stops here, before any database work.
    if (!creating && !id.value)
        throw ApiError::notFound(kNotFound);
    // Only creation needs a description and quantity; an update may send just the fields it
    // changes.
    if (creating)
        requireComplete(linea);

    return ctx.db.write([&](store::Connection& c) {
        lockOwnQuote(c, userId, quoteId);
        if (creating) {
            auto row = c.queryOne(insertSql(), insertParams(linea, userId, quoteId, now));
            return nlohmann::json{{"id", row->integer(0)}, {"material", materialJson(*row)}};
        }
        // The line must belong to this quote and this user, and the quote is already locked, so a
        // line of another quote gives 404.
        auto current = c.queryOne(std::string("SELECT ") + kColumns
                                      + " FROM materiales_presupuesto WHERE id = ? AND presupuesto_id = ? AND user_id = ?",
                                  {*id.value, quoteId, userId});
        if (!current)
            throw ApiError::notFound(kNotFound);
        // Keys left out keep what was stored; a null price removes it.
        std::string unidad = linea.unidad.value_or(current->text(4));
        if (unidad.empty())
            unidad = "unidad";
        // For example, {"precio_unitario": null} stores NULL, while leaving the key out keeps a
        // stored 15000 cents.
        const auto precio = linea.precioSent ? linea.precioCents : current->optInteger(5);
        // The WHERE clause leaves out presupuesto_id because the select above already matched it
        // in this same transaction.
        auto row = c.queryOne(std::string("UPDATE materiales_presupuesto SET descripcion = ?, cantidad_micros = ?, "
                                          "unidad = ?, precio_unitario_cents = ?, observaciones = ?, updated_at = ? "
                                          "WHERE id = ? AND user_id = ? RETURNING ")
                                  + kColumns,
                              {linea.descripcion.value_or(current->text(2)),
                               linea.cantidadMicros.value_or(current->integer(3)), unidad,
                               precio ? store::Value(*precio) : store::Value(nullptr),
                               linea.observaciones.value_or(current->text(6)), now, *id.value, userId});
        return nlohmann::json{{"id", row->integer(0)}, {"material", materialJson(*row)}};
    });
}

// Ownership checks and the missing-id and not-found messages are left to deleteOwned.
nlohmann::json remove(RequestContext& ctx)
{
    deleteOwned(ctx, "materiales_presupuesto", "Falta el material a eliminar.", kNotFound);
    return {};
}

} // namespace

// All three routes require a logged-in user.
void addMaterialesRoutes(http::Router& router)
{
    router.get("/presupuestos/materiales/list.php", Access::User, list);
    router.post("/presupuestos/materiales/save.php", Access::User, save);
    router.post("/presupuestos/materiales/delete.php", Access::User, remove);
}

} // namespace obr::api
