/*
 * Builds the compact layout's "more" sheet as a column of tiles: one per page in m_pages, then a
 * sign-out tile styled in the danger colour. Each tile dismisses the sheet before emitting
 * pageChosen or logoutChosen, so whoever receives the signal finds the sheet already closing. The
 * anonymous tile helper creates each row's button with its icon, label and chevron.
 */
#include "screens/home/more_sheet.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds one full-width row button whose style sheet is scoped to the object name "moreTile"; the
// hover tint is the theme's text colour at 6 % opacity over a transparent background.
QPushButton* tile(const QString& icon, const QString& label, const QColor& colour, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("moreTile"));
    b->setAccessibleName(label);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(54);
    QColor hover = Theme::main().text;
    hover.setAlphaF(0.06f);
    b->setStyleSheet(QStringLiteral("#moreTile { background: transparent; border-radius: 14px; }"
                                    "#moreTile:hover { background: %1; }")
                         .arg(Theme::css(hover)));
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(14, 0, 10, 0);
    row->setSpacing(16);
    auto* leading = Icons::label(icon, 22, colour, b);
    // The icon, label and chevron ignore the mouse, so a press anywhere on the row reaches the
    // button and fires clicked.
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(leading);
    auto* text = new QLabel(label, b);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(Theme::css(colour)));
    row->addWidget(text, 1);
    auto* chevron = Icons::label(QStringLiteral("chevron_right"), 22, Theme::main().textSecondary, b);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    return b;
}

} // namespace

MoreSheet::MoreSheet(QWidget* anchor, bool admin)
    : BottomSheet(anchor)
{
    setObjectName(QStringLiteral("MoreSheet"));
    // The tile order follows this list, and pages() returns the same list; administrators get two
    // more tiles appended after the four shared ones.
    m_pages
        = {DashboardPage::CentroTecnico, DashboardPage::Soporte, DashboardPage::Cuenta, DashboardPage::Configuracion};
    if (admin) {
        m_pages << DashboardPage::Developer << DashboardPage::Administracion;
    }
    for (DashboardPage page : m_pages) {
        auto* b = tile(DashboardPages::icon(page), DashboardPages::label(page), Theme::main().text, this);
        connect(b, &QPushButton::clicked, this, [this, page] {
            // The sheet closes first, then the page opens.
            dismiss();
            Q_EMIT pageChosen(page);
        });
        body()->addWidget(b);
    }
    auto* logout = tile(QStringLiteral("logout"), QStringLiteral("Cerrar sesión"), Theme::danger(), this);
    logout->setObjectName(QStringLiteral("moreLogout"));
    // The tile's style sheet selects by object name, so after the rename its rules must name
    // "#moreLogout" too, or the transparent background and hover tint would stop applying.
    logout->setStyleSheet(logout->styleSheet().replace(QStringLiteral("#moreTile"), QStringLiteral("#moreLogout")));
    connect(logout, &QPushButton::clicked, this, [this] {
        dismiss();
        Q_EMIT logoutChosen();
    });
    body()->addWidget(logout);
}
