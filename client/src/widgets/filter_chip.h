#pragma once

class QPushButton;
class QString;
class QWidget;

// A checkable rounded chip for list filters; the checked one is highlighted in the accent.
QPushButton* filterChip(const QString& text, QWidget* parent);
