#include "api/centro_tecnico.h"
#include "http/json_body.h"

#include <algorithm>

namespace obr::api::ct {
namespace {

// How one engine matches and ranks rows of one index. `alias` is the searched table.
struct Engine
{
    store::Dialect dialect;
    std::string index;

    // SQLite wants the FTS table under its own name for MATCH and bm25().
    std::string from(const std::string& table, const std::string& alias) const
    {
        if (dialect == store::Dialect::Sqlite)
            return index + " JOIN " + table + " " + alias + " ON " + alias + ".id = " + index + ".rowid";
        return index + " f JOIN " + table + " " + alias + " ON " + alias + ".id = f.id";
    }
    std::string match() const
    {
        return dialect == store::Dialect::Sqlite ? index + " MATCH ?" : "f.doc @@ to_tsquery('simple', ct_unaccent(?))";
    }
    // Best first. The main text weighs ten times its context on both engines.
    std::string rank() const
    {
        return dialect == store::Dialect::Sqlite
            ? "bm25(" + index + ", 10.0, 1.0)"
            : "ts_rank('{0, 0, 0.1, 1}', f.doc, to_tsquery('simple', ct_unaccent(?)), 1) DESC";
    }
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
    if (engine.dialect == store::Dialect::Postgres)
        params.emplace_back(expression);
    params.emplace_back(std::int64_t(limit));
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

    const Engine modelosIndex{dialect, "ct_modelos_fts"};
    const auto modelos
        = query(c, modelosIndex,
                "SELECT m.id, m.nombre, m.slug, m.tipo_equipo, m.combustible, m.descripcion, m.imagen_url, "
                "(SELECT COUNT(*) FROM ct_recursos r WHERE r.modelo_id = m.id AND r.activo = 1), b.id, b.nombre, c.id, "
                "c.nombre",
                modelosIndex.from("ct_modelos", "m"), exactName, "m.nombre, m.id", expression, limit);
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

    const Engine recursosIndex{dialect, "ct_recursos_fts"};
    const auto recursos
        = query(c, recursosIndex,
                "SELECT x.id, x.modelo_id, x.tipo, x.titulo, x.descripcion, x.archivo_url, m.nombre, "
                "b.nombre, c.nombre",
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

    const Engine codigosIndex{dialect, "ct_codigos_fts"};
    const auto codigos = query(c, codigosIndex,
                               "SELECT x.id, x.modelo_id, x.codigo, x.titulo, x.descripcion, m.nombre, b.nombre, "
                               "c.nombre",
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
