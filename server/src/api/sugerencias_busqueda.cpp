#include "api/centro_tecnico.h"
#include "api/sugerencias.h"

namespace obr::api::sugerencias {
namespace {

constexpr const char* kColumnas
    = "p.id, p.numero, p.cliente_nombre, p.trabajo, p.materiales, p.estado, p.total_cents, p.mano_obra_cents, "
      "p.costo_materiales_cents + p.costo_ayudante_cents + p.costo_combustible_cents + p.costo_peajes_cents "
      "+ p.costo_comidas_cents + p.costo_otros_cents, p.created_at";

// A quote is similar when it holds both words of a two-word text, or half the words of a longer one
// (rounded up).
std::size_t necesarias(std::size_t palabras)
{
    return palabras <= 2 ? palabras : (palabras + 1) / 2;
}

// Every way of taking `necesarias` of the words, each group all required, any group enough:
// the engine then ranks only the quotes that qualify, not every one sharing a common word.
// At most 70 groups (four of eight words).
std::string expresionParecidos(const std::vector<std::string>& palabras, store::Dialect dialect,
                               std::string_view weights)
{
    const std::size_t n = palabras.size();
    const std::size_t k = necesarias(n);
    const char* o = dialect == store::Dialect::Sqlite ? " OR " : " | ";
    std::string out;
    std::vector<std::size_t> pick(k);
    for (std::size_t i = 0; i < k; ++i)
        pick[i] = i;
    while (true) {
        std::vector<std::string> grupo;
        for (const auto i : pick)
            grupo.push_back(palabras[i]);
        // The last word typed may be unfinished: it matches as a prefix wherever it appears.
        const bool conUltima = pick.back() == n - 1;
        out += (out.empty() ? "(" : std::string(o) + "(")
            + ct::matchExpression(grupo, dialect, ct::Join::All, weights, conUltima) + ")";
        std::size_t i = k;
        while (i > 0 && pick[i - 1] == n - k + i - 1)
            --i;
        if (i == 0)
            break;
        ++pick[i - 1];
        for (std::size_t j = i; j < k; ++j)
            pick[j] = pick[j - 1] + 1;
    }
    return out;
}

// The owner's token first, then the words: only that user's rows are ranked at all.
// The job weighs ten times the materials text; ties go to the newest quote.
store::Rows consultarSqlite(store::Connection& c, std::int64_t userId, const std::vector<std::string>& palabras,
                            std::int64_t excluir)
{
    const std::string expresion = "dueno : \"u" + std::to_string(userId) + "\" AND {trabajo materiales} : ("
        + expresionParecidos(palabras, store::Dialect::Sqlite, {}) + ")";
    return c.query(std::string("SELECT ") + kColumnas
                       + " FROM (SELECT rowid AS id, bm25(presupuestos_fts, 0.0, 10.0, 1.0) AS puntaje "
                         "FROM presupuestos_fts WHERE presupuestos_fts MATCH ? AND rowid <> ? "
                         "ORDER BY puntaje, rowid DESC LIMIT ?) h "
                         "JOIN presupuestos p ON p.id = h.id AND p.user_id = ? ORDER BY h.puntaje, h.id DESC",
                   {expresion, excluir, std::int64_t(kMaxParecidos), userId});
}

// The same on PostgreSQL: the owner at weight D, the words at the job (A) or materials (B).
store::Rows consultarPostgres(store::Connection& c, std::int64_t userId, const std::vector<std::string>& palabras,
                              std::int64_t excluir)
{
    const std::string expresion = "'u" + std::to_string(userId) + "':D & ("
        + expresionParecidos(palabras, store::Dialect::Postgres, "AB") + ")";
    return c.query(std::string("WITH q AS MATERIALIZED (SELECT to_tsquery('simple', ct_unaccent(?)) AS q), "
                               "h AS (SELECT f.id, ts_rank('{0, 0, 0.1, 1}', f.doc, q.q, 1) AS puntaje "
                               "FROM presupuestos_fts f, q WHERE f.doc @@ q.q AND f.id <> ? "
                               "ORDER BY puntaje DESC, f.id DESC LIMIT ?) SELECT ")
                       + kColumnas
                       + " FROM h JOIN presupuestos p ON p.id = h.id AND p.user_id = ? "
                         "ORDER BY h.puntaje DESC, h.id DESC",
                   {expresion, excluir, std::int64_t(kMaxParecidos), userId});
}

} // namespace

std::vector<Parecido> buscar(store::Connection& c, store::Dialect dialect, std::int64_t userId,
                             const std::string& texto, std::optional<std::int64_t> excluir)
{
    std::vector<Parecido> out;
    const auto palabras = palabrasClave(texto);
    if (palabras.empty())
        return out;
    const std::int64_t sinExcluir = excluir.value_or(0); // ids start at 1
    const auto rows = dialect == store::Dialect::Postgres ? consultarPostgres(c, userId, palabras, sinExcluir)
                                                          : consultarSqlite(c, userId, palabras, sinExcluir);
    // The engines folded accents as their tokenizers do; this check holds the rule whatever they did.
    const std::size_t minimo = necesarias(palabras.size());
    for (const auto& r : rows) {
        Parecido p;
        p.trabajo = r.text(3);
        p.materiales = r.text(4);
        if (palabrasPresentes(palabras, p.trabajo + " " + p.materiales) < minimo)
            continue;
        p.id = r.integer(0);
        p.numero = r.integer(1);
        p.clienteNombre = r.text(2);
        p.estado = r.text(5);
        const auto total = r.integer(6);
        p.importeCents = total > 0 ? total : r.integer(7);
        p.costosCents = r.integer(8);
        p.createdAt = r.integer(9);
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace obr::api::sugerencias
