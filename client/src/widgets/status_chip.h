#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

// A small rounded label: an icon and a text in a signal colour on a faint wash of that colour.
// Delegates paint the same chip with paint() so list rows and widgets look alike.
class StatusChip : public QWidget
{
    Q_OBJECT
public:
    StatusChip(const QString& text, const QString& icon, const QColor& color, QWidget* parent = nullptr);

    void set(const QString& text, const QString& icon, const QColor& color);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    QString icon() const { return m_icon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QSize sizeFor(const QString& text);
    // Paints the chip with its top-left corner at `topLeft`; returns the area it took.
    static QRect paint(QPainter& painter, const QPoint& topLeft, const QString& text, const QString& icon,
                       const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QString m_icon;
    QColor m_color;
};
