/*
 * Declares the brand list of one category, keeping the category's id, name and visual to hand to
 * the models page.
 */
#pragma once

#include "api/app_context.h"
#include "centro_tecnico/vocabulario.h"
#include "models/centro_tecnico_catalogo.h"
#include "screens/centro_tecnico/catalogo_screen.h"

class ListaCatalogo;

// The brands of one category that have active models.
class MarcasScreen : public CatalogoScreen
{
    Q_OBJECT
public:
    MarcasScreen(const AppContext& context, qint64 categoriaId, const QString& categoriaNombre,
                 const QString& categoriaDescripcion, const VisualCategoria& visual, QWidget* parent = nullptr);

    ListaCatalogo* lista() const { return m_lista; }
    // All brands from the last load, unfiltered; visibles() is the filtered subset.
    const QList<CentroTecnicoMarca>& marcas() const { return m_marcas; }
    QList<CentroTecnicoMarca> visibles() const;

public Q_SLOTS:
    // visibleRow indexes visibles().
    void abrirMarca(int visibleRow);

protected:
    void cargar() override;

private:
    void refiltrar();

    AppContext m_context;
    qint64 m_categoriaId;
    QString m_categoriaNombre;
    // Icon and colour used for the band, the badges and the pages pushed from here.
    VisualCategoria m_visual;
    QList<CentroTecnicoMarca> m_marcas;
    ListaCatalogo* m_lista;
};
