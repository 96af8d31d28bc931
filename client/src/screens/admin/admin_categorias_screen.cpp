/*
 * The category list screen and its form. The screen configures AdminListaScreen with its texts,
 * icon and colour and loads at once. It maps each category to a row, counts active and inactive
 * ones, and searches name, description and slug. State changes and deletes go to the service and
 * report through informar(). editar() opens a CategoriaDialog; on a save the dialog's guardada
 * triggers a snack and a reload. The dialog lays out text fields, an exclusive grid of icon tiles
 * and a row of colour swatches. Any toggle repaints the tiles in the chosen colour. The dialog
 * validates, then saves through the service and closes only on success.
 */
#include "api/async.h"
#include "centro_tecnico/admin_textos.h"
#include "screens/admin/admin_catalogo_screens.h"
#include "screens/admin/admin_formulario.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace AdminCt;

AdminCategoriasScreen::AdminCategoriasScreen(const AppContext& context, QWidget* parent)
    : AdminListaScreen(context,
                       {QStringLiteral("Categorías"),
                        QStringLiteral("AdminCategoriasScreen"),
                        QStringLiteral("category"),
                        QColor(0x3E, 0x91, 0xFF),
                        QStringLiteral("Organización del Centro Técnico"),
                        QStringLiteral("Definí rubros, iconos, colores y el orden en que aparecen para los usuarios."),
                        QStringLiteral("Buscar por nombre, descripción o slug..."),
                        QStringLiteral("Nueva categoría"),
                        QStringLiteral("categorias"),
                        {}},
                       parent)
{
    // Loaded in the constructor, so the list fills as soon as the screen exists.
    cargar();
}

FilaCatalogo AdminCategoriasScreen::fila(const QJsonObject& o) const
{
    FilaCatalogo f;
    // The stored icon name is turned into a glyph, and color_hex into the row colour.
    f.icono = glifoCategoria(texto(o.value(QLatin1String("icono"))));
    f.color = hexColor(o.value(QLatin1String("color_hex")));
    // A missing key shows "Sin nombre"; a key that is present but empty gives an empty title.
    f.titulo
        = o.contains(QLatin1String("nombre")) ? texto(o.value(QLatin1String("nombre"))) : QStringLiteral("Sin nombre");
    const bool on = activo(o);
    f.estado = on ? QStringLiteral("Activa") : QStringLiteral("Inactiva");
    f.estadoColor = on ? Theme::green() : Theme::alternate().textSecondary;
    // total_modelos 12 and orden 3 give "12 modelos · orden 3".
    f.subtitulo = QStringLiteral("%1 modelos · orden %2")
                      .arg(entero(o.value(QLatin1String("total_modelos"))))
                      .arg(entero(o.value(QLatin1String("orden"))));
    const QString descripcion = texto(o.value(QLatin1String("descripcion"))).trimmed();
    // A description that is blank after trimming shows "Sin descripción".
    f.lineas.append({descripcion.isEmpty() ? QStringLiteral("Sin descripción") : descripcion, {}});
    // A chip is added only when the slug is non-empty.
    const QString slug = texto(o.value(QLatin1String("slug")));
    if (!slug.isEmpty()) {
        f.chips.append({QStringLiteral("sell"), slug});
    }
    f.accion = QStringLiteral("more_vert");
    return f;
}

QStringList AdminCategoriasScreen::resumen(const QList<QJsonObject>& todos) const
{
    // Five categories with three active give "5 totales", "3 activas" and "2 inactivas".
    const int activas
        = int(std::count_if(todos.begin(), todos.end(), [this](const QJsonObject& o) { return activo(o); }));
    return {QStringLiteral("%1 totales").arg(todos.size()), QStringLiteral("%1 activas").arg(activas),
            QStringLiteral("%1 inactivas").arg(todos.size() - activas)};
}

