/*
 * Declares the bottom navigation bar. Its Destination values follow the button order, so the
 * indices from destinationChosen can be compared with them.
 */
#pragma once

#include <QFrame>
#include <QList>

class QToolButton;

// The compact layout's navigation bar: "Inicio", "Presupuestos", "Clientes", "Agenda", "Más".
class BottomBar : public QFrame
{
    Q_OBJECT
public:
    enum Destination { Inicio = 0, Presupuestos, Clientes, Agenda, Mas };

    explicit BottomBar(QWidget* parent = nullptr);

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // QList::value returns nullptr for an index out of range.
    QToolButton* button(int index) const { return m_buttons.value(index); }

Q_SIGNALS:
    void destinationChosen(int index);

private:
    QList<QToolButton*> m_buttons;
    int m_current = 0;
};
