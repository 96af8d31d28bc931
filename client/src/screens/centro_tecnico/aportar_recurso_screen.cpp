/*
 * Builds a form for contributing a file to the technical library and sends it in two calls. The
 * constructor shows a loading page, fetches the categories, then fills the category list and shows
 * the form. Choosing a category fetches its brands and choosing a brand fetches its models; each
 * choice clears everything below it, and the Nueva entry stands for a name the user types instead.
 * enviar validates and uploads the file; crear then creates the contribution from the upload's
 * answer and pops the screen. actualizar recomputes what is visible and enabled after every
 * change.
 */
#include "screens/centro_tecnico/aportar_recurso_screen.h"

#include "api/async.h"
#include "centro_tecnico/vocabulario.h"
#include "models/centro_tecnico_lectura.h"
#include "services/centro_tecnico_service.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/loading_page.h"
#include "widgets/navigation_stack.h"
#include "widgets/scroll_column.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A bold 13 px caption placed above each field.
QLabel* etiqueta(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700;"));
    return label;
}

// Range 0..0 makes the bar indeterminate. It stays hidden until actualizar shows it while a list
// is loading.
QProgressBar* barra(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    bar->setVisible(false);
    return bar;
}

// With no selection (index −1), or an item that has no data, the result is nullopt; otherwise it
// is the item's id, which may be Nueva.
std::optional<qint64> idElegido(const QComboBox* box)
{
    const QVariant data = box->currentData();
    return box->currentIndex() < 0 || !data.isValid() ? std::nullopt : std::optional<qint64>(data.toLongLong());
}

// nullopt clears the selection. An id that is not in the list also leaves nothing selected,
// because findData then returns −1.
void seleccionar(QComboBox* box, std::optional<qint64> id)
{
    box->setCurrentIndex(id ? box->findData(QVariant::fromValue(*id)) : -1);
}

} // namespace

