/*
 * Implements the back-office list of equipment models and its create and edit form.
 * AdminModelosScreen configures its AdminListaScreen base for the "modelos" collection plus the
 * "categorias" and "marcas" extras. It supplies the card for each row, the summary counts, the
 * search fields and the empty-state texts. Toggling, deleting and saving all go through m_service,
 * and informar reports each result. editar opens ModeloDialog only when both extra lists hold
 * entries; the dialog fills its combos from those lists, validates on save, closes, and passes the
 * JSON built by cuerpo back through its aceptado signal.
 */
#include "api/async.h"
#include "centro_tecnico/admin_textos.h"
#include "screens/admin/admin_catalogo_screens.h"
#include "screens/admin/admin_formulario.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace AdminCt;

AdminModelosScreen::AdminModelosScreen(const AppContext& context, QWidget* parent)
    : AdminListaScreen(
        context,
        {QStringLiteral("Modelos"),
         QStringLiteral("AdminModelosScreen"),
         QStringLiteral("precision_manufacturing"),
         QColor(0x22, 0xC5, 0x5E),
         QStringLiteral("Equipos y modelos técnicos"),
         QStringLiteral("Vinculá cada equipo con su categoría y marca, y administrá su información técnica."),
         QStringLiteral("Buscar modelo, marca, categoría o combustible..."),
         QStringLiteral("Nuevo modelo"),
         QStringLiteral("modelos"),
         {QStringLiteral("categorias"), QStringLiteral("marcas")}},
        parent)
{
    // Loading starts as soon as the screen is built, after the base has received the configuration
    // above.
    cargar();
}

// Turns one model object into a card row. Example: {nombre "X", destacado true, marca_nombre "M",
// categoria_nombre "C", tipo_equipo ""} gives the title "X ★", the subtitle "M · C" and no build
// chip for the empty type.
FilaCatalogo AdminModelosScreen::fila(const QJsonObject& o) const
{
    FilaCatalogo f;
    f.icono = QStringLiteral("precision_manufacturing");
    f.color = QColor(0x22, 0xC5, 0x5E);
    const QString nombre
        = o.contains(QLatin1String("nombre")) ? texto(o.value(QLatin1String("nombre"))) : QStringLiteral("Sin nombre");
    f.titulo = flagModelo(o, QStringLiteral("destacado"), false) ? nombre + QStringLiteral(" ★") : nombre;
    const bool on = activo(o);
    f.estado = on ? QStringLiteral("Activo") : QStringLiteral("Inactivo");
    // Inactive rows use the secondary text colour of the alternate palette instead of a status
    // colour.
    f.estadoColor = on ? Theme::green() : Theme::alternate().textSecondary;
    f.subtitulo = texto(o.value(QLatin1String("marca_nombre"))) + QStringLiteral(" · ")
        + texto(o.value(QLatin1String("categoria_nombre")));
    // Type and fuel each add a chip, both with the build icon, only when they are non-empty after
    // trimming. The year, resource and code chips below are always added, so a row carries three
    // to five chips.
    for (const char* key : {"tipo_equipo", "combustible"}) {
        const QString v = texto(o.value(QLatin1String(key))).trimmed();
        if (!v.isEmpty()) {
            f.chips.append({QStringLiteral("build"), v});
        }
    }
    f.chips.append({QStringLiteral("event"), textoAnios(o)});
    f.chips.append({QStringLiteral("picture_as_pdf"),
                    QStringLiteral("%1 recursos").arg(entero(o.value(QLatin1String("total_recursos"))))});
    f.chips.append({QStringLiteral("warning_amber"),
                    QStringLiteral("%1 códigos").arg(entero(o.value(QLatin1String("total_codigos_error"))))});
    const QString descripcion = texto(o.value(QLatin1String("descripcion"))).trimmed();
    // The description line falls back to "Sin descripción." when it is blank after trimming; the
    // order line always follows it.
    f.lineas.append({descripcion.isEmpty() ? QStringLiteral("Sin descripción.") : descripcion, {}});
    f.lineas.append({QStringLiteral("Orden %1").arg(entero(o.value(QLatin1String("orden")))), {}});
    f.accion = QStringLiteral("more_vert");
    return f;
}

// Builds three summary strings from the given objects. Example: four objects, three of them active
// and one destacado, give "4 modelos", "3 activos" and "1 destacados".
QStringList AdminModelosScreen::resumen(const QList<QJsonObject>& todos) const
{
    int activos = 0;
    int destacados = 0;
    for (const QJsonObject& o : todos) {
        activos += activo(o) ? 1 : 0;
        destacados += flagModelo(o, QStringLiteral("destacado"), false) ? 1 : 0;
    }
    return {QStringLiteral("%1 modelos").arg(todos.size()), QStringLiteral("%1 activos").arg(activos),
            QStringLiteral("%1 destacados").arg(destacados)};
}

// Delegates to the shared matcher with the six fields a search can hit, which covers the model,
// brand, category and fuel named in the search placeholder.
bool AdminModelosScreen::coincide(const QJsonObject& o, const QString& filtro) const
{
    return AdminCt::coincide(o,
                             {QStringLiteral("nombre"), QStringLiteral("slug"), QStringLiteral("categoria_nombre"),
                              QStringLiteral("marca_nombre"), QStringLiteral("tipo_equipo"),
                              QStringLiteral("combustible")},
                             filtro);
}

