#pragma once

#include "ingresos/por_cobrar.h"
#include "widgets/overlay_dialog.h"

#include <QDate>

class MoneyField;
class PrimaryButton;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

// "Marcar como cobrado": the amount received, how, and the date it really came in, so the income
// counts it in that month. Checks the amount before anything is sent and stays open while the
// collection is recorded (a refusal keeps what was typed); the screen closes it on success.
class MarcarCobradoDialog : public OverlayDialog
{
    Q_OBJECT
public:
    struct Cobro
    {
        Dinero monto;
        QString concepto;
        QString medioPago;
        QDate fecha;
        QString observaciones; // trimmed
    };

    MarcarCobradoDialog(QWidget* anchor, const PorCobrar::Pendiente& pendiente, const QDate& hoy = QDate::currentDate());

    // Shows the dialog with the amount focused.
    void abrir();
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    MoneyField* montoField() const { return m_monto; }
    QComboBox* medioBox() const { return m_medio; }
    QDateEdit* fechaEdit() const { return m_fecha; }
    QPlainTextEdit* observacionEdit() const { return m_observacion; }
    QPushButton* registrarButton() const;
    QPushButton* cancelarButton() const { return m_cancelar; }

public Q_SLOTS:
    void intentarRegistrar();

Q_SIGNALS:
    void registrarRequested(const MarcarCobradoDialog::Cobro& cobro);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Dinero m_saldo;
    bool m_busy = false;
    MoneyField* m_monto;
    QComboBox* m_medio;
    QDateEdit* m_fecha;
    QPlainTextEdit* m_observacion;
    QPushButton* m_cancelar;
    PrimaryButton* m_registrar;
};
