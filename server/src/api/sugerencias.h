#pragma once

#include "store/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace obr::api::sugerencias {

// The words of a job text that tell jobs apart: the library's search words without the
// Spanish words every job text has ("de", "para", "con"...) and without single letters,
// each once. Accents stay: the engines fold them.
std::vector<std::string> palabrasClave(std::string_view texto);

// How many of `palabras` occur among the words of `texto`, accents and case folded;
// the last word counts as a prefix, as the search treats it.
std::size_t palabrasPresentes(const std::vector<std::string>& palabras, std::string_view texto);

// A percentile of sorted values in quarters (1: p25, 2: median, 3: p75), linear between
// the two nearest values and rounded half away from zero. Empty: nullopt.
std::optional<std::int64_t> percentil(const std::vector<std::int64_t>& ordenados, int cuartos);

// Whole months from `desde` to `hasta` (Unix seconds) on the business calendar: from
// 10 March 15:00 a month has passed on 10 April at 15:00, not before. 0 when `hasta` is
// earlier.
int mesesEntre(std::int64_t desde, std::int64_t hasta);

// `cents` brought forward `meses` months at `centesimos` hundredths of a percent a month,
// compounded monthly, each month rounded to the cent; it stops at a trillion pesos.
std::int64_t ajustar(std::int64_t cents, std::int64_t centesimos, int meses);

// One of the user's quotes found similar to a job text.
struct Parecido
{
    std::int64_t id = 0;
    std::int64_t numero = 0;
    std::string clienteNombre;
    std::string trabajo;
    std::string materiales;
    std::string estado;
    std::int64_t importeCents = 0; // total when above 0, else mano de obra
    std::int64_t costosCents = 0; // the six private costs
    std::int64_t createdAt = 0;
};

// At most this many similar quotes feed a summary or the material suggestions.
inline constexpr int kMaxParecidos = 50;

// The user's quotes most similar to `texto` by job and materials text, best first, at most
// kMaxParecidos: each holds both key words of a two-word text, or at least half of a longer
// text's (rounded up). `excluir`
// (the quote being edited) never appears. Empty when the text has no key word.
std::vector<Parecido> buscar(store::Connection& c, store::Dialect dialect, std::int64_t userId,
                             const std::string& texto, std::optional<std::int64_t> excluir);

} // namespace obr::api::sugerencias