// Reads activo through flagModelo with true as its third argument. llenar and the dialog's switch
// make the same call, so rows, combos and form agree on what counts as active.
bool AdminModelosScreen::activo(const QJsonObject& o) const
{
    return flagModelo(o, QStringLiteral("activo"), true);
}

// Toggles by resaving the whole object with only activo replaced, through the same guardar call
// the editor uses.
void AdminModelosScreen::cambiarEstado(const QJsonObject& o, bool on)
{
    QJsonObject cambiado = o;
    cambiado.insert(QStringLiteral("activo"), on);
    whenDone(m_service.guardar(QStringLiteral("modelos"), cambiado), this, [this](const AdminApiGuardar& r) {
        informar(r, QStringLiteral("Estado actualizado."), QStringLiteral("No se pudo actualizar."));
    });
}

void AdminModelosScreen::eliminar(const QJsonObject& o)
{
    // The id and name are read before the prompt. Only the id is captured for the delete, and an
    // empty name becomes "este modelo" in the question.
    const qint64 id = entero(o.value(QLatin1String("id")));
    const QString nombre = texto(o.value(QLatin1String("nombre")));
    confirmarEliminar(
        QStringLiteral("Eliminar modelo"),
        QStringLiteral("¿Querés eliminar “%1”?\n\nSi tiene recursos o códigos asociados, el servidor "
                       "impedirá la eliminación.")
            .arg(nombre.isEmpty() ? QStringLiteral("este modelo") : nombre),
        [this, id] {
            // The callback given to confirmarEliminar sends the delete for the captured id and
            // reports the result through informar.
            whenDone(m_service.eliminar(QStringLiteral("modelos"), id), this, [this](const AdminApiAccion& r) {
                informar(r, QStringLiteral("Modelo eliminado."), QStringLiteral("No se pudo eliminar."));
            });
        });
}

// Fills both out-parameters. conFiltro picks the no-results wording; otherwise the text tells the
// user to create a brand first.
void AdminModelosScreen::textosVacio(bool conFiltro, QString& titulo, QString& texto) const
{
    titulo = conFiltro ? QStringLiteral("No se encontraron modelos") : QStringLiteral("Todavía no hay modelos");
    texto = conFiltro ? QStringLiteral("Probá con otra búsqueda.")
                      : QStringLiteral("Creá primero una marca y luego agregá el modelo.");
}

void AdminModelosScreen::editar(const QJsonObject& objeto)
{
    // Both lists come from the extras named in the constructor's configuration.
    const QList<QJsonObject> categorias = extra(QStringLiteral("categorias"));
    const QList<QJsonObject> marcas = extra(QStringLiteral("marcas"));
    // With either list empty the combos could offer only their placeholders, so a message is shown
    // and no dialog is created.
    if (categorias.isEmpty() || marcas.isEmpty()) {
        mensaje(false,
                QStringLiteral("Antes de crear un modelo necesitás al menos una categoría y una marca activas."));
        return;
    }
    // An empty objeto makes the dialog a new-model form. The dialog parents itself to its own
    // AdminFormulario.
    auto* dialog = new ModeloDialog(this, objeto, categorias, marcas);
    // Saving starts only once the dialog has validated, closed and emitted the body.
    connect(dialog, &ModeloDialog::aceptado, this, [this](const QJsonObject& cuerpo) {
        whenDone(m_service.guardar(QStringLiteral("modelos"), cuerpo), this, [this](const AdminApiGuardar& r) {
            informar(r, QStringLiteral("Modelo guardado."), QStringLiteral("No se pudo guardar."));
        });
    });
    dialog->formulario()->abrir();
}

namespace {
// Only the active entries with a real id can be chosen.
void llenar(QComboBox* box, const QString& placeholder, const QList<QJsonObject>& items, qint64 elegido)
{
    // Index 0 is the placeholder with data 0, which cuerpo sends back as id 0 when nothing is
    // chosen.
    box->addItem(placeholder, 0);
    for (const QJsonObject& o : items) {
        const qint64 id = entero(o.value(QLatin1String("id")));
        // Entries without a positive id, or with activo off, are left out.
        if (id > 0 && flagModelo(o, QStringLiteral("activo"), true)) {
            box->addItem(texto(o.value(QLatin1String("nombre"))), id);
        }
    }
    // Example: if elegido is 7 and that entry is present, it is selected. If elegido is 0, or 9
    // whose entry was filtered out, the guard or findData gives -1, and max(0, -1) falls back to
    // the placeholder.
    const int at = elegido > 0 ? box->findData(elegido) : -1;
    box->setCurrentIndex(std::max(0, at));
}
} // namespace

