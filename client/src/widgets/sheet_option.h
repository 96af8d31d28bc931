#pragma once

#include <QColor>
#include <QPushButton>

class QWidget;

// One entry of a bottom sheet: a leading icon, a title (with an optional badge), an optional
// line under it and an optional trailing mark (a radio circle), the whole row clickable.
namespace SheetOption {

struct Item
{
    QString icon;
    QString title;
    QString line;
    QString badge; // e.g. "RECOMENDADO"
    QString trailingIcon;
    QColor trailingColor;
    QColor iconColor; // the accent when not given
};

QPushButton* create(QWidget* parent, const Item& item);

} // namespace SheetOption
