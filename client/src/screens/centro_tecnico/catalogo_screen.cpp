/*
 * Frames a catalogue page with an app bar above a stack of pages. The bar holds a back button, the
 * title and a refresh button. In the stack, page 0 is loading, page 1 is the error panel, and
 * content pages added later follow. Callers switch pages with mostrarCargando, mostrarError and
 * mostrarContenido. Refresh is disabled only while loading, both the error and content views emit
 * loaded, and refresh and retry both call recargar.
 */
#include "screens/centro_tecnico/catalogo_screen.h"

#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/error_panel.h"
#include "widgets/loading_page.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

CatalogoScreen::CatalogoScreen(const QString& titulo, const QString& objectName, QWidget* parent)
    : QWidget(parent)
    , m_titulo(new QLabel(titulo, this))
    , m_pages(new QStackedWidget(this))
{
    Theme::paintBackground(this, objectName, Theme::alternate().background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 16, 8);
    bar->setSpacing(8);
    bar->addWidget(backButton(this, this));
    m_titulo->setObjectName(QStringLiteral("appBarTitle"));
    m_titulo->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    m_titulo->setTextFormat(Qt::PlainText);
    // The small minimum width lets a long title shrink in the bar, and the tooltip keeps the full
    // text reachable.
    m_titulo->setMinimumWidth(40);
    m_titulo->setToolTip(titulo);
    bar->addWidget(m_titulo, 1);
    m_refresh = Buttons::icon(QStringLiteral("refresh"), QStringLiteral("Actualizar"), Theme::main().text, this);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    connect(m_refresh, &QToolButton::clicked, this, &CatalogoScreen::recargar);
    bar->addWidget(m_refresh);
    column->addLayout(bar);
    column->addWidget(m_pages, 1);

    m_pages->addWidget(loadingPage());
    auto* errorPage = new QWidget;
    auto* errorColumn = new QVBoxLayout(errorPage);
    m_error = new ErrorPanel(QString(), errorPage);
    // The card names what failed above the message.
    auto* errorTitle = new QLabel(QStringLiteral("No se pudo cargar"), m_error);
    errorTitle->setAlignment(Qt::AlignCenter);
    errorTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    if (auto* panelColumn = qobject_cast<QVBoxLayout*>(m_error->layout())) {
        // The title goes in at position 2 of the panel's column. If the panel's layout is not a
        // QVBoxLayout, the label is not inserted into the layout.
        panelColumn->insertWidget(2, errorTitle);
    }
    connect(m_error, &ErrorPanel::retryRequested, this, &CatalogoScreen::recargar);
    errorColumn->addWidget(m_error);
    m_pages->addWidget(errorPage);
}

CatalogoScreen::Vista CatalogoScreen::vista() const
{
    // Indices past Contenido are reported as Contenido, so every content page reads as the content
    // view.
    return Vista(std::min(m_pages->currentIndex(), int(Vista::Contenido)));
}

QString CatalogoScreen::errorText() const
{
    return m_error->message();
}

QString CatalogoScreen::titulo() const
{
    return m_titulo->text();
}

void CatalogoScreen::setContenido(QWidget* content)
{
    // Pages are appended in order, so the first content page added lands on Contenido's index,
    // which is the one mostrarContenido shows.
    m_pages->addWidget(content);
}

void CatalogoScreen::mostrarCargando()
{
    m_refresh->setEnabled(false);
    m_pages->setCurrentIndex(int(Vista::Cargando));
}

void CatalogoScreen::mostrarError(const QString& message)
{
    m_refresh->setEnabled(true);
    m_error->setMessage(message);
    m_pages->setCurrentIndex(int(Vista::Error));
    Q_EMIT loaded();
}

void CatalogoScreen::mostrarContenido()
{
    m_refresh->setEnabled(true);
    m_pages->setCurrentIndex(int(Vista::Contenido));
    Q_EMIT loaded();
}
