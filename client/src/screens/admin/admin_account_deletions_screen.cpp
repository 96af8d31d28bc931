/*
 * Lists the account deletion requests and lets the admin process one after two confirmations.
 * cargar fetches the requests. mostrar rebuilds the summary and one card per request, and adds a
 * process button to each pending card. procesar asks twice, then ejecutar calls the service and
 * reloads on success. m_processing ties these together: while a deletion runs, reloads and further
 * processing are refused and the refresh and process buttons are disabled.
 */
#include "screens/admin/admin_account_deletions_screen.h"

#include "admin/actividad_admin.h"
#include "api/async.h"
#include "services/admin_service.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// The text goes through wrappable and is shown as plain text, so request data is never read as
// markup. A style sheet is applied only when one is given.
QLabel* texto(const QString& text, QWidget* parent, const QString& style = {})
{
    auto* l = new QLabel(wrappable(text), parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!style.isEmpty()) {
        l->setStyleSheet(style);
    }
    return l;
}

} // namespace

AdminAccountDeletionsScreen::AdminAccountDeletionsScreen(const AppContext& context, bool withBack, QWidget* parent)
    : AdminPage(QStringLiteral("AdminAccountDeletionsScreen"), QStringLiteral("Eliminación de cuentas"),
                QStringLiteral("Actualizar"), withBack, parent)
    , m_context(context)
{
    // Header card with the title and the summary label that mostrar fills in after each load.
    QWidget* host = content();
    auto* header = new Card(host, 20);
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(14);
    headerRow->addWidget(Icons::label(QStringLiteral("delete"), 34, Theme::danger(), header), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(texto(QStringLiteral("Solicitudes de eliminación"), header,
                           QStringLiteral("font-size: 20px; font-weight: 800;")));
    m_resumen = texto(QString(), header);
    m_resumen->setObjectName(QStringLiteral("resumen"));
    m_resumen->setProperty("role", QStringLiteral("subtitle"));
    texts->addWidget(m_resumen);
    headerRow->addLayout(texts, 1);
    header->body()->addLayout(headerRow);
    column()->addWidget(header);

    auto* note = new Card(host, 16);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(Icons::label(QStringLiteral("shield"), 24, Theme::main().accent, note), 0, Qt::AlignTop);
    auto* noteText = texto(QStringLiteral("Solo el Super Admin puede procesar estas solicitudes. El borrado se realiza "
                                          "dentro de una transacción: si una tabla impide completar el proceso, no se "
                                          "aplica un borrado parcial."),
                           note);
    noteText->setProperty("role", QStringLiteral("secondary"));
    noteRow->addWidget(noteText, 1);
    note->body()->addLayout(noteRow);
    column()->addWidget(note);

    // The returned area bundles the stacked widget, with this label as its empty page, and the box
    // and column that the request cards are parented to and laid out in.
    const CardArea area = addCardArea(texto(QStringLiteral("No hay solicitudes de eliminación."), nullptr), 12);
    m_area = area.stack;
    m_cardsBox = area.box;
    m_cardsColumn = area.cards;

    // Every refresh request reloads the list; the first load starts right away.
    connect(this, &AdminPage::refreshRequested, this, &AdminAccountDeletionsScreen::cargar);
    cargar();
}

AdminAccountDeletionsScreen::Lista AdminAccountDeletionsScreen::lista() const
{
    // The stack's current page index is read back as Lista: 0 is loading, 1 is empty, 2 is the
    // cards. The index is always set through the same enum.
    return Lista(m_area->currentIndex());
}

QString AdminAccountDeletionsScreen::resumen() const
{
    return m_resumen->text();
}

void AdminAccountDeletionsScreen::cargar()
{
    // A reload while a deletion runs is ignored, so the cards and buttons that setProcessing
    // disabled are not swapped for enabled ones mid-job.
    if (m_processing) {
        return;
    }
    // setLoading is true only for the first load. Later loads only switch the area to its loading
    // page.
    setLoading(m_first);
    m_area->setCurrentIndex(int(Lista::Cargando));
    // The reply replaces the list rather than merging into it, and entries that are not objects
    // are skipped.
    whenDone(AdminService(m_context.api).solicitudesEliminacion(), this, [this](const QJsonArray& requests) {
        m_first = false;
        setLoading(false);
        m_solicitudes.clear();
        for (const QJsonValue& v : requests) {
            if (v.isObject()) {
                m_solicitudes.append(v.toObject());
            }
        }
        mostrar();
        Q_EMIT loaded();
    });
}

void AdminAccountDeletionsScreen::mostrar()
{
    // Counts the pending requests for the summary. For example, three requests with one pending
    // give "1 pendientes · 3 totales".
    int pendientes = 0;
    for (const QJsonObject& r : std::as_const(m_solicitudes)) {
        pendientes += ActividadAdmin::pendiente(r) ? 1 : 0;
    }
    m_resumen->setText(QStringLiteral("%1 pendientes · %2 totales").arg(pendientes).arg(m_solicitudes.size()));

    // The old cards, which are the direct children of the box, are scheduled for deletion, and the
    // button list is emptied before new cards and buttons are built.
    for (QWidget* w : m_cardsBox->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->deleteLater();
    }
    m_buttons.clear();
    for (const QJsonObject& r : std::as_const(m_solicitudes)) {
        const bool pendiente = ActividadAdmin::pendiente(r);
        auto* card = new Card(m_cardsBox, 18);
        card->setObjectName(QStringLiteral("requestCard"));
        card->body()->setSpacing(6);
        // Pending requests get an orange border and, further down, the process button.
        if (pendiente) {
            card->setStyleSheet(QStringLiteral("#requestCard { border: 1.5px solid %1; }").arg(Theme::css(Theme::orange())));
        }
        auto* top = new QHBoxLayout;
        const QString name = ActividadAdmin::texto(r, "name");
        // A request without a name is shown as "Usuario eliminado". A missing email or id is shown
        // as "-".
        top->addWidget(texto(name.isEmpty() ? QStringLiteral("Usuario eliminado") : name, card,
                             QStringLiteral("font-size: 16px; font-weight: 800;")),
                       1);
        const ActividadAdmin::Estado estado = ActividadAdmin::estadoSolicitud(ActividadAdmin::texto(r, "status"));
        top->addWidget(AdminPage::badge(estado.texto, AdminPage::color(estado.tono), card), 0, Qt::AlignTop);
        card->body()->addLayout(top);
        const QString email = ActividadAdmin::texto(r, "email");
        QLabel* emailLabel = texto(email.isEmpty() ? QStringLiteral("-") : email, card);
        emailLabel->setProperty("role", QStringLiteral("secondary"));
        card->body()->addWidget(emailLabel);
        const QString id = ActividadAdmin::texto(r, "id");
        QLabel* meta = texto(QStringLiteral("Solicitud #") + (id.isEmpty() ? QStringLiteral("-") : id) + QStringLiteral(" · ")
                                 + ActividadAdmin::fecha(ActividadAdmin::texto(r, "requested_at"),
                                                         ActividadAdmin::Separador::Blanco),
                             card);
        meta->setProperty("role", QStringLiteral("caption"));
        card->body()->addWidget(meta);
        if (pendiente) {
            auto* button = new QPushButton(QStringLiteral("Procesar eliminación"), card);
            button->setObjectName(QStringLiteral("procesarButton"));
            button->setCursor(Qt::PointingHandCursor);
            button->setIcon(Icons::icon(QStringLiteral("delete_forever"), Qt::white, 18));
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 800; }"
                                                 " QPushButton:hover { background: %2; }"
                                                 " QPushButton:disabled { background: %3; }")
                                      .arg(Theme::css(Theme::danger()), Theme::css(Theme::danger().lighter(110)),
                                           Theme::css(Theme::raised())));
            // The lambda captures its own copy of the request object, so the button still refers
            // to the right request after m_solicitudes is replaced.
            connect(button, &QPushButton::clicked, this, [this, r] { procesar(r); });
            card->body()->addWidget(button, 0, Qt::AlignLeft);
            m_buttons.append(button);
        }
        m_cardsColumn->addWidget(card);
    }
    // The empty page shows only when the reply held no object entries.
    m_area->setCurrentIndex(int(m_solicitudes.isEmpty() ? Lista::Vacia : Lista::Solicitudes));
}

