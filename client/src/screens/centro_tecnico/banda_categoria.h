#pragma once

#include <QColor>
#include <QFrame>
#include <QStringList>

class QLabel;
class QVBoxLayout;

// The head of every page below a category: the category's colour as a gradient, its icon,
// two or three lines of text and, on the right, how many items the page loaded.
class BandaCategoria : public QFrame
{
    Q_OBJECT
public:
    BandaCategoria(const QString& icono, const QColor& color, QWidget* parent = nullptr);

    void setLineas(const QStringList& lineas); // the first one is the title
    void setCantidad(int n);
    QStringList lineas() const;
    QString cantidad() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QVBoxLayout* m_texts;
    QList<QLabel*> m_lineas;
    QLabel* m_cantidad;
};
