#pragma once

#include "ingresos/por_cobrar.h"
#include "widgets/card.h"

class QBoxLayout;
class QPushButton;

// One job still owed: who, which quote, the job, and TOTAL / COBRADO / FALTA; pressing it (or
// "Cobros y pagos") opens its payments, "Marcar como cobrado" records a collection.
class PendienteCard : public Card
{
    Q_OBJECT
public:
    static constexpr int TilesRowWidth = 520; // the three amounts side by side from here
    static constexpr int ActionsRowWidth = 430; // the two actions on one row from here

    PendienteCard(const PorCobrar::Pendiente& pendiente, QWidget* parent = nullptr);

    bool tilesInRow() const;
    bool actionsInRow() const;
    QPushButton* pagosButton() const { return m_pagos; }
    QPushButton* marcarButton() const { return m_marcar; }

Q_SIGNALS:
    void pagosRequested();
    void marcarRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void colocar();

    QBoxLayout* m_tiles;
    QBoxLayout* m_actions;
    QPushButton* m_pagos;
    QPushButton* m_marcar;
};