// These are the extensions offered to the file picker. The list is a function-local static, so it
// is built once on first use.
const QStringList& AportarRecursoScreen::extensiones()
{
    static const QStringList all
        = {QStringLiteral("pdf"),  QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
           QStringLiteral("webp"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"),
           QStringLiteral("xlsx"), QStringLiteral("zip"), QStringLiteral("mp4")};
    return all;
}

AportarRecursoScreen::AportarRecursoScreen(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_pages(new QStackedWidget(this))
{
    Theme::paintBackground(this, QStringLiteral("AportarRecursoScreen"), Theme::alternate().background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleBar(QStringLiteral("Aportar recurso"), this));
    column->addWidget(m_pages, 1);
    // Page 0 is the loading page and page 1 the form; cargandoCategorias relies on this order.
    m_pages->addWidget(loadingPage());
    m_pages->addWidget(buildForm());

    // On failure the form still opens, with an empty category list and an error snack bar;
    // categoriasCargadas is emitted in both cases.
    whenDone(CentroTecnicoService(m_context.api).categorias(), this, [this](const CategoriasResult& result) {
        if (result.ok()) {
            m_categorias = result.value();
        } else {
            error(result.error().text);
        }
        // Signals are blocked while items are added and the selection is cleared, so filling the
        // box triggers nothing.
        QSignalBlocker block(m_categoriaBox);
        for (const CentroTecnicoCategoria& c : std::as_const(m_categorias)) {
            m_categoriaBox->addItem(c.nombre, QVariant::fromValue(c.id));
        }
        // The form starts with no category, so the placeholder shows and actualizar keeps the
        // brand and model lists disabled.
        m_categoriaBox->setCurrentIndex(-1);
        m_pages->setCurrentIndex(1);
        m_categoriaBox->setFocus();
        actualizar();
        Q_EMIT categoriasCargadas();
    });
}

QWidget* AportarRecursoScreen::buildForm()
{
    const ScrollColumn page = makeScrollColumn(760, {}, {24, 12, 24, 32}, 10);
    QWidget* form = page.content;
    QVBoxLayout* c = page.column;
    // m_form is kept so actualizar can enable or disable every control inside it at once.
    m_form = form;

    auto* info = new Card(form, 16);
    auto* infoRow = new QHBoxLayout;
    infoRow->addWidget(Icons::label(QStringLiteral("info"), 22, Theme::alternate().accent, info), 0, Qt::AlignTop);
    auto* infoText
        = new QLabel(QStringLiteral("¿No existe la marca o el modelo? Podés sugerirlos. Se crearán únicamente "
                                    "si un administrador aprueba el aporte."),
                     info);
    infoText->setWordWrap(true);
    infoRow->addWidget(infoText, 1);
    info->body()->addLayout(infoRow);
    c->addWidget(info);
    c->addSpacing(6);

    // Adds a labelled combo box whose activated signal passes the chosen id to the given member.
    // Because activated fires only on user choices, the refills done by the llenar methods never
    // re-enter these handlers.
    const auto lista = [&](const QString& label, const QString& name, const QString& placeholder,
                           void (AportarRecursoScreen::*elegir)(std::optional<qint64>)) {
        c->addWidget(etiqueta(label, form));
        auto* box = new QComboBox(form);
        box->setObjectName(name);
        box->setPlaceholderText(placeholder);
        connect(box, &QComboBox::activated, this, [this, box, elegir] { (this->*elegir)(idElegido(box)); });
        c->addWidget(box);
        return box;
    };
    // The name of a brand or model to propose, shown only while it is needed.
    const auto propuesta = [&](const QString& label, const QString& name, const QString& placeholder,
                               QLineEdit*& field) {
        auto* row = new QWidget(form);
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 4, 0, 0);
        column->addWidget(etiqueta(label, row));
        // The field is assigned through the reference, so the caller's member points at the new
        // line edit.
        field = new QLineEdit(row);
        field->setObjectName(name);
        field->setPlaceholderText(placeholder);
        field->setMaxLength(120);
        column->addWidget(field);
        c->addWidget(row);
        return row;
    };
    m_categoriaBox = lista(QStringLiteral("Categoría *"), QStringLiteral("categoriaBox"),
                           QStringLiteral("Elegí una categoría"), &AportarRecursoScreen::elegirCategoria);
    m_marcasProgress = barra(form);
    c->addWidget(m_marcasProgress);
    m_marcaBox = lista(QStringLiteral("Marca *"), QStringLiteral("marcaBox"), QStringLiteral("Elegí una marca"),
                       &AportarRecursoScreen::elegirMarca);
    m_nuevaMarcaRow = propuesta(QStringLiteral("Nombre de la nueva marca *"), QStringLiteral("nuevaMarcaField"),
                                QStringLiteral("Ej.: Peisa, Baxi, Bosch..."), m_nuevaMarca);
    m_modelosProgress = barra(form);
    c->addWidget(m_modelosProgress);
    m_modeloBox = lista(QStringLiteral("Modelo *"), QStringLiteral("modeloBox"), QStringLiteral("Elegí un modelo"),
                        &AportarRecursoScreen::elegirModelo);
    m_nuevoModeloRow = propuesta(QStringLiteral("Nombre del nuevo modelo *"), QStringLiteral("nuevoModeloField"),
                                 QStringLiteral("Ej.: Diva Condens 24"), m_nuevoModelo);

    c->addWidget(etiqueta(QStringLiteral("Tipo de recurso"), form));
    m_tipoBox = new QComboBox(form);
    m_tipoBox->setObjectName(QStringLiteral("tipoBox"));
    // Each item's data is the type code, which crear sends as the type; the label is only for
    // display.
    for (const QString& codigo : TiposRecurso::codigos()) {
        m_tipoBox->addItem(TiposRecurso::etiqueta(codigo), codigo);
    }
    c->addWidget(m_tipoBox);

    c->addWidget(etiqueta(QStringLiteral("Título *"), form));
    m_titulo = new QLineEdit(form);
    m_titulo->setObjectName(QStringLiteral("tituloField"));
    m_titulo->setMaxLength(200);
    // Enter in the title sends the form, just like the button.
    connect(m_titulo, &QLineEdit::returnPressed, this, &AportarRecursoScreen::enviar);
    c->addWidget(m_titulo);
    m_tituloError = new QLabel(form);
    m_tituloError->setObjectName(QStringLiteral("tituloError"));
    m_tituloError->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::danger())));
    m_tituloError->setVisible(false);
    // Any edit of the title hides its error until the next failed send.
    connect(m_titulo, &QLineEdit::textChanged, m_tituloError, &QWidget::hide);
    c->addWidget(m_tituloError);

    c->addWidget(etiqueta(QStringLiteral("Descripción"), form));
    m_descripcion = new QPlainTextEdit(form);
    m_descripcion->setObjectName(QStringLiteral("descripcionField"));
    m_descripcion->setTabChangesFocus(true);
    // The description box is sized for three to five lines of its font, plus 16 px.
    const int line = QFontMetrics(m_descripcion->font()).lineSpacing();
    m_descripcion->setMinimumHeight(line * 3 + 16);
    m_descripcion->setMaximumHeight(line * 5 + 16);
    c->addWidget(m_descripcion);

    auto* archivo = new Card(form, 16);
    auto* archivoRow = new QHBoxLayout;
    archivoRow->addWidget(Icons::label(QStringLiteral("attach_file"), 22, Theme::main().textSecondary, archivo));
    m_archivoNombre = new QLabel(QStringLiteral("Ningún archivo seleccionado"), archivo);
    m_archivoNombre->setObjectName(QStringLiteral("archivoNombre"));
    m_archivoNombre->setWordWrap(true);
    // Plain text, so a file name is never read as rich text.
    m_archivoNombre->setTextFormat(Qt::PlainText);
    archivoRow->addWidget(m_archivoNombre, 1);
    m_archivoButton = Buttons::outlined(QStringLiteral("Elegir archivo"), QStringLiteral("upload_file"), archivo);
    m_archivoButton->setObjectName(QStringLiteral("archivoButton"));
    connect(m_archivoButton, &QPushButton::clicked, this, &AportarRecursoScreen::elegirArchivo);
    archivoRow->addWidget(m_archivoButton);
    archivo->body()->addLayout(archivoRow);
    auto* nota = new QLabel(QStringLiteral("PDF, imágenes, documentos, ZIP o MP4. Máximo 30 MB."), archivo);
    nota->setWordWrap(true);
    nota->setProperty("role", QStringLiteral("subtitle"));
    archivo->body()->addWidget(nota);
    c->addSpacing(6);
    c->addWidget(archivo);

    m_enviar = new PrimaryButton(QStringLiteral("Enviar aporte"), QStringLiteral("send"), form);
    m_enviar->setObjectName(QStringLiteral("enviarButton"));
    m_enviar->setDefault(true);
    connect(m_enviar, &QPushButton::clicked, this, &AportarRecursoScreen::enviar);
    c->addSpacing(8);
    c->addWidget(m_enviar);
    c->addStretch(1);
    return page.scroll;
}

