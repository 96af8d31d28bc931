/*
 * Seeds the technical-centre catalogue with invented categories, brands, models and error codes,
 * and attaches generated demo PDFs and a start-up procedure to each model. demoPdf builds a
 * one-page PDF by hand, with winAnsi converting its text; seedCatalogue drives CatalogueWriter for
 * the catalogue rows and stores each PDF through api::storeFile before linking it from
 * ct_recursos. All of it runs inside one db.write call.
 */
#include "app/seed_catalogue.h"

#include "api/centro_tecnico.h"
#include "api/files.h"
#include "app/catalogue_writer.h"
#include "util/time.h"

#include <array>
#include <cstdio>
#include <vector>

namespace obr::app {
namespace {

// UTF-8 to the single-byte text a PDF's standard fonts draw (WinAnsi covers Spanish).
std::string winAnsi(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto ch = static_cast<unsigned char>(utf8[i]);
        // A UTF-8 pair led by 0xC3 encodes U+00C0 to U+00FF, which WinAnsi places at the same
        // byte, so adding 0x40 to the second byte gives it: "é" is C3 A9 and becomes E9.
        if (ch == 0xC3 && i + 1 < utf8.size())
            out += static_cast<char>(static_cast<unsigned char>(utf8[++i]) + 0x40);
        else if (ch == 0xC2 && i + 1 < utf8.size())
            out += utf8[++i];
        else if (ch < 0x80)
            out += (ch == '(' || ch == ')' || ch == '\\') ? std::string("\\") + utf8[i] : std::string(1, utf8[i]);
    }
    return out;
}

} // namespace

