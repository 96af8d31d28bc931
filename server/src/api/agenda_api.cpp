/*
 * Lets a signed-in user list, create, edit and delete their own reminders, each with a title, a
 * date, an optional time, an optional link to one of their clients and one of three statuses.
 * Every query is limited to the current user's id, so another user's reminder is reported as not
 * found. list streams rows straight into the response writer through writeReminder, while save
 * returns the same shape by writing one row and parsing it back. save validates every sent field
 * before opening the write transaction, then merges them with the stored row so keys left out keep
 * their value.
 */
#include "api/fields.h"
#include "api/routes.h"
#include "http/api_error.h"
#include "util/time.h"

#include <array>
#include <cctype>

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

constexpr const char* kNotFound = "El recordatorio no existe o fue eliminado.";
// Accepted statuses, in the lower case that is stored and compared.
constexpr std::array<const char*, 3> kEstados = {"pendiente", "hecho", "cancelado"};

// writeReminder reads these columns by index and save's RETURNING uses the same list, so the order
// is fixed.
constexpr const char* kColumns = "id, cliente_id, cliente_nombre, titulo, descripcion, fecha, hora, estado, "
                                 "created_at, updated_at";

// A template so it serves both the streamed RowView in list and the owned Row in reminderJson.
// cliente_id is sent as a string, empty when no client is linked.
template <class R>
void writeReminder(http::JsonWriter& w, const R& r)
{
    w.beginObject();
    w.key("id").value(r.integer(0));
    w.key("cliente_id").value(r.isNull(1) ? std::string() : std::to_string(r.integer(1)));
    w.key("cliente_nombre").value(r.view(2));
    w.key("titulo").value(r.view(3));
    w.key("descripcion").value(r.view(4));
    w.key("fecha").value(r.view(5));
    w.key("hora").value(r.view(6));
    w.key("estado").value(r.view(7));
    w.key("created_at").value(util::formatTimestamp(r.integer(8)));
    w.key("updated_at").value(util::formatTimestamp(r.integer(9)));
    w.endObject();
}

std::string lowerAscii(std::string text)
{
    for (auto& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// One of the three statuses in any case, stored in the lower case the app compares with.
std::string readEstado(const std::string& raw)
{
    // "  Hecho " becomes "hecho"; anything outside the three statuses is refused.
    const std::string key = lowerAscii(http::trim(raw));
    for (const char* e : kEstados)
        if (key == e)
            return key;
    throw ApiError::badRequest("El estado debe ser pendiente, hecho o cancelado.");
}

// Reads count digits starting at from. It returns -1 if the text is too short or any of them is
// not a digit, so callers must range-check the result; digits("2024-02-29", 5, 2) is 2.
int digits(const std::string& s, std::size_t from, std::size_t count)
{
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i])))
            return -1;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

// "YYYY-MM-DD", or a date and time of which only the day is kept: the time lives in `hora`.
std::string readFecha(const std::string& raw)
{
    const std::string text = http::trim(raw);
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    // The first ten characters must be YYYY-MM-DD, followed by nothing or by a space or "T" and
    // anything after it. A year below 1900 also catches a non-digit year reported as -1.
    const bool shaped = text.size() >= 10 && text[4] == '-' && text[7] == '-'
                        && (text.size() == 10 || text[10] == ' ' || text[10] == 'T');
    if (!shaped || y < 1900 || m < 1 || m > 12 || d < 1)
        throw ApiError::badRequest("La fecha no es válida.");
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years and 1900 and 2023 are not, so "2023-02-29" fails while
    // "2024-02-29T10:00" is kept as "2024-02-29".
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0))
        throw ApiError::badRequest("La fecha no es válida.");
    return text.substr(0, 10);
}

// Empty (no time) or a real 24-hour "HH:MM".
std::string readHora(const std::string& raw)
{
    const std::string text = http::trim(raw);
    if (text.empty())
        return text;
    const int h = digits(text, 0, 2), m = digits(text, 3, 2);
    // Exactly two digits on each side: "9:30" and "24:00" are refused, and "09:30" is kept as
    // sent.
    if (text.size() != 5 || text[2] != ':' || h < 0 || h > 23 || m < 0 || m > 59)
        throw ApiError::badRequest("La hora no es válida (HH:MM).");
    return text;
}

nlohmann::json reminderJson(const store::Row& r)
{
    http::JsonWriter w;
    writeReminder(w, r);
    // Round-trips through the writer so the saved reminder has exactly the shape list produces.
    return nlohmann::json::parse(w.take());
}

void list(RequestContext& ctx, http::JsonWriter& w)
{
    const std::string filter = http::trim(ctx.query("estado"));
    std::string sql = std::string("SELECT ") + kColumns + " FROM reminders WHERE user_id = ?";
    store::Params params{ctx.currentUser().id};
    if (!filter.empty()) {
        sql += " AND estado = ?";
        // The filter is validated, so an unknown status is an error rather than an empty list.
        params.emplace_back(readEstado(filter));
    }
    sql += " ORDER BY fecha DESC, hora DESC, id DESC";
    w.key("reminders").beginArray();
    // Rows are written as they are read, inside the read call, between the array's opening and
    // closing.
    ctx.db.read([&](store::Connection& c) {
        c.each(sql, params, [&](const store::RowView& r) { writeReminder(w, r); });
    });
    w.endArray();
}

