/*
 * Builds the payment form inside an overlay dialog and turns a valid entry into a
 * registrarRequested signal. The constructor fills every field with a default: the amount and
 * concept come from Cobros, based on the balance and on whether earlier payments exist, the method
 * starts on "Transferencia", and the date starts on the given day. Pressing Enter in the amount
 * field and clicking the primary button both go to intentarRegistrar. That method checks the
 * amount against the balance stored at construction and emits the payment without closing the
 * dialog. While setBusy(true) is in effect, further attempts are ignored and both buttons are
 * disabled.
 */
#include "screens/presupuestos/registrar_pago_dialog.h"

#include "dinero/importe_tecleado.h"
#include "presupuestos/cobros.h"
#include "screens/presupuestos/money_field.h"
#include "widgets/form_fields.h"
#include "widgets/snack_bar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

RegistrarPagoDialog::RegistrarPagoDialog(QWidget* anchor, Dinero saldo, bool hayPagos, const QDate& hoy)
    : OverlayDialog(anchor, u"Registrar pago"_s)
    , m_saldo(saldo)
{
    setObjectName(u"registrarPagoDialog"_s);
    QWidget* panel = body()->parentWidget();
    // Each field goes under its caption with a 6 px gap. Fields are parented to the panel that
    // holds the body layout, not to the dialog itself.
    auto add = [&](const QString& caption, QWidget* field) {
        body()->addWidget(FormFields::label(caption, panel));
        body()->addWidget(field);
        body()->addSpacing(6);
    };

    m_monto = new MoneyField(panel);
    m_monto->setObjectName(u"montoField"_s);
    m_monto->setText(Cobros::montoInicial(saldo));
    connect(m_monto, &QLineEdit::returnPressed, this, &RegistrarPagoDialog::intentarRegistrar);
    add(u"Monto"_s, m_monto);

    m_concepto = new QComboBox(panel);
    m_concepto->setObjectName(u"conceptoBox"_s);
    m_concepto->addItems({u"Anticipo"_s, u"Pago parcial"_s, u"Pago final"_s, u"Otro"_s});
    // On a non-editable combo box, setCurrentText only changes the selection when the text matches
    // one of the four items; otherwise "Anticipo", the first item, stays selected.
    m_concepto->setCurrentText(Cobros::conceptoInicial(hayPagos, saldo));
    add(u"Concepto"_s, m_concepto);

    m_medio = new QComboBox(panel);
    m_medio->setObjectName(u"medioBox"_s);
    m_medio->addItems(Cobros::mediosPago());
    m_medio->setCurrentText(u"Transferencia"_s);
    add(u"Medio de pago"_s, m_medio);

    m_fecha = new QDateEdit(panel);
    m_fecha->setObjectName(u"fechaEdit"_s);
    m_fecha->setDisplayFormat(u"dd/MM/yyyy"_s);
    m_fecha->setCalendarPopup(true);
    m_fecha->setDateRange(QDate(2020, 1, 1), QDate(2100, 1, 1));
    m_fecha->setDate(hoy);
    add(u"Fecha"_s, m_fecha);

    m_observacion = FormFields::textArea(2, panel);
    m_observacion->setObjectName(u"observacionEdit"_s);
    add(u"Observación (opcional)"_s, m_observacion);

    m_cancelar = addButton(u"Cancelar"_s, Role::Cancel);
    m_registrar = addButton(u"Registrar pago"_s, Role::Primary, false);
    m_registrar->setObjectName(u"registrarButton"_s);
    connect(m_registrar, &QPushButton::clicked, this, &RegistrarPagoDialog::intentarRegistrar);
}

void RegistrarPagoDialog::abrir()
{
    open();
    m_monto->setFocus();
    m_monto->selectAll();
}

void RegistrarPagoDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_registrar->setText(busy ? u"Registrando..."_s : u"Registrar pago"_s);
    m_registrar->setEnabled(!busy);
    m_cancelar->setEnabled(!busy);
}

void RegistrarPagoDialog::intentarRegistrar()
{
    // Without this guard, a second Enter while a payment is being recorded would emit the same
    // payment twice.
    if (m_busy) {
        return;
    }
    // leer yields no value when the text cannot be read as an amount. An empty refusal string
    // means accepted, so the dereference of monto below relies on rechazoMonto refusing a missing
    // value.
    const std::optional<Dinero> monto = ImporteTecleado::leer(m_monto->text());
    const QString rechazo = Cobros::rechazoMonto(monto, m_saldo);
    if (!rechazo.isEmpty()) {
        SnackBar::show(this, rechazo, SnackBar::Kind::Error);
        m_monto->setFocus();
        return;
    }
    // The dialog stays open after emitting, and busy is not set here; the receiver decides when to
    // call setBusy and when to close.
    Q_EMIT registrarRequested(
        Pago{*monto, m_concepto->currentText(), m_medio->currentText(), m_fecha->date(), m_observacion->toPlainText().trimmed()});
}
