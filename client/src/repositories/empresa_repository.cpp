/*
 * Holds one company profile for the whole process; every replacement, including a logo-only
 * change, emits changed so listeners can reread it.
 */
#include "repositories/empresa_repository.h"

EmpresaRepository& EmpresaRepository::instance()
{
    static EmpresaRepository repository;
    return repository;
}

void EmpresaRepository::guardar(const EmpresaConfig& config)
{
    m_config = config;
    Q_EMIT changed();
}

void EmpresaRepository::actualizar(const QString& logoUrl)
{
    guardar(m_config.withLogoUrl(logoUrl));
}
