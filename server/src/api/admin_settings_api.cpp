/*
 * Serves the system settings kept as key/value rows in the settings table. Super administrators
 * read and save the published app version, release notes, download addresses and maintenance
 * switches; any admin reads the open-registration switch; the app reads a public summary before
 * sign-in. Every reader goes through readSettings, which turns stored text into a fixed JSON
 * shape, and every writer goes through putSetting's upsert. Saving validates the whole request
 * first, then compares against readSettings inside the write transaction, so only keys whose value
 * really differs are named in the activity entry.
 */
#include "api/activity.h"
#include "api/admin.h"
#include "api/users.h"
#include "http/api_error.h"

#include <algorithm>
#include <regex>

namespace obr::api::admin {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

// One editable text setting. key is both the request field and the settings row key; max is
// checked with http::utf8Length after trimming; label starts each error message; address demands
// an http or https value whenever the value is non-empty.
struct TextSetting
{
    const char* key;
    std::size_t max;
    const char* label;
    bool address;
};
// Fields are validated in this order, so the first bad field in this order is the one reported.
constexpr TextSetting kTexts[] = {
    {"app_version", 40, "La versión publicada", false},
    {"release_notes", 5000, "El texto de las novedades", false},
    {"download_page", 2000, "La página general de descarga", true},
    {"android_url", 2000, "La URL de Android APK", true},
    {"windows_url", 2000, "La URL del instalador de Windows", true},
    {"maintenance_message", 1000, "El mensaje de mantenimiento", false},
};
// Switches are stored as "1" or "0" and returned as booleans through flagValue; a missing row
// reads as false.
constexpr const char* kFlags[] = {"force_update", "maintenance_mode"};

// What the app's version check parses: an optional "v", up to three numbers, an optional
// pre-release ("-beta.2") and an optional build number ("+12").
bool isVersion(const std::string& v)
{
    static const std::regex pattern(
        R"(^[vV]?[0-9]{1,9}(\.[0-9]{1,9}){0,2}(-[0-9A-Za-z]+(\.[0-9A-Za-z-]+)*)?(\+[0-9]{1,9})?$)");
    return std::regex_match(v, pattern);
}

// Only web addresses: the app hands them to the system, which would also open
// "file:" or a program's own scheme.
bool isWebAddress(const std::string& url)
{
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    std::size_t rest = 0;
    if (lower.starts_with("https://"))
        rest = 8;
    else if (lower.starts_with("http://"))
        rest = 7;
    else
        return false;
    const auto hostEnd = lower.find_first_of("/?#", rest);
    const std::string host = lower.substr(rest, hostEnd == std::string::npos ? std::string::npos : hostEnd - rest);
    if (host.empty() || host.front() == '@' || host.front() == ':')
        return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char ch) { return ch <= 0x20 || ch == 0x7f; });
}

// Only keys in kTexts and kFlags appear in the result; other rows, such as allow_register, are
// read but dropped.
nlohmann::json readSettings(store::Connection& c)
{
    nlohmann::json s = nlohmann::json::object();
    std::map<std::string, std::string> stored;
    for (const auto& r : c.query("SELECT key, value FROM settings"))
        stored[r.text(0)] = r.text(1);
    for (const auto& t : kTexts) {
        // An unpublished version is left out: the app then shows its own default.
        if (auto it = stored.find(t.key); it != stored.end())
            s[t.key] = it->second;
        else if (std::string(t.key) != "app_version")
            s[t.key] = "";
    }
    // A stored flag is a string, so flagValue decides it: "1" gives true, "0" gives false.
    for (const auto* f : kFlags)
        s[f] = flagValue(stored.contains(f) ? nlohmann::json(stored[f]) : nlohmann::json(false));
    return s;
}

void putSetting(store::Connection& c, const std::string& key, const std::string& value)
{
    // Upsert keyed on the settings key, so the same call both creates and overwrites a row.
    c.execute("INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
              {key, value});
}

nlohmann::json getSystemSettings(RequestContext& ctx)
{
    return {{"settings", ctx.db.read([](store::Connection& c) { return readSettings(c); })}};
}

