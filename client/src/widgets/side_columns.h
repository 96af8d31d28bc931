#pragma once

class QBoxLayout;
class QWidget;

// Detail screens put their summary and actions in a side column of fixed width beside the main
// column when wide, and above it, at full width, when narrow (so the actions come first).
void arrangeSideColumns(QBoxLayout* columns, QWidget* main, int mainStretch, QWidget* side, int sideWidth,
                        bool sideBySide);
