/*
 * Builds the centred logo, name and tagline block used above the form in narrow layouts.
 */
#include "screens/auth/compact_brand.h"

#include "screens/auth/logo_mark.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

CompactBrand::CompactBrand(const QString& logoIcon, int logoSize, const QString& title, const QString& line,
                           QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new LogoMark(logoIcon, logoSize, this), 0, Qt::AlignHCenter);
    // An empty title selects both default texts; line is then ignored, and a non-empty title with
    // an empty line shows an empty tagline.
    auto* name = new QLabel(title.isEmpty() ? QStringLiteral("Obranova") : title, this);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-size: 30px; font-weight: 800;"));
    column->addWidget(name);
    auto* tagline = new QLabel(title.isEmpty() ? QStringLiteral("El asistente inteligente del técnico") : line, this);
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setWordWrap(true);
    tagline->setProperty("role", QStringLiteral("subtitle"));
    column->addWidget(tagline);
}
