#pragma once

#include <QStyledItemDelegate>

// What both ticket card delegates share: a fixed row height and a click anywhere on the card.
class TicketDelegateBase : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TicketDelegateBase(int rowHeight, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

Q_SIGNALS:
    void cardClicked(int row);

private:
    int m_rowHeight;
};
