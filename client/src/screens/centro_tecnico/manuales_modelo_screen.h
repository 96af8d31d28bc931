/*
 * Declares the manuals page of one model, a CatalogoScreen whose rows come from visibles() under
 * the current filter.
 */
#pragma once

#include "api/app_context.h"
#include "models/centro_tecnico_catalogo.h"
#include "screens/centro_tecnico/catalogo_screen.h"

#include <QColor>

class ListaCatalogo;

// The manuals of one model, loaded again from the server; a card opens its file.
class ManualesModeloScreen : public CatalogoScreen
{
    Q_OBJECT
public:
    ManualesModeloScreen(const AppContext& context, qint64 modeloId, const QString& categoriaNombre,
                         const QString& marcaNombre, const QString& modeloNombre, const QColor& color,
                         QWidget* parent = nullptr);

    ListaCatalogo* lista() const { return m_lista; }
    // Records of m_manuales that the current filter text matches, in load order.
    QList<CentroTecnicoRecurso> visibles() const;

public Q_SLOTS:
    // visibleRow indexes visibles(), not m_manuales.
    void abrirManual(int visibleRow);

protected:
    void cargar() override;

private:
    void refiltrar();

    AppContext m_context;
    qint64 m_modeloId;
    // Full list from the last successful load.
    QList<CentroTecnicoRecurso> m_manuales;
    ListaCatalogo* m_lista;
};
