/*
 * Admin list screen and edit form for technical-centre entity kinds such as resources, error codes
 * and tags, selected by a CtEntityType. AdminCentroTecnicoCrudScreen gives the shared
 * AdminListaScreen its per-type row text, summary, search, status toggling and deletion, and its
 * editar opens a CrudFormDialog. The dialog builds type-specific fields into an AdminFormulario.
 * On save it validates, uploads a picked resource file first when there is one, then sends the
 * body built by cuerpo. A successful save emits guardado, so the screen shows a snack bar and
 * reloads its list.
 */
#include "screens/admin/admin_centro_tecnico_crud_screen.h"

#include "api/async.h"
#include "centro_tecnico/admin_textos.h"
#include "screens/admin/admin_formulario.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace AdminCt;

namespace {

// Builds the list configuration from tipoCrud's title, icon and heading; the search hint wraps the
// title, so a title T gives "Buscar en T...". The last list names extra collections loaded with
// the list, and editar later reads "modelos" from them.
AdminListaScreen::Config configPara(CtEntityType tipo)
{
    const TipoCrud t = tipoCrud(tipo);
    // Codes and tags get the same colours as their hub tiles; every other type falls to the colour
    // the hub gives resources.
    const QColor color = tipo == CtEntityType::codigos ? QColor(0xF5, 0x9E, 0x0B)
        : tipo == CtEntityType::etiquetas              ? QColor(0x06, 0xB6, 0xD4)
                                                       : QColor(0xEF, 0x44, 0x44);
    return {t.titulo,
            QStringLiteral("AdminCentroTecnicoCrudScreen"),
            t.icono,
            color,
            t.titulo,
            t.encabezado,
            QStringLiteral("Buscar en ") + t.titulo + QStringLiteral("..."),
            QStringLiteral("Agregar"),
            CtEntity::endpoint(tipo),
            {QStringLiteral("categorias"), QStringLiteral("marcas"), QStringLiteral("modelos")}};
}

// Shown by elegir when the picked file's reported size exceeds MaxBytes.
const QString kArchivoGrande = QStringLiteral("El archivo supera el límite de 30 MB.");

} // namespace

AdminCentroTecnicoCrudScreen::AdminCentroTecnicoCrudScreen(const AppContext& context, CtEntityType tipo,
                                                           QWidget* parent)
    : AdminListaScreen(context, configPara(tipo), parent)
    , m_tipo(tipo)
{
    // The list is requested as soon as the screen exists.
    cargar();
}

// Turns one entity into a list row; inactive rows swap both the type colour and the green status
// colour for the secondary text colour.
FilaCatalogo AdminCentroTecnicoCrudScreen::fila(const QJsonObject& o) const
{
    FilaCatalogo f;
    const bool on = activo(o);
    f.icono = tipoCrud(m_tipo).icono;
    f.color = on ? configPara(m_tipo).color : Theme::alternate().textSecondary;
    f.titulo = primeraLinea(m_tipo, o);
    f.estado = on ? QStringLiteral("Activo") : QStringLiteral("Inactivo");
    f.estadoColor = on ? Theme::green() : Theme::alternate().textSecondary;
    f.subtitulo = segundaLinea(m_tipo, o);
    f.subtituloLineas = 3;
    f.accion = QStringLiteral("chevron_right");
    return f;
}

// Example: five objects of which three are active give "5 elementos" and "3 activos"; the count
// uses the same activo test as the rows.
QStringList AdminCentroTecnicoCrudScreen::resumen(const QList<QJsonObject>& todos) const
{
    const int activos
        = int(std::count_if(todos.begin(), todos.end(), [this](const QJsonObject& o) { return activo(o); }));
    return {QStringLiteral("%1 elementos").arg(todos.size()), QStringLiteral("%1 activos").arg(activos)};
}

bool AdminCentroTecnicoCrudScreen::coincide(const QJsonObject& o, const QString& filtro) const
{
    // Every value is searched.
    return AdminCt::coincide(o, {}, filtro);
}

bool AdminCentroTecnicoCrudScreen::activo(const QJsonObject& o) const
{
    // The form's Activo switch reads the same key with the same fallback argument, so the list and
    // the form agree on an entity's state.
    return flagCrud(o, QStringLiteral("activo"), true);
}

