/*
 * Technical-centre admin hub: a header card, a card for user contributions and a grid with one
 * tile per entry in modulosDisponibles. Pressing a tile maps its CtEntityType to a new screen
 * through pantallaPara, and abrir pushes that screen onto the enclosing NavigationStack. The
 * module list alone sets the tiles, their order and the count shown in the header chip.
 */
#include "screens/admin/admin_centro_tecnico_screen.h"

#include "screens/admin/admin_aportes_centro_tecnico_screen.h"
#include "screens/admin/admin_catalogo_screens.h"
#include "screens/admin/admin_centro_tecnico_crud_screen.h"
#include "screens/centro_tecnico/tarjeta_accion.h"
#include "screens/centro_tecnico/tile_grid.h"
#include "widgets/back_button.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/navigation_stack.h"
#include "widgets/scroll_column.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

const QList<AdminCentroTecnicoScreen::Modulo>& AdminCentroTecnicoScreen::modulosDisponibles()
{
    // Built once on first call and shared; entry order is tile order, and its six entries make the
    // chip read "6 módulos".
    static const QList<Modulo> all = {
        {CtEntityType::categorias, QStringLiteral("Categorías"), QStringLiteral("Rubros, colores, iconos y orden"),
         QStringLiteral("category"), QColor(0x3E, 0x91, 0xFF)},
        {CtEntityType::marcas, QStringLiteral("Marcas"), QStringLiteral("Fabricantes, logos y sitios web"),
         QStringLiteral("factory"), QColor(0x8B, 0x5C, 0xF6)},
        {CtEntityType::modelos, QStringLiteral("Modelos"), QStringLiteral("Equipos vinculados a marca y categoría"),
         QStringLiteral("precision_manufacturing"), QColor(0x22, 0xC5, 0x5E)},
        {CtEntityType::recursos, QStringLiteral("Recursos y manuales"),
         QStringLiteral("PDF, videos, imágenes y procedimientos"), QStringLiteral("picture_as_pdf"),
         QColor(0xEF, 0x44, 0x44)},
        {CtEntityType::codigos, QStringLiteral("Códigos de error"), QStringLiteral("Diagnóstico, causas y soluciones"),
         QStringLiteral("warning_amber"), QColor(0xF5, 0x9E, 0x0B)},
        {CtEntityType::etiquetas, QStringLiteral("Etiquetas"), QStringLiteral("Clasificación técnica adicional"),
         QStringLiteral("sell"), QColor(0x06, 0xB6, 0xD4)},
    };
    return all;
}

