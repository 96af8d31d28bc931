#pragma once

#include <QStyledItemDelegate>

// Paints one client card: the initials badge, the name cut with an ellipsis, the phone (or
// "Sin teléfono"), the e-mail and the locality when present, and the menu button at the end.
// A click on the menu button is reported apart from a click on the card.
class ClienteCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 96;

    explicit ClienteCardDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the menu button sits on a card drawn in `rowRect`.
    static QRect menuRect(const QRect& rowRect);

Q_SIGNALS:
    void menuRequested(int row);
    void cardClicked(int row);
};
