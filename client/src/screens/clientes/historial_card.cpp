/*
 * Builds one clickable quote row for a client's history: a status-tinted icon, the job text, a
 * wrapping line with status chip, number and date, then the amount and a chevron. Every child
 * created in the constructor ignores mouse events, so presses and hovering reach the card itself;
 * a left release inside it emits clicked, and enter and leave swap the card's stylesheet between
 * normal and hover look.
 */
#include "screens/clientes/historial_card.h"

#include "format/date_format.h"
#include "format/money_format.h"
#include "screens/presupuestos/estado_look.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

HistorialCard::HistorialCard(const Presupuesto& p, QWidget* parent)
    : QFrame(parent)
    , m_amount(MoneyFormat::spaced(p.importePrincipal()))
{
    setObjectName(QStringLiteral("historialCard"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    // Sets the initial, non-hovered stylesheet.
    setHover(false);
    // The status kind drives both the avatar's color and its icon.
    const EstadoPresupuesto::Kind kind = EstadoPresupuesto::kindOf(p.estado.trimmed());
    const QColor tint = EstadoLook::color(kind);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 14, 14);
    row->setSpacing(14);
    QColor wash = tint;
    wash.setAlphaF(0.16f);
    auto* avatar = new QLabel(Icons::glyph(EstadoLook::icon(kind)), this);
    avatar->setFixedSize(44, 44);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 22px; font-family: \"Material Icons\";"
                       " font-size: 22px;")
            .arg(Theme::css(wash), Theme::css(tint)));
    row->addWidget(avatar, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    const QString trabajo = p.trabajo.trimmed();
    // Blank descriptions and numbers after trimming show fallback texts.
    auto* job = new QLabel(trabajo.isEmpty() ? QStringLiteral("Presupuesto sin descripción") : trabajo, this);
    job->setObjectName(QStringLiteral("jobLabel"));
    job->setWordWrap(true);
    job->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    texts->addWidget(job);
    // Chip, number and date wrap onto a second line on narrow cards.
    auto* metaHolder = new QWidget(this);
    auto* meta = new FlowLayout(metaHolder, 10, 6);
    meta->addWidget(EstadoLook::chip(p.estado, true, metaHolder));
    const QString numero = p.numero.trimmed();
    auto* number
        = new QLabel(numero.isEmpty() ? QStringLiteral("Sin número") : numero, metaHolder);
    number->setProperty("role", QStringLiteral("secondary"));
    number->setMinimumHeight(26);
    meta->addWidget(number);
    auto* when = new QWidget(metaHolder);
    auto* whenRow = new QHBoxLayout(when);
    whenRow->setContentsMargins(0, 0, 0, 0);
    whenRow->setSpacing(4);
    whenRow->addWidget(Icons::label(QStringLiteral("calendar_today"), 14, Theme::main().textSecondary, when));
    auto* date = new QLabel(DateFormat::dayMonthYear(p.fecha.date()), when);
    date->setProperty("role", QStringLiteral("secondary"));
    whenRow->addWidget(date);
    when->setMinimumHeight(26);
    meta->addWidget(when);
    texts->addWidget(metaHolder);
    row->addLayout(texts, 1);

    auto* amount = new QLabel(m_amount, this);
    amount->setObjectName(QStringLiteral("amountLabel"));
    amount->setStyleSheet(
        QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(Theme::css(Theme::main().accent)));
    row->addWidget(amount, 0, Qt::AlignVCenter);
    row->addWidget(Icons::label(QStringLiteral("chevron_right"), 22, Theme::main().textSecondary, this), 0,
                   Qt::AlignVCenter);
    // Must run after all children exist: widgets added later would still catch mouse events and
    // block the card's click and hover.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void HistorialCard::setHover(bool hover)
{
    const Theme::Palette& pal = Theme::main();
    // The whole stylesheet is replaced on each call: hovered gives the raised background and
    // accent border, otherwise the card background and normal border.
    setStyleSheet(
        QStringLiteral("#historialCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(Theme::css(hover ? Theme::raised() : pal.card), Theme::css(hover ? pal.accent : pal.border)));
}

void HistorialCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the release is checked, so releasing outside the card after pressing inside emits
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

void HistorialCard::enterEvent(QEnterEvent*)
{
    setHover(true);
}

void HistorialCard::leaveEvent(QEvent*)
{
    setHover(false);
}
