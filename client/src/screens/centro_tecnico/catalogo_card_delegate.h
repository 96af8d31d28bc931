#pragma once

#include <QStyledItemDelegate>

struct FilaCatalogo;

// Paints a FilaCatalogo as a list card. Rows grow with their wrapped texts, so long
// descriptions and unbroken words never leave the card.
class CatalogoCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CatalogoCardDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Height of a row for a card of the given width.
    static int alturaPara(const FilaCatalogo& fila, int width);
};
