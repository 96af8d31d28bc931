/*
 * Shows users' contributions filtered by one of three states, chosen with checkable chips that
 * each carry that state's count. cargar() fetches the whole list once into m_todos. mostrar() then
 * rebuilds the chip labels and the rows from that cached list, and keeps m_visibles in the same
 * order as the rows so a row index maps back to its object. Choosing a row opens an action sheet.
 * "Ver archivo" opens the file's URL, and for a pending contribution approve or reject opens
 * resolver(), whose filled button sends the decision and reloads after a success. m_carga lets a
 * newer load discard the answer of an older one.
 */
#include "screens/admin/admin_aportes_centro_tecnico_screen.h"

#include "api/async.h"
#include "centro_tecnico/admin_textos.h"
#include "centro_tecnico/vocabulario.h"
#include "platform/url_launcher.h"
#include "screens/centro_tecnico/lista_catalogo.h"
#include "widgets/buttons.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/refresh_keys.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace AdminCt;

namespace {
// kEstados and kChips are parallel to each other and to m_chips: index i of each belongs to the
// same state, so the three must keep the same length and order. The state strings are compared
// with AporteVista's estado.
const QStringList kEstados = {QStringLiteral("pendiente"), QStringLiteral("aprobado"), QStringLiteral("rechazado")};
const QStringList kChips
    = {QStringLiteral("Pendientes (%1)"), QStringLiteral("Aprobados (%1)"), QStringLiteral("Rechazados (%1)")};
} // namespace

AdminAportesCentroTecnicoScreen::AdminAportesCentroTecnicoScreen(const AppContext& context, QWidget* parent)
    : CatalogoScreen(QStringLiteral("Aportes de usuarios"), QStringLiteral("AdminAportesCentroTecnicoScreen"), parent)
    , m_context(context)
    , m_service(context.api)
    , m_lista(new ListaCatalogo(nullptr, {QString(), QStringLiteral("rate_review"), QString(), QString()}))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The chips wrap onto a second line in a narrow window.
    auto* chipsBox = new QWidget(content);
    auto* chipsRow = new FlowLayout(chipsBox, 8, 8);
    chipsRow->setContentsMargins(20, 4, 20, 0);
    for (int i = 0; i < kEstados.size(); ++i) {
        // Every chip starts at count 0; mostrar() writes the real counts once the load answers.
        auto* chip = Buttons::outlined(kChips.at(i).arg(0), QString(), chipsBox);
        chip->setObjectName(QStringLiteral("chip_") + kEstados.at(i));
        chip->setCheckable(true);
        // %1 is used for both background and border, so a checked chip is filled with the accent
        // colour.
        chip->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; color: white; border-color: %1; }")
                                .arg(Theme::css(Theme::alternate().accent)));
        // A copy per chip, so each lambda keeps its own state string.
        const QString estado = kEstados.at(i);
        connect(chip, &QPushButton::clicked, this, [this, estado] { elegirEstado(estado); });
        m_chips.append(chip);
        chipsRow->addWidget(chip);
    }
    column->addWidget(chipsBox);
    column->addWidget(m_lista, 1);
    setContenido(content);
    connect(m_lista, &ListaCatalogo::filaElegida, this, &AdminAportesCentroTecnicoScreen::abrirAcciones);
    addRefreshKeys(this, [this] { recargar(); });
    // The first load runs in the constructor; the refresh keys above load again through
    // recargar().
    cargar();
}

// Colour comes from the state and is shared by icon and state label. Each flag adds an "add" chip,
// so a contribution with both a new brand and a new model shows two. The author is always a line;
// the description is added only when it is non-empty.
FilaCatalogo AdminAportesCentroTecnicoScreen::fila(const QJsonObject& aporte)
{
    const AporteVista a = AporteVista::de(aporte);
    FilaCatalogo f;
    f.icono = QStringLiteral("upload_file");
    f.color = CentroTecnicoTextos::colorEstado(a.estado);
    f.titulo = a.titulo;
    f.estado = a.estado;
    f.estadoColor = f.color;
    f.subtitulo = a.linea;
    f.subtituloLineas = 2;
    if (a.marcaNueva) {
        f.chips.append({QStringLiteral("add"), QStringLiteral("NUEVA MARCA")});
    }
    if (a.modeloNuevo) {
        f.chips.append({QStringLiteral("add"), QStringLiteral("NUEVO MODELO")});
    }
    f.lineas.append({a.autor, {}});
    if (!a.descripcion.isEmpty()) {
        f.lineas.append({a.descripcion, {}});
    }
    f.accion = QStringLiteral("more_vert");
    return f;
}