// Sends the whole object back with only activo changed, through the same guardar endpoint the form
// uses; informar reports the outcome with the given messages.
void AdminCentroTecnicoCrudScreen::cambiarEstado(const QJsonObject& o, bool on)
{
    QJsonObject cambiado = o;
    cambiado.insert(QStringLiteral("activo"), on);
    whenDone(m_service.guardar(CtEntity::endpoint(m_tipo), cambiado), this, [this](const AdminApiGuardar& r) {
        informar(r, QStringLiteral("Estado actualizado."), QStringLiteral("No se pudo actualizar."));
    });
}

void AdminCentroTecnicoCrudScreen::eliminar(const QJsonObject& o)
{
    // The id is read before asking, so the confirmation callback captures only the id and this,
    // not the row object; nothing is sent unless the user confirms.
    const qint64 id = entero(o.value(QLatin1String("id")));
    confirmarEliminar(
        QStringLiteral("Confirmar eliminación"),
        QStringLiteral("¿Eliminar “%1”? Esta acción no se puede deshacer.").arg(primeraLinea(m_tipo, o)), [this, id] {
            whenDone(m_service.eliminar(CtEntity::endpoint(m_tipo), id), this, [this](const AdminApiAccion& r) {
                informar(r, QStringLiteral("Eliminado"), QStringLiteral("No se pudo eliminar"));
            });
        });
}

// With a filter active the texts suggest another search; without one the list is truly empty and
// they point to the Agregar button.
void AdminCentroTecnicoCrudScreen::textosVacio(bool conFiltro, QString& titulo, QString& texto) const
{
    titulo = conFiltro ? QStringLiteral("No encontramos resultados.")
                       : QStringLiteral("Todavía no hay elementos en ") + tipoCrud(m_tipo).titulo + QLatin1Char('.');
    texto = conFiltro ? QStringLiteral("Probá con otra búsqueda.")
                      : QStringLiteral("Usá el botón Agregar para crear el primero.");
}

// The dialog parents itself to its form, so it lives as long as the form; once saved, the screen
// shows a snack bar and reloads with cargar.
void AdminCentroTecnicoCrudScreen::editar(const QJsonObject& objeto)
{
    // Only the "modelos" extra is passed, since the resource and code forms fill their model combo
    // from it.
    auto* dialog = new CrudFormDialog(this, m_context, m_tipo, objeto, extra(QStringLiteral("modelos")));
    connect(dialog, &CrudFormDialog::guardado, this, [this] {
        SnackBar::show(this, QStringLiteral("Guardado correctamente"), SnackBar::Kind::Success);
        cargar();
    });
    dialog->formulario()->abrir();
}

