#include "api/centro_tecnico.h"
#include "http/json_body.h"

#include <algorithm>

namespace obr::api::ct {
namespace {

// SQLite: FTS5 matches and ranks (bm25) the rows of one index, joined to their tables.
// The main text weighs ten times its context.
struct Engine
{
    store::Dialect dialect;
    std::string index;

    std::string from(const std::string& table, const std::string& alias) const
    {
        return index + " JOIN " + table + " " + alias + " ON " + alias + ".id = " + index + ".rowid";
    }
    std::string match() const { return index + " MATCH ?"; }
    std::string rank() const { return "bm25(" + index + ", 10.0, 1.0)"; }
};

constexpr const char* kActive = " AND m.activo = 1 AND b.activo = 1 AND c.activo = 1";
constexpr const char* kModelJoins
    = " JOIN ct_marcas b ON b.id = m.marca_id JOIN ct_categorias c ON c.id = m.categoria_id";

// What ranks first, before the engine's rank: a name equal to the whole text, or a
// code equal to one of its words ("E1" before "E10" when the user typed "nova e1").
struct Exact
{
    std::string condition; // SQL with `?` placeholders
    store::Params params;
};

store::Rows query(store::Connection& c, const Engine& engine, const std::string& select, const std::string& from,
                  const Exact& exact, const std::string& tieBreak, const std::string& expression, int limit)
{
    const std::string sql = select + " FROM " + from + kModelJoins + " WHERE " + engine.match() + kActive
        + " ORDER BY CASE WHEN " + exact.condition + " THEN 0 ELSE 1 END, " + engine.rank() + ", " + tieBreak
        + " LIMIT ?";
    store::Params params{expression};
    params.insert(params.end(), exact.params.begin(), exact.params.end());
    params.emplace_back(std::int64_t(limit));
    return c.query(sql, params);
}

// PostgreSQL ranks and cuts inside the index table, whose rows carry the exact-match
// key and the tie-breaks, and joins only the candidates: ranking every match through
// the joins cost more than the whole search may take. Inactive rows are dropped after
// the cut, so when the cut was full and too few rows survived, it is made again
// without a cap; the order and the rows are the same as ranking everything at once.
// The query is computed once (MATERIALIZED): in a generic plan of the prepared
// statement it would otherwise be parsed again for every row it ranks.
struct PgGroup
{
    std::string index; // ct_*_fts
    std::string select; // columns over m, b, c and x (the row itself)
    std::string from; // the row and its model, aliased x and m, joined to the candidates `h`
    std::string exact; // over f.exacto, with `?`
    store::Params exactParams;
    std::vector<std::string> tieBreaks; // index columns, after the rank and before the id
};

store::Rows queryPostgres(store::Connection& c, const PgGroup& g, const std::string& expression, int limit)
{
    std::string carried;
    std::string inner = "primero, puntaje DESC";
    std::string outer = "h.primero, h.puntaje DESC";
    for (const auto& column : g.tieBreaks) {
        carried += ", f." + column;
        inner += ", f." + column;
        outer += ", h." + column;
    }
    const std::string sql = "WITH q AS MATERIALIZED (SELECT to_tsquery('simple', ct_unaccent(?)) AS q), "
                            "h AS (SELECT f.id, CASE WHEN "
        + g.exact + " THEN 0 ELSE 1 END AS primero, ts_rank('{0, 0, 0.1, 1}', f.doc, q.q, 1) AS puntaje" + carried
        + " FROM " + g.index + " f, q WHERE f.doc @@ q.q ORDER BY " + inner + ", f.id LIMIT ?) SELECT " + g.select
        + ", (SELECT COUNT(*) FROM h) FROM h " + g.from + kModelJoins + " WHERE TRUE" + kActive + " ORDER BY "
        + outer + ", h.id LIMIT ?";
    const std::int64_t cut = std::max(4 * limit, 50);
    store::Params params{expression};
    params.insert(params.end(), g.exactParams.begin(), g.exactParams.end());
    params.emplace_back(cut);
    params.emplace_back(std::int64_t(limit));
    auto rows = c.query(sql, params);
    const bool cutWasFull = rows.empty() || rows.front().integer(rows.front().size() - 1) >= cut;
    if (rows.size() >= std::size_t(limit) || !cutWasFull)
        return rows;
    params[params.size() - 2] = nullptr; // LIMIT NULL: every match
    return c.query(sql, params);
}

std::string lowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return text;
}

} // namespace

nlohmann::json emptySearch()
{
    return {{"modelos", nlohmann::json::array()},
            {"recursos", nlohmann::json::array()},
            {"codigos_error", nlohmann::json::array()}};
}

