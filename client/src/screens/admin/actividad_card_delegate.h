#pragma once

#include <QStyledItemDelegate>

// Paints one activity entry: the kind's icon in its colour, the title and date, who did it, whom
// it concerned, the detail line and the module and origin badges. Rows grow with their lines.
class ActividadCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ActividadCardDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The lines under the title of an entry ("Actor: …", "Usuario: …", the detail).
    static QStringList lineas(const QJsonObject& entry);
    static int altura(const QJsonObject& entry);
};