CrudFormDialog::CrudFormDialog(QWidget* anchor, const AppContext& context, CtEntityType tipo, const QJsonObject& objeto,
                               const QList<QJsonObject>& modelos)
    : m_context(context)
    , m_tipo(tipo)
    , m_objeto(objeto)
{
    const TipoCrud t = tipoCrud(tipo);
    // An empty object opens the form with the type's "nuevo" title, any other object with its
    // "editar" title.
    m_form = new AdminFormulario(anchor, objeto.isEmpty() ? t.nuevo : t.editar, {}, 620);
    // As a child of the form, the dialog is deleted together with the form.
    setParent(m_form);
    const auto valor = [&](const QString& key) { return texto(objeto.value(key)); };
    const QString requerido = QStringLiteral("Campo obligatorio");
    // Required fields get " *" after the label and the "Campo obligatorio" message passed to the
    // form with the field.
    const auto linea = [&](const QString& key, const QString& label, bool req = false) {
        return m_form->linea(key, req ? label + QStringLiteral(" *") : label, valor(key), req ? requerido : QString());
    };
    // The combo starts with a placeholder carrying 0, then one "marca · modelo" entry per model
    // carrying its id; guardar rejects the placeholder because its data is not above 0.
    const auto modeloCombo = [&] {
        auto* box = m_form->combo(QStringLiteral("modelo_id"), QStringLiteral("Modelo *"));
        box->addItem(QStringLiteral("Elegí un modelo"), 0);
        for (const QJsonObject& m : modelos) {
            box->addItem(texto(m.value(QLatin1String("marca_nombre"))) + QStringLiteral(" · ")
                             + texto(m.value(QLatin1String("nombre"))),
                         entero(m.value(QLatin1String("id"))));
        }
        // A model that is gone leaves nothing chosen.
        const qint64 id = entero(objeto.value(QLatin1String("modelo_id")));
        // findData gives -1 for an id not in the list and max raises that to 0; an id of 0 or
        // below goes straight to the placeholder.
        box->setCurrentIndex(std::max(0, id > 0 ? box->findData(id) : 0));
    };

    if (tipo == CtEntityType::recursos) {
        modeloCombo();
        auto* tipoBox = m_form->combo(QStringLiteral("tipo"), QStringLiteral("Tipo *"));
        // Each type code is shown with underscores replaced by spaces but keeps the raw code as
        // its data, which cuerpo sends.
        for (const QString& code : tiposFormulario()) {
            tipoBox->addItem(QString(code).replace(QLatin1Char('_'), QLatin1Char(' ')), code);
        }
        const QString actual = valor(QStringLiteral("tipo"));
        // A new resource defaults to "manual"; a stored code not in the list falls back to the
        // first entry because findData's -1 is raised to 0.
        tipoBox->setCurrentIndex(std::max(0, tipoBox->findData(actual.isEmpty() ? QStringLiteral("manual") : actual)));
        linea(QStringLiteral("titulo"), QStringLiteral("Título"), true);
        m_form->texto(QStringLiteral("descripcion"), QStringLiteral("Descripción"),
                      valor(QStringLiteral("descripcion")), 3);

        // The file card exists only on the resource form; the other types leave m_archivoTexto,
        // m_elegir and m_quitar null, which mostrarArchivo checks.
        auto* box = new Card(nullptr, 14);
        box->setObjectName(QStringLiteral("archivoBox"));
        m_archivoTexto = new QLabel(box);
        m_archivoTexto->setObjectName(QStringLiteral("archivoTexto"));
        m_archivoTexto->setWordWrap(true);
        box->body()->addWidget(m_archivoTexto);
        auto* buttons = new QHBoxLayout;
        m_elegir = Buttons::outlined(QStringLiteral("Elegir archivo"), QStringLiteral("upload_file"), box);
        m_elegir->setObjectName(QStringLiteral("elegirArchivoButton"));
        m_quitar = Buttons::outlined(QStringLiteral("Quitar selección"), QStringLiteral("close"), box);
        m_quitar->setObjectName(QStringLiteral("quitarArchivoButton"));
        buttons->addWidget(m_elegir);
        buttons->addWidget(m_quitar);
        buttons->addStretch();
        box->body()->addLayout(buttons);
        m_form->agregar(box);
        connect(m_elegir, &QPushButton::clicked, this, &CrudFormDialog::elegir);
        connect(m_quitar, &QPushButton::clicked, this, [this] {
            // Clearing the pick leaves any typed external URL untouched; the label then falls back
            // to the URL message or the hint.
            m_archivo.reset();
            mostrarArchivo();
        });

        auto* url = linea(QStringLiteral("archivo_url"), QStringLiteral("URL externa (opcional)"));
        // Typing a URL refreshes the card text, because with no picked file a non-empty URL
        // changes the message.
        connect(url, &QLineEdit::textChanged, this, &CrudFormDialog::mostrarArchivo);
        linea(QStringLiteral("miniatura_url"), QStringLiteral("URL de miniatura (opcional)"));
        m_form->texto(QStringLiteral("contenido"), QStringLiteral("Contenido / procedimiento"),
                      valor(QStringLiteral("contenido")), 5);
        linea(QStringLiteral("mime_type"), QStringLiteral("MIME type (ej. application/pdf)"));
        // ImhDigitsOnly only hints input methods; whatever is typed still reaches cuerpo as a
        // trimmed string.
        linea(QStringLiteral("tamano_bytes"), QStringLiteral("Tamaño en bytes"))
            ->setInputMethodHints(Qt::ImhDigitsOnly);
        linea(QStringLiteral("version_documento"), QStringLiteral("Versión del documento"));
        linea(QStringLiteral("idioma"), QStringLiteral("Idioma"));
        linea(QStringLiteral("orden"), QStringLiteral("Orden"))->setInputMethodHints(Qt::ImhDigitsOnly);
        m_descargable = m_form->interruptor(QStringLiteral("Descargable"),
                                            QStringLiteral("Los usuarios pueden descargar el archivo."),
                                            flagCrud(objeto, QStringLiteral("descargable"), true));
        mostrarArchivo();
    } else if (tipo == CtEntityType::codigos) {
        modeloCombo();
        linea(QStringLiteral("codigo"), QStringLiteral("Código"), true);
        linea(QStringLiteral("titulo"), QStringLiteral("Título"), true);
        m_form->texto(QStringLiteral("descripcion"), QStringLiteral("Descripción"),
                      valor(QStringLiteral("descripcion")), 3);
        m_form->texto(QStringLiteral("causas"), QStringLiteral("Causas"), valor(QStringLiteral("causas")), 4);
        m_form->texto(QStringLiteral("solucion"), QStringLiteral("Solución"), valor(QStringLiteral("solucion")), 4);
        m_form->texto(QStringLiteral("comprobaciones"), QStringLiteral("Comprobaciones"),
                      valor(QStringLiteral("comprobaciones")), 4);
        m_form->texto(QStringLiteral("advertencias"), QStringLiteral("Advertencias"),
                      valor(QStringLiteral("advertencias")), 3);
        linea(QStringLiteral("orden"), QStringLiteral("Orden"))->setInputMethodHints(Qt::ImhDigitsOnly);
    } else {
        linea(QStringLiteral("nombre"), QStringLiteral("Nombre"), true);
        linea(QStringLiteral("slug"), QStringLiteral("Slug (opcional)"));
        m_form->texto(QStringLiteral("descripcion"), QStringLiteral("Descripción"),
                      valor(QStringLiteral("descripcion")), 2);
    }
    // Every type ends with the Activo switch, read with the same fallback as the list's activo.
    m_activo = m_form->interruptor(QStringLiteral("Activo"),
                                   QStringLiteral("Los elementos inactivos no se muestran a los usuarios."),
                                   flagCrud(objeto, QStringLiteral("activo"), true));
    // The form's save button runs guardar, so validation and any upload come before the request.
    connect(m_form, &AdminFormulario::guardarPulsado, this, &CrudFormDialog::guardar);
}

