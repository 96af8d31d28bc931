#include "screens/presupuestos/money_field.h"

#include "presupuestos/importe.h"
#include "widgets/theme.h"

#include <QLabel>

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
}

double MoneyField::amount() const
{
    return Importe::leer(text());
}
