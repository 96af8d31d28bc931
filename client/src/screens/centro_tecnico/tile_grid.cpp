/*
 * Places child widgets in a QGridLayout with a number of columns that a callback computes from the
 * current width. When a height callback is set, every tile gets a fixed height from the computed
 * tile width. On every resize the heights are recalculated, but tiles are moved to new cells only
 * when the column count actually changes.
 */
#include "screens/centro_tecnico/tile_grid.h"

#include <QGridLayout>
#include <QResizeEvent>

TileGrid::TileGrid(std::function<int(int)> columnas, QWidget* parent)
    : QWidget(parent)
    , m_columnasPara(std::move(columnas))
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(14);
}

void TileGrid::setTiles(const QList<QWidget*>& tiles)
{
    // The old tiles are deleted, not just removed from the grid.
    qDeleteAll(m_tiles);
    m_tiles = tiles;
    for (QWidget* tile : tiles) {
        tile->setParent(this);
        tile->show();
    }
    // Resetting m_columnas makes relayout() place the new tiles even if the column count is
    // unchanged.
    m_columnas = 0;
    relayout();
}

void TileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TileGrid::relayout()
{
    // The callback's answer is raised to at least 1, which also prevents a division by zero below.
    const int columnas = std::max(1, m_columnasPara(width()));
    // Tile width is the width left after the gaps, divided among the columns. At 1000px with 3
    // columns and 14px spacing, for example, it is (1000 - 28) / 3 = 324.
    const int tileWidth = (width() - (columnas - 1) * m_grid->horizontalSpacing()) / columnas;
    if (m_altura) {
        for (QWidget* tile : std::as_const(m_tiles)) {
            tile->setFixedHeight(m_altura(tileWidth));
        }
    }
    // When the count is unchanged the cells stay as they are, and only the heights above are
    // refreshed.
    if (columnas == m_columnas) {
        return;
    }
    m_columnas = columnas;
    for (QWidget* tile : std::as_const(m_tiles)) {
        m_grid->removeWidget(tile);
    }
    // Clears the stretch of columns left over from a wider layout before setting equal stretch on
    // the current ones.
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        m_grid->setColumnStretch(c, 0);
    }
    for (int i = 0; i < m_tiles.size(); ++i) {
        // Row-major placement: with 3 columns, tile 4 goes to row 1, column 1.
        m_grid->addWidget(m_tiles.at(i), i / columnas, i % columnas);
    }
    for (int c = 0; c < columnas; ++c) {
        m_grid->setColumnStretch(c, 1);
    }
}