bool AdminCategoriasScreen::coincide(const QJsonObject& o, const QString& filtro) const
{
    return AdminCt::coincide(o, {QStringLiteral("nombre"), QStringLiteral("descripcion"), QStringLiteral("slug")},
                             filtro);
}

bool AdminCategoriasScreen::activo(const QJsonObject& o) const
{
    // The list judges activity with activoCategoriaLista, while the form's switch starts from
    // activoCategoriaDialogo.
    return activoCategoriaLista(o);
}

void AdminCategoriasScreen::cambiarEstado(const QJsonObject& o, bool on)
{
    // The id is read with entero(), and the outcome is reported through informar().
    whenDone(m_service.cambiarEstadoCategoria(on, entero(o.value(QLatin1String("id")))), this,
             [this](const AdminApiAccion& r) {
                 informar(r, QStringLiteral("Estado actualizado"), QStringLiteral("No se pudo actualizar"));
             });
}

void AdminCategoriasScreen::eliminar(const QJsonObject& o)
{
    const qint64 id = entero(o.value(QLatin1String("id")));
    // The request is sent only from the confirmation callback; the text warns that the server
    // refuses categories that still have models.
    confirmarEliminar(QStringLiteral("Eliminar categoría"),
                      QStringLiteral("¿Querés eliminar “%1”?\n\nSi tiene modelos asociados, el sistema no permitirá "
                                     "eliminarla.")
                          .arg(texto(o.value(QLatin1String("nombre")))),
                      [this, id] {
                          whenDone(m_service.eliminarCategoria(id), this, [this](const AdminApiAccion& r) {
                              informar(r, QStringLiteral("Categoría eliminada"), QStringLiteral("No se pudo eliminar"));
                          });
                      });
}

// conFiltro is ignored: the same texts are used with and without a search.
void AdminCategoriasScreen::textosVacio(bool, QString& titulo, QString& texto) const
{
    titulo = QStringLiteral("No hay categorías para mostrar");
    texto = QStringLiteral("Probá con otra búsqueda o agregá una nueva categoría.");
}

void AdminCategoriasScreen::editar(const QJsonObject& objeto)
{
    // The dialog parents itself to its form, so nothing here deletes it.
    auto* dialog = new CategoriaDialog(this, m_context, objeto);
    connect(dialog, &CategoriaDialog::guardada, this, [this](const QString& message) {
        SnackBar::show(this, message, SnackBar::Kind::Success);
        cargar();
    });
    dialog->formulario()->abrir();
}

