#pragma once

#include "screens/centro_tecnico/tarjeta_accion.h"

// A back-office module on the administration hub: the action card with an optional counter
// badge in its top-right corner.
class ModuleCard : public TarjetaAccion
{
    Q_OBJECT
public:
    ModuleCard(const QString& icon, const QColor& color, const QString& title, const QString& subtitle,
               const QString& badge, QWidget* parent = nullptr);

    QString badgeText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_badge;
};
