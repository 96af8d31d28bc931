#pragma once

#include <QLineEdit>

// A line for an amount in pesos: "$ " stays in front of what is typed. Anything may be typed;
// Importe::leer makes sense of it.
class MoneyField : public QLineEdit
{
    Q_OBJECT
public:
    explicit MoneyField(QWidget* parent = nullptr);
    double amount() const;
};