CategoriaDialog::CategoriaDialog(QWidget* anchor, const AppContext& context, const QJsonObject& categoria)
    : m_context(context)
    , m_categoria(categoria)
{
    // An object without an id, or with an id below 1, opens as a new category.
    const bool nueva = entero(categoria.value(QLatin1String("id"))) < 1;
    m_form = new AdminFormulario(anchor, nueva ? QStringLiteral("Nueva categoría") : QStringLiteral("Editar categoría"),
                                 {}, 650);
    // Ties this object's lifetime to the form.
    setParent(m_form);
    const auto valor = [&](const char* key) { return texto(categoria.value(QLatin1String(key))); };
    m_form->linea(QStringLiteral("nombre"), QStringLiteral("Nombre *"), valor("nombre"),
                  QStringLiteral("Ingresá un nombre"));
    m_form->linea(QStringLiteral("slug"), QStringLiteral("Slug (opcional)"), valor("slug"), {},
                  QStringLiteral("Si lo dejás vacío se genera automáticamente."));
    m_form->texto(QStringLiteral("descripcion"), QStringLiteral("Descripción"), valor("descripcion"), 3, 255);
    // A new category without orden starts at "0". An existing one shows whatever texto() makes of
    // its stored value.
    auto* orden
        = m_form->linea(QStringLiteral("orden"), QStringLiteral("Orden"),
                        nueva && !categoria.contains(QLatin1String("orden")) ? QStringLiteral("0") : valor("orden"));
    // Only a hint for the input method; cuerpo() converts the text with entero().
    orden->setInputMethodHints(Qt::ImhDigitsOnly);

    auto* iconos = new QWidget;
    auto* iconosColumn = new QVBoxLayout(iconos);
    iconosColumn->setContentsMargins(0, 0, 0, 0);
    auto* iconosLabel = new QLabel(QStringLiteral("Icono"), iconos);
    iconosLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    iconosColumn->addWidget(iconosLabel);
    auto* iconosFlow = new FlowLayout(nullptr, 8, 8);
    iconosColumn->addLayout(iconosFlow);
    // Exclusive, so one icon at a time. Each tile's object name is the icon name that icono()
    // returns.
    m_iconos = new QButtonGroup(this);
    m_iconos->setExclusive(true);
    for (const QString& name : iconosCategoria()) {
        auto* tile = new QToolButton(iconos);
        tile->setObjectName(name);
        tile->setCheckable(true);
        tile->setToolTip(name);
        tile->setFixedSize(46, 46);
        tile->setCursor(Qt::PointingHandCursor);
        m_iconos->addButton(tile);
        iconosFlow->addWidget(tile);
    }
    m_form->agregar(iconos);

    auto* colores = new QWidget;
    auto* coloresColumn = new QVBoxLayout(colores);
    coloresColumn->setContentsMargins(0, 0, 0, 0);
    auto* coloresLabel = new QLabel(QStringLiteral("Color"), colores);
    coloresLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    coloresColumn->addWidget(coloresLabel);
    auto* coloresFlow = new FlowLayout(nullptr, 10, 8);
    coloresColumn->addLayout(coloresFlow);
    // QButtonGroup is exclusive by default, so only one colour is selected. Each swatch's object
    // name is its hex string.
    m_colores = new QButtonGroup(this);
    for (const QString& hex : coloresCategoria()) {
        auto* swatch = new QToolButton(colores);
        swatch->setObjectName(hex);
        swatch->setCheckable(true);
        swatch->setToolTip(hex);
        swatch->setFixedSize(36, 36);
        swatch->setCursor(Qt::PointingHandCursor);
        // %1 is the swatch colour for background and border, and %2 the accent used when the
        // swatch has focus. The text is a check glyph drawn in the icon font set below.
        swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 18px; border: 2px solid %1; "
                                             "color: white; font-size: 18px; }"
                                             "QToolButton:checked { border: 2px solid white; }"
                                             "QToolButton:focus { border: 2px solid %2; }")
                                  .arg(hex, Theme::css(Theme::alternate().accent)));
        swatch->setFont(Icons::font(18));
        m_colores->addButton(swatch);
        coloresFlow->addWidget(swatch);
    }
    m_form->agregar(colores);
    m_activa = m_form->interruptor(QStringLiteral("Categoría activa"),
                                   QStringLiteral("Las categorías inactivas no se muestran a los usuarios."),
                                   activoCategoriaDialogo(categoria));

    // Both groups repaint the icon tiles, because an icon's tint depends on the chosen colour.
    connect(m_iconos, &QButtonGroup::buttonToggled, this, [this] { pintarIconos(); });
    connect(m_colores, &QButtonGroup::buttonToggled, this, [this] { pintarIconos(); });
    // Selections are set after the connections, so the toggles they cause run pintarIconos() and
    // give the tiles their icons.
    elegirIcono(iconoCategoria(valor("icono")));
    elegirColor(colorInicial(categoria.value(QLatin1String("color_hex"))));
    // Saving is started only by the form's save button.
    connect(m_form, &AdminFormulario::guardarPulsado, this, &CategoriaDialog::guardar);
}

QString CategoriaDialog::icono() const
{
    return m_iconos->checkedButton() ? m_iconos->checkedButton()->objectName() : iconosCategoria().first();
}

