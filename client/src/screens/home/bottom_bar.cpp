/*
 * Builds a bar of five equal text-under-icon buttons and reports which one was clicked through
 * destinationChosen. The buttons themselves never change the highlight. The owner calls
 * setCurrentIndex(), which repaints the icon and style of every button so that only the current
 * one looks selected.
 */
#include "screens/home/bottom_bar.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QToolButton>

BottomBar::BottomBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("bottomBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(70);
    setStyleSheet(QStringLiteral("#bottomBar { background: %1; border-top: 1px solid %2; }")
                      .arg(Theme::css(Theme::main().card), Theme::css(Theme::main().border)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 8);
    row->setSpacing(2);
    const QList<QPair<QString, QString>> destinations{
        {QStringLiteral("Inicio"), QStringLiteral("home")},
        {QStringLiteral("Presupuestos"), QStringLiteral("request_quote")},
        {QStringLiteral("Clientes"), QStringLiteral("people")},
        {QStringLiteral("Agenda"), QStringLiteral("calendar_month")},
        {QStringLiteral("Más"), QStringLiteral("more_horiz")},
    };
    for (int i = 0; i < destinations.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setText(destinations.at(i).first);
        // Stores the icon name on the button so setCurrentIndex() can rebuild the icon in a
        // different colour later.
        b->setProperty("iconName", destinations.at(i).second);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(24, 24));
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Captures i by value, so each button emits its own index. Clicking does not change
        // m_current; that needs a setCurrentIndex() call.
        connect(b, &QToolButton::clicked, this, [this, i] { Q_EMIT destinationChosen(i); });
        row->addWidget(b);
        m_buttons.append(b);
    }
    // Starts with "Inicio" highlighted.
    setCurrentIndex(0);
}

void BottomBar::setCurrentIndex(int index)
{
    // No range check: an index outside 0..4 is stored as is and leaves every button drawn
    // unselected.
    m_current = index;
    const Theme::Palette& p = Theme::main();
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton* b = m_buttons.at(i);
        const bool selected = i == index;
        // The icon is rebuilt on each call, in the accent colour when selected and in the
        // secondary text colour otherwise.
        b->setIcon(Icons::icon(b->property("iconName").toString(), selected ? p.accent : p.textSecondary, 24));
        b->setStyleSheet(
            QStringLiteral("QToolButton { border: none; border-radius: 12px; font-size: 11px; font-weight: %1;"
                           " color: %2; background: %3; padding-top: 4px; }")
                .arg(selected ? QStringLiteral("700") : QStringLiteral("500"),
                     Theme::css(selected ? p.text : p.textSecondary),
                     selected ? Theme::css(Theme::selection()) : QStringLiteral("transparent")));
    }
}
