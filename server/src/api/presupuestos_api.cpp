/*
 * Serves a user's quotes: listing, saving and deleting. It also provides the per-user counter,
 * status normalisation and summary statistics used elsewhere. Columns come from the kTexts and
 * kAmounts tables. columns(), writePresupuesto and the SQL built in save all walk them in the same
 * order, so row position 3+i is the i-th text and 3+kTextCount+i is the i-th amount. A save fills
 * omitted fields from the stored row, picks a number from the counter for new quotes, and records
 * activity events for creations, status changes and deletions.
 */
#include "api/activity.h"
#include "api/fields.h"
#include "api/money.h"
#include "api/presupuestos.h"
#include "api/routes.h"
#include "http/api_error.h"
#include "util/time.h"

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

constexpr const char* kNotFound = "El presupuesto no existe o fue eliminado.";

struct AmountField
{
    // key is the JSON name, column is the database column holding cents, and label names the field
    // in refusals.
    const char* key;
    const char* column;
    const char* label;
};
constexpr AmountField kAmounts[] = {
    {"mano_obra", "mano_obra_cents", "La mano de obra"},
    {"total", "total_cents", "El total"},
    {"costo_materiales", "costo_materiales_cents", "El costo de materiales"},
    {"costo_ayudante", "costo_ayudante_cents", "El costo de ayudante"},
    {"costo_combustible", "costo_combustible_cents", "El costo de combustible"},
    {"costo_peajes", "costo_peajes_cents", "El costo de peajes"},
    {"costo_comidas", "costo_comidas_cents", "El costo de comidas"},
    {"costo_otros", "costo_otros_cents", "Otros costos"},
};
constexpr std::size_t kAmountCount = std::size(kAmounts);

// Text keys double as column names. save relies on cliente_nombre being first and estado being
// last, so new fields must go in between.
constexpr TextField kTexts[] = {
    {"cliente_nombre", 250, "El nombre del cliente"},
    {"trabajo", 100000, "La descripción del trabajo"},
    {"materiales", 50000, "El detalle de materiales"},
    {"observaciones", 50000, "Las observaciones"},
    {"estado", 40, "El estado"},
};
constexpr std::size_t kTextCount = std::size(kTexts);

// id, numero, cliente_id, the texts, the amounts, created_at — in this order.
const std::string& columns()
{
    // Built once on first use, then shared by every query and RETURNING clause.
    static const std::string cols = [] {
        std::string s = "id, numero, cliente_id";
        for (const auto& t : kTexts)
            s += std::string(", ") + t.key;
        for (const auto& a : kAmounts)
            s += std::string(", ") + a.column;
        return s + ", created_at";
    }();
    return cols;
}

// From a stored row (a save's answer) or a row read as it comes (the list).
template <class R>
void writePresupuesto(http::JsonWriter& w, const R& r)
{
    w.beginObject();
    w.key("id").value(r.integer(0));
    w.key("numero").value(std::to_string(r.integer(1)));
    // The number and client id go out as strings, and a quote without a client gets an empty
    // string.
    w.key("cliente_id").value(r.isNull(2) ? std::string() : std::to_string(r.integer(2)));
    for (std::size_t i = 0; i < kTextCount; ++i)
        w.key(kTexts[i].key).value(r.view(3 + i));
    for (std::size_t i = 0; i < kAmountCount; ++i)
        w.key(kAmounts[i].key).cents(r.integer(3 + kTextCount + i));
    const std::string fecha = util::formatTimestamp(r.integer(3 + kTextCount + kAmountCount));
    w.key("fecha").value(fecha);
    // The creation time is sent under both names.
    w.key("created_at").value(fecha);
    w.endObject();
}

// One record for a save's answer, from the same writer the list uses.
nlohmann::json presupuestoJson(const store::Row& r)
{
    http::JsonWriter w;
    writePresupuesto(w, r);
    // The record is written as text and parsed back, so a save's answer matches the list's format
    // exactly.
    return nlohmann::json::parse(w.take());
}

// Rows are streamed into the writer one by one, newest first, with the higher id first when times
// tie.
void list(RequestContext& ctx, http::JsonWriter& w)
{
    w.key("presupuestos").beginArray();
    ctx.db.read([&](store::Connection& c) {
        c.each("SELECT " + columns() + " FROM presupuestos WHERE user_id = ? ORDER BY created_at DESC, id DESC",
               {ctx.currentUser().id}, [&](const store::RowView& r) { writePresupuesto(w, r); });
    });
    w.endArray();
}

