#pragma once

#include "store/database.h"

#include <istream>
#include <map>
#include <optional>
#include <string>

namespace obr::app {

// Adds to the library's catalogue or updates it, keyed by slugs, so loading the
// same data twice changes nothing. Works inside the caller's transaction; an
// empty text keeps what is stored.
class CatalogueWriter
{
public:
    explicit CatalogueWriter(store::Connection& c);

    std::int64_t categoria(const std::string& nombre, const std::string& descripcion = {},
                           const std::string& icono = {}, const std::string& color = {});
    std::int64_t marca(const std::string& nombre);
    std::int64_t modelo(std::int64_t categoriaId, std::int64_t marcaId, const std::string& nombre,
                        const std::string& tipoEquipo, const std::string& combustible, std::optional<int> anioDesde,
                        std::optional<int> anioHasta);
    void codigo(std::int64_t modeloId, const std::string& codigo, const std::string& titulo,
                const std::string& descripcion = {});

private:
    store::Connection& m_c;
    std::int64_t m_now;
    std::map<std::string, std::int64_t> m_categorias;
    std::map<std::string, std::int64_t> m_marcas;
};

struct ImportSummary
{
    int rows = 0;
    int codigos = 0;
};

// Reads the catalogue CSV (comma or semicolon separated, quoted as usual, with a
// header row) and upserts every row in one transaction. Columns, by header name:
// categoria, marca, modelo (required), tipo_equipo, combustible, anios ("2005-2012",
// "2005-", "-2012" or "2005") and codigos_error ("E1: Falta de llama | E2: ...").
// A bad row stops the import with its line number, and nothing is written.
ImportSummary importCatalogue(store::Database& db, std::istream& csv);

} // namespace obr::app
