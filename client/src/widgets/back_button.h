#pragma once

class QAbstractButton;
class QToolButton;
class QWidget;

// Pushed screens all go back the same way: closing themselves on the stack that holds them.
// Makes a click on `button` pop `screen` off the nearest navigation stack.
void popOnClick(QAbstractButton* button, QWidget* screen);
// The "Volver" arrow at the top of a pushed screen, already popping `screen`.
QToolButton* backButton(QWidget* screen, QWidget* parent);
// A bar holding only that arrow, for the states of a pushed screen that have no header of their own
// (loading, failed, empty).
QWidget* backRow(QWidget* screen, QWidget* parent);
