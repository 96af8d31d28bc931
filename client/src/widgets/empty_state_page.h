#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A whole page saying there is nothing yet, with the one button that fills it; several list
// screens open on it.
QWidget* emptyStatePage(const QString& icon, const QString& title, const QString& line, QPushButton* action);
