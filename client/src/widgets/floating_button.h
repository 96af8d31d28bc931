#pragma once

class QWidget;

// Keeps a screen's floating action button in the bottom-right corner of its parent, above the
// content. Call it whenever the parent resizes or the button's text changes.
void placeFloating(QWidget* button);
