#pragma once

#include <QStyledItemDelegate>

class QFontMetricsF;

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

    // One small item of the card (phone, e-mail, locality) as placed: where, and its text cut to fit.
    struct PlacedItem
    {
        QString icon;
        QString text;
        QRect rect; // the text's box, relative to the items' top left; the icon sits left of it
    };
    // Places the items left to right within `width`, wrapping onto at most `lines` lines. None is
    // dropped: when the last line is full, the rest share what remains of it, cut with an ellipsis.
    static QList<PlacedItem> placeItems(const QList<QPair<QString, QString>>& items, int width, int lines,
                                        const QFontMetricsF& metrics);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    void menuRequested(int row);
    void cardClicked(int row);
};
