/*
 * Builds a bottom sheet for one user: profile, usage summary, up to six recent activity entries
 * and access state. Everything is assembled once in the constructor from the user, summary and
 * activity JSON passed in. For non-admin users a single button opens either the suspension or the
 * reactivation confirmation. A confirmed choice dismisses the sheet and emits estadoElegido, with
 * true and the reason for a suspension, or false and an empty string for a reactivation.
 */
#include "screens/admin/usuario_detalle_sheet.h"

#include "admin/usuario_admin.h"
#include "api/json_readers.h"
#include "format/money_format.h"
#include "screens/admin/admin_page.h"
#include "screens/centro_tecnico/tile_grid.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// This is the character limit for a custom suspension reason typed in the free-text box.
constexpr int MotivoMax = 250;

// Reads one integer field through JsonRead::integer; the key is a plain C string so callers can
// pass literals.
qint64 entero(const QJsonObject& o, const char* key)
{
    return JsonRead::integer(o.value(QLatin1String(key)));
}

// Builds one label/value line: an icon, a secondary caption and a bold, right-aligned value.
// Caption and value get equal stretch, so each takes half of the remaining width.
QWidget* fila(const QString& icon, const QString& label, const QString& value, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    layout->addWidget(Icons::label(icon, 20, Theme::main().textSecondary, row));
    auto* l = new QLabel(label, row);
    l->setProperty("role", QStringLiteral("secondary"));
    layout->addWidget(l, 1);
    auto* v = new QLabel(wrappable(value), row);
    v->setObjectName(QStringLiteral("valor"));
    // Plain text keeps user-supplied values from being read as rich-text markup, and word wrap
    // lets long values spill onto further lines.
    v->setTextFormat(Qt::PlainText);
    v->setWordWrap(true);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setStyleSheet(QStringLiteral("font-weight: 700;"));
    layout->addWidget(v, 1);
    return row;
}

// Puts the rows into one Card and reparents each of them, so the card owns them whatever parent,
// or none, they were created with.
Card* filas(const QList<QWidget*>& rows, QWidget* parent)
{
    auto* card = new Card(parent, 14);
    card->body()->setSpacing(6);
    for (QWidget* r : rows) {
        r->setParent(card);
        card->body()->addWidget(r);
    }
    return card;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    return l;
}

} // namespace

// These are the reasons offered in the suspension combo. The "Otro" entry is compared by its text
// in confirmarSuspension to show the free-text box, so its wording must match there.
const QStringList& UsuarioDetalleSheet::motivos()
{
    // As a function-local static, the list is built once, on the first call.
    static const QStringList list{QStringLiteral("Uso indebido"),
                                  QStringLiteral("Spam"),
                                  QStringLiteral("Incumplimiento de normas"),
                                  QStringLiteral("Solicitud del usuario"),
                                  QStringLiteral("Pago o cuenta en revisión"),
                                  QStringLiteral("Otro")};
    return list;
}

