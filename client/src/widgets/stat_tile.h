#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

// A summary tile: a tinted icon, a large figure and a small caption.
class StatTile : public QFrame
{
    Q_OBJECT
public:
    StatTile(const QString& icon, const QColor& tint, const QString& caption, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const;
    QString caption() const;
    // Money figures read better a little smaller.
    void setCompactValue(bool compact);
    // The figure in a signal colour; an invalid colour is the normal text colour.
    void setValueColor(const QColor& color);
    // Tighter padding and a smaller badge for narrow grids.
    void setDense(bool dense);

private:
    void applyValueStyle();

    QLabel* m_badge;
    QLabel* m_value;
    bool m_compact = false;
    bool m_dense = false;
    QColor m_valueColor;
    QLabel* m_caption;
};
