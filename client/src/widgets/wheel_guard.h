#pragma once

class QApplication;

// Drop-downs, spin boxes and date fields change value only under a wheel the user aimed at
// them: unless such a control has focus, its wheel events go to the page behind it, which
// scrolls. Installed once for the whole application.
void installWheelGuard(QApplication& app);
