#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The head of a list page: the title with the count line under it, a refresh button and the
// page's main button. Laid out left to right; the page turns it top to bottom when narrow.
struct ListHeader
{
    QBoxLayout* layout = nullptr;
    QLabel* count = nullptr;
    QToolButton* refresh = nullptr;
    QPushButton* primary = nullptr;
};

// `screen` gets a back arrow when it was pushed over the whole window (withBack).
ListHeader makeListHeader(QWidget* screen, QWidget* parent, const QString& title, const QString& primaryText,
                          const QString& primaryIcon, bool withBack);