UsuarioDetalleSheet::UsuarioDetalleSheet(QWidget* anchor, const QJsonObject& u, const QJsonObject& summary,
                                         const QJsonArray& activity)
    : BottomSheet(anchor)
    , m_usuario(u)
{
    setObjectName(QStringLiteral("usuarioDetalleSheet"));
    // Both flags are read once and decide which badges, button and notice are built; the sheet
    // does not rebuild if the user's state changes later.
    const bool suspendido = UsuarioAdmin::estaSuspendido(u);
    const bool admin = UsuarioAdmin::esAdmin(u);

    // The scroll area is created without a parent and is owned once it is added to the sheet's
    // body at the end; setWidget makes it own the page.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 4, 8, 8);
    column->setSpacing(14);

    auto* avatar = new QLabel(UsuarioAdmin::inicial(u), page);
    avatar->setFixedSize(78, 78);
    avatar->setAlignment(Qt::AlignCenter);
    QColor wash = Theme::main().accent;
    wash.setAlphaF(0.2f);
    // A border radius of half the 78 px side turns the square label into a circle.
    avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 39px; font-size: 30px;"
                                         " font-weight: 800;")
                              .arg(Theme::css(wash), Theme::css(Theme::main().accent.lighter(130))));
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    auto* name = new QLabel(wrappable(UsuarioAdmin::nombre(u)), page);
    name->setObjectName(QStringLiteral("sheetName"));
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
    column->addWidget(name);
    auto* email = new QLabel(wrappable(UsuarioAdmin::email(u)), page);
    email->setTextFormat(Qt::PlainText);
    email->setWordWrap(true);
    email->setAlignment(Qt::AlignCenter);
    email->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(email);
    auto* badges = new QHBoxLayout;
    badges->addStretch(1);
    if (admin) {
        badges->addWidget(AdminPage::badge(QStringLiteral("ADMIN"), Theme::purple(), page));
    }
    badges->addWidget(suspendido ? AdminPage::badge(QStringLiteral("SUSPENDIDO"), Theme::danger(), page)
                                 : AdminPage::badge(QStringLiteral("ACTIVO"), Theme::green(), page));
    badges->addStretch(1);
    column->addLayout(badges);

    // The identity card shows the "#id" number, the formatted last access and the short
    // registration date, each in a fila row.
    column->addWidget(filas({fila(QStringLiteral("badge"), QStringLiteral("ID de usuario"),
                                  QStringLiteral("#%1").arg(UsuarioAdmin::id(u)), page),
                             fila(QStringLiteral("access_time"), QStringLiteral("Último acceso"),
                                  UsuarioAdmin::ultimoAcceso(u.value(QLatin1String("last_login_at"))), page),
                             fila(QStringLiteral("event"), QStringLiteral("Registrado"),
                                  UsuarioAdmin::fechaCorta(u.value(QLatin1String("created_at"))), page)},
                            page));

    column->addWidget(heading(QStringLiteral("Resumen de uso"), page));
    const QJsonObject presupuestos = JsonRead::object(summary.value(QLatin1String("presupuestos")));
    const QJsonObject aportes = JsonRead::object(summary.value(QLatin1String("contributions")));
    // The grid asks this callback for its column count. The callback reads the sheet's width and
    // ignores its argument: at 620 px or wider the four tiles sit in one row, otherwise in two
    // rows of two.
    auto* tiles = new TileGrid([this](int) { return width() >= 620 ? 4 : 2; });
    // Every summary tile is dense and shows an already formatted string; the counts come from
    // entero and the budgeted amount from Dinero::leerJson formatted with MoneyFormat::spaced.
    auto tile = [](const QString& icon, const QColor& tint, const QString& caption, const QString& value) {
        auto* t = new StatTile(icon, tint, caption);
        t->setValue(value);
        t->setDense(true);
        return t;
    };
    tiles->setTiles(
        {tile(QStringLiteral("groups"), Theme::green(), QStringLiteral("Clientes"),
              QString::number(entero(summary, "clientes"))),
         tile(QStringLiteral("request_quote"), Theme::main().accent, QStringLiteral("Presupuestos"),
              QString::number(entero(presupuestos, "total"))),
         tile(QStringLiteral("attach_money"), Theme::orange(), QStringLiteral("Presupuestado"),
              MoneyFormat::spaced(Dinero::leerJson(presupuestos.value(QLatin1String("amount_total"))))),
         tile(QStringLiteral("upload_file"), Theme::purple(), QStringLiteral("Aportes"),
              QString::number(entero(aportes, "total")))});
    column->addWidget(tiles);
    // The breakdown card reads accepted, in_progress and finished from the presupuestos object,
    // and approved and pending from the contributions object.
    column->addWidget(filas(
        {fila(QStringLiteral("check_circle"), QStringLiteral("Presupuestos aceptados"),
              QString::number(entero(presupuestos, "accepted")), page),
         fila(QStringLiteral("build"), QStringLiteral("En ejecución"), QString::number(entero(presupuestos, "in_progress")),
              page),
         fila(QStringLiteral("done_all"), QStringLiteral("Finalizados"), QString::number(entero(presupuestos, "finished")),
              page),
         fila(QStringLiteral("menu_book"), QStringLiteral("Aportes Centro Técnico"),
              QStringLiteral("%1 aprobados · %2 pendientes").arg(entero(aportes, "approved")).arg(entero(aportes, "pending")),
              page)},
        page));

    // The heading and card appear only when there is activity, and only the first six entries are
    // shown.
    if (!activity.isEmpty()) {
        column->addWidget(heading(QStringLiteral("Actividad reciente"), page));
        QList<QWidget*> rows;
        for (int i = 0; i < activity.size() && i < 6; ++i) {
            const QJsonObject a = activity.at(i).toObject();
            QString label = JsonRead::text(a.value(QLatin1String("action_label"))).trimmed();
            // A null or blank action_label falls back to the generic "Actividad" title.
            if (a.value(QLatin1String("action_label")).isNull() || label.isEmpty()) {
                label = QStringLiteral("Actividad");
            }
            QString module = JsonRead::text(a.value(QLatin1String("module"))).trimmed();
            // Underscores in the module name are shown as spaces.
            module.replace(QLatin1Char('_'), QLatin1Char(' '));
            QStringList parts;
            // The actor and the module are added only when non-empty, so the joined caption has no
            // stray separators. For example, an empty actor with module "presupuestos" leaves just
            // "presupuestos" followed by the date.
            for (const QString& p : {JsonRead::text(a.value(QLatin1String("actor_name"))).trimmed(), module}) {
                if (!p.isEmpty()) {
                    parts.append(p);
                }
            }
            // The timestamp is appended only when created_at is present and not null.
            if (a.contains(QLatin1String("created_at")) && !a.value(QLatin1String("created_at")).isNull()) {
                parts.append(UsuarioAdmin::fechaHora(a.value(QLatin1String("created_at"))));
            }
            // Activity rows are created without a parent; filas reparents them into its card.
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 2, 0, 2);
            // Top alignment keeps the icon beside the title when the texts wrap onto several
            // lines.
            layout->addWidget(Icons::label(QStringLiteral("history"), 20, Theme::main().accent, row), 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            auto* title = new QLabel(wrappable(label), row);
            title->setTextFormat(Qt::PlainText);
            title->setWordWrap(true);
            title->setStyleSheet(QStringLiteral("font-weight: 700;"));
            texts->addWidget(title);
            auto* line = new QLabel(wrappable(parts.join(QStringLiteral(" · "))), row);
            line->setTextFormat(Qt::PlainText);
            line->setWordWrap(true);
            line->setProperty("role", QStringLiteral("caption"));
            texts->addWidget(line);
            layout->addLayout(texts, 1);
            rows.append(row);
        }
        column->addWidget(filas(rows, page));
    }

    column->addWidget(heading(QStringLiteral("Estado de acceso"), page));
    // Admin accounts get an explanatory note instead of a button, so m_estado is assigned only in
    // the non-admin branch.
    if (admin) {
        auto* note = new QLabel(QStringLiteral("Las cuentas con rol ADMIN no pueden suspenderse desde el panel."), page);
        note->setObjectName(QStringLiteral("adminNote"));
        note->setWordWrap(true);
        note->setProperty("role", QStringLiteral("secondary"));
        column->addWidget(note);
    } else {
        // Text, icon, colour and slot all depend on the current state. A suspended user gets a
        // green reactivate button, and an active user gets a red suspend button.
        m_estado = new QPushButton(suspendido ? QStringLiteral("REACTIVAR USUARIO") : QStringLiteral("SUSPENDER USUARIO"),
                                   page);
        m_estado->setObjectName(QStringLiteral("estadoButton"));
        m_estado->setCursor(Qt::PointingHandCursor);
        m_estado->setMinimumHeight(46);
        m_estado->setIcon(Icons::icon(suspendido ? QStringLiteral("check_circle") : QStringLiteral("block"), Qt::white, 18));
        const QColor color = suspendido ? Theme::green() : Theme::danger();
        m_estado->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 800; }"
                                               " QPushButton:hover { background: %2; }")
                                    .arg(Theme::css(color), Theme::css(color.lighter(110))));
        // The slot is picked once here, so the button does not follow later state changes.
        connect(m_estado, &QPushButton::clicked, this,
                suspendido ? &UsuarioDetalleSheet::confirmarReactivacion : &UsuarioDetalleSheet::confirmarSuspension);
        column->addWidget(m_estado);
    }
    // The notice with the reason and suspension date appears for every suspended user, admin or
    // not.
    if (suspendido) {
        auto* notice = new Card(page, 14);
        notice->setObjectName(QStringLiteral("suspensionNotice"));
        QColor red = Theme::danger();
        red.setAlphaF(0.12f);
        notice->setStyleSheet(QStringLiteral("QFrame#suspensionNotice { background: %1; border: 1px solid %2; }")
                                  .arg(Theme::css(red), Theme::css(Theme::danger())));
        auto* title = new QLabel(QStringLiteral("Usuario suspendido"), notice);
        title->setStyleSheet(QStringLiteral("color: %1; font-weight: 800;").arg(Theme::css(Theme::danger())));
        notice->body()->addWidget(title);
        auto* reason = new QLabel(wrappable(UsuarioAdmin::motivoSuspension(u)), notice);
        reason->setObjectName(QStringLiteral("suspensionReason"));
        reason->setTextFormat(Qt::PlainText);
        reason->setWordWrap(true);
        notice->body()->addWidget(reason);
        auto* when = new QLabel(UsuarioAdmin::fechaCorta(u.value(QLatin1String("suspended_at"))), notice);
        when->setProperty("role", QStringLiteral("caption"));
        notice->body()->addWidget(when);
        column->addWidget(notice);
    }
    column->addStretch(1);
    // The page is handed over only after all its content is added. The fixed height that follows
    // is computed once from the window's height; for example, an 800 px window gives 800 × 0.82 −
    // 60 = 596 px, never less than 240, and it is not recomputed when the window resizes.
    scroll->setWidget(page);
    // The sheet opens at 82% of the window's height.
    scroll->setFixedHeight(std::max(240, int(anchor->window()->height() * 0.82) - 60));
    body()->addWidget(scroll);
}

