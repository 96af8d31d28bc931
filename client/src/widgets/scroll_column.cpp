/*
 * Builds the frameless scroll area, with a holder that centres a width-capped column, and scrolls
 * a field into view before focusing it.
 */
#include "widgets/scroll_column.h"

#include <QBoxLayout>
#include <QScrollArea>

ScrollColumn makeScrollColumn(int maxWidth, const QMargins& pageMargins, const QMargins& columnMargins, int spacing,
                              QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    // A resizable widget lets the holder follow the viewport width, so its layout has room to
    // place the capped content.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(pageMargins);
    auto* content = new QWidget(holder);
    // Caps the column's width; the holder's layout takes the extra width around it.
    content->setMaximumWidth(maxWidth);
    centre->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(columnMargins);
    column->setSpacing(spacing);
    scroll->setWidget(holder);
    return {scroll, content, column};
}

void revealAndFocus(QWidget* field)
{
    // Only the nearest enclosing scroll area is used; the 24 horizontal and 48 vertical margins
    // leave room around the field.
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            scroll->ensureWidgetVisible(field, 24, 48);
            break;
        }
    }
    // Focus is given even when no scroll area encloses the field.
    field->setFocus(Qt::OtherFocusReason);
}
