/*
 * A QLineEdit for money amounts. It shows a fixed "$ " label on the left and a right-aligned echo
 * label on the right. On each text change, markValidity re-reads the text through ImporteTecleado,
 * refreshes the echo and moves it. It also flips an "invalid" dynamic property, which the style
 * sheet reacts to.
 */
#include "screens/presupuestos/money_field.h"

#include "dinero/importe_tecleado.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QStyle>

MoneyField::MoneyField(QWidget* parent)
    : QLineEdit(parent)
{
    auto* prefix = new QLabel(QStringLiteral("$ "), this);
    prefix->setObjectName(QStringLiteral("moneyPrefix"));
    prefix->setStyleSheet(
        QStringLiteral("color: %1; font-size: 15px; font-weight: 700;").arg(Theme::css(Theme::main().textSecondary)));
    prefix->setAttribute(Qt::WA_TransparentForMouseEvents);
    prefix->move(14, 0);
    prefix->setFixedHeight(46);
    m_echo = new QLabel(this);
    m_echo->setObjectName(QStringLiteral("moneyEcho"));
    m_echo->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(Theme::css(Theme::main().textSecondary)));
    m_echo->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_echo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The left margin of 14 matches the prefix's x position. placeEcho sets it again each time, so
    // the text start never moves.
    setTextMargins(14, 0, 0, 0);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setPlaceholderText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, &MoneyField::markValidity);
    // Run once by hand so the echo and validity match the initial empty text before any typing.
    markValidity();
}

bool MoneyField::isValidAmount() const
{
    return ImporteTecleado::leer(text()).has_value();
}

QString MoneyField::echoText() const
{
    return ImporteTecleado::eco(text());
}

void MoneyField::markValidity()
{
    m_echo->setText(echoText());
    placeEcho();
    const bool invalid = !isValidAmount();
    // An unset property reads as false, so a field that starts valid sets nothing. The echo above
    // is still refreshed on every change; only the costly repolish is skipped.
    if (property("invalid").toBool() == invalid) {
        return;
    }
    setProperty("invalid", invalid);
    setToolTip(invalid ? InvalidMessage : QString());
    // Re-applies the style sheet's [invalid="true"] rule.
    style()->unpolish(this);
    style()->polish(this);
}

void MoneyField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeEcho();
}

void MoneyField::placeEcho()
{
    // The echo sits at the right end; the text stops before it so the two never overlap.
    const int width = m_echo->text().isEmpty() ? 0 : m_echo->sizeHint().width() + 12;
    m_echo->setGeometry(this->width() - width, 0, std::max(0, width - 12), height());
    setTextMargins(14, 0, width, 0);
}

Dinero MoneyField::amount() const
{
    // A refused text and a blank one both give a default Dinero here. Only isValidAmount tells
    // them apart from a real zero.
    return ImporteTecleado::leer(text()).value_or(Dinero());
}