void AdminAccountDeletionsScreen::procesar(const QJsonObject& request)
{
    // A request without a positive id is ignored, and so is any request while another deletion is
    // running.
    const qint64 id = ActividadAdmin::idSolicitud(request);
    if (id <= 0 || m_processing) {
        return;
    }
    const QString name = ActividadAdmin::texto(request, "name");
    const QString email = ActividadAdmin::texto(request, "email");
    // The first dialog names the account, falling back to "Usuario" and "-". Only the "Continuar"
    // answer leads on.
    auto* first = OverlayDialog::confirm(this, QStringLiteral("Procesar eliminación"),
                                         QStringLiteral("Se eliminará la cuenta de ")
                                             + (name.isEmpty() ? QStringLiteral("Usuario") : name) + QStringLiteral(" (")
                                             + (email.isEmpty() ? QStringLiteral("-") : email)
                                             + QStringLiteral(") y los datos asociados. Esta acción no se puede deshacer."),
                                         QStringLiteral("Continuar"));
    first->setObjectName(QStringLiteral("procesarDialog"));
    first->body()->insertWidget(0, Icons::label(QStringLiteral("warning"), 28, Theme::orange(), first));
    // Only the id is captured. The second dialog is created only after the first one closes with
    // "Continuar".
    connect(first, &OverlayDialog::finished, this, [this, id](const QString& choice) {
        if (choice != QStringLiteral("Continuar")) {
            return;
        }
        auto* second = new OverlayDialog(
            this, QStringLiteral("Confirmación final"),
            QStringLiteral("Confirmá una vez más. Obranova intentará borrar todos los registros vinculados mediante "
                           "user_id dentro de una sola transacción. Si algo falla, se revierte todo."));
        second->setObjectName(QStringLiteral("confirmacionFinalDialog"));
        // Only the buttons close it: a stray click beside it must not count as an answer.
        second->setDismissible(false);
        second->addButton(QStringLiteral("No eliminar"), OverlayDialog::Role::Cancel);
        QPushButton* eliminar = second->addButton(QStringLiteral("ELIMINAR DEFINITIVAMENTE"), OverlayDialog::Role::Danger);
        eliminar->setIcon(Icons::icon(QStringLiteral("delete_forever"), Qt::white, 18));
        // Only the exact label of the danger button starts the deletion. "No eliminar" or any
        // other result does nothing.
        connect(second, &OverlayDialog::finished, this, [this, id](const QString& final) {
            if (final == QStringLiteral("ELIMINAR DEFINITIVAMENTE")) {
                ejecutar(id);
            }
        });
        second->open();
    });
    first->open();
}

