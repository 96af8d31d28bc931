#pragma once

#include "models/empresa_config.h"

#include <QObject>

// The company profile the app currently holds: one for the whole process, all blank until the
// backend or the profile screen fills it. The document builders print what it holds.
// Used on the UI thread only.
class EmpresaRepository : public QObject
{
    Q_OBJECT
public:
    static EmpresaRepository& instance();

    EmpresaConfig config() const { return m_config; }
    // Replaces the held profile as a whole.
    void guardar(const EmpresaConfig& config);
    // The same profile with another logo reference.
    void actualizar(const QString& logoUrl);

Q_SIGNALS:
    void changed();

private:
    EmpresaRepository() = default;

    EmpresaConfig m_config;
};
