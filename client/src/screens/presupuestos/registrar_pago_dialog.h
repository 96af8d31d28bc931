#pragma once

#include "dinero/dinero.h"
#include "widgets/overlay_dialog.h"

#include <QDate>
#include <optional>

class MoneyField;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

// "Registrar pago": amount, concept, method, date and a note. It checks the amount against the
// balance before anything is sent and stays open while the payment is recorded, so a refusal keeps
// what was typed; the screen closes it once the backend accepted the payment.
class RegistrarPagoDialog : public OverlayDialog
{
    Q_OBJECT
public:
    struct Pago
    {
        Dinero monto;
        QString concepto;
        QString medioPago;
        QDate fecha;
        QString observaciones; // trimmed
    };

    RegistrarPagoDialog(QWidget* anchor, Dinero saldo, bool hayPagos, const QDate& hoy = QDate::currentDate());

    // Shows the dialog with the amount focused.
    void abrir();
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    MoneyField* montoField() const { return m_monto; }
    QComboBox* conceptoBox() const { return m_concepto; }
    QComboBox* medioBox() const { return m_medio; }
    QDateEdit* fechaEdit() const { return m_fecha; }
    QPlainTextEdit* observacionEdit() const { return m_observacion; }
    QPushButton* registrarButton() const { return m_registrar; }

public Q_SLOTS:
    // Reads the amount; a refusal is a snack bar and nothing is sent.
    void intentarRegistrar();

Q_SIGNALS:
    void registrarRequested(const RegistrarPagoDialog::Pago& pago);

private:
    Dinero m_saldo;
    bool m_busy = false;
    MoneyField* m_monto;
    QComboBox* m_concepto;
    QComboBox* m_medio;
    QDateEdit* m_fecha;
    QPlainTextEdit* m_observacion;
    QPushButton* m_cancelar;
    QPushButton* m_registrar;
};
