#pragma once

#include "dinero/importe_tecleado.h"

#include <QLineEdit>

class QLabel;

// A line for an amount in pesos: "$ " stays in front of what is typed. Anything may be typed;
// ImporteTecleado reads it, a text it refuses is marked invalid, and while typing the field shows on
// its right the amount it will record ("= $ 1.500,50"), so no reading is a surprise.
class MoneyField : public QLineEdit
{
    Q_OBJECT
public:
    static inline const QString InvalidMessage = ImporteTecleado::mensajeInvalido();

    explicit MoneyField(QWidget* parent = nullptr);
    // The amount typed; 0 when blank or refused.
    Dinero amount() const;
    // Empty, or readable as an amount.
    bool isValidAmount() const;
    // The echo shown beside the text: "= $ 1.500,50", "" when blank or refused.
    QString echoText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void markValidity();
    void placeEcho();

    QLabel* m_echo = nullptr;
};
