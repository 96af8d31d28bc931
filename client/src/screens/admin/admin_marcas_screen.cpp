/*
 * Brand administration: a list screen and its form. AdminMarcasScreen fills the shared list's
 * config for the "marcas" endpoint with no extras and loads at construction; its overrides turn
 * each object into a card, summary chips and filter matches. State changes, deletes and saves go
 * through m_service and report with informar(). MarcaDialog builds an AdminFormulario; on Guardar
 * it validates, builds the request body, closes the form and emits aceptada, which editar()
 * connects to the save call.
 */
#include "api/async.h"
#include "centro_tecnico/admin_textos.h"
#include "screens/admin/admin_catalogo_screens.h"
#include "screens/admin/admin_formulario.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace AdminCt;

// Values follow Config's order: app-bar title, object name, icon, color, heading, text, filter
// hint, button text, endpoint and an empty extras list.
AdminMarcasScreen::AdminMarcasScreen(const AppContext& context, QWidget* parent)
    : AdminListaScreen(context,
                       {QStringLiteral("Marcas"),
                        QStringLiteral("AdminMarcasScreen"),
                        QStringLiteral("factory"),
                        QColor(0x8B, 0x5C, 0xF6),
                        QStringLiteral("Fabricantes y marcas técnicas"),
                        QStringLiteral("Gestioná fabricantes, logos, sitios web y disponibilidad dentro del Centro "
                                       "Técnico."),
                        QStringLiteral("Buscar por nombre, slug o sitio web..."),
                        QStringLiteral("Nueva marca"),
                        QStringLiteral("marcas"),
                        {}},
                       parent)
{
    // The list loads as soon as the screen is built.
    cargar();
}

FilaCatalogo AdminMarcasScreen::fila(const QJsonObject& o) const
{
    FilaCatalogo f;
    f.icono = QStringLiteral("factory");
    f.color = QColor(0x8B, 0x5C, 0xF6);
    // A missing "nombre" shows "Sin nombre".
    f.titulo
        = o.contains(QLatin1String("nombre")) ? texto(o.value(QLatin1String("nombre"))) : QStringLiteral("Sin nombre");
    const bool on = activo(o);
    f.estado = on ? QStringLiteral("Activa") : QStringLiteral("Inactiva");
    f.estadoColor = on ? Theme::green() : Theme::alternate().textSecondary;
    f.subtitulo = QStringLiteral("Orden %1").arg(entero(o.value(QLatin1String("orden"))));
    // Each count falls back to a second key when the first is absent: total_recursos else
    // total_manuales, total_codigos_error else total_codigos.
    const QJsonValue recursos = o.contains(QLatin1String("total_recursos")) ? o.value(QLatin1String("total_recursos"))
                                                                            : o.value(QLatin1String("total_manuales"));
    const QJsonValue codigos = o.contains(QLatin1String("total_codigos_error"))
        ? o.value(QLatin1String("total_codigos_error"))
        : o.value(QLatin1String("total_codigos"));
    f.chips = {{QStringLiteral("precision_manufacturing"),
                QStringLiteral("%1 modelos").arg(entero(o.value(QLatin1String("total_modelos"))))},
               {QStringLiteral("picture_as_pdf"), QStringLiteral("%1 recursos").arg(entero(recursos))},
               {QStringLiteral("warning_amber"), QStringLiteral("%1 códigos").arg(entero(codigos))}};
    // A blank site shows "Sin sitio web"; the slug line appears only when the slug is non-empty.
    const QString sitio = texto(o.value(QLatin1String("sitio_web"))).trimmed();
    f.lineas.append({sitio.isEmpty() ? QStringLiteral("Sin sitio web") : sitio, {}});
    const QString slug = texto(o.value(QLatin1String("slug")));
    if (!slug.isEmpty()) {
        f.lineas.append({QStringLiteral("Slug: ") + slug, {}});
    }
    f.accion = QStringLiteral("more_vert");
    return f;
}

QStringList AdminMarcasScreen::resumen(const QList<QJsonObject>& todos) const
{
    // For three brands, two active, with 4, 0 and 6 models, the chips read "3 marcas", "2
    // activas", "10 modelos".
    int activas = 0;
    qint64 modelos = 0;
    for (const QJsonObject& o : todos) {
        activas += activo(o) ? 1 : 0;
        modelos += entero(o.value(QLatin1String("total_modelos")));
    }
    return {QStringLiteral("%1 marcas").arg(todos.size()), QStringLiteral("%1 activas").arg(activas),
            QStringLiteral("%1 modelos").arg(modelos)};
}

bool AdminMarcasScreen::coincide(const QJsonObject& o, const QString& filtro) const
{
    // The filter is matched against the name, slug and web site fields.
    return AdminCt::coincide(o, {QStringLiteral("nombre"), QStringLiteral("slug"), QStringLiteral("sitio_web")},
                             filtro);
}

bool AdminMarcasScreen::activo(const QJsonObject& o) const
{
    return activoMarca(o);
}

void AdminMarcasScreen::cambiarEstado(const QJsonObject& o, bool on)
{
    // The whole object is sent back with only "activo" changed; informar() reloads on success.
    QJsonObject cambiada = o;
    cambiada.insert(QStringLiteral("activo"), on);
    whenDone(m_service.guardar(QStringLiteral("marcas"), cambiada), this, [this](const AdminApiGuardar& r) {
        informar(r, QStringLiteral("Estado actualizado."), QStringLiteral("No se pudo actualizar."));
    });
}

