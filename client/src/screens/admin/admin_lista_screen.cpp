/*
 * Shared frame of the administration lists. The constructor builds a header card (icon, title,
 * text and a flow of summary chips) above a ListaCatalogo, plus a floating "new" button. cargar()
 * fetches the main endpoint and the extras together, stores them, rebuilds the chips from
 * resumen(), then refiltrar() turns matching objects into rows through fila(). m_visibles keeps
 * the same order as the rows shown, so abrirAcciones(row) can index it. The action sheet
 * dispatches to the subclass's editar, cambiarEstado or eliminar, and those report through
 * informar(), which reloads on success.
 */
#include "screens/admin/admin_lista_screen.h"

#include "screens/centro_tecnico/lista_catalogo.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/floating_button.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/refresh_keys.h"
#include "widgets/snack_bar.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

AdminListaScreen::AdminListaScreen(const AppContext& context, const Config& config, QWidget* parent)
    : CatalogoScreen(config.titulo, config.objectName, parent)
    , m_context(context)
    , m_service(context.api)
    , m_config(config)
    , m_lista(new ListaCatalogo(nullptr, {config.filtro, config.icono, QString(), QString()}))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new Card(content, 18);
    header->setObjectName(QStringLiteral("adminHeader"));
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(Icons::label(config.icono, 34, config.color, header), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QLabel(config.encabezado, header);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    texts->addWidget(title);
    auto* text = new QLabel(config.texto, header);
    text->setWordWrap(true);
    text->setProperty("role", QStringLiteral("subtitle"));
    texts->addWidget(text);
    m_chips = new QWidget(header);
    m_chipsFlow = new FlowLayout(m_chips);
    m_chipsFlow->setContentsMargins(0, 4, 0, 0);
    texts->addWidget(m_chips);
    row->addLayout(texts, 1);
    header->body()->addLayout(row);
    auto* headerBox = new QWidget(content);
    auto* headerMargins = new QVBoxLayout(headerBox);
    headerMargins->setContentsMargins(20, 4, 20, 0);
    headerMargins->addWidget(header);
    column->addWidget(headerBox);
    column->addWidget(m_lista, 1);
    setContenido(content);

    // Typing in the filter only refilters what is already loaded; no new request is made.
    connect(m_lista, &ListaCatalogo::filtroCambiado, this, &AdminListaScreen::refiltrar);
    connect(m_lista, &ListaCatalogo::filaElegida, this, &AdminListaScreen::abrirAcciones);

    m_nuevo = Buttons::primary(config.nuevo, QStringLiteral("add"), this);
    m_nuevo->setObjectName(QStringLiteral("nuevoButton"));
    // An empty object tells editar() to create a new record.
    connect(m_nuevo, &QPushButton::clicked, this, [this] { editar(QJsonObject()); });
    addRefreshKeys(this, [this] { recargar(); });
}

void AdminListaScreen::resizeEvent(QResizeEvent* event)
{
    // The button floats over the screen, so it is placed again on every resize.
    CatalogoScreen::resizeEvent(event);
    placeFloating(m_nuevo);
}

QStringList AdminListaScreen::chips() const
{
    QStringList out;
    for (auto* chip : m_chips->findChildren<StatusChip*>()) {
        out.append(chip->text());
    }
    return out;
}

void AdminListaScreen::cargar()
{
    // The main list and its companions at once; only the main one's failure counts.
    mostrarCargando();
    // Each load takes a new number; results of older loads are dropped.
    const int carga = ++m_carga;
    // The main list is future 0 and the extras follow in Config order, so done.at(i + 1) belongs
    // to extras.at(i).
    QList<QFuture<AdminApiLista>> futures{m_service.listar(m_config.endpoint)};
    for (const QString& e : m_config.extras) {
        futures.append(m_service.listar(e));
    }
    whenDone(QtFuture::whenAll(futures.begin(), futures.end()), this,
             [this, carga](const QList<QFuture<AdminApiLista>>& done) {
                 // Reloads may overlap: the last one started wins.
                 if (carga != m_carga) {
                     return;
                 }
                 const AdminApiLista main = done.first().result();
                 for (int i = 0; i < m_config.extras.size(); ++i) {
                     const AdminApiLista r = done.at(i + 1).result();
                     // A failed extra is stored as an empty list under its endpoint name, which is
                     // what extra() returns.
                     m_extras.insert(m_config.extras.at(i), r.data.value_or(QList<QJsonObject>()));
                 }
                 m_todos = main.data.value_or(QList<QJsonObject>());
                 QLayoutItem* item = nullptr;
                 // Every chip widget and its layout item are deleted before the chips are rebuilt,
                 // so repeated loads do not stack them.
                 while ((item = m_chipsFlow->takeAt(0))) {
                     delete item->widget();
                     delete item;
                 }
                 for (const QString& chip : resumen(m_todos)) {
                     m_chipsFlow->addWidget(new StatusChip(chip, m_config.icono, m_config.color, m_chips));
                 }
                 // Rows are rebuilt against whatever filter text is currently typed.
                 refiltrar();
                 if (!main.ok) {
                     mostrarError(main.message.value_or(QString()));
                 } else {
                     mostrarContenido();
                 }
                 // Nothing to add to while the list could not be read.
                 m_nuevo->setVisible(main.ok);
                 placeFloating(m_nuevo);
                 m_nuevo->raise();
             });
}

