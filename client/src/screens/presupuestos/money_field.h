#pragma once

#include <QLineEdit>

// A line for an amount in pesos: "$ " stays in front of what is typed. Anything may be typed;
// Importe::leer makes sense of it, and a text that is not an amount is shown as invalid.
class MoneyField : public QLineEdit
{
    Q_OBJECT
public:
    static inline const QString InvalidMessage
        = QStringLiteral("Ingresá un importe válido, solo con números (por ejemplo 15000 o 1.500,50).");

    explicit MoneyField(QWidget* parent = nullptr);
    double amount() const;
    // Empty, or readable as an amount.
    bool isValidAmount() const;

private:
    void markValidity();
};
