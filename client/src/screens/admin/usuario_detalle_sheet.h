#pragma once

#include "widgets/bottom_sheet.h"

#include <QJsonArray>
#include <QJsonObject>

class QPushButton;

// A user's sheet in the back-office: identity, usage summary, recent activity and the control that
// suspends the account (with a reason) or reactivates it. The choice, once confirmed, closes the
// sheet and is reported with estadoElegido().
class UsuarioDetalleSheet : public BottomSheet
{
    Q_OBJECT
public:
    UsuarioDetalleSheet(QWidget* anchor, const QJsonObject& usuario, const QJsonObject& summary,
                        const QJsonArray& activity);

    // None for administrators.
    QPushButton* estadoButton() const { return m_estado; }

    static const QStringList& motivos();

public Q_SLOTS:
    void confirmarSuspension();
    void confirmarReactivacion();

Q_SIGNALS:
    void estadoElegido(bool suspender, const QString& motivo);

private:
    QJsonObject m_usuario;
    QPushButton* m_estado = nullptr;
};
