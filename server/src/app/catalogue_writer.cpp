/*
 * Imports a catalogue from CSV into categories, brands, models and error codes, all inside one
 * write transaction. importCatalogue reads the header to choose the separator and map column
 * names, then turns each record into a category and a brand through CatalogueWriter, which upserts
 * them one at a time and caches their ids by slug. It hands the model, with its parsed years and
 * codes, to ImportBatch, which merges repeated keys and writes models and then codes as multi-row
 * upserts. After the transaction, ANALYZE refreshes the planner statistics. Error messages name
 * the physical line where the failing record starts.
 */
#include "app/catalogue_writer.h"

#include "api/centro_tecnico.h"
#include "http/json_body.h"
#include "util/time.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace obr::app {

namespace {

// Rows are keyed by the slug of their name, so a name that folds to nothing is refused, with the
// kind of entry in the message.
std::string requiredSlug(const std::string& nombre, const char* what)
{
    auto slug = api::ct::slugify(nombre);
    if (slug.empty())
        throw std::runtime_error(std::string("falta el nombre de ") + what);
    return slug;
}

// Maps an absent year to SQL NULL, so COALESCE in the upserts keeps the stored year.
store::Value optional(std::optional<int> v)
{
    return v ? store::Value(std::int64_t(*v)) : store::Value(nullptr);
}

} // namespace

// The time is taken once, so every row one writer touches gets the same created_at and updated_at.
CatalogueWriter::CatalogueWriter(store::Connection& c)
    : m_c(c)
    , m_now(util::nowSeconds())
{ }

std::int64_t CatalogueWriter::categoria(const std::string& nombre, const std::string& descripcion,
                                        const std::string& icono, const std::string& color)
{
    // A slug seen earlier by this writer returns its cached id without another statement, so later
    // rows with the same slug do not update the name or description again.
    const auto slug = requiredSlug(nombre, "la categoría");
    if (auto it = m_categorias.find(slug); it != m_categorias.end())
        return it->second;
    // An existing slug keeps its icon and colour, takes the new name, and keeps its description
    // when the new one is empty. The default icon and colour apply only to a new row.
    auto row = m_c.queryOne(
        "INSERT INTO ct_categorias (nombre, slug, descripcion, icono, color_hex, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (slug) DO UPDATE SET nombre = excluded.nombre, "
        "descripcion = CASE WHEN excluded.descripcion = '' THEN ct_categorias.descripcion ELSE excluded.descripcion "
        "END, "
        "updated_at = excluded.updated_at RETURNING id",
        {nombre, slug, descripcion, icono.empty() ? std::string("folder_rounded") : icono,
         color.empty() ? std::string("#0B3D91") : color, m_now, m_now});
    return m_categorias[slug] = row->integer(0);
}

std::int64_t CatalogueWriter::marca(const std::string& nombre)
{
    // Same caching and upsert as categoria, on ct_marcas.
    const auto slug = requiredSlug(nombre, "la marca");
    if (auto it = m_marcas.find(slug); it != m_marcas.end())
        return it->second;
    auto row
        = m_c.queryOne("INSERT INTO ct_marcas (nombre, slug, created_at, updated_at) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (slug) DO UPDATE SET nombre = excluded.nombre, updated_at = excluded.updated_at "
                       "RETURNING id",
                       {nombre, slug, m_now, m_now});
    return m_marcas[slug] = row->integer(0);
}

