/*
 * Declares the contributions page, a CatalogoScreen whose cards are built by the static fila from
 * each record.
 */
#pragma once

#include "api/app_context.h"
#include "models/centro_tecnico_aporte.h"
#include "screens/centro_tecnico/catalogo_screen.h"
#include "screens/centro_tecnico/fila_catalogo.h"

class ListaCatalogo;

// The user's own contributions with their review state and the reviewer's answer.
class MisAportesScreen : public CatalogoScreen
{
    Q_OBJECT
public:
    explicit MisAportesScreen(const AppContext& context, QWidget* parent = nullptr);

    ListaCatalogo* lista() const { return m_lista; }
    const QList<CentroTecnicoAporte>& aportes() const { return m_aportes; }
    // Static, so a card can be built from a record without a screen.
    static FilaCatalogo fila(const CentroTecnicoAporte& aporte);

protected:
    void cargar() override;

private:
    AppContext m_context;
    // Records from the last successful load, in the order received.
    QList<CentroTecnicoAporte> m_aportes;
    ListaCatalogo* m_lista;
};
