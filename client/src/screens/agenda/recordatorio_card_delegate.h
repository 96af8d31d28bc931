#pragma once

#include <QStyledItemDelegate>

// Paints one reminder card: the title and its status badge; chips with the day, the time and the
// client; up to two lines of description; the menu button at the end. A click on the menu button
// is reported apart from a click on the card.
class ReminderCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 132;

    explicit ReminderCardDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static QRect menuRect(const QRect& rowRect);

Q_SIGNALS:
    void menuRequested(int row, const QPoint& globalPos);
    void cardClicked(int row);
};
