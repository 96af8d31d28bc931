#pragma once

#include <QFont>
#include <QString>

namespace obr::pdf {

// The document typeface (Lato, regular and bold) is compiled into the library, so documents look the
// same whatever fonts the machine has. Registers both faces once; later calls only report the outcome.
// Needs a QGuiApplication. Safe to call from several threads.
bool ensureFonts();

// The family of the compiled-in Lato once ensureFonts() succeeded ("Lato Documento" when the build
// could remove its hinting, else "Lato").
QString documentFontFamily();

// The font every document text is measured and painted with. Shaping is off on purpose: shaped text
// turns "fi" and "fl" into ligature glyphs, and readers then extract "oficina" as "o\uFB01cina", so a
// search in the PDF misses it.
QFont documentFont(qreal pointSize, bool bold);

} // namespace obr::pdf
