/*
 * Declares the models page of one brand, which keeps the ids to load with and the names and visual
 * to pass to the resources page.
 */
#pragma once

#include "api/app_context.h"
#include "centro_tecnico/vocabulario.h"
#include "models/centro_tecnico_catalogo.h"
#include "screens/centro_tecnico/catalogo_screen.h"
#include "screens/centro_tecnico/fila_catalogo.h"

class ListaCatalogo;

// The models of one brand within a category (at most 200).
class ModelosScreen : public CatalogoScreen
{
    Q_OBJECT
public:
    ModelosScreen(const AppContext& context, qint64 categoriaId, qint64 marcaId, const QString& categoriaNombre,
                  const QString& marcaNombre, const QString& disponibles, const VisualCategoria& visual,
                  QWidget* parent = nullptr);

    ListaCatalogo* lista() const { return m_lista; }
    // Models of m_modelos that match the current filter text, in load order.
    QList<CentroTecnicoModelo> visibles() const;
    // Static and free of screen state, so any caller can build a model's card.
    static FilaCatalogo fila(const CentroTecnicoModelo& modelo, const VisualCategoria& visual);

public Q_SLOTS:
    void abrirModelo(int visibleRow);

protected:
    void cargar() override;

private:
    void refiltrar();

    AppContext m_context;
    qint64 m_categoriaId;
    qint64 m_marcaId;
    QString m_categoriaNombre;
    QString m_marcaNombre;
    VisualCategoria m_visual;
    // Unfiltered list from the last successful load.
    QList<CentroTecnicoModelo> m_modelos;
    ListaCatalogo* m_lista;
};
