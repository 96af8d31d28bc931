#pragma once

#include "screens/centro_tecnico/fila_catalogo.h"

#include <QWidget>

class BandaCategoria;
class CatalogoListModel;
class EmptyState;
class QLabel;
class QLineEdit;
class QListView;

// The body of a library list page: the category band, a filter field that filters on the
// device, a heading with the count, the cards, and an empty card when nothing is left.
class ListaCatalogo : public QWidget
{
    Q_OBJECT
public:
    struct Textos
    {
        QString filtro; // the filter's hint; empty: no filter field
        QString vacioIcono;
        QString vacioTitulo;
        QString vacioTexto;
    };

    ListaCatalogo(BandaCategoria* banda, const Textos& textos, QWidget* parent = nullptr);

    BandaCategoria* banda() const { return m_banda; }
    QLineEdit* filtro() const { return m_filtro; }
    QListView* vista() const { return m_vista; }
    CatalogoListModel* modelo() const { return m_modelo; }
    QString encabezado() const;
    bool vacio() const;

    void setEncabezado(const QString& texto);
    void setVacio(const QString& titulo, const QString& texto);
    EmptyState* vacioState() const { return m_vacio; }
    void mostrar(QList<FilaCatalogo> filas);

Q_SIGNALS:
    void filtroCambiado(const QString& texto);
    void filaElegida(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BandaCategoria* m_banda;
    QLineEdit* m_filtro = nullptr;
    QLabel* m_encabezado;
    QListView* m_vista;
    CatalogoListModel* m_modelo;
    EmptyState* m_vacio;
};

// Whether any of the texts, lower-cased, contains the trimmed, lower-cased filter.
bool coincideFiltro(const QString& filtro, const QStringList& textos);
