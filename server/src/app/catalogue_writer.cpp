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

std::string requiredSlug(const std::string& nombre, const char* what)
{
    auto slug = api::ct::slugify(nombre);
    if (slug.empty())
        throw std::runtime_error(std::string("falta el nombre de ") + what);
    return slug;
}

store::Value optional(std::optional<int> v)
{
    return v ? store::Value(std::int64_t(*v)) : store::Value(nullptr);
}

} // namespace

CatalogueWriter::CatalogueWriter(store::Connection& c)
    : m_c(c)
    , m_now(util::nowSeconds())
{ }

std::int64_t CatalogueWriter::categoria(const std::string& nombre, const std::string& descripcion,
                                        const std::string& icono, const std::string& color)
{
    const auto slug = requiredSlug(nombre, "la categoría");
    if (auto it = m_categorias.find(slug); it != m_categorias.end())
        return it->second;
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
    if (!any)
        return false;
    if (quoted)
        throw std::runtime_error("Línea " + std::to_string(line) + ": falta cerrar unas comillas");
    fields.push_back(std::move(field));
    return true;
}

std::optional<int> year(const std::string& text, int line)
{
    const auto t = http::trim(text);
    if (t.empty())
        return std::nullopt;
    try {
        std::size_t used = 0;
        const int y = std::stoi(t, &used);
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
    const auto dash = text.find('-');
    if (dash == std::string::npos) {
        const auto y = year(text, line);
        return {y, std::nullopt};
    }
    auto range = std::make_pair(year(text.substr(0, dash), line), year(text.substr(dash + 1), line));
    if (range.first && range.second && *range.first > *range.second)
        throw std::runtime_error("Línea " + std::to_string(line) + ": el año inicial es posterior al final");
    return range;
}

} // namespace

ImportSummary importCatalogue(store::Database& db, std::istream& csv)
{
    std::string header;
    std::getline(csv, header);
    if (header.starts_with("\xEF\xBB\xBF"))
        header.erase(0, 3);
    const char separator = header.find(';') != std::string::npos && header.find(',') == std::string::npos ? ';' : ',';
    std::istringstream headerStream(header);
    std::vector<std::string> names;
    int line = 1;
    readRecord(headerStream, separator, names, line);
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string name = http::trim(names[i]);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
        column[name] = i;
    }
    for (const char* required : {"categoria", "marca", "modelo"})
        if (!column.contains(required))
            throw std::runtime_error(std::string("Falta la columna \"") + required + "\" en la primera línea");

    const auto summary = db.write([&](store::Connection& c) {
        CatalogueWriter writer(c);
        ImportSummary summary;
        std::vector<std::string> fields;
        line = 1;
        for (;;) {
            const int first = line + 1;
            if (!readRecord(csv, separator, fields, line))
                break;
            const auto cell = [&](const char* name) {
                auto it = column.find(name);
                return it == column.end() || it->second >= fields.size() ? std::string()
                                                                         : http::trim(fields[it->second]);
            };
            if (std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return http::trim(f).empty(); }))
                continue;
            try {
                const auto categoriaId = writer.categoria(cell("categoria"));
                const auto marcaId = writer.marca(cell("marca"));
                const auto [desde, hasta] = years(cell("anios"), first);
                const auto modeloId = writer.modelo(categoriaId, marcaId, cell("modelo"), cell("tipo_equipo"),
                                                    cell("combustible"), desde, hasta);
                const std::string codigos = cell("codigos_error");
                std::size_t start = 0;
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
                    writer.codigo(modeloId, code, colon == std::string::npos ? "" : http::trim(item.substr(colon + 1)));
                    ++summary.codigos;
                }
            } catch (const store::StoreError&) {
                throw;
            } catch (const std::exception& e) {
                const std::string what = e.what();
                throw std::runtime_error(what.starts_with("Línea") ? what
                                                                   : "Línea " + std::to_string(first) + ": " + what);
            }
            ++summary.rows;
        }
        return summary;
    });
    // Fresh statistics, or the planner keeps guessing from an empty catalogue and scans it whole.
    db.write([](store::Connection& c) {
        c.script("ANALYZE");
    });
    return summary;
}

} // namespace obr::app