// True until the categories request answers, because only that answer switches to page 1.
bool AportarRecursoScreen::cargandoCategorias() const
{
    return m_pages->currentIndex() == 0;
}

// A new model name is needed when Agregar nuevo modelo is chosen, and also when the brand itself
// is new, since a new brand has no models to pick from.
bool AportarRecursoScreen::usaNuevoModelo() const
{
    return m_marca == Nueva || m_modelo == Nueva;
}

// Empty unless the error label is showing, so a hidden, stale message is never reported.
QString AportarRecursoScreen::tituloError() const
{
    return m_tituloError->isVisible() ? m_tituloError->text() : QString();
}

// Resets the brand, the model, their lists and the proposed names, then refills both boxes before
// any request. With no category, both lists end up empty and nothing is fetched.
void AportarRecursoScreen::elegirCategoria(std::optional<qint64> id)
{
    m_categoria = id;
    m_marca.reset();
    m_modelo.reset();
    m_marcas.clear();
    m_modelos.clear();
    m_nuevaMarca->clear();
    m_nuevoModelo->clear();
    m_cargandoMarcas = id.has_value();
    seleccionar(m_categoriaBox, id);
    llenarMarcas();
    llenarModelos();
    actualizar();
    if (!id) {
        return;
    }
    // The requested id is captured so the answer can be compared with the category that is current
    // when it arrives.
    const qint64 pedida = *id;
    whenDone(CentroTecnicoService(m_context.api).marcas(pedida), this, [this, pedida](const MarcasResult& result) {
        // A later choice of category makes this answer stale.
        if (m_categoria != pedida) {
            return;
        }
        // The loading flag is cleared only for the current category, so a stale answer cannot hide
        // the bar of a newer request.
        m_cargandoMarcas = false;
        if (result.ok()) {
            m_marcas = result.value();
        } else {
            error(result.error().text);
        }
        llenarMarcas();
        actualizar();
        Q_EMIT marcasCargadas();
    });
}

