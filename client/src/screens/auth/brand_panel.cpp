/*
 * Builds the brand column from a logo tile, a heading and one row per feature. The heading's own
 * title and line replace the default product name and tagline only when the title is non-empty,
 * with a smaller 36 px name instead of 44. featureRow shows an icon as a circular numbered badge
 * when it parses as an integer, otherwise as an icon-font glyph in a rounded square.
 */
#include "screens/auth/brand_panel.h"

#include "screens/auth/logo_mark.h"
#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QWidget* featureRow(const BrandPanel::Feature& feature, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    bool numbered = false;
    // toInt succeeds only when the whole string is an integer, so "1" is a numbered step while an
    // icon name is drawn as a glyph.
    feature.icon.toInt(&numbered);
    auto* badge = new QLabel(numbered ? feature.icon : Icons::glyph(feature.icon), row);
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    QColor tint = Theme::main().accent;
    // The badge background is the accent colour at 14% opacity; %3 is the corner radius, and 22 on
    // a 44 px box gives a circle.
    tint.setAlphaF(0.14f);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: %3px; color: %2; %4")
                             .arg(Theme::css(tint), Theme::css(Theme::main().accent), numbered ? u"22"_s : u"12"_s,
                                  numbered ? u"font-size: 18px; font-weight: 800;"_s
                                           : u"font-family: \"Material Icons\"; font-size: 22px;"_s));
    layout->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(feature.title, row);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    texts->addWidget(title);
    if (!feature.line.isEmpty()) {
        auto* line = new QLabel(feature.line, row);
        line->setWordWrap(true);
        line->setProperty("role", QStringLiteral("secondary"));
        texts->addWidget(line);
    } else {
        // A feature with no second line gets its title vertically centred.
        texts->setAlignment(Qt::AlignVCenter);
    }
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

BrandPanel::BrandPanel(const QString& logoIcon, int logoSize, const QList<Feature>& features, const Heading& heading,
                       QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new LogoMark(logoIcon, logoSize, this), 0, Qt::AlignLeft);
    column->addSpacing(14);
    // The heading's line is used only together with its title; a heading with only a line is
    // ignored.
    const bool own = !heading.title.isEmpty();
    auto* name = new QLabel(own ? heading.title : QStringLiteral("Obranova"), this);
    name->setProperty("role", QStringLiteral("headline"));
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(own ? 36 : 44));
    column->addWidget(name);
    column->addSpacing(6);
    auto* tagline = new QLabel(own ? heading.line : QStringLiteral("El asistente inteligente del técnico"), this);
    tagline->setWordWrap(true);
    tagline->setStyleSheet(QStringLiteral("font-size: 18px; color: %1;").arg(Theme::css(Theme::main().textSecondary)));
    column->addWidget(tagline);
    column->addSpacing(34);
    for (const Feature& f : features) {
        column->addWidget(featureRow(f, this));
        // Spacing follows every feature row, the last one included.
        column->addSpacing(20);
    }
}
