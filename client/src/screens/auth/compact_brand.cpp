#include "screens/auth/compact_brand.h"

#include "screens/auth/logo_mark.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

CompactBrand::CompactBrand(const QString& logoIcon, int logoSize, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new LogoMark(logoIcon, logoSize, this), 0, Qt::AlignHCenter);
    auto* name = new QLabel(QStringLiteral("Obranova"), this);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("font-size: 30px; font-weight: 800;"));
    column->addWidget(name);
    auto* tagline = new QLabel(QStringLiteral("El asistente inteligente del técnico"), this);
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setProperty("role", QStringLiteral("subtitle"));
    column->addWidget(tagline);
}