std::int64_t CatalogueWriter::modelo(std::int64_t categoriaId, std::int64_t marcaId, const std::string& nombre,
                                     const std::string& tipoEquipo, const std::string& combustible,
                                     std::optional<int> anioDesde, std::optional<int> anioHasta)
{
    // Not cached: each call upserts, keyed by brand and slug. Empty type or fuel text and absent
    // years leave the stored values, while category and name always take the new ones.
    const auto slug = requiredSlug(nombre, "el modelo");
    auto row = m_c.queryOne(
        "INSERT INTO ct_modelos (categoria_id, marca_id, nombre, slug, tipo_equipo, combustible, anio_desde, "
        "anio_hasta, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (marca_id, slug) DO UPDATE SET categoria_id = excluded.categoria_id, nombre = excluded.nombre, "
        "tipo_equipo = CASE WHEN excluded.tipo_equipo = '' THEN ct_modelos.tipo_equipo ELSE excluded.tipo_equipo END, "
        "combustible = CASE WHEN excluded.combustible = '' THEN ct_modelos.combustible ELSE excluded.combustible END, "
        "anio_desde = COALESCE(excluded.anio_desde, ct_modelos.anio_desde), "
        "anio_hasta = COALESCE(excluded.anio_hasta, ct_modelos.anio_hasta), updated_at = excluded.updated_at "
        "RETURNING id",
        {categoriaId, marcaId, nombre, slug, tipoEquipo, combustible, optional(anioDesde), optional(anioHasta), m_now,
         m_now});
    return row->integer(0);
}

void CatalogueWriter::codigo(std::int64_t modeloId, const std::string& codigo, const std::string& titulo,
                             const std::string& descripcion)
{
    // Keyed by model and code. An empty title or description keeps what is stored, and no id is
    // returned.
    m_c.execute("INSERT INTO ct_codigos_error (modelo_id, codigo, titulo, descripcion, created_at, updated_at) "
                "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (modelo_id, codigo) DO UPDATE SET "
                "titulo = CASE WHEN excluded.titulo = '' THEN ct_codigos_error.titulo ELSE excluded.titulo END, "
                "descripcion = CASE WHEN excluded.descripcion = '' THEN ct_codigos_error.descripcion "
                "ELSE excluded.descripcion END, updated_at = excluded.updated_at",
                {modeloId, codigo, titulo, descripcion, m_now, m_now});
}