std::string demoPdf(const std::vector<std::string>& lines)
{
    // The first line is drawn at 18 points and the font drops to 11 from the second line on; each
    // T* moves down by the 22-point leading set with TL.
    std::string stream = "BT /F1 18 Tf 56 780 Td 22 TL";
    for (std::size_t i = 0; i < lines.size(); ++i)
        stream += (i == 1 ? " /F1 11 Tf" : "") + std::string(" (") + winAnsi(lines[i]) + ") Tj T*";
    stream += " ET";
    // Entry i becomes object number i + 1, matching the references 2 0 R to 5 0 R used inside
    // them.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const auto xref = pdf.size();
    // One entry per object plus the free entry for object 0; the table's own offset goes after
    // startxref.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto offset : offsets) {
        char entry[24];
        // Each entry is exactly 20 bytes, a ten-digit offset, generation and "n", as the
        // cross-reference format needs; the 24-byte buffer holds it with its terminator.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

namespace {

struct DemoCategoria
{
    const char* nombre;
    const char* descripcion;
    const char* icono;
    const char* color;
    const char* tipoEquipo;
    const char* combustible;
    // Model names: a series, base + step × n, and this ending.
    int base;
    int step;
    const char* sufijo;
};

constexpr std::array kCategorias = {
    DemoCategoria{"Calderas", "Calderas murales y de pie para calefacción y agua caliente.", "heat_pump_rounded",
                  "#D94848", "Caldera mural doble servicio", "Gas natural", 24, 4, " Condens"},
    DemoCategoria{"Termotanques", "Termotanques a gas y eléctricos de 50 a 160 litros.", "water_drop_rounded",
                  "#0891B2", "Termotanque de alta recuperación", "Gas natural / envasado", 50, 30, " L"},
    DemoCategoria{"Calefones", "Calefones tiro natural y forzado.", "local_fire_department_rounded", "#E58A00",
                  "Calefón tiro natural", "Gas natural", 12, 2, " TN"},
    DemoCategoria{"Aires acondicionados", "Equipos split y portátiles, frío/calor e inverter.", "ac_unit_rounded",
                  "#1764C0", "Split frío/calor", "Eléctrico", 2250, 750, " F/C"},
    DemoCategoria{"Bombas de agua", "Presurizadoras, periféricas y sumergibles.", "plumbing_rounded", "#16A34A",
                  "Bomba presurizadora", "Eléctrico", 20, 10, " PR"},
};

// Clearly invented makers: the demo must not pass for real documentation.
constexpr std::array kMarcas = {"Termora Demo", "Calorix Demo", "Aquanta Demo"};
constexpr std::array kSeries = {"Nova", "Fénix", "Brisa", "Delta"};

struct DemoCodigo
{
    const char* codigo;
    const char* titulo;
    const char* descripcion;
};
constexpr std::array kCodigos = {
    DemoCodigo{"E1", "Falta de encendido",
               "El equipo no detecta llama tras tres intentos. Verificá el suministro "
               "de gas, el electrodo de encendido y la polaridad de la alimentación."},
    DemoCodigo{"E2", "Sobretemperatura",
               "El termostato de seguridad cortó por exceso de temperatura. Revisá la "
               "circulación del agua y el estado de la bomba."},
    DemoCodigo{"E3", "Falla de tiraje",
               "El presostato de humos no confirma la evacuación. Controlá el conducto y "
               "el ventilador."},
    DemoCodigo{"E10", "Baja presión de agua",
               "La presión del circuito está por debajo de 0,5 bar. Cargá la "
               "instalación y buscá pérdidas."},
};

} // namespace

void seedCatalogue(store::Database& db, std::int64_t fileOwnerId)
{
    db.write([&](store::Connection& c) {
        CatalogueWriter writer(c);
        const auto now = util::nowSeconds();
        // The model year runs across all categories: 2008 for the first model, one more for each
        // next, back to 2008 after 2020.
        int anio = 2008;
        for (const auto& cat : kCategorias) {
            const auto categoriaId = writer.categoria(cat.nombre, cat.descripcion, cat.icono, cat.color);
            for (std::size_t b = 0; b < kMarcas.size(); ++b) {
                const auto marcaId = writer.marca(kMarcas[b]);
                // Two models per brand: 5 categories × 3 brands × 2 gives 30 models.
                for (std::size_t s = 0; s < 2; ++s) {
                    // Series and number both move with b + s: for Calderas, brand 0 gets "Nova 24
                    // Condens" and "Fénix 28 Condens", brand 2 gets "Brisa 32 Condens" and "Delta
                    // 36 Condens".
                    const std::string nombre = std::string(kSeries[(b + s) % kSeries.size()]) + " "
                        + std::to_string(cat.base + cat.step * static_cast<int>(s + b)) + cat.sufijo;
                    const auto modeloId = writer.modelo(categoriaId, marcaId, nombre, cat.tipoEquipo, cat.combustible,
                                                        anio, s == 0 ? std::optional<int>() : anio + 7);
                    anio = anio >= 2020 ? 2008 : anio + 1;
                    for (const auto& codigo : kCodigos)
                        writer.codigo(modeloId, codigo.codigo, codigo.titulo, codigo.descripcion);
                    // A model that already has any resource is skipped here, so running the seed
                    // again adds no more PDFs or procedures to it.
                    if (c.queryOne("SELECT 1 FROM ct_recursos WHERE modelo_id = ?", {modeloId}))
                        continue;
                    const std::string titulo = std::string(kMarcas[b]) + " " + nombre;
                    const auto addPdf = [&](const char* tipo, const std::string& tituloRecurso, const char* version,
                                            int orden) {
                        const std::string pdf = demoPdf({tituloRecurso, titulo + " - " + cat.nombre,
                                                         "Documento de demostración generado por Obranova.",
                                                         "Marca y modelo ficticios."});
                        // The PDF bytes go to file storage under fileOwnerId; the resource row
                        // keeps only "/files/" plus the returned key and the size.
                        const auto key = api::storeFile(c, fileOwnerId, "centro_tecnico", "application/pdf", "pdf",
                                                        api::ct::slugify(tituloRecurso) + ".pdf", pdf);
                        c.execute("INSERT INTO ct_recursos (modelo_id, tipo, titulo, descripcion, archivo_url, "
                                  "mime_type, tamano_bytes, version_documento, idioma, orden, created_at, updated_at) "
                                  "VALUES (?, ?, ?, ?, ?, 'application/pdf', ?, ?, 'Español', ?, ?, ?)",
                                  {modeloId, std::string(tipo), tituloRecurso,
                                   std::string("Documento de demostración de ") + titulo + ".", "/files/" + key,
                                   static_cast<std::int64_t>(pdf.size()), std::string(version), std::int64_t(orden),
                                   now, now});
                    };
                    addPdf("manual", "Manual de instalación " + nombre, "2.1", 1);
                    addPdf("manual", "Manual del usuario " + nombre, "1.0", 2);
                    addPdf("ficha_tecnica", "Ficha técnica " + nombre, "", 3);
                    addPdf("despiece", "Despiece " + nombre, "", 4);
                    // The procedure is stored as text in contenido rather than as a file, ordered
                    // 5, after the four PDFs.
                    c.execute("INSERT INTO ct_recursos (modelo_id, tipo, titulo, descripcion, contenido, orden, "
                              "created_at, updated_at) VALUES (?, 'procedimiento', ?, ?, ?, 5, ?, ?)",
                              {modeloId, "Puesta en marcha " + nombre,
                               std::string("Pasos de la primera puesta en marcha."),
                               std::string("1) Verificá la presión y el suministro. 2) Purgá el circuito. 3) Encendé y "
                                           "controlá la llama."),
                               now, now});
                }
            }
        }
    });
}

} // namespace obr::app
