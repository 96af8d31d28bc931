/*
 * Builds a modal form for recording one collection against a pending balance: the amount, the
 * payment method, the real date and a note. The dialog never writes anything itself.
 * intentarRegistrar checks the typed amount against the balance kept in m_saldo and, if it is
 * accepted, emits registrarRequested with a Cobro for the owning screen to send. The screen then
 * calls setBusy around the request, and while busy the dialog ignores further submits and Escape.
 */
#include "screens/ingresos/marcar_cobrado_dialog.h"

#include "dinero/importe_tecleado.h"
#include "presupuestos/cobros.h"
#include "screens/presupuestos/money_field.h"
#include "widgets/buttons.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

MarcarCobradoDialog::MarcarCobradoDialog(QWidget* anchor, const PorCobrar::Pendiente& pendiente, const QDate& hoy)
    : OverlayDialog(anchor, u"Marcar como cobrado"_s)
    , m_saldo(pendiente.saldo)
{
    setObjectName(u"marcarCobradoDialog"_s);
    setPanelWidth(480);
    // Clicking outside the panel never closes it, so a stray click cannot lose a half-typed
    // amount.
    setDismissOnBackdrop(false);
    // The panel that holds body() is the parent of every widget added below.
    QWidget* panel = body()->parentWidget();

    auto* cliente = new QLabel(wrappable(PorCobrar::cliente(pendiente.presupuesto)), panel);
    cliente->setWordWrap(true);
    cliente->setStyleSheet(u"font-size: 16px; font-weight: 800;"_s);
    body()->addWidget(cliente);
    auto* saldo = new QLabel(wrappable(PorCobrar::numero(pendiente.presupuesto) + u" · Saldo "_s
                                       + PorCobrar::dinero(pendiente.saldo)),
                             panel);
    saldo->setObjectName(u"saldoLabel"_s);
    saldo->setWordWrap(true);
    saldo->setProperty("role", u"secondary"_s);
    body()->addWidget(saldo);
    body()->addSpacing(8);

    auto add = [&](const QString& caption, QWidget* field) {
        body()->addWidget(FormFields::label(caption, panel));
        body()->addWidget(field);
        body()->addSpacing(6);
    };
    m_monto = new MoneyField(panel);
    m_monto->setObjectName(u"importeField"_s);
    // Prefilled from the balance; abrir selects it so that typing replaces it.
    m_monto->setText(PorCobrar::montoInicial(pendiente.saldo));
    // Enter in the amount submits, the same as the primary button.
    connect(m_monto, &QLineEdit::returnPressed, this, &MarcarCobradoDialog::intentarRegistrar);
    add(u"Importe recibido"_s, m_monto);

    m_medio = new QComboBox(panel);
    m_medio->setObjectName(u"medioBox"_s);
    m_medio->addItems(Cobros::mediosPago());
    // QComboBox only switches when this text is among mediosPago(); otherwise the first item stays
    // selected.
    m_medio->setCurrentText(u"Transferencia"_s);
    add(u"Medio de pago"_s, m_medio);

    m_fecha = new QDateEdit(panel);
    m_fecha->setObjectName(u"fechaRealEdit"_s);
    m_fecha->setDisplayFormat(u"dd/MM/yyyy"_s);
    m_fecha->setCalendarPopup(true);
    // From the first year the app was used up to today: money cannot arrive in the future.
    m_fecha->setDateRange(QDate(2020, 1, 1), hoy);
    m_fecha->setDate(hoy);
    add(u"Fecha real del cobro"_s, m_fecha);

    m_observacion = FormFields::textArea(2, panel);
    m_observacion->setObjectName(u"observacionEdit"_s);
    m_observacion->setPlainText(u"Cobro histórico registrado desde Por cobrar"_s);
    add(u"Observación (opcional)"_s, m_observacion);

    auto* nota = new QHBoxLayout;
    nota->addWidget(Icons::label(u"info_outline"_s, 18, Theme::main().accent, panel), 0, Qt::AlignTop);
    auto* notaTexto = new QLabel(u"Elegí la fecha en que realmente recibiste el dinero. Así el cobro queda registrado "
                                 u"en ese período y no como ingreso de este mes."_s,
                                 panel);
    notaTexto->setWordWrap(true);
    notaTexto->setProperty("role", u"secondary"_s);
    nota->addWidget(notaTexto, 1);
    body()->addLayout(nota);

    m_cancelar = addButton(u"Cancelar"_s, Role::Cancel);
    m_registrar = new PrimaryButton(u"Registrar cobro"_s, u"check"_s);
    m_registrar->setObjectName(u"registrarCobroButton"_s);
    addButton(m_registrar, Role::Primary, false);
    // A click validates first; nothing is emitted until the amount passes.
    connect(m_registrar, &QPushButton::clicked, this, &MarcarCobradoDialog::intentarRegistrar);
}

QPushButton* MarcarCobradoDialog::registrarButton() const
{
    return m_registrar;
}

void MarcarCobradoDialog::abrir()
{
    open();
    // Focus and selection come after open(), so the prefilled amount can be overwritten at once.
    m_monto->setFocus();
    m_monto->selectAll();
}

void MarcarCobradoDialog::setBusy(bool busy)
{
    // m_busy is what blocks a second submit and Escape. The amount and note fields stay editable
    // but cannot be sent.
    m_busy = busy;
    m_registrar->setBusy(busy, u"Registrando..."_s);
    m_cancelar->setEnabled(!busy);
    m_medio->setEnabled(!busy);
    m_fecha->setEnabled(!busy);
}

void MarcarCobradoDialog::keyPressEvent(QKeyEvent* event)
{
    // While the collection is being recorded there is no cancelling it.
    if (m_busy && event->key() == Qt::Key_Escape) {
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

void MarcarCobradoDialog::intentarRegistrar()
{
    // Stops Enter in the amount field, which setBusy leaves enabled, from sending a second
    // request.
    if (m_busy) {
        return;
    }
    // An unreadable entry gives an empty optional, which is passed on as is for PorCobrar::rechazo
    // to judge.
    const std::optional<Dinero> monto = ImporteTecleado::leer(m_monto->text());
    const QString rechazo = PorCobrar::rechazo(monto, m_saldo);
    // A non-empty text means refused: the message is shown and focus returns to the amount,
    // leaving everything typed in place.
    if (!rechazo.isEmpty()) {
        SnackBar::show(this, rechazo, SnackBar::Kind::Error);
        m_monto->setFocus();
        return;
    }
    // *monto is dereferenced only after rechazo accepted it, so this relies on rechazo refusing an
    // empty optional. The concept text is derived from the amount and the balance, and the note is
    // sent trimmed.
    Q_EMIT registrarRequested(Cobro{*monto, PorCobrar::concepto(*monto, m_saldo), m_medio->currentText(), m_fecha->date(),
                                    m_observacion->toPlainText().trimmed()});
}