void AdminAportesCentroTecnicoScreen::cargar()
{
    mostrarCargando();
    // If cargar() runs twice, the first call holds 1 and the second 2. When the first answer
    // arrives, 1 != m_carga, so it is dropped.
    const int carga = ++m_carga;
    whenDone(m_service.listar(QStringLiteral("aportes")), this, [this, carga](const AdminApiLista& r) {
        if (carga != m_carga) {
            return;
        }
        // A failed answer may carry no data. The list then becomes empty and mostrar() resets the
        // counts to 0 before the error is shown.
        m_todos = r.data.value_or(QList<QJsonObject>());
        mostrar();
        if (!r.ok) {
            mostrarError(r.message.value_or(QString()));
        } else {
            mostrarContenido();
        }
    });
}

void AdminAportesCentroTecnicoScreen::elegirEstado(const QString& estado)
{
    // No request is made: the cached m_todos is filtered again.
    m_estado = estado;
    mostrar();
}

void AdminAportesCentroTecnicoScreen::mostrar()
{
    for (int i = 0; i < kEstados.size(); ++i) {
        // Counts are taken over the full list, not the visible rows. Because a click toggles a
        // chip's own check state, this re-checks only the chip of m_estado, including one clicked
        // while already checked.
        m_chips.at(i)->setText(kChips.at(i).arg(contarEstado(m_todos, kEstados.at(i))));
        m_chips.at(i)->setChecked(kEstados.at(i) == m_estado);
    }
    // Rebuilt in the same order as filas, so row i of the list is m_visibles[i].
    m_visibles.clear();
    QList<FilaCatalogo> filas;
    for (const QJsonObject& o : m_todos) {
        if (AporteVista::de(o).estado == m_estado) {
            m_visibles.append(o);
            filas.append(fila(o));
        }
    }
    m_lista->setVacio(m_estado == QLatin1String("pendiente") ? QStringLiteral("No hay aportes pendientes.")
                                                             : QStringLiteral("No hay aportes en esta sección."),
                      QString());
    m_lista->mostrar(filas);
}

void AdminAportesCentroTecnicoScreen::abrirAcciones(int row)
{
    // Ignores an index outside the rows currently shown.
    if (row < 0 || row >= m_visibles.size()) {
        return;
    }
    // Copied so the finished handler still has the contribution after m_visibles is rebuilt.
    const QJsonObject aporte = m_visibles.at(row);
    const AporteVista a = AporteVista::de(aporte);
    auto* sheet = new OverlayDialog(this, a.titulo);
    sheet->setObjectName(QStringLiteral("accionesAporte"));
    // The button text is also its object name and the choice it reports. The finished handler
    // matches on the same text, so a label must change in both places.
    const auto boton = [&](const QString& texto, const QString& icono, const QColor& color) {
        auto* button = Buttons::outlined(texto, QString(), sheet);
        button->setIcon(Icons::icon(icono, color));
        button->setObjectName(QStringLiteral("accion_") + texto);
        connect(button, &QPushButton::clicked, sheet, [sheet, texto] { sheet->choose(texto); });
        sheet->body()->addWidget(button);
    };
    boton(QStringLiteral("Ver archivo"), QStringLiteral("open_in_new"), Theme::main().text);
    // Only a pending contribution can be decided on.
    if (a.estado == QLatin1String("pendiente")) {
        boton(QStringLiteral("Aprobar"), QStringLiteral("check"), Theme::green());
        boton(QStringLiteral("Rechazar"), QStringLiteral("close"), Theme::danger());
    }
    // Cancel reports a choice matching none of the branches below, so nothing happens.
    sheet->addButton(QStringLiteral("Cancelar"), OverlayDialog::Role::Cancel);
    connect(sheet, &OverlayDialog::finished, this, [this, aporte](const QString& choice) {
        if (choice == QLatin1String("Ver archivo")) {
            abrirArchivo(aporte);
        } else if (choice == QLatin1String("Aprobar")) {
            resolver(aporte, true);
        } else if (choice == QLatin1String("Rechazar")) {
            resolver(aporte, false);
        }
    });
    sheet->open();
}