nlohmann::json save(RequestContext& ctx)
{
    const auto body = ctx.body();
    const auto id = readRecordId(body);
    // Tells a cliente_id left out, which keeps the stored client, from one that was sent. If a
    // sent one is read by readRecordId as absent, neither branch below runs and client stays null,
    // unlinking the reminder.
    const bool clientSent = body.raw().contains("cliente_id");
    const auto clientId = readRecordId(body, "cliente_id");
    const auto clienteNombre = readOptText(body, "cliente_nombre", 250, "El nombre del cliente");
    const auto titulo = readOptText(body, "titulo", 200, "El título");
    const auto descripcion = readOptText(body, "descripcion", 5000, "La descripción");
    const auto fechaText = readOptText(body, "fecha", 40, "La fecha");
    const auto horaText = readOptText(body, "hora", 10, "La hora");
    const auto estadoText = readOptText(body, "estado", 40, "El estado");
    const std::optional<std::string> fecha = fechaText ? std::optional(readFecha(*fechaText)) : std::nullopt;
    const std::optional<std::string> hora = horaText ? std::optional(readHora(*horaText)) : std::nullopt;
    std::optional<std::string> estado;
    // An empty estado keeps the stored one, unlike an empty hora, which clears the time.
    if (estadoText && !estadoText->empty())
        estado = readEstado(*estadoText);
    // A sent id that readRecordId could not turn into a value is answered as not found, like an
    // unknown id.
    if (id.present && !id.value)
        throw ApiError::notFound(kNotFound);
    const auto userId = ctx.currentUser().id;
    const auto now = util::nowSeconds();

    return ctx.db.write([&](store::Connection& c) {
        std::optional<store::Row> current;
        if (id.present) {
            current = c.queryOne(std::string("SELECT ") + kColumns + " FROM reminders WHERE id = ? AND user_id = ?",
                                 {*id.value, userId});
            if (!current)
                throw ApiError::notFound(kNotFound);
        }
        // A key left out keeps what was stored; a new reminder starts pending, without client.
        store::Value client = nullptr;
        std::string name = clienteNombre.value_or(current ? current->text(2) : std::string());
        // A linked client must belong to the current user; if no name was given or stored, the
        // client's first and last names fill it.
        if (clientSent && clientId.present) {
            if (!clientId.value)
                throw ApiError::badRequest("El cliente elegido no existe.");
            auto row = c.queryOne("SELECT nombre, apellido FROM clientes WHERE id = ? AND user_id = ?",
                                  {*clientId.value, userId});
            if (!row)
                throw ApiError::badRequest("El cliente elegido no existe.");
            client = *clientId.value;
            if (name.empty())
                name = http::trim(row->text(0) + " " + row->text(1));
        } else if (!clientSent && current && !current->isNull(1)) {
            client = current->integer(1);
        }
        const std::string t = titulo.value_or(current ? current->text(3) : std::string());
        if (t.empty())
            throw ApiError::badRequest("El título es obligatorio.");
        const std::string f = fecha.value_or(current ? current->text(5) : std::string());
        if (f.empty())
            throw ApiError::badRequest("Elegí la fecha del recordatorio.");
        // Shared parameters in column order. The update appends updated_at, id and user; the
        // insert puts the user first and both timestamps last, matching each statement's
        // placeholders.
        store::Params params{client,
                             name,
                             t,
                             descripcion.value_or(current ? current->text(4) : std::string()),
                             f,
                             hora.value_or(current ? current->text(6) : std::string()),
                             estado.value_or(current ? current->text(7) : std::string("pendiente"))};
        std::optional<store::Row> row;
        if (current) {
            params.insert(params.end(), {now, *id.value, userId});
            row = c.queryOne(std::string("UPDATE reminders SET cliente_id = ?, cliente_nombre = ?, titulo = ?, "
                                         "descripcion = ?, fecha = ?, hora = ?, estado = ?, updated_at = ? "
                                         "WHERE id = ? AND user_id = ? RETURNING ")
                                 + kColumns,
                             params);
        } else {
            params.insert(params.begin(), userId);
            params.insert(params.end(), {now, now});
            row = c.queryOne(std::string("INSERT INTO reminders (user_id, cliente_id, cliente_nombre, titulo, "
                                         "descripcion, fecha, hora, estado, created_at, updated_at) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ")
                                 + kColumns,
                             params);
        }
        return nlohmann::json{{"id", row->integer(0)}, {"reminder", reminderJson(*row)}};
    });
}

nlohmann::json remove(RequestContext& ctx)
{
    // deleteOwned takes care of the id, ownership and the not-found reply; the route answers with
    // an empty object.
    deleteOwned(ctx, "reminders", "Falta el recordatorio a eliminar.", kNotFound);
    return {};
}

} // namespace

void addRemindersRoutes(http::Router& router)
{
    // list uses getWritten because it writes its JSON directly into the writer.
    router.getWritten("/reminders/list.php", Access::User, list);
    router.post("/reminders/save.php", Access::User, save);
    router.post("/reminders/delete.php", Access::User, remove);
}

} // namespace obr::api