// The client a quote names must be one of the user's own. Returns its full name.
std::string ownClientName(store::Connection& c, std::int64_t userId, const RecordId& clientId)
{
    // A client id that is present without a value is refused the same way as an unknown client.
    if (!clientId.value)
        throw ApiError::badRequest("El cliente elegido no existe.");
    auto row = c.queryOne("SELECT nombre, apellido FROM clientes WHERE id = ? AND user_id = ?",
                          {*clientId.value, userId});
    if (!row)
        throw ApiError::badRequest("El cliente elegido no existe.");
    // The trim removes the separating space when a last name is empty, so "Ana" plus "" gives
    // "Ana".
    return http::trim(row->text(0) + " " + row->text(1));
}

nlohmann::json save(RequestContext& ctx)
{
    const auto body = ctx.body();
    const auto id = readRecordId(body);
    // Tracked apart from the id itself, because an omitted key keeps the stored client while a
    // sent one replaces it.
    const bool clientSent = body.raw().contains("cliente_id");
    const auto clientId = readRecordId(body, "cliente_id");
    std::optional<std::string> texts[kTextCount];
    for (std::size_t i = 0; i < kTextCount; ++i)
        texts[i] = readOptText(body, kTexts[i].key, kTexts[i].max, kTexts[i].label);
    std::optional<std::int64_t> amounts[kAmountCount];
    for (std::size_t i = 0; i < kAmountCount; ++i)
        amounts[i] = readAmountCents(body, kAmounts[i].key, kAmounts[i].label);
    const auto userId = ctx.currentUser().id;
    const auto now = util::nowSeconds();
    // An id that is present without a value gives 404 before the transaction opens.
    if (id.present && !id.value)
        throw ApiError::notFound(kNotFound);

    return ctx.db.write([&](store::Connection& c) {
        std::optional<store::Row> current;
        if (id.present) {
            current = c.queryOne("SELECT " + columns() + " FROM presupuestos WHERE id = ? AND user_id = ?",
                                 {*id.value, userId});
            if (!current)
                throw ApiError::notFound(kNotFound);
        }
        // Keys left out keep the stored values (a status change sends no costs);
        // a new quote starts from empty texts and zero amounts.
        store::Value client = nullptr;
        std::string clientName;
        // A client key that is sent while readRecordId reports it not present leaves client NULL,
        // which unlinks the quote.
        if (clientSent && clientId.present) {
            clientName = ownClientName(c, userId, clientId);
            client = *clientId.value;
        } else if (!clientSent && current && !current->isNull(2)) {
            client = current->integer(2);
        }
        store::Params textValues;
        for (std::size_t i = 0; i < kTextCount; ++i)
            textValues.emplace_back(texts[i].value_or(current ? current->text(3 + i) : std::string()));
        auto& name = std::get<std::string>(textValues[0]);
        // An empty client name, whether sent or stored, is replaced with the chosen client's name.
        // It stays empty when no client was chosen in this request.
        if (name.empty())
            name = clientName;
        auto& estado = std::get<std::string>(textValues[kTextCount - 1]);
        if (estado.empty())
            estado = "Pendiente";
        store::Params amountValues;
        for (std::size_t i = 0; i < kAmountCount; ++i)
            amountValues.emplace_back(amounts[i].value_or(current ? current->integer(3 + kTextCount + i) : 0));

        store::Params params;
        std::string sql;
        if (current) {
            sql = "UPDATE presupuestos SET cliente_id = ?";
            for (const auto& t : kTexts)
                sql += std::string(", ") + t.key + " = ?";
            for (const auto& a : kAmounts)
                sql += std::string(", ") + a.column + " = ?";
            sql += ", updated_at = ? WHERE id = ? AND user_id = ? RETURNING " + columns();
            params.push_back(client);
            params.insert(params.end(), textValues.begin(), textValues.end());
            params.insert(params.end(), amountValues.begin(), amountValues.end());
            // Parameters follow the SET list: client, texts, amounts, then updated_at, id and
            // user.
            params.insert(params.end(), {now, *id.value, userId});
        } else {
            // The number comes from the user's counter row, which the transaction
            // holds locked: concurrent saves get consecutive numbers, never the same.
            const auto numero = nextCounter(c, userId, "presupuesto");
            sql = "INSERT INTO presupuestos (user_id, numero, cliente_id";
            std::string marks = "?, ?, ?";
            for (const auto& t : kTexts) {
                sql += std::string(", ") + t.key;
                marks += ", ?";
            }
            for (const auto& a : kAmounts) {
                sql += std::string(", ") + a.column;
                marks += ", ?";
            }
            // There are three marks for user, number and client, one per text and amount, and two
            // for the timestamps.
            sql += ", created_at, updated_at) VALUES (" + marks + ", ?, ?) RETURNING " + columns();
            params = {userId, numero, client};
            params.insert(params.end(), textValues.begin(), textValues.end());
            params.insert(params.end(), amountValues.begin(), amountValues.end());
            params.insert(params.end(), {now, now});
        }
        auto row = c.queryOne(sql, params);
        // The number goes back as a string, like numero in the record itself.
        const std::string numero = std::to_string(row->integer(1));
        if (!current)
            activity::record(c, ctx,
                             activity::Event("budget_created", "Presupuesto creado", activity::kPresupuestos,
                                             {{"numero", numero}, {"cliente", row->text(3)}}));
        else if (const std::string before = current->text(3 + kTextCount - 1); before != estado)
            activity::record(c, ctx,
                             activity::Event("budget_status_changed", "Cambio de estado de presupuesto",
                                             activity::kPresupuestos,
                                             {{"numero", numero}, {"from", before}, {"to", estado}}));
        return nlohmann::json{{"id", row->integer(0)}, {"numero", numero}, {"presupuesto", presupuestoJson(*row)}};
    });
}