// Keys left out keep their value; every value is checked before anything is stored.
nlohmann::json saveSystemSettings(RequestContext& ctx)
{
    const auto body = ctx.body();
    // Validated values are collected here; nothing touches the database until every sent field has
    // passed, so one bad field leaves all settings unchanged.
    std::map<std::string, std::string> next;
    for (const auto& t : kTexts) {
        if (!body.has(t.key))
            continue;
        // Trimmed before both the length check and storage; an empty value is allowed for every
        // text setting except app_version.
        const std::string value = http::trim(body.text(t.key));
        if (http::utf8Length(value) > t.max)
            throw ApiError::badRequest(std::string(t.label) + " supera el máximo de " + std::to_string(t.max)
                                       + " caracteres.");
        if (std::string(t.key) == "app_version") {
            if (value.empty())
                throw ApiError::badRequest("Ingresá la versión publicada.");
            if (!isVersion(value))
                throw ApiError::badRequest("La versión publicada no es válida. Usá el formato 1.1.0+6.");
        }
        if (t.address && !value.empty() && !isWebAddress(value))
            throw ApiError::badRequest(std::string(t.label)
                                       + " debe ser una dirección que empiece con http:// o https://.");
        next[t.key] = value;
    }
    for (const auto* f : kFlags) {
        if (!body.has(f))
            continue;
        // Read from the raw JSON so its type can be checked: true, 1 and "sí" store "1", while
        // null, arrays and objects are refused instead of silently becoming "0".
        const auto& v = body.raw()[f];
        if (!v.is_boolean() && !v.is_number() && !v.is_string())
            throw ApiError::badRequest(std::string("El campo \"") + f + "\" debe ser verdadero o falso.");
        next[f] = flagValue(v) ? "1" : "0";
    }

    return ctx.db.write([&](store::Connection& c) {
        // Read inside the same transaction as the writes, so the comparison sees the values being
        // replaced.
        const auto before = readSettings(c);
        nlohmann::json changed = nlohmann::json::array();
        for (const auto& [key, value] : next) {
            const auto& old = before.contains(key) ? before[key] : nlohmann::json();
            // Old flags are booleans in readSettings' output and are turned back into "1"/"0", so
            // resending the current value counts as no change. An unpublished app_version is
            // absent from before and so is listed as changed when first saved.
            const std::string oldText = old.is_boolean() ? (old.get<bool>() ? "1" : "0")
                : old.is_string()                        ? old.get<std::string>()
                                                         : std::string();
            if (!before.contains(key) || oldText != value)
                changed.push_back(key);
            // Every sent key is rewritten even when unchanged; only the activity entry depends on
            // the comparison.
            putSetting(c, key, value);
        }
        if (!changed.empty())
            activity::record(c, ctx,
                             activity::Event("settings_changed", "Configuración del sistema actualizada",
                                             activity::kAdministracion, {{"changed", changed}})
                                 .asAdmin());
        return nlohmann::json{{"message", "Configuración guardada correctamente."}, {"settings", readSettings(c)}};
    });
}

nlohmann::json getBetaSettings(RequestContext& ctx)
{
    // settingFlag is given true as the fallback, so registration counts as open until the switch
    // is first saved.
    const bool open = ctx.db.read([](store::Connection& c) { return settingFlag(c, "allow_register", true); });
    return {{"allow_register", open}};
}

nlohmann::json saveBetaSettings(RequestContext& ctx)
{
    const auto body = ctx.body();
    if (!body.has("allow_register"))
        throw ApiError::badRequest("Falta indicar si se permiten nuevos registros.");
    const auto& v = body.raw()["allow_register"];
    if (!v.is_boolean() && !v.is_number() && !v.is_string())
        throw ApiError::badRequest("El campo \"allow_register\" debe ser verdadero o falso.");
    const bool open = flagValue(v);
    ctx.db.write([&](store::Connection& c) {
        // Read before the write, so the activity entry is recorded only when the switch actually
        // flips.
        const bool before = settingFlag(c, "allow_register", true);
        putSetting(c, "allow_register", open ? "1" : "0");
        if (before != open)
            activity::record(c, ctx,
                             activity::Event("settings_changed",
                                             open ? "Registros abiertos" : "Registros en mantenimiento",
                                             activity::kAdministracion, {{"changed", {"allow_register"}}})
                                 .asAdmin());
    });
    return {{"allow_register", open}, {"message", open ? "Registros abiertos" : "Registros en mantenimiento"}};
}

// Open: the app asks before anyone signs in. Each value under both names the app reads.
nlohmann::json appVersion(RequestContext& ctx)
{
    const auto s = ctx.db.read([](store::Connection& c) { return readSettings(c); });
    // required/force_update and notes/release_notes carry the same values under two names.
    nlohmann::json answer = {
        {"required", s["force_update"]},
        {"force_update", s["force_update"]},
        {"notes", s["release_notes"]},
        {"release_notes", s["release_notes"]},
        {"windows_url", s["windows_url"]},
        {"android_url", s["android_url"]},
        {"download_page", s["download_page"]},
        {"maintenance_mode", s["maintenance_mode"]},
        {"maintenance_message", s["maintenance_message"]},
    };
    // The version keys are left out while nothing is published.
    if (s.contains("app_version")) {
        answer["version"] = s["app_version"];
        answer["app_version"] = s["app_version"];
    }
    return answer;
}

} // namespace

void addSettingsRoutes(http::Router& router)
{
    // Settings and the registration switch are changed only by super administrators; any admin may
    // read the switch, and the version summary needs no sign-in.
    router.get("/admin/system_settings.php", Access::SuperAdmin, getSystemSettings);
    router.post("/admin/system_settings.php", Access::SuperAdmin, saveSystemSettings);
    router.get("/admin/beta_settings.php", Access::Admin, getBetaSettings);
    router.post("/admin/beta_settings.php", Access::SuperAdmin, saveBetaSettings);
    router.get("/app/version.php", Access::Public, appVersion);
}

} // namespace obr::api::admin
