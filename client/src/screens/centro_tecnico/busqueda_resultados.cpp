/*
 * Renders a search result as a heading with the total, followed by collapsible sections for
 * models, resources and error codes. Any section whose list is empty is left out. Each row is a
 * card whose press re-emits the result item it was built from. Each call to mostrar discards the
 * previous content widget and rebuilds from scratch, so seccion may only run after mostrar has
 * created m_contenido. The section titles are recorded for reading back.
 */
#include "screens/centro_tecnico/busqueda_resultados.h"

#include "centro_tecnico/vocabulario.h"
#include "screens/centro_tecnico/tarjeta_accion.h"
#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

BusquedaResultados::BusquedaResultados(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
}

QString BusquedaResultados::encabezado() const
{
    return m_encabezado;
}

QStringList BusquedaResultados::secciones() const
{
    return m_secciones;
}

// Adds a checkable header button followed by a body widget, and returns the body's layout for the
// caller to fill with rows. Unchecking the header hides the body; checking it shows the body
// again.
QVBoxLayout* BusquedaResultados::seccion(const QString& icono, const QString& titulo)
{
    m_secciones << titulo;
    // Parenting to m_contenido means the next mostrar deletes the header along with everything
    // else.
    auto* toggle = new QToolButton(m_contenido);
    toggle->setObjectName(QStringLiteral("seccionBusqueda"));
    toggle->setText(titulo);
    toggle->setIcon(Icons::icon(icono, Theme::alternate().accent, 20));
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setCheckable(true);
    toggle->setChecked(true); // every section starts open
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setStyleSheet(QStringLiteral("QToolButton { font-size: 15px; font-weight: 700; border: none; "
                                         "background: transparent; padding: 6px 0; }"));
    // m_contenido's layout is the column that mostrar created, so sections stack below the heading
    // in the order they are added.
    m_contenido->layout()->addWidget(toggle);
    auto* body = new QWidget(m_contenido);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 8);
    rows->setSpacing(8);
    m_contenido->layout()->addWidget(body);
    connect(toggle, &QToolButton::toggled, body, &QWidget::setVisible);
    return rows;
}

void BusquedaResultados::mostrar(const CentroTecnicoBusqueda& busqueda)
{
    // On the first call m_contenido is null, and deleting null does nothing. On later calls this
    // destroys the old heading, sections and cards, and their connections go with them.
    delete m_contenido;
    // Titles are cleared together with the widgets, so secciones() only lists the sections of the
    // current result.
    m_secciones.clear();
    m_contenido = new QWidget(this);
    auto* column = new QVBoxLayout(m_contenido);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_column->addWidget(m_contenido);

    // For example, a total of 7 gives the heading "Resultados (7)".
    m_encabezado = QStringLiteral("Resultados (%1)").arg(busqueda.total());
    auto* heading = new QLabel(m_encabezado, m_contenido);
    heading->setObjectName(QStringLiteral("resultadosEncabezado"));
    heading->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    column->addWidget(heading);

    const QColor accent = Theme::alternate().accent;
    // Empty lists add no section at all. A search with only resources shows the heading and one
    // section.
    if (!busqueda.modelos.isEmpty()) {
        QVBoxLayout* rows = seccion(QStringLiteral("precision_manufacturing"),
                                    QStringLiteral("Modelos (%1)").arg(busqueda.modelos.size()));
        for (const CentroTecnicoResultadoModelo& m : busqueda.modelos) {
            auto* row = new TarjetaAccion(TarjetaAccion::Forma::Fila, QStringLiteral("precision_manufacturing"), accent,
                                          m.nombre, m.marcaNombre + QStringLiteral(" • ") + m.categoriaNombre, 2,
                                          QStringLiteral("chevron_right"));
            // The lambda captures the item by value, so the signal carries a copy that is still
            // valid after the loop and the busqueda argument are gone.
            connect(row, &TarjetaAccion::pressed, this, [this, m] { Q_EMIT modeloElegido(m); });
            rows->addWidget(row);
        }
    }
    if (!busqueda.recursos.isEmpty()) {
        QVBoxLayout* rows
            = seccion(QStringLiteral("description"), QStringLiteral("Recursos (%1)").arg(busqueda.recursos.size()));
        for (const CentroTecnicoResultadoRecurso& r : busqueda.recursos) {
            auto* row = new TarjetaAccion(
                TarjetaAccion::Forma::Fila, TiposRecurso::iconoBusqueda(r.tipo), TiposRecurso::color(r.tipo), r.titulo,
                r.marcaNombre + QStringLiteral(" • ") + r.modeloNombre, 2, QStringLiteral("open_in_new"));
            connect(row, &TarjetaAccion::pressed, this, [this, r] { Q_EMIT recursoElegido(r); });
            rows->addWidget(row);
        }
    }
    if (!busqueda.codigosError.isEmpty()) {
        QVBoxLayout* rows = seccion(QStringLiteral("warning"),
                                    QStringLiteral("Códigos de error (%1)").arg(busqueda.codigosError.size()));
        for (const CentroTecnicoResultadoCodigo& c : busqueda.codigosError) {
            auto* row
                = new TarjetaAccion(TarjetaAccion::Forma::Fila, QStringLiteral("warning"), Theme::orange(),
                                    c.codigo + QStringLiteral(" · ") + c.titulo,
                                    c.marcaNombre + QStringLiteral(" • ") + c.modeloNombre, 2, QStringLiteral("info"));
            connect(row, &TarjetaAccion::pressed, this, [this, c] { Q_EMIT codigoElegido(c); });
            rows->addWidget(row);
        }
    }
}
