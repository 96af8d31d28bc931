#include "screens/presupuestos/money_field.h"

#include "presupuestos/importe.h"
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
    setTextMargins(14, 0, 0, 0);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setPlaceholderText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, &MoneyField::markValidity);
}

bool MoneyField::isValidAmount() const
{
    return Importe::leerEstricto(text()).has_value();
}

void MoneyField::markValidity()
{
    const bool invalid = !isValidAmount();
    if (property("invalid").toBool() == invalid) {
        return;
    }
    setProperty("invalid", invalid);
    setToolTip(invalid ? InvalidMessage : QString());
    // Re-applies the style sheet's [invalid="true"] rule.
    style()->unpolish(this);
    style()->polish(this);
}

double MoneyField::amount() const
{
    return Importe::leer(text());
}
