/*
 * Text and arithmetic helpers behind the suggestions. Key words are picked and matched on
 * slugify's folded form, quartiles are interpolated in integer quarters, and months are counted on
 * the business calendar through formatted timestamps. Amounts are compounded one month at a time
 * in integer cents.
 */
#include "api/centro_tecnico.h"
#include "api/money.h"
#include "api/sugerencias.h"
#include "util/time.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace obr::api::sugerencias {
namespace {

// Words that say nothing about the job, in the folded form slugify gives.
constexpr std::array<std::string_view, 30> kVacias
    = {"a",    "al",  "con", "de", "del", "e",  "el",  "en", "la", "las", "le",   "lo",   "los", "mi", "o",
       "para", "por", "que", "se", "sin", "su", "sus", "u",  "un", "una", "unas", "unos", "y",   "ya", "tu"};

// A folded word is left out when it is shorter than two bytes or appears in kVacias.
bool vacia(std::string_view plegada)
{
    return plegada.size() < 2 || std::find(kVacias.begin(), kVacias.end(), plegada) != kVacias.end();
}

// Division rounded half away from zero.
std::int64_t dividirRedondeando(std::int64_t numerador, std::int64_t divisor)
{
    // Adding half the divisor before a truncating division rounds halves outward: 30 / 4 gives 8,
    // and -30 / 4 gives -8.
    const std::int64_t mitad = divisor / 2;
    return numerador >= 0 ? (numerador + mitad) / divisor : -((-numerador + mitad) / divisor);
}

} // namespace

std::vector<std::string> palabrasClave(std::string_view texto)
{
    std::vector<std::string> out;
    std::vector<std::string> vistas;
    for (auto& palabra : ct::searchTerms(texto)) {
        auto plegada = ct::slugify(palabra);
        // Duplicates are found by their folded form, so the first spelling seen is the one kept
        // and later spellings that fold the same are dropped.
        if (vacia(plegada) || std::find(vistas.begin(), vistas.end(), plegada) != vistas.end())
            continue;
        vistas.push_back(std::move(plegada));
        out.push_back(std::move(palabra));
    }
    return out;
}

std::size_t palabrasPresentes(const std::vector<std::string>& palabras, std::string_view texto)
{
    // slugify folds accents and case and joins the words with '-'.
    const std::string plegado = ct::slugify(texto);
    // The set answers exact lookups. The list keeps each distinct word once for the prefix scan of
    // the last key word.
    std::unordered_set<std::string_view> palabrasTexto;
    std::vector<std::string_view> lista;
    for (std::size_t inicio = 0; inicio < plegado.size();) {
        auto fin = plegado.find('-', inicio);
        if (fin == std::string::npos)
            fin = plegado.size();
        const std::string_view w(plegado.data() + inicio, fin - inicio);
        if (palabrasTexto.insert(w).second)
            lista.push_back(w);
        inicio = fin + 1;
    }
    std::size_t presentes = 0;
    for (std::size_t i = 0; i < palabras.size(); ++i) {
        const std::string buscada = ct::slugify(palabras[i]);
        if (buscada.empty())
            continue;
        // Only the last key word may match as a prefix. With key words pintura and pared, "Pintar
        // paredes" folds to pintar-paredes and counts 1, from pared matching paredes.
        const bool ultima = i + 1 == palabras.size();
        const bool esta = ultima
            ? std::any_of(lista.begin(), lista.end(), [&](std::string_view w) { return w.starts_with(buscada); })
            : palabrasTexto.contains(buscada);
        presentes += esta ? 1 : 0;
    }
    return presentes;
}

std::optional<std::int64_t> percentil(const std::vector<std::int64_t>& ordenados, int cuartos)
{
    if (ordenados.empty())
        return std::nullopt;
    // The position is counted in quarters of a step. With values 10, 20, 30, 40, the median sits
    // at 6 quarters: index 1 plus 2/4 of the gap, which is 25. p25 sits at 3 quarters: 10 + 30/4
    // rounded, which is 18.
    const std::size_t posicion = (ordenados.size() - 1) * static_cast<std::size_t>(cuartos); // in quarters
    const std::size_t i = posicion / 4;
    const auto resto = static_cast<std::int64_t>(posicion % 4);
    if (resto == 0)
        return ordenados[i];
    return ordenados[i] + dividirRedondeando((ordenados[i + 1] - ordenados[i]) * resto, 4);
}

int mesesEntre(std::int64_t desde, std::int64_t hasta)
{
    if (hasta <= desde)
        return 0;
    // "YYYY-MM-DD HH:MM:SS" in the business zone; from the day on, the texts compare as times do.
    const std::string a = util::formatTimestamp(desde);
    const std::string b = util::formatTimestamp(hasta);
    // Month index as year times 12 plus month, read from the fixed positions of the formatted
    // text.
    const auto mes = [](const std::string& t) { return std::stoi(t.substr(0, 4)) * 12 + std::stoi(t.substr(5, 2)); };
    int meses = mes(b) - mes(a);
    // The text from the day onward decides whether the last month is complete. From day 10 at
    // 15:00 to day 10 of the next month at 14:59:59 gives 0, and so does day 31 to day 30 of the
    // next month.
    if (b.substr(8) < a.substr(8))
        --meses;
    return std::max(meses, 0);
}

std::int64_t ajustar(std::int64_t cents, std::int64_t centesimos, int meses)
{
    // Below a trillion pesos, cents × 10,000 hundredths stays far inside 64 bits.
    std::int64_t valor = cents;
    // Each month adds the rate, rounded half up to the cent: 1000.00 at 250 hundredths becomes
    // 1025.00 after one month and 1050.63 after two. Once the cap is reached the loop stops, and
    // the result is held at kMaxAmountCents.
    for (int m = 0; m < meses && valor < kMaxAmountCents; ++m)
        valor += (valor * centesimos + 5'000) / 10'000;
    return std::min(valor, kMaxAmountCents);
}

} // namespace obr::api::sugerencias