nlohmann::json remove(RequestContext& ctx)
{
    // Deletion requires an id. A missing id is a 400, and one without a value is a 404.
    const auto id = readRecordId(ctx.body());
    if (!id.present)
        throw ApiError::badRequest("Falta el presupuesto a eliminar.");
    if (!id.value)
        throw ApiError::notFound(kNotFound);
    ctx.db.write([&](store::Connection& c) {
        // RETURNING supplies the number and client name for the activity event. No row means the
        // quote is not the user's or does not exist.
        auto row = c.queryOne("DELETE FROM presupuestos WHERE id = ? AND user_id = ? RETURNING numero, cliente_nombre",
                              {*id.value, ctx.currentUser().id});
        if (!row)
            throw ApiError::notFound(kNotFound);
        activity::record(c, ctx,
                         activity::Event("budget_deleted", "Presupuesto eliminado", activity::kPresupuestos,
                                         {{"numero", std::to_string(row->integer(0))}, {"cliente", row->text(1)}}));
    });
    return {};
}

} // namespace

// Upserts the counter: the first call for a user and name inserts 1, and each later call adds one
// and returns the new value. The counters "presupuesto" and "comprobante" advance independently.
std::int64_t nextCounter(store::Connection& c, std::int64_t userId, const std::string& name)
{
    auto row = c.queryOne("INSERT INTO user_counters (user_id, name, value) VALUES (?, ?, 1) "
                          "ON CONFLICT (user_id, name) DO UPDATE SET value = user_counters.value + 1 RETURNING value",
                          {userId, name});
    return row->integer(0);
}

// For example, "  EN EJECUCION " and "En Ejecución" both become "en ejecución". ASCII letters are
// lowered first, then the two-byte uppercase forms. The loop stops one byte short, so a trailing
// 0xC3 byte is left alone.
std::string statusKey(const std::string& estado)
{
    std::string key = http::trim(estado);
    for (auto& ch : key)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    // Capital accented vowels in UTF-8 (C3 81..9A) sit 0x20 below their small forms.
    for (std::size_t i = 0; i + 1 < key.size(); ++i)
        if (static_cast<unsigned char>(key[i]) == 0xC3 && static_cast<unsigned char>(key[i + 1]) >= 0x80
            && static_cast<unsigned char>(key[i + 1]) <= 0x9E)
            key[i + 1] = static_cast<char>(static_cast<unsigned char>(key[i + 1]) + 0x20);
    if (key == "en ejecucion")
        key = "en ejecución";
    return key;
}

// Counts clients separately, then groups quotes by their raw status and normalises each group with
// statusKey, so spelling variants add into the same bucket. The won amount is each quote's total
// when positive, else its labour cost: a total of 0 with 50000 cents of labour counts 50000.
// Statuses outside the listed ones count only toward quotes.
QuoteStats quoteStats(store::Connection& c, std::int64_t userId)
{
    QuoteStats s;
    s.clients = c.queryOne("SELECT COUNT(*) FROM clientes WHERE user_id = ?", {userId})->integer(0);
    auto rows = c.query("SELECT estado, COUNT(*), SUM(CASE WHEN total_cents > 0 THEN total_cents ELSE mano_obra_cents "
                        "END) FROM presupuestos WHERE user_id = ? GROUP BY estado",
                        {userId});
    for (const auto& r : rows) {
        const auto key = statusKey(r.text(0));
        const auto count = r.integer(1);
        s.quotes += count;
        if (key == "pendiente")
            s.pending += count;
        if (key == "aceptado" || key == "en ejecución" || key == "finalizado") {
            s.won += count;
            s.wonCents += r.integer(2);
        }
    }
    return s;
}

void addPresupuestosRoutes(http::Router& router)
{
    // The list uses the cached-list route. The payments, materials and suggestions routes are
    // registered along with the quote routes.
    router.getCachedList("/presupuestos/list.php", Access::User, list);
    router.post("/presupuestos/save.php", Access::User, save);
    router.post("/presupuestos/delete.php", Access::User, remove);
    addPagosRoutes(router);
    addMaterialesRoutes(router);
    addSugerenciasRoutes(router);
}

} // namespace obr::api
