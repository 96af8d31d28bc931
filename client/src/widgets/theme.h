#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QWidget;

// The one place that knows the app's colours and type. Screens ask for roles, never for hex.
namespace Theme {

struct Palette
{
    QColor background;
    QColor card;
    QColor border;
    QColor text;
    QColor textSecondary;
    QColor accent;
};

// Page #071321, cards #102033: the shell, sign-in and most screens.
const Palette& main();
// Page #061525, cards #10243A: the second dark palette some screens use.
const Palette& alternate();

QColor purple();
QColor orange();
QColor green();
QColor danger();
QColor blueGrey(); // a muted signal colour: finished work
QColor seed(); // #0B3D91, the brand blue
QColor raised(); // a step above a card: inputs, hovered entries
QColor selection(); // highlighted navigation entry

// Loads Lato and the icon font from the resources and applies the palette and style sheet.
void install(QApplication& app);

QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
QString uiFamily();

// A colour as rgba() for style sheets.
QString css(const QColor& color);

// Names a screen and fills it with a page colour (a style sheet scoped to that name, so
// children keep their own look).
void paintBackground(QWidget* screen, const QString& objectName, const QColor& color);

} // namespace Theme