QString CategoriaDialog::color() const
{
    return m_colores->checkedButton() ? m_colores->checkedButton()->objectName() : coloresCategoria().first();
}

void CategoriaDialog::elegirIcono(const QString& icono)
{
    for (QAbstractButton* b : m_iconos->buttons()) {
        // The stored name is normalised with iconoCategoria() before it is compared with the tile
        // names.
        if (b->objectName() == iconoCategoria(icono)) {
            b->setChecked(true);
        }
    }
}

void CategoriaDialog::elegirColor(const QString& color)
{
    for (QAbstractButton* b : m_colores->buttons()) {
        // Exact string match: the colour must equal a swatch's hex string, as colorInicial()
        // supplies it.
        if (b->objectName() == color) {
            b->setChecked(true);
        }
    }
}

void CategoriaDialog::pintarIconos()
{
    // The chosen icon is framed and tinted with the chosen colour.
    const QColor tint(color());
    for (QAbstractButton* b : m_iconos->buttons()) {
        const bool chosen = b->isChecked();
        b->setIcon(Icons::icon(glifoCategoria(b->objectName()), chosen ? tint : Theme::alternate().textSecondary, 24));
        b->setIconSize(QSize(24, 24));
        // The chosen tile gets a 2 px border in the tint and the tint at alpha 40 of 255 as
        // background. For #3E91FF that is rgba(62, 145, 255, 40).
        b->setStyleSheet(chosen ? QStringLiteral("QToolButton { border: 2px solid %1; border-radius: 12px; background: "
                                                 "rgba(%2, %3, %4, 40); }")
                                      .arg(tint.name())
                                      .arg(tint.red())
                                      .arg(tint.green())
                                      .arg(tint.blue())
                                : QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 12px; }")
                                      .arg(Theme::css(Theme::alternate().textSecondary.darker(180))));
    }
    for (QAbstractButton* b : m_colores->buttons()) {
        // Only the selected swatch shows the check glyph.
        b->setText(b->isChecked() ? Icons::glyph(QStringLiteral("check")) : QString());
    }
}

QJsonObject CategoriaDialog::cuerpo() const
{
    // The id is sent as read from the original object; orden is converted from the field's text
    // with entero().
    return {{QStringLiteral("id"), entero(m_categoria.value(QLatin1String("id")))},
            {QStringLiteral("nombre"), m_form->valor(QStringLiteral("nombre"))},
            {QStringLiteral("slug"), m_form->valor(QStringLiteral("slug"))},
            {QStringLiteral("descripcion"), m_form->valor(QStringLiteral("descripcion"))},
            {QStringLiteral("icono"), icono()},
            {QStringLiteral("color_hex"), color()},
            {QStringLiteral("orden"), entero(m_form->valor(QStringLiteral("orden")))},
            {QStringLiteral("activo"), m_activa->isChecked()}};
}

void CategoriaDialog::guardar()
{
    // An invalid form stays open and nothing is sent.
    if (!m_form->validar()) {
        return;
    }
    // Put in its saving state before the request, and cleared in the callback on both outcomes.
    m_form->setGuardando(true);
    // The dialog widget is captured so an error snack appears over the form, not over the screen.
    QWidget* anchor = m_form->dialogo();
    // A service is built from the context's api for each save.
    whenDone(AdminCentroTecnicoService(m_context.api).guardarCategoria(cuerpo()), this,
             [this, anchor](const AdminApiGuardar& r) {
                 m_form->setGuardando(false);
                 if (r.ok) {
                     // Emitted before cerrar(true), while the form and this object, its child, are
                     // still in place.
                     Q_EMIT guardada(r.message.value_or(QStringLiteral("Categoría guardada")));
                     m_form->cerrar(true);
                 } else {
                     SnackBar::show(anchor, r.message.value_or(QStringLiteral("No se pudo guardar")),
                                    SnackBar::Kind::Error);
                 }
             });
}
