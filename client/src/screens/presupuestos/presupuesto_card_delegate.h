#pragma once

#include <QStyledItemDelegate>

// Paints one quote card: receipt icon, number, client, status chip, job (two lines at most),
// date and the main amount. From 640 of width the card is one row ending in a chevron;
// narrower it stacks.
class PresupuestoCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int WideBreakpoint = 640;
    static constexpr int WideHeight = 118;
    static constexpr int StackedHeight = 196;

    explicit PresupuestoCardDelegate(QObject* parent = nullptr);

    void setWide(bool wide) { m_wide = wide; }
    bool isWide() const { return m_wide; }
    int rowHeight() const { return m_wide ? WideHeight : StackedHeight; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // What a card shows as its number.
    static QString numeroTexto(const QString& numero);

private:
    bool m_wide = true;
};