ModeloDialog::ModeloDialog(QWidget* anchor, const QJsonObject& modelo, const QList<QJsonObject>& categorias,
                           const QList<QJsonObject>& marcas)
    : m_modelo(modelo)
{
    // An empty model object means creating a new one. It decides the title, the id of 0 in cuerpo
    // and the orden default of "0".
    const bool nuevo = modelo.isEmpty();
    m_form = new AdminFormulario(anchor, nuevo ? QStringLiteral("Nuevo modelo") : QStringLiteral("Editar modelo"),
                                 QStringLiteral("Vinculá el equipo con una categoría y una marca."), 780);
    // Parenting the dialog object to the form ties its lifetime to the form's.
    setParent(m_form);
    // Reads each field of the given model as text. For a new model every field is read from an
    // empty object.
    const auto valor = [&](const char* key) { return texto(modelo.value(QLatin1String(key))); };
    auto* categoria = m_form->combo(QStringLiteral("categoria_id"), QStringLiteral("Categoría *"),
                                    QStringLiteral("Seleccioná una categoría."));
    llenar(categoria, QStringLiteral("Elegí una categoría"), categorias,
           entero(modelo.value(QLatin1String("categoria_id"))));
    auto* marca
        = m_form->combo(QStringLiteral("marca_id"), QStringLiteral("Marca *"), QStringLiteral("Seleccioná una marca."));
    llenar(marca, QStringLiteral("Elegí una marca"), marcas, entero(modelo.value(QLatin1String("marca_id"))));
    m_form->juntar({categoria, marca});
    m_form->linea(QStringLiteral("nombre"), QStringLiteral("Nombre del modelo *"), valor("nombre"),
                  QStringLiteral("Ingresá el nombre del modelo."));
    m_form->linea(QStringLiteral("slug"), QStringLiteral("Slug (opcional)"), valor("slug"), {},
                  QStringLiteral("Si queda vacío se genera automáticamente."));
    auto* tipo = m_form->linea(QStringLiteral("tipo_equipo"), QStringLiteral("Tipo de equipo"), valor("tipo_equipo"));
    auto* combustible
        = m_form->linea(QStringLiteral("combustible"), QStringLiteral("Combustible / energía"), valor("combustible"));
    m_form->juntar({tipo, combustible});
    m_form->texto(QStringLiteral("descripcion"), QStringLiteral("Descripción"), valor("descripcion"), 3);
    m_form->linea(QStringLiteral("imagen_url"), QStringLiteral("URL de imagen (opcional)"), valor("imagen_url"));
    auto* desde = m_form->linea(QStringLiteral("anio_desde"), QStringLiteral("Año desde"), valor("anio_desde"));
    auto* hasta = m_form->linea(QStringLiteral("anio_hasta"), QStringLiteral("Año hasta"), valor("anio_hasta"));
    auto* orden
        = m_form->linea(QStringLiteral("orden"), QStringLiteral("Orden"), nuevo ? QStringLiteral("0") : valor("orden"));
    // The digit-only hints apply to both years and to the order. The values are still read as
    // strings, and cuerpo converts only orden to a number.
    for (QLineEdit* numeric : {desde, hasta, orden}) {
        numeric->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    m_form->juntar({desde, hasta, orden});
    m_destacado = m_form->interruptor(QStringLiteral("Modelo destacado"),
                                      QStringLiteral("Permite resaltarlo dentro del Centro Técnico."),
                                      flagModelo(modelo, QStringLiteral("destacado"), false));
    m_activo = m_form->interruptor(QStringLiteral("Modelo activo"),
                                   QStringLiteral("Los modelos inactivos no se muestran a los usuarios."),
                                   flagModelo(modelo, QStringLiteral("activo"), true));
    // The form must validate first. The body is built before cerrar is called, so it does not
    // depend on what closing does to the form, and aceptado then carries it to the screen.
    connect(m_form, &AdminFormulario::guardarPulsado, this, [this] {
        if (!m_form->validar()) {
            return;
        }
        const QJsonObject body = cuerpo();
        m_form->cerrar(true);
        Q_EMIT aceptado(body);
    });
}

QJsonObject ModeloDialog::cuerpo() const
{
    // id keeps the loaded model's value when editing and is 0 for a new model. Each combo's
    // current data gives the chosen id, or 0 for the placeholder.
    QJsonObject body{
        {QStringLiteral("id"), m_modelo.isEmpty() ? QJsonValue(0) : m_modelo.value(QLatin1String("id"))},
        {QStringLiteral("categoria_id"), m_form->comboDe(QStringLiteral("categoria_id"))->currentData().toLongLong()},
        {QStringLiteral("marca_id"), m_form->comboDe(QStringLiteral("marca_id"))->currentData().toLongLong()}};
    // These text fields, including both years, are sent exactly as typed.
    for (const char* key :
         {"nombre", "slug", "tipo_equipo", "combustible", "descripcion", "imagen_url", "anio_desde", "anio_hasta"}) {
        body.insert(QLatin1String(key), m_form->valor(QLatin1String(key)));
    }
    body.insert(QStringLiteral("destacado"), m_destacado->isChecked());
    // orden is the only field converted to a number; the two flags come straight from the
    // switches.
    body.insert(QStringLiteral("orden"), entero(m_form->valor(QStringLiteral("orden"))));
    body.insert(QStringLiteral("activo"), m_activo->isChecked());
    return body;
}