void AportarRecursoScreen::elegirMarca(std::optional<qint64> id)
{
    // The proposed model name is always cleared, while the proposed brand name survives only while
    // Nueva stays chosen.
    m_marca = id;
    m_modelo.reset();
    m_modelos.clear();
    m_nuevoModelo->clear();
    if (id != Nueva) {
        m_nuevaMarca->clear();
    }
    seleccionar(m_marcaBox, id);
    // Models are fetched only for an existing brand under a chosen category. With Nueva the model
    // list holds just the add entry; with no brand it is empty.
    m_cargandoModelos = id && *id != Nueva && m_categoria;
    llenarModelos();
    actualizar();
    if (!m_cargandoModelos) {
        return;
    }
    const qint64 pedida = *id;
    whenDone(CentroTecnicoService(m_context.api).modelos(*m_categoria, pedida), this,
             [this, pedida](const ModelosResult& result) {
                 // This is the same staleness check as for brands, keyed on the brand, which
                 // elegirCategoria also resets.
                 if (m_marca != pedida) {
                     return;
                 }
                 m_cargandoModelos = false;
                 if (result.ok()) {
                     m_modelos = result.value();
                 } else {
                     error(result.error().text);
                 }
                 llenarModelos();
                 actualizar();
                 Q_EMIT modelosCargados();
             });
}

// Needs no request; only the proposed model name and the form state change.
void AportarRecursoScreen::elegirModelo(std::optional<qint64> id)
{
    m_modelo = id;
    if (id != Nueva) {
        m_nuevoModelo->clear();
    }
    seleccionar(m_modeloBox, id);
    actualizar();
}

// With a category, the list holds the fetched brands followed by the add entry; without one it
// stays empty. Reselecting m_marca keeps the current choice across refills, for example while the
// brands are still loading and only the add entry is present.
void AportarRecursoScreen::llenarMarcas()
{
    QSignalBlocker block(m_marcaBox);
    m_marcaBox->clear();
    if (m_categoria) {
        for (const CentroTecnicoMarca& m : std::as_const(m_marcas)) {
            m_marcaBox->addItem(m.nombre, QVariant::fromValue(m.id));
        }
        m_marcaBox->addItem(Icons::icon(QStringLiteral("add"), Theme::alternate().accent, 18),
                            QStringLiteral("Agregar nueva marca"), QVariant::fromValue(Nueva));
    }
    seleccionar(m_marcaBox, m_marca);
}

// A new brand lists only the add entry, since a brand that does not exist yet has no models.
void AportarRecursoScreen::llenarModelos()
{
    QSignalBlocker block(m_modeloBox);
    m_modeloBox->clear();
    if (m_marca) {
        if (*m_marca != Nueva) {
            for (const CentroTecnicoModelo& m : std::as_const(m_modelos)) {
                m_modeloBox->addItem(m.nombre, QVariant::fromValue(m.id));
            }
        }
        m_modeloBox->addItem(Icons::icon(QStringLiteral("add"), Theme::alternate().accent, 18),
                             QStringLiteral("Agregar nuevo modelo"), QVariant::fromValue(Nueva));
    }
    seleccionar(m_modeloBox, m_modelo);
}

void AportarRecursoScreen::actualizar()
{
    m_marcasProgress->setVisible(m_cargandoMarcas);
    m_modelosProgress->setVisible(m_cargandoModelos);
    // The brand-name row shows only for the Nueva brand entry; the model-name row shows whenever
    // usaNuevoModelo holds.
    m_nuevaMarcaRow->setVisible(m_marca == Nueva);
    m_nuevoModeloRow->setVisible(usaNuevoModelo());
    m_archivoNombre->setText(m_archivo ? m_archivo->nombre : QStringLiteral("Ningún archivo seleccionado"));
    m_archivoButton->setText(m_archivo ? QStringLiteral("Cambiar archivo") : QStringLiteral("Elegir archivo"));
    // While sending every control is off; otherwise a list opens once what it depends on is chosen.
    for (QWidget* w : m_form->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QPushButton*>(w)) {
            w->setEnabled(!m_enviando);
        }
    }
    // The dependent lists then follow the current choices, overriding the blanket enable above.
    if (!m_enviando) {
        m_marcaBox->setEnabled(m_categoria.has_value());
        m_modeloBox->setEnabled(m_marca.has_value());
    }
    m_enviar->setBusy(m_enviando, QStringLiteral("Enviando..."));
}

// Snack bars appear only while the screen is visible, so answers that arrive after it is hidden
// stay silent.
void AportarRecursoScreen::error(const QString& message)
{
    if (isVisible()) {
        SnackBar::show(this, message, SnackBar::Kind::Error);
    }
}