void AdminAccountDeletionsScreen::setProcessing(bool processing)
{
    // One switch for the whole busy state: the flag, the page's busy look, the refresh button and
    // every process button currently shown.
    m_processing = processing;
    setBusy(processing);
    refreshButton()->setEnabled(!processing);
    for (QPushButton* b : std::as_const(m_buttons)) {
        b->setEnabled(!processing);
    }
}

void AdminAccountDeletionsScreen::ejecutar(qint64 id)
{
    // Processing is set before the call, so a reload or a second confirmation can't start while
    // the deletion runs.
    setProcessing(true);
    whenDone(AdminService(m_context.api).procesarEliminacionCuenta(id), this, [this](const AdminResult& r) {
        // Processing must be cleared before cargar runs, because cargar returns at once while
        // m_processing is true.
        setProcessing(false);
        // Shows the server's message when there is one, otherwise a generic one. The success or
        // error style follows r.ok.
        SnackBar::show(this, r.message.isEmpty() ? QStringLiteral("Proceso finalizado.") : r.message,
                       r.ok ? SnackBar::Kind::Success : SnackBar::Kind::Error);
        if (r.ok) {
            cargar();
        }
        // processed reports the outcome after the reload, if any, has been started.
        Q_EMIT processed(r.ok);
    });
}
