#pragma once

#include "models/presupuesto.h"

#include <QFrame>

// One quote in a client's history: the status avatar, the job, the status chip, the number, the
// date and the amount, with a chevron. The whole card is clickable.
class HistorialCard : public QFrame
{
    Q_OBJECT
public:
    explicit HistorialCard(const Presupuesto& presupuesto, QWidget* parent = nullptr);
    QString amountText() const { return m_amount; }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHover(bool hover);
    QString m_amount;
};
