#pragma once

class QApplication;

// Enter (or the keypad's Enter) presses the push or tool button that has the keyboard focus,
// as Space does, wherever it is: on a page ("Reintentar", "Guardar") as in a dialog. A button
// that stays pressed (a chip, a switch) is left to Space. Qt's own dialogs keep their rules.
// Installed once for the whole application.
void installEnterPressesButtons(QApplication& app);