namespace {

// One CSV record; quoted fields may hold separators, doubled quotes and line breaks.
// Returns false at the end of the input. `line` follows the physical lines.
bool readRecord(std::istream& in, char separator, std::vector<std::string>& fields, int& line)
{
    fields.clear();
    std::string field;
    bool quoted = false;
    bool any = false;
    char ch = 0;
    // Reads one byte at a time. Inside quotes every byte but a quote is literal, line breaks
    // included; a doubled quote yields one quote, and a single quote ends quoting. Outside quotes,
    // a quote starts quoting even mid-field, a separator ends the field, a line feed ends the
    // record, and carriage returns are dropped.
    while (in.get(ch)) {
        any = true;
        if (quoted) {
            if (ch == '"') {
                if (in.peek() == '"') {
                    in.get();
                    field += '"';
                } else {
                    quoted = false;
                }
            } else {
                // Line breaks inside quotes still advance `line`, so later messages name physical
                // lines.
                if (ch == '\n')
                    ++line;
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == separator) {
            fields.push_back(std::move(field));
            field.clear();
        } else if (ch == '\n') {
            ++line;
            break;
        } else if (ch != '\r') {
            field += ch;
        }
    }
    // Input already at its end reads no byte and gives no record. A blank line does give a record
    // of one empty field.
    if (!any)
        return false;
    // Quotes still open at the end of input mean the record never closed.
    if (quoted)
        throw std::runtime_error("Línea " + std::to_string(line) + ": falta cerrar unas comillas");
    // The last field is added here, so "a,b" gives two fields and "a," gives a second, empty one.
    fields.push_back(std::move(field));
    return true;
}

std::optional<int> year(const std::string& text, int line)
{
    // An empty or blank cell is no year.
    const auto t = http::trim(text);
    if (t.empty())
        return std::nullopt;
    try {
        std::size_t used = 0;
        const int y = std::stoi(t, &used);
        // The whole trimmed text must be the number, within 1900..2100. "1990a", "1850" or
        // anything stoi rejects falls through to the error.
        if (used == t.size() && y >= 1900 && y <= 2100)
            return y;
    } catch (...) { }
    throw std::runtime_error("Línea " + std::to_string(line) + ": el año \"" + t + "\" no es válido");
}

std::pair<std::optional<int>, std::optional<int>> years(std::string text, int line)
{
    // An en dash counts as a hyphen.
    for (auto pos = text.find("\xE2\x80\x93"); pos != std::string::npos; pos = text.find("\xE2\x80\x93"))
        text.replace(pos, 3, "-");
    // Split at the first hyphen only. "1990-2000" is a range, "1990-" has no end year, and "-2000"
    // has no start year. Without a hyphen the single year is the start.
    const auto dash = text.find('-');
    if (dash == std::string::npos) {
        const auto y = year(text, line);
        return {y, std::nullopt};
    }
    auto range = std::make_pair(year(text.substr(0, dash), line), year(text.substr(dash + 1), line));
    // A reversed range is refused; an open end is not compared.
    if (range.first && range.second && *range.first > *range.second)
        throw std::runtime_error("Línea " + std::to_string(line) + ": el año inicial es posterior al final");
    return range;
}

// The import's models and codes, written a few hundred rows per statement: one
// statement (and on PostgreSQL one round of the search index) per batch instead of
// one per row. Each row keeps the upsert rules of CatalogueWriter; a key repeated
// within a batch is merged first by the same rules, as if written in turn.
class ImportBatch
{
public:
    // Models per statement, and the pending count at which modelo flushes. Codes are written in
    // statements of up to kCodigos.
    static constexpr std::size_t kModelos = 500;
    static constexpr std::size_t kCodigos = 1000;

    ImportBatch(store::Connection& c, std::int64_t now)
        : m_c(c)
        , m_now(now)
    { }

    void modelo(std::int64_t categoriaId, std::int64_t marcaId, const std::string& nombre,
                const std::string& tipoEquipo, const std::string& combustible, std::optional<int> desde,
                std::optional<int> hasta, const std::vector<std::pair<std::string, std::string>>& codigos)
    {
        auto slug = requiredSlug(nombre, "el modelo");
        // Models are keyed by brand and slug within the pending batch. A repeat merges into the
        // first entry as the upsert would: category and name are replaced, type and fuel only when
        // given, years only when present.
        auto [it, added] = m_modeloIndex.try_emplace({marcaId, slug}, m_modelos.size());
        if (added) {
            m_modelos.push_back({categoriaId, marcaId, nombre, std::move(slug), tipoEquipo, combustible, desde, hasta});
        } else {
            auto& m = m_modelos[it->second];
            m.categoriaId = categoriaId;
            m.nombre = nombre;
            if (!tipoEquipo.empty())
                m.tipoEquipo = tipoEquipo;
            if (!combustible.empty())
                m.combustible = combustible;
            if (desde)
                m.desde = desde;
            if (hasta)
                m.hasta = hasta;
        }
        for (const auto& [codigo, titulo] : codigos) {
            // Codes are keyed by the pending model's index and the code, so a repeat keeps one
            // entry and a non-empty title replaces the earlier one.
            auto [c, fresh] = m_codigoIndex.try_emplace({it->second, codigo}, m_codigos.size());
            if (fresh)
                m_codigos.push_back({it->second, codigo, titulo});
            else if (!titulo.empty())
                m_codigos[c->second].titulo = titulo;
        }
        // Flushing as soon as the batch reaches kModelos keeps each flush's models to one
        // statement, and the codes of those models go out with them.
        if (m_modelos.size() >= kModelos)
            flush();
    }

    void flush()
    {
        // ids[i] receives the database id of m_modelos[i] from the model statements, so models
        // must be written before the codes that need those ids.
        std::vector<std::int64_t> ids(m_modelos.size());
        for (std::size_t start = 0; start < m_modelos.size(); start += kModelos)
            writeModelos(start, std::min(m_modelos.size(), start + kModelos), ids);
        for (std::size_t start = 0; start < m_codigos.size(); start += kCodigos)
            writeCodigos(start, std::min(m_codigos.size(), start + kCodigos), ids);
        // Lists and indices are cleared together, since each code refers to its model by position
        // in m_modelos.
        m_modelos.clear();
        m_modeloIndex.clear();
        m_codigos.clear();
        m_codigoIndex.clear();
    }

private:
    struct Modelo
    {
        std::int64_t categoriaId;
        std::int64_t marcaId;
        std::string nombre;
        std::string slug;
        std::string tipoEquipo;
        std::string combustible;
        std::optional<int> desde;
        std::optional<int> hasta;
    };
    struct Codigo
    {
        std::size_t modelo; // index into m_modelos
        std::string codigo;
        std::string titulo;
    };

    // Placeholder list for a multi-row VALUES clause: tuples(2, 3) gives "(?, ?, ?), (?, ?, ?)".
    static std::string tuples(std::size_t rows, std::size_t columns)
    {
        std::string one = "(?";
        for (std::size_t i = 1; i < columns; ++i)
            one += ", ?";
        one += ")";
        std::string out;
        out.reserve(rows * (one.size() + 2));
        for (std::size_t i = 0; i < rows; ++i)
            out += (i ? ", " : "") + one;
        return out;
    }

    void writeModelos(std::size_t from, std::size_t to, std::vector<std::int64_t>& ids)
    {
        store::Params params;
        params.reserve((to - from) * 10);
        for (std::size_t i = from; i < to; ++i) {
            const auto& m = m_modelos[i];
            // Ten parameters per row, in the column order of the INSERT below.
            params.insert(params.end(), {m.categoriaId, m.marcaId, m.nombre, m.slug, m.tipoEquipo, m.combustible,
                                         optional(m.desde), optional(m.hasta), m_now, m_now});
        }
        // Same upsert rules as CatalogueWriter::modelo. Because repeats were merged, each
        // (marca_id, slug) appears only once in the statement.
        const auto rows = m_c.query(
            "INSERT INTO ct_modelos (categoria_id, marca_id, nombre, slug, tipo_equipo, combustible, anio_desde, "
            "anio_hasta, created_at, updated_at) VALUES "
                + tuples(to - from, 10)
                + " ON CONFLICT (marca_id, slug) DO UPDATE SET categoria_id = excluded.categoria_id, "
                  "nombre = excluded.nombre, "
                  "tipo_equipo = CASE WHEN excluded.tipo_equipo = '' THEN ct_modelos.tipo_equipo "
                  "ELSE excluded.tipo_equipo END, "
                  "combustible = CASE WHEN excluded.combustible = '' THEN ct_modelos.combustible "
                  "ELSE excluded.combustible END, "
                  "anio_desde = COALESCE(excluded.anio_desde, ct_modelos.anio_desde), "
                  "anio_hasta = COALESCE(excluded.anio_hasta, ct_modelos.anio_hasta), "
                  "updated_at = excluded.updated_at RETURNING id, marca_id, slug",
            params);
        // RETURNING gives the brand and slug with each id, so each id is matched to its pending
        // model through the index rather than by row order.
        for (const auto& row : rows)
            ids[m_modeloIndex.at({row.integer(1), row.text(2)})] = row.integer(0);
    }

    void writeCodigos(std::size_t from, std::size_t to, const std::vector<std::int64_t>& ids)
    {
        store::Params params;
        params.reserve((to - from) * 5);
        for (std::size_t i = from; i < to; ++i) {
            const auto& c = m_codigos[i];
            // Each code's model id comes from ids, filled by writeModelos in the same flush.
            params.insert(params.end(), {ids[c.modelo], c.codigo, c.titulo, m_now, m_now});
        }
        // Unlike CatalogueWriter::codigo, there is no description column, so an existing
        // description is left as stored.
        m_c.execute("INSERT INTO ct_codigos_error (modelo_id, codigo, titulo, created_at, updated_at) VALUES "
                        + tuples(to - from, 5)
                        + " ON CONFLICT (modelo_id, codigo) DO UPDATE SET "
                          "titulo = CASE WHEN excluded.titulo = '' THEN ct_codigos_error.titulo "
                          "ELSE excluded.titulo END, updated_at = excluded.updated_at",
                    params);
    }

    store::Connection& m_c;
    std::int64_t m_now;
    std::vector<Modelo> m_modelos;
    std::map<std::pair<std::int64_t, std::string>, std::size_t> m_modeloIndex;
    std::vector<Codigo> m_codigos;
    std::map<std::pair<std::size_t, std::string>, std::size_t> m_codigoIndex;
};

} // namespace

ImportSummary importCatalogue(store::Database& db, std::istream& csv)
{
    std::string header;
    std::getline(csv, header);
    // A UTF-8 byte-order mark before the first name is dropped, so the first column name still
    // matches.
    if (header.starts_with("\xEF\xBB\xBF"))
        header.erase(0, 3);
    // Semicolons are the separator only when the header has at least one and no comma; otherwise
    // commas are.
    const char separator = header.find(';') != std::string::npos && header.find(',') == std::string::npos ? ';' : ',';
    std::istringstream headerStream(header);
    std::vector<std::string> names;
    int line = 1;
    readRecord(headerStream, separator, names, line);
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string name = http::trim(names[i]);
        // Names are matched trimmed and lowercased. A name repeated in the header maps to its last
        // column.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
        column[name] = i;
    }
    // Only categoria, marca and modelo are required. anios, codigos_error, tipo_equipo and
    // combustible read as empty when absent.
    for (const char* required : {"categoria", "marca", "modelo"})
        if (!column.contains(required))
            throw std::runtime_error(std::string("Falta la columna \"") + required + "\" en la primera línea");

