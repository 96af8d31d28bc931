#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QLabel;
class QWidget;

// Material icons drawn from the icon font compiled into the app.
namespace Icons {

void load();
QString family(); // "Material Icons"
QFont font(int pixelSize);
// The glyph for an icon name ("receipt", "logout", ...); an unknown name is a programming error.
QString glyph(const QString& name);
QIcon icon(const QString& name, const QColor& color, int pixelSize = 20);
QLabel* label(const QString& name, int pixelSize, const QColor& color, QWidget* parent = nullptr);

} // namespace Icons
