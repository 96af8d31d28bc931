#pragma once

#include "http/json_body.h"
#include "http/router.h"
#include "store/database.h"

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// What the library administration endpoints share: how their bodies are read
// (flags, whole numbers, addresses), how slugs are made, and how a POST picks its action.
namespace obr::api::ct::admin {

// Codes the administration shows next to a refusal, so a report names the rule.
namespace codes {
inline constexpr const char* kCategoriaConModelos = "CT-101";
inline constexpr const char* kMarcaConModelos = "CT-102";
inline constexpr const char* kModeloConContenido = "CT-103";
inline constexpr const char* kSlugOcupado = "CT-104";
inline constexpr const char* kCodigoRepetido = "CT-105";
inline constexpr const char* kAporteResuelto = "CT-201";
inline constexpr const char* kAporteSinCatalogo = "CT-202";
} // namespace codes

// A flag: true/false, 1/0 or their texts ("1", "true", "0", "false", ""). Missing or
// null gives `fallback`; anything else is a 400 naming `label`.
bool readFlag(const http::JsonBody& body, const std::string& key, bool fallback, const std::string& label);

// A whole number sent as a number or as its text. Missing, null or blank text gives
// nullopt; a fraction, other text or a value outside [min, max] is a 400 naming `label`.
std::optional<std::int64_t> readWhole(const http::JsonBody& body, const std::string& key, std::int64_t min,
                                      std::int64_t max, const std::string& label);
// The display order of a row: 0 when not given.
std::int64_t readOrden(const http::JsonBody& body);

// An address the apps open or fetch: empty, or http(s). Anything else (javascript:,
// file:, a bare word) is a 400: the address ends up in the user's browser or viewer.
std::string readAddress(const http::JsonBody& body, const std::string& key, const std::string& label);

// The id a save names: 0 (or missing) creates, a positive id updates. Anything else is a 400.
std::int64_t saveId(const http::JsonBody& body);
// The id a delete or a decision names; missing or not positive is a 400.
std::int64_t targetId(const http::JsonBody& body, const std::string& missing);

// A slug for a row of `table` (categorias, marcas, etiquetas: unique across the table;
// modelos: within its brand, `scopeColumn` = "marca_id"). An explicit slug taken by
// another row is a 409; one made from the name gets "-2", "-3"... until it is free.
// `table` and `scopeColumn` are constants of ours.
struct SlugScope
{
    const char* table;
    const char* scopeColumn = nullptr;
    std::int64_t scopeValue = 0;
};
std::string uniqueSlug(store::Connection& c, const SlugScope& scope, const std::string& wanted,
                       const std::string& nombre, std::int64_t ownId, const std::string& fallback);

// A 409 with its code.
[[noreturn]] void refuse(const std::string& message, const char* code, int status = 409);

// Runs the handler the body's `action` names; an unknown action is a 400.
using ActionHandler = std::function<nlohmann::json(http::RequestContext&, const http::JsonBody&)>;
nlohmann::json dispatch(http::RequestContext& ctx, const std::map<std::string, ActionHandler>& actions);

// Turns a unique-constraint failure of a save into a 409 (two administrators saving
// the same slug at once); other failures pass.
template <class F> decltype(auto) uniqueOr409(F&& f, const std::string& message)
{
    try {
        return f();
    } catch (const store::StoreError& e) {
        if (e.kind() == store::StoreError::Kind::Constraint)
            refuse(message, codes::kSlugOcupado);
        throw;
    }
}

// The whole-table list answers of the administration: every row, active or not.
void addCatalogoRoutes(http::Router& router);
void addRecursosRoutes(http::Router& router);
void addAportesRoutes(http::Router& router);

} // namespace obr::api::ct::admin
