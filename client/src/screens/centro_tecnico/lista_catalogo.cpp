/*
 * Builds the shared body of the list pages and keeps its pieces in step: an optional filter field
 * whose edits are re-emitted as filtroCambiado, a heading shown only when it has text, a card list
 * backed by CatalogoListModel, and an empty card that takes the list's place. Owning screens
 * filter their own records and hand the resulting rows to mostrar. They receive filaElegida with a
 * model row, which is a position among the rows last shown, from either a click or Enter.
 */
#include "screens/centro_tecnico/lista_catalogo.h"

#include "screens/centro_tecnico/banda_categoria.h"
#include "screens/centro_tecnico/catalogo_card_delegate.h"
#include "screens/centro_tecnico/catalogo_list_model.h"
#include "widgets/empty_state.h"
#include "widgets/search_actions.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

bool coincideFiltro(const QString& filtro, const QStringList& textos)
{
    // An empty or whitespace-only filter matches every record, even one with no texts; otherwise,
    // for example, "  Bosch " becomes "bosch" and matches "BOSCH Serie 4".
    const QString f = filtro.trimmed().toLower();
    if (f.isEmpty()) {
        return true;
    }
    return std::any_of(textos.begin(), textos.end(), [&](const QString& t) { return t.toLower().contains(f); });
}

ListaCatalogo::ListaCatalogo(BandaCategoria* banda, const Textos& textos, QWidget* parent)
    : QWidget(parent)
    , m_banda(banda)
    , m_encabezado(new QLabel(this))
    , m_vista(new QListView(this))
    , m_modelo(new CatalogoListModel(this))
    , m_vacio(new EmptyState(textos.vacioIcono, textos.vacioTitulo, textos.vacioTexto, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 16);
    column->setSpacing(14);
    // The band may be null, as the contributions page passes; when given, it is reparented to this
    // widget and sits at the top.
    if (m_banda) {
        m_banda->setParent(this);
        column->addWidget(m_banda);
    }
    // With an empty hint no field is made and m_filtro stays null, so filtro() returns null.
    if (!textos.filtro.isEmpty()) {
        m_filtro = new QLineEdit(this);
        m_filtro->setObjectName(QStringLiteral("filtroField"));
        m_filtro->setPlaceholderText(textos.filtro);
        addSearchActions(m_filtro);
        // Signal-to-signal connection: every edit reaches the owning screen with the new text.
        connect(m_filtro, &QLineEdit::textChanged, this, &ListaCatalogo::filtroCambiado);
        column->addWidget(m_filtro);
    }
    m_encabezado->setObjectName(QStringLiteral("encabezado"));
    m_encabezado->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    // Stays hidden until setEncabezado gets non-empty text.
    m_encabezado->setVisible(false);
    column->addWidget(m_encabezado);

    m_vista->setObjectName(QStringLiteral("catalogoList"));
    m_vista->setModel(m_modelo);
    m_vista->setItemDelegate(new CatalogoCardDelegate(m_vista));
    m_vista->setResizeMode(QListView::Adjust);
    m_vista->setFrameShape(QFrame::NoFrame);
    m_vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_vista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_vista->setMouseTracking(true);
    m_vista->viewport()->setCursor(Qt::PointingHandCursor);
    m_vista->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"
                                          "QListView::item:selected { background: transparent; }"));
    // The filter sees the view's key presses so that Enter can open the current card.
    m_vista->installEventFilter(this);
    connect(m_vista, &QListView::clicked, this, [this](const QModelIndex& index) { Q_EMIT filaElegida(index.row()); });
    // The list and the empty card get the same stretch; mostrar keeps exactly one of them visible,
    // and the empty card starts hidden.
    column->addWidget(m_vista, 1);
    column->addWidget(m_vacio, 1);
    m_vacio->setVisible(false);
}

bool ListaCatalogo::eventFilter(QObject* watched, QEvent* event)
{
    // Enter opens the focused card, as a click does.
    if (watched == m_vista && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_vista->currentIndex().isValid()) {
            Q_EMIT filaElegida(m_vista->currentIndex().row());
            // Consuming the key keeps the view from handling Enter itself; other keys and events
            // go on to the base filter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString ListaCatalogo::encabezado() const
{
    return m_encabezado->text();
}

bool ListaCatalogo::vacio() const
{
    // Counts the rows last shown, so a filter that leaves nothing also counts as empty.
    return m_modelo->rowCount() == 0;
}

void ListaCatalogo::setEncabezado(const QString& texto)
{
    m_encabezado->setText(texto);
    m_encabezado->setVisible(!texto.isEmpty());
}

void ListaCatalogo::setVacio(const QString& titulo, const QString& texto)
{
    m_vacio->setTexts(titulo, texto);
}

void ListaCatalogo::mostrar(QList<FilaCatalogo> filas)
{
    // Read before the move, because filas is moved into the model.
    const bool hay = !filas.isEmpty();
    m_modelo->mostrar(std::move(filas));
    m_vista->setVisible(hay);
    m_vacio->setVisible(!hay);
}
