#pragma once

#include "models/cliente.h"
#include "widgets/bottom_sheet.h"

class QPushButton;

// The per-client menu of the client list: "Ver ficha", "Agendar visita", "Editar", "Eliminar".
class ClienteMenuSheet : public BottomSheet
{
    Q_OBJECT
public:
    enum class Opcion { VerFicha, Agendar, Editar, Eliminar };

    ClienteMenuSheet(QWidget* anchor, const Cliente& cliente);
    QPushButton* agendarButton() const { return m_agendar; }

Q_SIGNALS:
    void chosen(ClienteMenuSheet::Opcion opcion);

private:
    QPushButton* m_agendar = nullptr;
};
