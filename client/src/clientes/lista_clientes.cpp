/*
 * Builds the client list once: it sorts the clients by lower-cased full name, then caches four
 * lower-cased text columns parallel to the sorted list and counts the summary tiles. visibles()
 * filters by scanning those columns and returns indices into the sorted list, so the columns and
 * m_items must keep the same length and order. The ClienteTextos helpers turn names into display
 * texts, initials and a count.
 */
#include "clientes/lista_clientes.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

QList<Cliente> ListaClientes::ordenarPorNombre(QList<Cliente> clientes)
{
    // Each key pairs the lower-cased name with the client's input index, so the sort moves only
    // keys and each client is moved just once afterwards.
    std::vector<std::pair<QString, int>> keys;
    keys.reserve(size_t(clientes.size()));
    for (int i = 0; i < clientes.size(); ++i) {
        keys.emplace_back(clientes.at(i).nombreCompleto().toLower(), i);
    }
    // stable_sort keeps clients whose names compare equal in their input order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Cliente> sorted;
    sorted.reserve(clientes.size());
    for (const auto& key : keys) {
        // Each index appears exactly once in keys, so every client is moved out of the by-value
        // copy once and none is read after being moved.
        sorted.append(std::move(clientes[key.second]));
    }
    return sorted;
}

ListaClientes::ListaClientes(const QList<Cliente>& clientes)
    : m_items(ordenarPorNombre(clientes))
{
    QSet<QString> localidades;
    for (const Cliente& c : std::as_const(m_items)) {
        m_nombre.push_back(c.nombreCompleto().toLower());
        m_telefono.push_back(c.telefono.toLower());
        m_email.push_back(c.email.toLower());
        m_localidad.push_back(c.localidad.toLower());
        ++m_resumen.total;
        // Phone and e-mail count only when they hold more than whitespace, while the search
        // columns keep the untrimmed text.
        if (!c.telefono.trimmed().isEmpty()) {
            ++m_resumen.conTelefono;
        }
        if (!c.email.trimmed().isEmpty()) {
            ++m_resumen.conEmail;
        }
        // Trimmed and lower-cased before insertion, so " Rosario" and "rosario" count as one
        // locality; blank localities are not counted.
        const QString localidad = c.localidad.trimmed().toLower();
        if (!localidad.isEmpty()) {
            localidades.insert(localidad);
        }
    }
    m_resumen.localidades = int(localidades.size());
}

std::vector<int> ListaClientes::visibles(const QString& busqueda) const
{
    // An empty or blank search matches every client, returning all indices in sorted order.
    const QString clave = busqueda.trimmed().toLower();
    std::vector<int> result;
    result.reserve(m_nombre.size());
    for (size_t i = 0; i < m_nombre.size(); ++i) {
        if (clave.isEmpty() || m_nombre[i].contains(clave) || m_telefono[i].contains(clave)
            || m_email[i].contains(clave) || m_localidad[i].contains(clave)) {
            result.push_back(int(i));
        }
    }
    return result;
}

namespace ClienteTextos {

namespace {

QStringList palabras(const QString& nombre)
{
    // Static so the pattern is compiled once and shared by both initials helpers.
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    return nombre.trimmed().split(blancos, Qt::SkipEmptyParts);
}

} // namespace

QString nombreVisible(const Cliente& cliente)
{
    const QString nombre = cliente.nombreCompleto();
    return nombre.isEmpty() ? QStringLiteral("Cliente sin nombre") : nombre;
}

QString inicialesTarjeta(const QString& nombre)
{
    const QStringList partes = palabras(nombre);
    QString iniciales;
    for (int i = 0; i < std::min<qsizetype>(2, partes.size()); ++i) {
        iniciales += partes.at(i).left(1).toUpper();
    }
    // "Juan Carlos Pérez" gives "JC"; a name with no words gives "CL".
    return iniciales.isEmpty() ? QStringLiteral("CL") : iniciales;
}

QString inicialesFicha(const QString& nombre)
{
    const QStringList partes = palabras(nombre);
    if (partes.isEmpty()) {
        return QStringLiteral("CL");
    }
    if (partes.size() == 1) {
        return partes.first().left(1).toUpper();
    }
    return (partes.first().left(1) + partes.last().left(1)).toUpper();
}

QString conteo(int visibles)
{
    // Only exactly 1 takes the singular; 0 reads "0 clientes".
    return QString::number(visibles) + (visibles == 1 ? QStringLiteral(" cliente") : QStringLiteral(" clientes"));
}

} // namespace ClienteTextos