// Opens the suspension dialog: a reason combo, a free-text box that shows only for "Otro", and a
// warning. The Suspender button checks the reason before anything closes.
void UsuarioDetalleSheet::confirmarSuspension()
{
    // nombreParaAviso names the user in the message, with "este usuario" as its fallback text.
    auto* dialog = new OverlayDialog(this, QStringLiteral("Suspender usuario"),
                                     QStringLiteral("Se suspenderá el acceso de ")
                                         + UsuarioAdmin::nombreParaAviso(m_usuario, QStringLiteral("este usuario"))
                                         + QStringLiteral("."));
    dialog->setObjectName(QStringLiteral("suspenderDialog"));
    dialog->body()->insertWidget(0, Icons::label(QStringLiteral("block"), 28, Theme::danger(), dialog));
    auto* motivoLabel = new QLabel(QStringLiteral("Motivo"), dialog);
    motivoLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    dialog->body()->addWidget(motivoLabel);
    auto* motivo = new QComboBox(dialog);
    motivo->setObjectName(QStringLiteral("motivoBox"));
    motivo->addItems(motivos());
    dialog->body()->addWidget(motivo);
    auto* otroLabel = new QLabel(QStringLiteral("Especificar motivo"), dialog);
    auto* otro = new QPlainTextEdit(dialog);
    otro->setObjectName(QStringLiteral("motivoOtro"));
    otro->setPlaceholderText(QStringLiteral("Escribí el motivo de la suspensión"));
    // Tab moves the focus on instead of inserting a tab character into the reason.
    otro->setTabChangesFocus(true);
    // The box is three text lines tall, plus 18 px for its frame and margins.
    otro->setFixedHeight(QFontMetrics(otro->font()).lineSpacing() * 3 + 18);
    // At most 250 characters: what is typed past that is cut.
    connect(otro, &QPlainTextEdit::textChanged, otro, [otro] {
        // The cut itself fires textChanged again, but the text is then within the limit, so the
        // handler stops. The cursor is moved back to the end after setPlainText; for example,
        // pasting 300 characters keeps the first 250.
        if (otro->toPlainText().size() > MotivoMax) {
            otro->setPlainText(otro->toPlainText().left(MotivoMax));
            otro->moveCursor(QTextCursor::End);
        }
    });
    dialog->body()->addWidget(otroLabel);
    dialog->body()->addWidget(otro);
    // Both start hidden because the combo opens on the first reason, not on "Otro".
    otroLabel->hide();
    otro->hide();
    connect(motivo, &QComboBox::currentTextChanged, dialog, [otroLabel, otro](const QString& text) {
        const bool show = text == QStringLiteral("Otro");
        otroLabel->setVisible(show);
        otro->setVisible(show);
        if (show) {
            otro->setFocus();
        }
    });
    auto* warning = new QLabel(
        QStringLiteral("El usuario no podrá acceder a Obranova hasta que sea reactivado desde este panel."), dialog);
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::orange())));
    dialog->body()->addWidget(warning);
    dialog->addButton(QStringLiteral("Cancelar"), OverlayDialog::Role::Cancel);
    QPushButton* suspender = dialog->addButton(QStringLiteral("Suspender"), OverlayDialog::Role::Danger, false);
    connect(suspender, &QPushButton::clicked, dialog, [this, dialog, motivo, otro] {
        const bool esOtro = motivo->currentText() == QStringLiteral("Otro");
        // A preset reason is sent as written, while "Otro" sends the trimmed typed text. Only the
        // typed text can be empty, so the error path is reached only for a blank custom reason,
        // and it keeps the dialog open.
        const QString texto = esOtro ? otro->toPlainText().trimmed() : motivo->currentText();
        if (texto.isEmpty()) {
            SnackBar::show(dialog, QStringLiteral("Escribí el motivo de la suspensión"), SnackBar::Kind::Error);
            otro->setFocus();
            return;
        }
        // The dialog closes with the choice and the sheet is dismissed before the signal carries
        // true and the reason.
        dialog->choose(QStringLiteral("Suspender"));
        dismiss();
        Q_EMIT estadoElegido(true, texto);
    });
    dialog->open();
    // The combo gets the focus after the dialog opens, so the keyboard starts on the reason.
    motivo->setFocus();
}

// Reactivation needs no reason, so it is a plain confirmation with a single primary button.
void UsuarioDetalleSheet::confirmarReactivacion()
{
    auto* dialog = OverlayDialog::confirm(
        this, QStringLiteral("Reactivar usuario"),
        UsuarioAdmin::nombreParaAviso(m_usuario, QStringLiteral("El usuario")) + QStringLiteral(" recuperará el acceso a Obranova."),
        QStringLiteral("Reactivar"), OverlayDialog::Role::Primary);
    dialog->setObjectName(QStringLiteral("reactivarDialog"));
    dialog->body()->insertWidget(0, Icons::label(QStringLiteral("check_circle"), 28, Theme::green(), dialog));
    // The choice is compared with the button label, so the two strings must stay identical. Any
    // other choice leaves the sheet open and emits nothing.
    connect(dialog, &OverlayDialog::finished, this, [this](const QString& choice) {
        if (choice == QStringLiteral("Reactivar")) {
            dismiss();
            Q_EMIT estadoElegido(false, QString());
        }
    });
    dialog->open();
}