QString CrudFormDialog::textoArchivo() const
{
    // Undoes the wrapping that mostrarArchivo applies, giving the text as it was set; forms
    // without the file card give an empty string.
    return m_archivoTexto ? unwrappable(m_archivoTexto->text()) : QString();
}

// Message priority: a picked file's name, then "Ya hay un archivo cargado." when archivo_url has
// text, then the hint; the button reads "Cambiar archivo" and Quitar shows only while a file is
// picked.
void CrudFormDialog::mostrarArchivo()
{
    // Codes and tags have no file card, so there is nothing to update.
    if (!m_archivoTexto) {
        return;
    }
    QString text;
    if (m_archivo) {
        text = m_archivo->nombre;
    } else if (!m_form->valor(QStringLiteral("archivo_url")).isEmpty()) {
        text = QStringLiteral("Ya hay un archivo cargado.");
    } else {
        text = QStringLiteral("Podés elegir un PDF, imagen, documento, ZIP o video desde este equipo o celular.");
    }
    m_archivoTexto->setText(wrappable(text));
    m_elegir->setText(m_archivo ? QStringLiteral("Cambiar archivo") : QStringLiteral("Elegir archivo"));
    m_quitar->setVisible(m_archivo.has_value());
}

void CrudFormDialog::error(const QString& texto)
{
    // Errors go over the form's dialog so they appear in front of it rather than on the list
    // behind.
    SnackBar::show(m_form->dialogo(), texto, SnackBar::Kind::Error);
}