    const auto summary = db.write([&](store::Connection& c) {
        CatalogueWriter writer(c);
        ImportBatch batch(c, util::nowSeconds());
        ImportSummary summary;
        std::vector<std::string> fields;
        // After the header line is 1, and `first` is the physical line where the next record
        // starts, which holds even when quoted fields span lines.
        line = 1;
        for (;;) {
            const int first = line + 1;
            if (!readRecord(csv, separator, fields, line))
                break;
            const auto cell = [&](const char* name) {
                auto it = column.find(name);
                // A missing column, or a record shorter than the header, gives an empty cell.
                return it == column.end() || it->second >= fields.size() ? std::string()
                                                                         : http::trim(fields[it->second]);
            };
            // A record whose fields are all blank is skipped and not counted in rows.
            if (std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return http::trim(f).empty(); }))
                continue;
            try {
                const auto categoriaId = writer.categoria(cell("categoria"));
                const auto marcaId = writer.marca(cell("marca"));
                const auto [desde, hasta] = years(cell("anios"), first);
                const std::string codigos = cell("codigos_error");
                std::vector<std::pair<std::string, std::string>> pares;
                std::size_t start = 0;
                // Items are split on '|', and each is "code", "code: title" or "code=title", split
                // at the first ':' or '='. "E1: Sin gas | E2" gives E1 titled "Sin gas" and E2
                // with no title. Blank items are skipped, and the count includes repeated codes.
                while (start <= codigos.size()) {
                    auto end = codigos.find('|', start);
                    if (end == std::string::npos)
                        end = codigos.size();
                    const std::string item = http::trim(codigos.substr(start, end - start));
                    start = end + 1;
                    if (item.empty())
                        continue;
                    const auto colon = item.find_first_of(":=");
                    const std::string code = http::trim(item.substr(0, colon));
                    if (code.empty())
                        throw std::runtime_error("un código de error no tiene código");
                    pares.emplace_back(code, colon == std::string::npos ? "" : http::trim(item.substr(colon + 1)));
                    ++summary.codigos;
                }
                batch.modelo(categoriaId, marcaId, cell("modelo"), cell("tipo_equipo"), cell("combustible"), desde,
                             hasta, pares);
            } catch (const store::StoreError&) {
                // Database errors pass through unchanged. Any other error gains the record's line
                // unless its message already starts with one, and either way it leaves db.write.
                throw;
            } catch (const std::exception& e) {
                const std::string what = e.what();
                throw std::runtime_error(what.starts_with("Línea") ? what
                                                                   : "Línea " + std::to_string(first) + ": " + what);
            }
            // Counts each non-blank record, repeats included.
            ++summary.rows;
        }
        // The last, partial batch is written before the transaction ends.
        batch.flush();
        return summary;
    });
    // Fresh statistics, or the planner keeps guessing from an empty catalogue and scans it whole.
    db.write([](store::Connection& c) {
        // Runs as a separate write, after the import's transaction has returned.
        c.script("ANALYZE");
    });
    return summary;
}

} // namespace obr::app