void AdminAportesCentroTecnicoScreen::abrirArchivo(const QJsonObject& aporte)
{
    // Parsed strictly. Only a valid URL with a scheme is tried; a bare path such as "files/a.pdf"
    // has no scheme and goes straight to the error snack.
    const QUrl url(AporteVista::de(aporte).archivoUrl, QUrl::StrictMode);
    bool opened = false;
    if (url.isValid() && !url.scheme().isEmpty()) {
        // An exception from the launcher counts as a failed open.
        try {
            opened = UrlLauncher::current().openUrl(url);
        } catch (const std::exception&) {
            opened = false;
        }
    }
    if (!opened) {
        SnackBar::show(this, QStringLiteral("No se pudo abrir el archivo."), SnackBar::Kind::Error);
    }
}

OverlayDialog* AdminAportesCentroTecnicoScreen::resolver(const QJsonObject& aporte, bool aprobar)
{
    const AporteVista a = AporteVista::de(aporte);
    auto* dialog
        = new OverlayDialog(this, aprobar ? QStringLiteral("Aprobar y publicar") : QStringLiteral("Rechazar aporte"));
    dialog->setObjectName(QStringLiteral("resolverDialog"));
    // Clicking outside does not close the dialog, so a typed comment is not lost.
    dialog->setDismissOnBackdrop(false);
    // Listed only when approving a contribution that brings a new brand or model, since those get
    // created with it.
    if (aprobar && (a.marcaNueva || a.modeloNuevo)) {
        QString text = QStringLiteral("También se crearán:");
        if (a.marcaNueva) {
            text += QStringLiteral("\n• Marca: ") + a.marca;
        }
        if (a.modeloNuevo) {
            text += QStringLiteral("\n• Modelo: ") + a.modelo;
        }
        auto* crear = new QLabel(wrappable(text), dialog);
        crear->setObjectName(QStringLiteral("tambienSeCrearan"));
        crear->setWordWrap(true);
        dialog->body()->addWidget(crear);
    }
    auto* label = new QLabel(aprobar ? QStringLiteral("Comentario para el usuario (opcional)")
                                     : QStringLiteral("Motivo del rechazo (opcional)"),
                             dialog);
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    dialog->body()->addWidget(label);
    auto* motivo = new QPlainTextEdit(dialog);
    motivo->setObjectName(QStringLiteral("motivo"));
    motivo->setTabChangesFocus(true);
    // Between 2 and 4 text lines plus 18 px. With a line spacing of 16, that gives a minimum of 50
    // and a maximum of 82.
    motivo->setMinimumHeight(QFontMetrics(motivo->font()).lineSpacing() * 2 + 18);
    motivo->setMaximumHeight(QFontMetrics(motivo->font()).lineSpacing() * 4 + 18);
    label->setBuddy(motivo);
    dialog->body()->addWidget(motivo);
    dialog->addButton(QStringLiteral("Cancelar"), OverlayDialog::Role::Cancel);
    const QString accion = aprobar ? QStringLiteral("Aprobar y publicar") : QStringLiteral("Rechazar");
    // accion is both this button's text and the choice the handler below waits for.
    auto* filled = dialog->addButton(accion, aprobar ? OverlayDialog::Role::Primary : OverlayDialog::Role::Danger);
    if (aprobar) {
        filled->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }")
                                  .arg(Theme::css(Theme::green().darker(115))));
    }
    // Only the id is kept for the handler, not the whole contribution.
    const qint64 id = a.id;
    connect(dialog, &OverlayDialog::finished, this, [this, motivo, accion, aprobar, id](const QString& choice) {
        if (choice != accion) {
            return;
        }
        // The server's message is preferred over the fixed texts. The list reloads only on
        // success, so the contribution moves to its new state.
        whenDone(m_service.resolverAporte(aprobar, id, motivo->toPlainText()), this, [this](const AdminApiAccion& r) {
            SnackBar::show(this,
                           r.message.value_or(r.ok ? QStringLiteral("Listo") : QStringLiteral("No se pudo procesar")),
                           r.ok ? SnackBar::Kind::Success : SnackBar::Kind::Error);
            if (r.ok) {
                cargar();
            }
        });
    });
    dialog->open();
    // Focus goes to the comment once the dialog is open.
    motivo->setFocus();
    return dialog;
}
