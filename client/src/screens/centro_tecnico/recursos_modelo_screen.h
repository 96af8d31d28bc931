/*
 * Declares a catalogue screen for one model, built on CatalogoScreen, that keeps the model's id,
 * names and category visual and fills m_grupos with its resource groups when the base class calls
 * the overridden cargar(). The groups are shown as tiles in m_grid under a BandaCategoria header,
 * and m_vacio is an EmptyState widget. abrirGrupo is a slot that opens one group, and the public
 * getters expose the groups, the grid, the band and the sheet currently open.
 */
#pragma once

#include "api/app_context.h"
#include "centro_tecnico/vocabulario.h"
#include "screens/centro_tecnico/catalogo_screen.h"

class BandaCategoria;
class BottomSheet;
class EmptyState;
class TileGrid;

// A model's resources grouped by type. The manuals open their own page; any other group
// opens a sheet listing its resources.
class RecursosModeloScreen : public CatalogoScreen
{
    Q_OBJECT
public:
    RecursosModeloScreen(const AppContext& context, qint64 modeloId, const QString& categoriaNombre,
                         const QString& marcaNombre, const QString& modeloNombre, const QString& tipoEquipo,
                         const VisualCategoria& visual, QWidget* parent = nullptr);

    const QList<GrupoRecursos>& grupos() const { return m_grupos; }
    TileGrid* grid() const { return m_grid; }
    BandaCategoria* banda() const { return m_banda; }
    BottomSheet* hojaAbierta() const;

public Q_SLOTS:
    void abrirGrupo(int index);

protected:
    void cargar() override;

private:
    AppContext m_context;
    qint64 m_modeloId;
    QString m_categoriaNombre;
    QString m_marcaNombre;
    QString m_modeloNombre;
    VisualCategoria m_visual;
    QList<GrupoRecursos> m_grupos;
    BandaCategoria* m_banda;
    TileGrid* m_grid;
    EmptyState* m_vacio;
};
