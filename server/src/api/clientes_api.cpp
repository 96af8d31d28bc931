/*
 * Per-user client records: a cached list, a create-or-update save and a delete, all limited to
 * rows whose user_id is the current user. kFields drives both reading the body and writing the
 * JSON. Its order must match columns 1 to 7 of kColumns and the placeholder order of the INSERT
 * and UPDATE, because every access goes by position. Saves answer with the stored row as returned
 * by RETURNING, rendered by the same writer as the list.
 */
#include "api/activity.h"
#include "api/fields.h"
#include "api/routes.h"
#include "http/api_error.h"
#include "util/time.h"

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

constexpr const char* kNotFound = "El cliente no existe o fue eliminado.";

// Each entry holds the body key, the maximum length passed to readOptText, and the label used in
// its error message.
constexpr TextField kFields[] = {
    {"nombre", 120, "El nombre"},       {"apellido", 120, "El apellido"},   {"telefono", 60, "El teléfono"},
    {"email", 254, "El email"},         {"direccion", 250, "La dirección"}, {"localidad", 120, "La localidad"},
    {"observaciones", 5000, "Las observaciones"},
};

// Index 0 is id, 1..7 follow kFields in order, and 8 is created_at; writeCliente reads by these
// positions.
constexpr const char* kColumns = "id, nombre, apellido, telefono, email, direccion, localidad, observaciones, "
                                 "created_at";

// From a stored row (a save's answer) or a row read as it comes (the list).
template <class R>
void writeCliente(http::JsonWriter& w, const R& r)
{
    w.beginObject();
    w.key("id").value(r.integer(0));
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        w.key(kFields[i].key).value(r.view(i + 1));
    // Formatted once and sent under both fecha_alta and created_at with the same value.
    const std::string alta = util::formatTimestamp(r.integer(8));
    w.key("fecha_alta").value(alta);
    w.key("created_at").value(alta);
    w.endObject();
}

// Goes through the streaming writer and parses its text back, so a save answers with exactly the
// list's shape.
nlohmann::json clienteJson(const store::Row& r)
{
    http::JsonWriter w;
    writeCliente(w, r);
    return nlohmann::json::parse(w.take());
}

void list(RequestContext& ctx, http::JsonWriter& w)
{
    w.key("clientes").beginArray();
    // Each row is written to the response as it is read, through the each callback.
    ctx.db.read([&](store::Connection& c) {
        c.each(std::string("SELECT ") + kColumns + " FROM clientes WHERE user_id = ? ORDER BY id",
               {ctx.currentUser().id}, [&](const store::RowView& r) { writeCliente(w, r); });
    });
    w.endArray();
}

nlohmann::json save(RequestContext& ctx)
{
    const auto body = ctx.body();
    // id.present separates a create (no id key) from an update; a present key with no usable value
    // is a 404 below.
    const auto id = readRecordId(body);
    std::vector<std::optional<std::string>> values;
    // A field absent from the body stays nullopt, which is how an update tells a left-out field
    // from one set to empty.
    for (const auto& f : kFields)
        values.push_back(readOptText(body, f.key, f.max, f.label));
    const auto userId = ctx.currentUser().id;
    const auto now = util::nowSeconds();

    if (!id.present) {
        // A create needs a nombre or an apellido; both empty or missing is a 400.
        if (values[0].value_or("").empty() && values[1].value_or("").empty())
            throw ApiError::badRequest("Ingresá el nombre del cliente.");
        return ctx.db.write([&](store::Connection& c) {
            store::Params params{userId};
            for (const auto& v : values)
                params.emplace_back(v.value_or(""));
            params.emplace_back(now);
            params.emplace_back(now);
            auto row = c.queryOne(std::string("INSERT INTO clientes (user_id, nombre, apellido, telefono, email, "
                                              "direccion, localidad, observaciones, created_at, updated_at) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ")
                                      + kColumns,
                                  params);
            // The activity entry names the client as nombre and apellido, trimmed so a missing one
            // leaves no stray space.
            activity::record(c, ctx,
                             activity::Event("client_created", "Cliente creado", activity::kClientes,
                                             {{"nombre", http::trim(row->text(1) + " " + row->text(2))}}));
            return nlohmann::json{{"id", row->integer(0)}, {"cliente", clienteJson(*row)}};
        });
    }

    if (!id.value)
        throw ApiError::notFound(kNotFound);
    return ctx.db.write([&](store::Connection& c) {
        auto current = c.queryOne(std::string("SELECT ") + kColumns + " FROM clientes WHERE id = ? AND user_id = ?",
                                  {*id.value, userId});
        if (!current)
            throw ApiError::notFound(kNotFound);
        // A key left out keeps what was stored.
        store::Params params;
        for (std::size_t i = 0; i < values.size(); ++i)
            params.emplace_back(values[i].value_or(current->text(i + 1)));
        if (std::get<std::string>(params[0]).empty() && std::get<std::string>(params[1]).empty())
            throw ApiError::badRequest("Ingresá el nombre del cliente.");
        params.emplace_back(now);
        params.emplace_back(*id.value);
        // user_id in the WHERE keeps the update to the caller's own row, as the lookup above did.
        params.emplace_back(userId);
        auto row = c.queryOne(std::string("UPDATE clientes SET nombre = ?, apellido = ?, telefono = ?, email = ?, "
                                          "direccion = ?, localidad = ?, observaciones = ?, updated_at = ? "
                                          "WHERE id = ? AND user_id = ? RETURNING ")
                                  + kColumns,
                              params);
        return nlohmann::json{{"id", row->integer(0)}, {"cliente", clienteJson(*row)}};
    });
}

nlohmann::json remove(RequestContext& ctx)
{
    // Its quotes stay: they carry the client's name and lose only the link.
    deleteOwned(ctx, "clientes", "Falta el cliente a eliminar.", kNotFound);
    return {};
}

} // namespace

void addClientesRoutes(http::Router& router)
{
    // The list is served through getCachedList; save and delete are POSTs.
    router.getCachedList("/clientes/list.php", Access::User, list);
    router.post("/clientes/save.php", Access::User, save);
    router.post("/clientes/delete.php", Access::User, remove);
}

} // namespace obr::api