AdminCentroTecnicoScreen::AdminCentroTecnicoScreen(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    // Paints the alternate theme's background behind the whole screen under this object name.
    Theme::paintBackground(this, QStringLiteral("AdminCentroTecnicoScreen"), Theme::alternate().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 16, 8);
    // The back button sits left of the title, which takes the remaining width through stretch 1.
    bar->addWidget(backButton(this, this));
    auto* title = new QLabel(QStringLiteral("Centro Técnico Admin"), this);
    title->setObjectName(QStringLiteral("appBarTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    bar->addWidget(title, 1);
    outer->addLayout(bar);

    // The page content scrolls as one column, while the bar above stays outside the scroll area.
    const ScrollColumn page = makeScrollColumn(1250, {}, {16, 8, 16, 32}, 18, this);
    outer->addWidget(page.scroll, 1);
    QWidget* content = page.content;
    QVBoxLayout* column = page.column;

    auto* header = new Card(content, 20);
    header->setObjectName(QStringLiteral("hubHeader"));
    auto* headRow = new QHBoxLayout;
    headRow->setSpacing(16);
    headRow->addWidget(Icons::label(QStringLiteral("local_library"), 40, Theme::alternate().accent, header), 0,
                       Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Biblioteca técnica de Obranova"), header);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
    texts->addWidget(heading);
    auto* text = new QLabel(QStringLiteral("Administrá categorías, marcas, modelos, manuales y diagnósticos desde un "
                                           "único centro de control."),
                            header);
    text->setWordWrap(true);
    text->setProperty("role", QStringLiteral("subtitle"));
    texts->addWidget(text);
    auto* chips = new QWidget(header);
    auto* flow = new FlowLayout(chips);
    flow->setContentsMargins(0, 4, 0, 0);
    const QColor accent = Theme::alternate().accent;
    // The count comes from the module list, so adding a module updates the chip with no change to
    // this text.
    flow->addWidget(new StatusChip(QStringLiteral("%1 módulos").arg(modulosDisponibles().size()),
                                   QStringLiteral("dashboard"), accent, chips));
    flow->addWidget(
        new StatusChip(QStringLiteral("Contenido centralizado"), QStringLiteral("cloud_done"), Theme::green(), chips));
    flow->addWidget(
        new StatusChip(QStringLiteral("Acceso developer"), QStringLiteral("developer_mode"), Theme::purple(), chips));
    texts->addWidget(chips);
    headRow->addLayout(texts, 1);
    header->body()->addLayout(headRow);
    column->addWidget(header);

    m_aportes = new TarjetaAccion(TarjetaAccion::Forma::Fila, QStringLiteral("rate_review"), Theme::orange(),
                                  QStringLiteral("Aportes de usuarios"),
                                  QStringLiteral("Revisá, aprobá o rechazá recursos enviados por la comunidad."), 2,
                                  QStringLiteral("arrow_forward"), content);
    m_aportes->setObjectName(QStringLiteral("aportesCard"));
    // Contributions open through abrir like the tiles, so they share its handling when no stack is
    // found.
    connect(m_aportes, &TarjetaAccion::pressed, this,
            [this] { abrir(new AdminAportesCentroTecnicoScreen(m_context)); });
    column->addWidget(m_aportes);

    auto* section = new QLabel(QStringLiteral("Contenido técnico"), content);
    section->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    column->addWidget(section);
    auto* sectionText = new QLabel(
        QStringLiteral("Gestioná toda la biblioteca que utilizan los técnicos dentro de Obranova."), content);
    sectionText->setWordWrap(true);
    sectionText->setProperty("role", QStringLiteral("subtitle"));
    column->addWidget(sectionText);

    // Tiles at most 390 wide from a width of 540, else one column up to 540.
    m_grid = new TileGrid([this](int) {
        // w is the widget width less 32.
        const int w = width() - 32;
        // Columns are the ceiling of (w + 16) / 406, kept between 1 and 3. Example: width 1000
        // gives w 968, and 984 / 406 is 2 with remainder 172, so 3 columns; width 700 gives w 668,
        // and 684 / 406 is 1 with a remainder, so 2; width 560 gives w 528, under 540, so 1.
        return w >= 540 ? std::max(1, std::min(3, (w + 16) / (390 + 16) + ((w + 16) % (390 + 16) ? 1 : 0))) : 1;
    });
    m_grid->setObjectName(QStringLiteral("modulosGrid"));
    // Height tests the full width, not w, so widths from 540 to 571 get the 168 height while the
    // grid is still one column.
    m_grid->setAltura([this](int) { return width() >= 540 ? 168 : 156; });
    QList<QWidget*> tiles;
    for (const Modulo& m : modulosDisponibles()) {
        auto* tile = new TarjetaAccion(TarjetaAccion::Forma::Tile, m.icono, m.color, m.titulo, m.subtitulo, 2,
                                       QStringLiteral("arrow_forward"));
        // The type is copied out of the loop entry so each lambda captures its own value.
        const CtEntityType tipo = m.tipo;
        connect(tile, &TarjetaAccion::pressed, this, [this, tipo] { abrir(pantallaPara(tipo)); });
        tiles.append(tile);
    }
    m_grid->setTiles(tiles);
    column->addWidget(m_grid);

    auto* info = new QLabel(QStringLiteral("Los cambios realizados en estos módulos afectan el contenido técnico "
                                           "disponible para los usuarios de Obranova."),
                            content);
    info->setWordWrap(true);
    info->setProperty("role", QStringLiteral("subtitle"));
    column->addWidget(info);
    column->addStretch();
}

// Categories, brands and models have screens of their own; any other type, such as resources,
// codes and tags, goes to the shared CRUD screen. The widget is created here, and abrir decides
// what happens to it.
QWidget* AdminCentroTecnicoScreen::pantallaPara(CtEntityType tipo) const
{
    switch (tipo) {
    case CtEntityType::categorias:
        return new AdminCategoriasScreen(m_context);
    case CtEntityType::marcas:
        return new AdminMarcasScreen(m_context);
    case CtEntityType::modelos:
        return new AdminModelosScreen(m_context);
    default:
        return new AdminCentroTecnicoCrudScreen(m_context, tipo);
    }
}

void AdminCentroTecnicoScreen::abrir(QWidget* screen)
{
    // NavigationStack::of looks for an enclosing stack; when one exists the new screen is pushed
    // onto it.
    if (auto* stack = NavigationStack::of(this)) {
        stack->push(screen);
    } else {
        // Without a stack the new screen is never shown, so it is scheduled for deletion instead
        // of being left behind.
        screen->deleteLater();
    }
}
