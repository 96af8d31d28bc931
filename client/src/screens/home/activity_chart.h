#pragma once

#include <QList>
#include <QWidget>

// "Actividad de presupuestos": one bar per quote status, every bar at least 28 pixels high so an
// empty status still shows, the count above and the label below.
class ActivityChart : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityChart(QWidget* parent = nullptr);

    void setValues(const QList<qint64>& values);
    QList<qint64> values() const { return m_values; }
    // The bars' heights as drawn at the current size.
    QList<int> barHeights() const;
    static const QStringList& labels();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int barArea() const;
    QList<qint64> m_values{0, 0, 0, 0, 0};
};
