#pragma once

#include "presupuestos/lista_presupuestos.h"
#include "widgets/bottom_sheet.h"

#include <QMap>

class QPushButton;

// "Ordenar presupuestos": the six orders as radio choices. Choosing one closes the sheet and
// reports it; closing the sheet otherwise changes nothing.
class OrdenSheet : public BottomSheet
{
    Q_OBJECT
public:
    OrdenSheet(QWidget* anchor, OrdenPresupuestos actual);
    QPushButton* option(OrdenPresupuestos orden) const { return m_options.value(int(orden)); }

Q_SIGNALS:
    void ordenChosen(OrdenPresupuestos orden);

private:
    QMap<int, QPushButton*> m_options;
};