void CrudFormDialog::elegir()
{
    // The allowed extensions and MaxBytes go to the platform picker; a cancelled pick gives an
    // empty optional and changes nothing.
    const auto picked = FilePicker::current().elegirArchivo(
        m_form->dialogo(),
        {QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
         QStringLiteral("webp"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"),
         QStringLiteral("xlsx"), QStringLiteral("zip"), QStringLiteral("mp4")},
        MaxBytes);
    if (!picked) {
        return;
    }
    // The size is checked again here; a file that is too large leaves any earlier pick in place.
    if (picked->tamano > MaxBytes) {
        error(kArchivoGrande);
        return;
    }
    // Only the pick is kept; nothing is uploaded until guardar.
    m_archivo = picked;
    mostrarArchivo();
}

// Body of a save, keyed by each field's object name; the id comes from the opened object, so a new
// entity sends what entero gives for a missing id.
QJsonObject CrudFormDialog::cuerpo(const std::optional<QJsonObject>& subido) const
{
    QJsonObject body{{QStringLiteral("id"), entero(m_objeto.value(QLatin1String("id")))},
                     {QStringLiteral("activo"), m_activo->isChecked()}};
    // Only line edits the form registered under their own name are read, so line edits nested
    // inside other widgets are skipped.
    for (QLineEdit* line : m_form->cuerpo()->findChildren<QLineEdit*>()) {
        if (!line->objectName().isEmpty() && m_form->lineaDe(line->objectName()) == line) {
            body.insert(line->objectName(), line->text().trimmed());
        }
    }
    // Plain text edits are taken by object name without the lineaDe check.
    for (QPlainTextEdit* text : m_form->cuerpo()->findChildren<QPlainTextEdit*>()) {
        body.insert(text->objectName(), text->toPlainText().trimmed());
    }
    if (m_tipo == CtEntityType::recursos || m_tipo == CtEntityType::codigos) {
        // The combo's data is the model id; the placeholder's 0 is stopped by guardar before this
        // body is built.
        body.insert(QStringLiteral("modelo_id"),
                    m_form->comboDe(QStringLiteral("modelo_id"))->currentData().toLongLong());
    }
    if (m_tipo == CtEntityType::recursos) {
        body.insert(QStringLiteral("tipo"), m_form->comboDe(QStringLiteral("tipo"))->currentData().toString());
        body.insert(QStringLiteral("descargable"), m_descargable->isChecked());
        // The upload's url, MIME type and size replace whatever was typed into archivo_url,
        // mime_type and tamano_bytes, since insert overwrites keys already set by the line-edit
        // loop.
        if (subido) {
            body.insert(QStringLiteral("archivo_url"), texto(subido->value(QLatin1String("url"))));
            body.insert(QStringLiteral("mime_type"), texto(subido->value(QLatin1String("mime_type"))));
            body.insert(QStringLiteral("tamano_bytes"), entero(subido->value(QLatin1String("tamano_bytes"))));
        }
    }
    return body;
}

void CrudFormDialog::guardar()
{
    // Field validation runs first, then the model check, then any upload, so an invalid form never
    // sends a file.
    if (!m_form->validar()) {
        return;
    }
    // Resources and codes need a real model: the placeholder's 0 fails this test and nothing is
    // sent.
    if ((m_tipo == CtEntityType::recursos || m_tipo == CtEntityType::codigos)
        && m_form->comboDe(QStringLiteral("modelo_id"))->currentData().toLongLong() <= 0) {
        error(QStringLiteral("Seleccioná las relaciones obligatorias."));
        return;
    }
    // With a picked file the save waits for the upload; the choose button is disabled meanwhile
    // and m_subiendo records that an upload is running.
    if (m_tipo == CtEntityType::recursos && m_archivo) {
        m_form->setGuardando(true, QStringLiteral("Subiendo archivo..."));
        m_subiendo = true;
        m_elegir->setEnabled(false);
        whenDone(AdminCentroTecnicoService(m_context.api).subirArchivo(*m_archivo), this,
                 [this](const AdminApiArchivo& r) {
                     m_subiendo = false;
                     m_elegir->setEnabled(true);
                     // On failure the pick stays in m_archivo, so pressing Guardar again uploads
                     // the same file again.
                     if (!r.ok) {
                         m_form->setGuardando(false);
                         error(r.message.value_or(QStringLiteral("No se pudo subir el archivo.")));
                         return;
                     }
                     // An answer without data still continues, with an empty object as the upload
                     // result.
                     enviar(r.data.value_or(QJsonObject()));
                 });
        return;
    }
    enviar(std::nullopt);
}

void CrudFormDialog::enviar(const std::optional<QJsonObject>& subido)
{
    m_form->setGuardando(true);
    whenDone(AdminCentroTecnicoService(m_context.api).guardar(CtEntity::endpoint(m_tipo), cuerpo(subido)), this,
             [this](const AdminApiGuardar& r) {
                 m_form->setGuardando(false);
                 if (!r.ok) {
                     error(r.message.value_or(QStringLiteral("No se pudo guardar.")));
                     return;
                 }
                 // guardado is emitted before cerrar(true), while the form and this dialog still
                 // exist; the screen's handler then reloads the list.
                 Q_EMIT guardado();
                 m_form->cerrar(true);
             });
}