void AdminListaScreen::refiltrar()
{
    // With no filter field, the filter is empty and every object matches.
    const QString filtro = m_lista->filtro() ? m_lista->filtro()->text() : QString();
    m_visibles.clear();
    QList<FilaCatalogo> filas;
    for (const QJsonObject& o : m_todos) {
        if (coincide(o, filtro)) {
            m_visibles.append(o);
            filas.append(fila(o));
        }
    }
    QString titulo, texto;
    // The empty card's texts depend on whether the filter holds non-blank text.
    textosVacio(!filtro.trimmed().isEmpty(), titulo, texto);
    m_lista->setVacio(titulo, texto);
    m_lista->mostrar(filas);
}

void AdminListaScreen::abrirAcciones(int row)
{
    // An index outside the visible list, such as one from before a reload, is ignored.
    if (row < 0 || row >= m_visibles.size()) {
        return;
    }
    // The object and its state are captured by value, so the sheet acts on them even if the list
    // reloads while it is open.
    const QJsonObject o = m_visibles.at(row);
    const bool on = activo(o);
    const FilaCatalogo f = fila(o);
    auto* sheet = new OverlayDialog(this, f.titulo);
    sheet->setObjectName(QStringLiteral("accionesDialog"));
    const QString editarTexto = QStringLiteral("Editar");
    const QString estadoTexto = on ? QStringLiteral("Desactivar") : QStringLiteral("Activar");
    const QString eliminarTexto = QStringLiteral("Eliminar");
    // One under the other, so the sheet fits a narrow window.
    for (const auto& [texto, icono, color] :
         {std::tuple{editarTexto, QStringLiteral("edit"), Theme::main().text},
          std::tuple{estadoTexto, on ? QStringLiteral("toggle_off") : QStringLiteral("toggle_on"), Theme::main().text},
          std::tuple{eliminarTexto, QStringLiteral("delete_outline"), Theme::danger()}}) {
        auto* button = Buttons::outlined(texto, QString(), sheet);
        button->setIcon(Icons::icon(icono, color));
        button->setObjectName(QStringLiteral("accion_") + texto);
        // Each button ends the sheet with its own text as the choice, matched against the same
        // strings below.
        connect(button, &QPushButton::clicked, sheet, [sheet, t = texto] { sheet->choose(t); });
        sheet->body()->addWidget(button);
    }
    sheet->addButton(QStringLiteral("Cancelar"), OverlayDialog::Role::Cancel);
    // Cancelar or any other choice does nothing; the state toggle sends the opposite of the
    // current state.
    connect(sheet, &OverlayDialog::finished, this, [=, this](const QString& choice) {
        if (choice == editarTexto) {
            editar(o);
        } else if (choice == estadoTexto) {
            cambiarEstado(o, !on);
        } else if (choice == eliminarTexto) {
            eliminar(o);
        }
    });
    sheet->open();
}

void AdminListaScreen::mensaje(bool ok, const QString& texto)
{
    // Default outcome display; subclasses may override it.
    SnackBar::show(this, texto, ok ? SnackBar::Kind::Success : SnackBar::Kind::Error);
}

void AdminListaScreen::confirmarEliminar(const QString& titulo, const QString& texto, std::function<void()> borrar)
{
    auto* dialog = OverlayDialog::confirm(this, titulo, texto, QStringLiteral("Eliminar"));
    dialog->setObjectName(QStringLiteral("confirmarEliminar"));
    connect(dialog, &OverlayDialog::finished, this, [borrar](const QString& choice) {
        // borrar runs only for the "Eliminar" choice, the confirm label passed above.
        if (choice == QLatin1String("Eliminar")) {
            borrar();
        }
    });
    dialog->open();
}
