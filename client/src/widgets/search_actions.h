#pragma once

class QAction;
class QLineEdit;

// Search boxes look and clear alike everywhere: a search icon in front and a clear button
// that shows only while there is text. Returns the clear action.
QAction* addSearchActions(QLineEdit* field);