nlohmann::json search(store::Connection& c, store::Dialect dialect, const std::string& text, int limit,
                      const std::string& baseUrl)
{
    nlohmann::json data = emptySearch();
    const auto terms = searchTerms(text);
    if (terms.empty() || limit <= 0)
        return data;
    const std::string expression = matchExpression(terms, dialect);
    const Exact exactName{"lower(m.nombre) = ?", {lowerAscii(http::trim(text))}};
    const Exact exactTitle{"lower(x.titulo) = ?", {lowerAscii(http::trim(text))}};
    Exact exactCode{"lower(x.codigo) IN (", {}};
    for (const auto& term : terms) {
        exactCode.condition += exactCode.params.empty() ? "?" : ", ?";
        exactCode.params.emplace_back(term);
    }
    exactCode.condition += ")";

    const bool pg = dialect == store::Dialect::Postgres;
    const std::string modeloColumns
        = "m.id, m.nombre, m.slug, m.tipo_equipo, m.combustible, m.descripcion, m.imagen_url, "
          "(SELECT COUNT(*) FROM ct_recursos r WHERE r.modelo_id = m.id AND r.activo = 1), b.id, b.nombre, c.id, "
          "c.nombre";
    const Engine modelosIndex{dialect, "ct_modelos_fts"};
    const auto modelos = pg
        ? queryPostgres(c,
                        {"ct_modelos_fts", modeloColumns, "JOIN ct_modelos m ON m.id = h.id", "f.exacto = ?",
                         exactName.params, {"orden"}},
                        expression, limit)
        : query(c, modelosIndex, "SELECT " + modeloColumns, modelosIndex.from("ct_modelos", "m"), exactName,
                "m.nombre, m.id", expression, limit);
    for (const auto& r : modelos)
        data["modelos"].push_back({{"id", r.integer(0)},
                                   {"nombre", r.text(1)},
                                   {"slug", r.text(2)},
                                   {"tipo_equipo", r.text(3)},
                                   {"combustible", r.text(4)},
                                   {"descripcion", r.text(5)},
                                   {"imagen_url", publicAddress(baseUrl, r.text(6))},
                                   {"total_recursos", r.integer(7)},
                                   {"marca", {{"id", r.integer(8)}, {"nombre", r.text(9)}}},
                                   {"categoria", {{"id", r.integer(10)}, {"nombre", r.text(11)}}}});

    const std::string recursoColumns
        = "x.id, x.modelo_id, x.tipo, x.titulo, x.descripcion, x.archivo_url, m.nombre, b.nombre, c.nombre";
    const Engine recursosIndex{dialect, "ct_recursos_fts"};
    const auto recursos = pg
        ? queryPostgres(c,
                        {"ct_recursos_fts", recursoColumns,
                         "JOIN ct_recursos x ON x.id = h.id AND x.activo = 1 JOIN ct_modelos m ON m.id = x.modelo_id",
                         "f.exacto = ?", exactTitle.params, {"orden"}},
                        expression, limit)
        : query(c, recursosIndex, "SELECT " + recursoColumns,
                recursosIndex.from("ct_recursos", "x") + " JOIN ct_modelos m ON m.id = x.modelo_id AND x.activo = 1",
                exactTitle, "x.titulo, x.id", expression, limit);
    for (const auto& r : recursos)
        data["recursos"].push_back({{"id", r.integer(0)},
                                    {"modelo_id", r.integer(1)},
                                    {"tipo", r.text(2)},
                                    {"titulo", r.text(3)},
                                    {"descripcion", r.text(4)},
                                    {"archivo_url", publicAddress(baseUrl, r.text(5))},
                                    {"modelo_nombre", r.text(6)},
                                    {"marca_nombre", r.text(7)},
                                    {"categoria_nombre", r.text(8)}});

    const std::string codigoColumns
        = "x.id, x.modelo_id, x.codigo, x.titulo, x.descripcion, m.nombre, b.nombre, c.nombre";
    const Engine codigosIndex{dialect, "ct_codigos_fts"};
    std::string exactKey = exactCode.condition;
    exactKey.replace(0, exactKey.find(" IN "), "f.exacto");
    const auto codigos = pg
        ? queryPostgres(c,
                        {"ct_codigos_fts", codigoColumns,
                         "JOIN ct_codigos_error x ON x.id = h.id AND x.activo = 1 "
                         "JOIN ct_modelos m ON m.id = x.modelo_id",
                         exactKey, exactCode.params, {"orden", "orden2"}},
                        expression, limit)
        : query(c, codigosIndex, "SELECT " + codigoColumns,
                codigosIndex.from("ct_codigos_error", "x")
                    + " JOIN ct_modelos m ON m.id = x.modelo_id AND x.activo = 1",
                exactCode, "x.codigo, m.nombre, x.id", expression, limit);
    for (const auto& r : codigos)
        data["codigos_error"].push_back({{"id", r.integer(0)},
                                         {"modelo_id", r.integer(1)},
                                         {"codigo", r.text(2)},
                                         {"titulo", r.text(3)},
                                         {"descripcion", r.text(4)},
                                         {"modelo_nombre", r.text(5)},
                                         {"marca_nombre", r.text(6)},
                                         {"categoria_nombre", r.text(7)}});
    return data;
}

} // namespace obr::api::ct
