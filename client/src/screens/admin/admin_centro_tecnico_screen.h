#pragma once

#include "api/app_context.h"
#include "centro_tecnico/ct_entity_type.h"

#include <QWidget>

class TarjetaAccion;
class TileGrid;

// The hub of the library administration: the six kinds of entity as module cards, plus the
// review of users' contributions. Loads nothing; each card opens its screen on the same stack.
class AdminCentroTecnicoScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AdminCentroTecnicoScreen(const AppContext& context, QWidget* parent = nullptr);

    TileGrid* modulos() const { return m_grid; }
    TarjetaAccion* aportes() const { return m_aportes; }
    // The screen a module card opens (not yet shown).
    QWidget* pantallaPara(CtEntityType tipo) const;

    struct Modulo
    {
        CtEntityType tipo;
        QString titulo;
        QString subtitulo;
        QString icono;
        QColor color;
    };
    static const QList<Modulo>& modulosDisponibles();

private:
    void abrir(QWidget* screen);

    AppContext m_context;
    TileGrid* m_grid;
    TarjetaAccion* m_aportes;
};
