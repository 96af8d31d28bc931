#pragma once

class QAbstractScrollArea;
class QWidget;

// For a list laid out at its full height inside a scrolling page: wheel events over the list
// scroll the page instead of being swallowed by the list's own (idle) scroll bars.
void forwardWheelTo(QAbstractScrollArea* inner, QAbstractScrollArea* outer);
