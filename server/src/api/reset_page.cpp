/*
 * Builds the reset flow's self-contained HTML pages and sends them with restrictive headers.
 * `form`, `done` and `invalidLink` each wrap their body in `page`, which inlines the one
 * stylesheet. `write` sets a content security policy whose style hash is computed from that same
 * stylesheet text, so the inline style is the only one the browser applies. Dynamic text reaches
 * the markup only through `escape`.
 */
#include "api/reset_page.h"

#include <sodium.h>

#include <cstring>

namespace obr::api::reset_page {
namespace {

// The page's only style; the content security policy allows exactly this text and nothing else.
constexpr const char* kStyle =
    "*{box-sizing:border-box}"
    "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;padding:24px;"
    "font-family:system-ui,-apple-system,'Segoe UI',Roboto,sans-serif;color:#F5F8FC;"
    "background:radial-gradient(circle at 80% 0%,#16355a 0,#071321 55%)}"
    "main{width:100%;max-width:440px;background:#102033;border:1px solid #20364D;border-radius:22px;"
    "padding:32px;box-shadow:0 18px 50px rgba(0,0,0,.35)}"
    ".brand{font-weight:800;font-size:15px;letter-spacing:.06em;color:#3B92FF;text-transform:uppercase;margin:0 0 18px}"
    "h1{font-size:24px;margin:0 0 8px;overflow-wrap:anywhere}"
    "p{color:#AAB8C8;line-height:1.5;margin:0 0 18px;overflow-wrap:anywhere}"
    "label{display:block;font-weight:600;margin:0 0 6px}"
    "input{width:100%;padding:13px 14px;margin:0 0 16px;border-radius:12px;border:1px solid #20364D;"
    "background:#071321;color:#F5F8FC;font-size:16px}"
    "input:focus{outline:2px solid #3B92FF;border-color:#3B92FF}"
    "button{width:100%;padding:14px;border:0;border-radius:12px;background:#3B92FF;color:#fff;font-size:16px;"
    "font-weight:700;cursor:pointer}"
    "button:focus{outline:3px solid #F5F8FC}"
    ".hint{font-size:14px;margin-top:-6px}"
    ".error{background:rgba(255,92,108,.14);border:1px solid #FF5C6C;color:#FFD5DA;border-radius:12px;"
    "padding:12px 14px}"
    ".ok{color:#48C766}";

std::string styleHash()
{
    // SHA-256 of the exact bytes of `kStyle`, in base64 with the standard alphabet as CSP hash
    // sources expect. An edit to `kStyle` changes the hash along with it, since both come from the
    // same constant.
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(kStyle), std::strlen(kStyle));
    std::string out(sodium_base64_ENCODED_LEN(sizeof digest, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    // libsodium's encoded length counts the terminating NUL, so the string is cut back to the text
    // before it.
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string page(const std::string& title, const std::string& content)
{
    // The title is escaped here but `content` is inserted as given, so callers must escape
    // anything dynamic inside it.
    return "<!DOCTYPE html>\n<html lang=\"es-AR\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
           "<meta name=\"robots\" content=\"noindex\">"
           "<title>"
         + escape(title) + " · Obranova</title><style>" + kStyle + "</style></head><body><main>"
         + "<p class=\"brand\">Obranova</p>" + content + "</main></body></html>\n";
}

} // namespace

std::string escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Escapes the five characters that can end text or a quoted attribute, so `a<"b` becomes
    // `a&lt;&quot;b`; every other byte, UTF-8 included, is copied unchanged.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string form(const std::string& token, const std::string& problem)
{
    std::string content = "<h1>Creá una nueva contraseña</h1>"
                          "<p>Elegí una contraseña que no uses en otros sitios. Al guardarla se cerrarán las "
                          "sesiones abiertas de tu cuenta.</p>";
    // An empty problem shows the plain form; otherwise the message appears as an alert above it.
    if (!problem.empty())
        content += "<p class=\"error\" role=\"alert\" id=\"problema\">" + escape(problem) + "</p>";
    // The token rides in a hidden field so the POST carries the same link. The browser's 6 to 256
    // length limits only guide the user, and the server still applies `passwordProblem`.
    content += "<form method=\"post\" action=\"/restablecer\" autocomplete=\"off\">"
               "<input type=\"hidden\" name=\"token\" value=\""
             + escape(token)
             + "\">"
               "<label for=\"password\">Nueva contraseña</label>"
               "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"new-password\" "
               "minlength=\"6\" maxlength=\"256\" required autofocus>"
               "<label for=\"password_confirmation\">Repetir nueva contraseña</label>"
               "<input id=\"password_confirmation\" name=\"password_confirmation\" type=\"password\" "
               "autocomplete=\"new-password\" minlength=\"6\" maxlength=\"256\" required>"
               "<p class=\"hint\">Usá al menos 6 caracteres.</p>"
               "<button type=\"submit\">Guardar contraseña</button></form>";
    return page("Restablecer contraseña", content);
}

std::string done()
{
    return page("Contraseña actualizada",
                "<h1 class=\"ok\">¡Listo! Tu contraseña se cambió</h1>"
                "<p>Ya podés iniciar sesión en Obranova con tu nueva contraseña. Por seguridad cerramos todas las "
                "sesiones que estaban abiertas.</p><p>Podés cerrar esta ventana.</p>");
}

std::string invalidLink()
{
    return page("Enlace no válido",
                "<h1>El enlace no es válido o ya venció</h1>"
                "<p>Los enlaces para restablecer la contraseña se pueden usar una sola vez y valen por 60 minutos.</p>"
                "<p>Pedí uno nuevo desde «¿Olvidaste tu contraseña?» en la pantalla de inicio de sesión de "
                "Obranova.</p>");
}

void write(http::Response& res, int status, const std::string& html)
{
    // Built once, on the first call, because the style never changes. `default-src 'none'` blocks
    // scripts, images and any other style, and `form-action 'self'` lets the form post only to
    // this origin.
    static const std::string policy = "default-src 'none'; style-src 'sha256-" + styleHash()
                                    + "'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
    res.status = status;
    res.set_content(html, "text/html; charset=utf-8");
    res.set_header("Content-Security-Policy", policy);
    res.set_header("Referrer-Policy", "no-referrer");
    // `no-store` keeps pages holding the token out of caches, and `no-referrer` keeps the
    // token-bearing URL from being sent to other sites.
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Frame-Options", "DENY");
}

} // namespace obr::api::reset_page