// Does nothing during a send. A cancelled pick returns no value and keeps the current file.
void AportarRecursoScreen::elegirArchivo()
{
    if (m_enviando) {
        return;
    }
    auto elegido = FilePicker::current().elegirArchivo(this, extensiones(), CentroTecnicoService::MaxBytesAporte);
    if (!elegido) {
        return;
    }
    // The size is checked again here, even though the picker was given the same limit.
    if (elegido->tamano > CentroTecnicoService::MaxBytesAporte) {
        error(QStringLiteral("El archivo supera el límite de 30 MB."));
        return;
    }
    m_archivo = std::move(elegido);
    actualizar();
}

void AportarRecursoScreen::enviar()
{
    if (m_enviando) {
        return;
    }
    // The title error is shown inline next to the field; every other missing item is reported as a
    // snack bar.
    if (m_titulo->text().trimmed().isEmpty()) {
        m_tituloError->setText(QStringLiteral("Ingresá un título"));
        m_tituloError->setVisible(true);
        m_titulo->setFocus();
        return;
    }
    // Only the first missing item is reported, in form order: category, brand, model, new names,
    // file.
    QString falta;
    if (!m_categoria) {
        falta = QStringLiteral("Seleccioná una categoría.");
    } else if (!m_marca) {
        falta = QStringLiteral("Seleccioná una marca o elegí “Agregar nueva marca”.");
    } else if (*m_marca != Nueva && !m_modelo) {
        falta = QStringLiteral("Seleccioná un modelo o elegí “Agregar nuevo modelo”.");
    } else if (*m_marca == Nueva && m_nuevaMarca->text().trimmed().isEmpty()) {
        falta = QStringLiteral("Escribí el nombre de la nueva marca.");
    } else if (usaNuevoModelo() && m_nuevoModelo->text().trimmed().isEmpty()) {
        falta = QStringLiteral("Escribí el nombre del nuevo modelo.");
    } else if (!m_archivo) {
        falta = QStringLiteral("Seleccioná un archivo.");
    }
    if (!falta.isEmpty()) {
        error(falta);
        return;
    }
    // Setting the flag before the upload makes a second click or Enter return at the top, and
    // actualizar disables every control.
    m_enviando = true;
    actualizar();
    // The upload comes first; its JSON answer carries the address, type and size that crear needs.
    whenDone(CentroTecnicoService(m_context.api).subirArchivoAporte(*m_archivo), this,
             [this](const ArchivoSubidoResult& result) {
                 if (!result.ok()) {
                     terminarEnvio(result.error().text);
                     return;
                 }
                 crear(result.value());
             });
}

// Relies on what enviar checked: a category and a brand are chosen, and a model is chosen unless a
// new one is proposed. Existing ids are sent only when they are not replaced by a proposed name,
// and the proposed names are empty otherwise.
void AportarRecursoScreen::crear(const QJsonObject& subido)
{
    using CentroTecnicoLectura::asString;
    NuevoAporte aporte;
    aporte.categoriaId = *m_categoria;
    if (*m_marca != Nueva) {
        aporte.marcaId = *m_marca;
    }
    if (!usaNuevoModelo()) {
        aporte.modeloId = *m_modelo;
    }
    aporte.marcaSugerida = *m_marca == Nueva ? m_nuevaMarca->text() : QString();
    aporte.modeloSugerido = usaNuevoModelo() ? m_nuevoModelo->text() : QString();
    aporte.tipo = m_tipoBox->currentData().toString();
    aporte.titulo = m_titulo->text();
    aporte.descripcion = m_descripcion->toPlainText();
    // The address, MIME type and size come from the upload's answer, read with the
    // CentroTecnicoLectura helpers.
    aporte.archivoUrl = asString(subido.value(QLatin1String("url")));
    aporte.mimeType = asString(subido.value(QLatin1String("mime_type")));
    aporte.tamanoBytes = CentroTecnicoLectura::asInt(subido.value(QLatin1String("tamano_bytes")));
    whenDone(CentroTecnicoService(m_context.api).crearAporte(aporte), this, [this](const CrearAporteResult& result) {
        if (!result.ok()) {
            terminarEnvio(result.error().text);
            return;
        }
        // On success the signal reports true, and the screen pops itself off its navigation stack
        // when it has one.
        m_enviando = false;
        Q_EMIT envioTerminado(true);
        if (NavigationStack* stack = NavigationStack::of(this)) {
            stack->pop(true);
        }
    });
}

void AportarRecursoScreen::terminarEnvio(const QString& fallo)
{
    // Everything typed and chosen stays, so the user can send again.
    m_enviando = false;
    actualizar();
    error(fallo);
    // Reports false, so listeners learn that the send ended without creating a contribution.
    Q_EMIT envioTerminado(false);
}
