#pragma once

#include <QMargins>

class QScrollArea;
class QVBoxLayout;
class QWidget;

// The body of a long screen, built the same way by lists, details and forms: a frameless
// vertical scroll holding one column that is centred and no wider than a maximum.
struct ScrollColumn
{
    QScrollArea* scroll;
    QWidget* content; // the centred widget that caps the width
    QVBoxLayout* column; // the layout of `content`
};

// `pageMargins` go around the centred widget, `columnMargins` inside it.
ScrollColumn makeScrollColumn(int maxWidth, const QMargins& pageMargins, const QMargins& columnMargins, int spacing,
                              QWidget* parent = nullptr);

// For a validation message: scrolls `field` into view in the page that holds it and gives it focus.
void revealAndFocus(QWidget* field);
