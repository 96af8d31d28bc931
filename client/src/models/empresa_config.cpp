/*
 * Reads and writes the company profile by walking one table of key names and member pointers, so
 * both directions share the same ten keys in one order.
 */
#include "models/empresa_config.h"

#include "api/json_readers.h"

namespace {

// Table order: the order the fields are shown, saved and printed in.
struct Key
{
    const char* name;
    // A pointer to one EmpresaConfig text; `config.*field` reaches it in a given profile.
    QString EmpresaConfig::*field;
};

constexpr Key kKeys[] = {
    {"nombre_comercial", &EmpresaConfig::nombreComercial},
    {"responsable", &EmpresaConfig::responsable},
    {"telefono", &EmpresaConfig::telefono},
    {"whatsapp", &EmpresaConfig::whatsapp},
    {"email", &EmpresaConfig::email},
    {"direccion", &EmpresaConfig::direccion},
    {"matricula", &EmpresaConfig::matricula},
    {"web", &EmpresaConfig::web},
    {"instagram", &EmpresaConfig::instagram},
    {"logo_url", &EmpresaConfig::logoUrl},
};

} // namespace

EmpresaConfig EmpresaConfig::fromJson(const QJsonObject& json)
{
    EmpresaConfig config;
    for (const Key& key : kKeys) {
        config.*key.field = JsonRead::strictText(json.value(QLatin1String(key.name)));
    }
    return config;
}

QJsonObject EmpresaConfig::toJson() const
{
    QJsonObject json;
    for (const Key& key : kKeys) {
        // All ten keys are written, empty texts included.
        json.insert(QLatin1String(key.name), this->*key.field);
    }
    return json;
}
