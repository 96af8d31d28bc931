#pragma once

#include "models/cliente.h"

#include <QList>
#include <QString>
#include <vector>

// The four tiles above the client list, over every client.
struct ResumenClientes
{
    int total = 0;
    int conTelefono = 0;
    int conEmail = 0;
    int localidades = 0; // distinct, ignoring case and surrounding blanks
};

// The loaded clients, sorted by full name once, with the lower-cased texts the search scans.
class ListaClientes
{
public:
    ListaClientes() = default;
    explicit ListaClientes(const QList<Cliente>& clientes);

    // By full name in lower case, plain code-unit order (accented capitals after "z").
    static QList<Cliente> ordenarPorNombre(QList<Cliente> clientes);

    const QList<Cliente>& clientes() const { return m_items; } // sorted
    int size() const { return int(m_items.size()); }
    const Cliente& at(int index) const { return m_items.at(index); }
    ResumenClientes resumen() const { return m_resumen; }

    // Indices (into clientes()) matching the trimmed, lower-cased search in the name, phone,
    // e-mail or locality: a plain substring test, no accent folding.
    std::vector<int> visibles(const QString& busqueda) const;

private:
    QList<Cliente> m_items;
    std::vector<QString> m_nombre, m_telefono, m_email, m_localidad; // lower-cased
    ResumenClientes m_resumen;
};

namespace ClienteTextos {

// The name a card shows: the full name, "Cliente sin nombre" when blank.
QString nombreVisible(const Cliente& cliente);
// First letters of the first two words of the shown name; "CL" when there is none.
QString inicialesTarjeta(const QString& nombre);
// First letters of the first and the last word; one word gives one letter; none gives "CL".
QString inicialesFicha(const QString& nombre);
// "1 cliente", "2 clientes".
QString conteo(int visibles);

} // namespace ClienteTextos
