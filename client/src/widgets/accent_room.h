#pragma once

class QApplication;

// Lato's line ascent is shorter than its accented capitals: in a label as tall as its font says,
// the tops of "Á", "Ó", "Ú", "Ñ" are cut off, most visibly in large headings. Every label gets the
// room they need above its text. Installed once for the whole application.
void installAccentRoom(QApplication& app);
