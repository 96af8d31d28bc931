#pragma once

#include <QWidget>
#include <functional>

class QGridLayout;

// Tiles in as many columns as the width allows, decided by `columnas(width)`, laid out
// again whenever the width changes.
class TileGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TileGrid(std::function<int(int)> columnas, QWidget* parent = nullptr);

    void setTiles(const QList<QWidget*>& tiles); // takes them; the previous ones go
    const QList<QWidget*>& tiles() const { return m_tiles; }
    int columnas() const { return m_columnas; }
    // Fixed tile height for a tile width (0: the tile's own).
    void setAltura(std::function<int(int)> altura) { m_altura = std::move(altura); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    std::function<int(int)> m_columnasPara;
    std::function<int(int)> m_altura;
    QGridLayout* m_grid;
    QList<QWidget*> m_tiles;
    int m_columnas = 0;
};