void AdminMarcasScreen::eliminar(const QJsonObject& o)
{
    // Id and name are read before asking, and the delete closure keeps only the id; an empty name
    // reads "esta marca" in the question.
    const qint64 id = entero(o.value(QLatin1String("id")));
    const QString nombre = texto(o.value(QLatin1String("nombre")));
    confirmarEliminar(
        QString(),
        QStringLiteral("¿Querés eliminar “%1”?\n\nSolo se puede eliminar si no tiene modelos asociados.")
            .arg(nombre.isEmpty() ? QStringLiteral("esta marca") : nombre),
        [this, id] {
            whenDone(m_service.eliminar(QStringLiteral("marcas"), id), this, [this](const AdminApiAccion& r) {
                informar(r, QStringLiteral("Marca eliminada."), QStringLiteral("No se pudo eliminar."));
            });
        });
}

void AdminMarcasScreen::textosVacio(bool conFiltro, QString& titulo, QString& texto) const
{
    titulo = conFiltro ? QStringLiteral("No se encontraron marcas") : QStringLiteral("Todavía no hay marcas");
    texto = conFiltro ? QStringLiteral("Probá con otra búsqueda.")
                      : QStringLiteral("Usá el botón Nueva marca para crear la primera.");
}

void AdminMarcasScreen::mensaje(bool ok, const QString& texto)
{
    // This screen's messages carry an icon: a check on green, an error mark on red.
    SnackBar::show(this, texto, ok ? SnackBar::Kind::Success : SnackBar::Kind::Error);
}

void AdminMarcasScreen::editar(const QJsonObject& objeto)
{
    // The dialog is owned by its form, which is owned by the overlay, so nothing here frees it.
    auto* dialog = new MarcaDialog(this, objeto);
    connect(dialog, &MarcaDialog::aceptada, this, [this](const QJsonObject& cuerpo) {
        whenDone(m_service.guardar(QStringLiteral("marcas"), cuerpo), this, [this](const AdminApiGuardar& r) {
            informar(r, QStringLiteral("Marca guardada."), QStringLiteral("No se pudo guardar."));
        });
    });
    // Opened after the connection, so a save is always caught.
    dialog->formulario()->abrir();
}

MarcaDialog::MarcaDialog(QWidget* anchor, const QJsonObject& marca)
    : m_marca(marca)
{
    // An empty object means a new brand: "Nueva marca" title and an order of "0".
    const bool nueva = marca.isEmpty();
    m_form = new AdminFormulario(anchor, nueva ? QStringLiteral("Nueva marca") : QStringLiteral("Editar marca"),
                                 QStringLiteral("Cargá los datos del fabricante. El slug se genera solo si queda "
                                                "vacío."),
                                 560);
    // MarcaDialog is destroyed together with its form.
    setParent(m_form);
    const auto valor = [&](const char* key) { return texto(marca.value(QLatin1String(key))); };
    m_form->linea(QStringLiteral("nombre"), QStringLiteral("Nombre *"), valor("nombre"),
                  QStringLiteral("Ingresá el nombre de la marca."));
    m_form->linea(QStringLiteral("slug"), QStringLiteral("Slug (opcional)"), valor("slug"), {},
                  QStringLiteral("Ejemplo: immergas. Si queda vacío se genera automáticamente."));
    m_form->linea(QStringLiteral("logo_url"), QStringLiteral("URL del logo (opcional)"), valor("logo_url"))
        ->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    m_form->linea(QStringLiteral("sitio_web"), QStringLiteral("Sitio web (opcional)"), valor("sitio_web"))
        ->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    m_form->linea(QStringLiteral("orden"), QStringLiteral("Orden"), nueva ? QStringLiteral("0") : valor("orden"))
        ->setInputMethodHints(Qt::ImhDigitsOnly);
    m_activa = m_form->interruptor(QStringLiteral("Marca activa"),
                                   QStringLiteral("Las marcas inactivas no se muestran a los usuarios."),
                                   activoMarca(marca, false));
    m_form->guardar()->setIcon(QIcon());
    connect(m_form, &AdminFormulario::guardarPulsado, this, [this] {
        // On a blank required field the form stays open showing its message.
        if (!m_form->validar()) {
            return;
        }
        // The body is built before cerrar(true), and aceptada carries that copy.
        const QJsonObject body = cuerpo();
        m_form->cerrar(true);
        Q_EMIT aceptada(body);
    });
}

QJsonObject MarcaDialog::cuerpo() const
{
    // A new brand sends id 0; "pais" is always sent empty; "orden" goes through entero() and
    // "activo" comes from the switch.
    return {{QStringLiteral("id"), m_marca.isEmpty() ? QJsonValue(0) : m_marca.value(QLatin1String("id"))},
            {QStringLiteral("nombre"), m_form->valor(QStringLiteral("nombre"))},
            {QStringLiteral("slug"), m_form->valor(QStringLiteral("slug"))},
            {QStringLiteral("logo_url"), m_form->valor(QStringLiteral("logo_url"))},
            {QStringLiteral("sitio_web"), m_form->valor(QStringLiteral("sitio_web"))},
            {QStringLiteral("pais"), QString()},
            {QStringLiteral("orden"), entero(m_form->valor(QStringLiteral("orden")))},
            {QStringLiteral("activo"), m_activa->isChecked()}};
}
