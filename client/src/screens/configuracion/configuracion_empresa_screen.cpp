/*
 * Builds the company profile screen as one centred, scrolling column: a header with refresh and
 * save, an identity banner, the logo card, three cards of text fields, a live preview of the
 * document header and a bottom save button. Two BreakpointWatchers re-arrange the field grids and
 * the logo card when their measured widths cross a threshold. Three flags (loading, saving,
 * uploading) drive the busy overlay and the enabled state and labels of every button through
 * updateButtons. The constructor ends by calling cargar, whose data handling, with saving and
 * uploading, lives in configuracion_empresa_datos.cpp.
 */
#include "screens/configuracion/configuracion_empresa_screen.h"

#include "platform/image_picker.h"
#include "platform/local_file.h"
#include "screens/configuracion/logo_preview.h"
#include "widgets/refresh_keys.h"
#include "widgets/busy_overlay.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/responsive.h"
#include "widgets/snack_bar.h"
#include "widgets/text_field.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the given role as a dynamic property on a word-wrapped label.
QLabel* makeLabel(const QString& text, const QString& role, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", role);
    label->setWordWrap(true);
    return label;
}

// An icon on a tinted rounded square, as the cards' titles carry.
QLabel* badge(const QString& icon, const QColor& color, QWidget* parent)
{
    // The glyph is 22 px inside a 42×42 square, and the tint is the same colour at 16% opacity.
    // The rule is appended to the stylesheet Icons::label already set, so the icon's own styling
    // is kept.
    auto* label = Icons::label(icon, 22, color, parent);
    QColor tint = color;
    tint.setAlphaF(0.16f);
    label->setFixedSize(42, 42);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(label->styleSheet() + u" background: %1; border-radius: 12px;"_s.arg(Theme::css(tint)));
    return label;
}

// Places widgets two per row, or one per row.
void arrange(QGridLayout* grid, const QList<QWidget*>& widgets, bool pairs)
{
    // Removing every widget first lets this run again on each breakpoint change without leaving a
    // widget in two cells.
    for (QWidget* w : widgets) {
        grid->removeWidget(w);
    }
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (pairs) {
            // Index i goes to row i/2, column i%2, so four widgets land at (0,0), (0,1), (1,0) and
            // (1,1). In a single column they take rows 0 to 3.
            grid->addWidget(widgets[i], int(i / 2), int(i % 2));
        } else {
            grid->addWidget(widgets[i], int(i), 0);
        }
    }
    grid->setColumnStretch(0, 1);
    // In single-column mode, column 1 gets no stretch, so the empty column takes no width.
    grid->setColumnStretch(1, pairs ? 1 : 0);
}

} // namespace

// m_ownPicker is only created when no picker is passed, and m_picker then points into it. This
// relies on m_ownPicker being declared before m_picker, so it is built first. files, when given,
// is not owned.
ConfiguracionEmpresaScreen::ConfiguracionEmpresaScreen(const AppContext& context, bool withBackBar, ImagePicker* picker,
                                                       LocalFile* files, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_ownPicker(picker ? nullptr : std::make_unique<FileDialogImagePicker>())
    , m_picker(picker ? picker : m_ownPicker.get())
    , m_files(files ? files : &LocalFile::system())
{
    Theme::paintBackground(this, QStringLiteral("ConfiguracionEmpresaScreen"), Theme::main().background);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The back bar only appears when the screen is pushed over the whole window.
    if (withBackBar) {
        outer->addWidget(new TitleBar(u"Configuración"_s, this));
    }

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Only vertical scrolling: the page follows the viewport width, so the watchers below see real
    // widths.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(20, 24, 20, 32);
    m_column = new QWidget(page);
    m_column->setObjectName(u"configuracionColumn"_s);
    m_column->setMaximumWidth(kMaxContentWidth);
    // Once the column reaches kMaxContentWidth, the two stretches share the leftover width and
    // keep it centred.
    centre->addStretch(0);
    centre->addWidget(m_column, 1);
    centre->addStretch(0);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);

    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // The cards are built in this order on purpose: buildHeaderPreview reads m_nombre,
    // m_responsable and m_matricula, which buildDatosCard creates first.
    column->addWidget(buildHeader());
    column->addWidget(buildBanner());
    column->addWidget(buildLogoCard());
    column->addWidget(buildDatosCard());
    column->addWidget(buildContactoCard());
    column->addWidget(buildPresenciaCard());
    column->addWidget(buildHeaderPreview());
    m_save = new PrimaryButton(u"Guardar configuración"_s, u"save"_s, m_column);
    m_save->setObjectName(u"saveConfiguration"_s);
    m_save->setMinimumHeight(54);
    // Both save buttons run the same guardar slot.
    connect(m_save, &QPushButton::clicked, this, &ConfiguracionEmpresaScreen::guardar);
    column->addWidget(m_save);
    column->addStretch(1);

    // The watchers are created only after every card exists: one measures the whole column for the
    // field grids, the other measures the logo card itself. Each layout runs once at once, so the
    // grids, empty until now, are filled before any change is signalled.
    m_fieldsWatcher = new BreakpointWatcher(m_column, kFieldPairs);
    connect(m_fieldsWatcher, &BreakpointWatcher::wideChanged, this, &ConfiguracionEmpresaScreen::layoutFields);
    layoutFields(m_fieldsWatcher->isWide());
    m_logoWatcher = new BreakpointWatcher(m_logoCard, kLogoSideBySide);
    connect(m_logoWatcher, &BreakpointWatcher::wideChanged, this, &ConfiguracionEmpresaScreen::layoutLogo);
    layoutLogo(m_logoWatcher->isWide());

    // The header preview follows these three fields keystroke by keystroke.
    for (TextField* f : {m_nombre, m_responsable, m_matricula}) {
        connect(f->edit(), &QLineEdit::textChanged, this, &ConfiguracionEmpresaScreen::updateHeaderPreview);
    }

    // Created after all content, so as the last child it sits above its siblings.
    m_overlay = new BusyOverlay(this);
    setLoading(true);
    cargar();
}

// Defined here, where image_picker.h is included, because destroying m_ownPicker needs ImagePicker
// complete.
ConfiguracionEmpresaScreen::~ConfiguracionEmpresaScreen() = default;

QWidget* ConfiguracionEmpresaScreen::logoCard() const
{
    return m_logoCard;
}

QWidget* ConfiguracionEmpresaScreen::buildHeader()
{
    auto* header = new QWidget(m_column);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = makeLabel(u"Configuración de Empresa"_s, u"title"_s, header);
    title->setObjectName(u"configuracionTitle"_s);
    texts->addWidget(title);
    texts->addWidget(makeLabel(u"Personalizá los datos que se muestran en tus presupuestos."_s, u"subtitle"_s, header));
    row->addLayout(texts, 1);

    m_refresh = Buttons::icon(u"refresh"_s, u"Actualizar"_s, Theme::main().text, header);
    m_refresh->setObjectName(u"refreshConfiguration"_s);
    // A radius of 23 px, half the 46 px size, makes the button a circle.
    m_refresh->setFixedSize(46, 46);
    m_refresh->setStyleSheet(
        u"QToolButton { background: %1; border: 1px solid %2; border-radius: 23px; }"
        "QToolButton:hover { border-color: %3; }"
        "QToolButton:disabled { background: transparent; }"_s.arg(
            Theme::css(Theme::main().card), Theme::css(Theme::main().border), Theme::css(Theme::main().accent)));
    connect(m_refresh, &QToolButton::clicked, this, &ConfiguracionEmpresaScreen::cargar);
    // The keyboard shortcut checks isEnabled, so it is blocked during a save or upload just as the
    // button is.
    addRefreshKeys(this, [this] {
        if (m_refresh->isEnabled()) {
            cargar();
        }
    });
    row->addWidget(m_refresh, 0, Qt::AlignVCenter);

    m_headerSave = new PrimaryButton(u"Guardar"_s, u"save"_s, header);
    m_headerSave->setObjectName(u"headerSave"_s);
    m_headerSave->setMinimumHeight(46);
    m_headerSave->setMinimumWidth(120);
    connect(m_headerSave, &QPushButton::clicked, this, &ConfiguracionEmpresaScreen::guardar);
    row->addWidget(m_headerSave, 0, Qt::AlignVCenter);
    return header;
}

QWidget* ConfiguracionEmpresaScreen::buildBanner()
{
    // A diagonal gradient from the seed colour to the accent at 55% opacity, under white text.
    auto* banner = new QFrame(m_column);
    banner->setObjectName(u"identityBanner"_s);
    banner->setAttribute(Qt::WA_StyledBackground);
    QColor from = Theme::seed();
    QColor to = Theme::main().accent;
    to.setAlphaF(0.55f);
    banner->setStyleSheet(u"#identityBanner { border-radius: 20px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                          " stop:0 %1, stop:1 %2); }"_s.arg(Theme::css(from), Theme::css(to)));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(22, 20, 22, 20);
    row->setSpacing(16);
    row->addWidget(badge(u"verified"_s, Qt::white, banner), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QLabel(u"Tu identidad en cada presupuesto"_s, banner);
    title->setStyleSheet(u"font-size: 18px; font-weight: 800; color: white;"_s);
    title->setWordWrap(true);
    auto* text = new QLabel(
        u"El logo, los datos comerciales y tus medios de contacto se incorporan automáticamente al PDF."_s, banner);
    text->setWordWrap(true);
    text->setStyleSheet(u"color: rgba(255,255,255,0.86); font-size: 14px;"_s);
    texts->addWidget(title);
    texts->addWidget(text);
    row->addLayout(texts, 1);
    return banner;
}

// Returns a card holding only the icon-and-title row. Callers add their own content to
// card->body() after it.
Card* ConfiguracionEmpresaScreen::sectionCard(const QString& title, const QString& subtitle, const QString& icon)
{
    auto* card = new Card(m_column, 22);
    card->body()->setSpacing(16);
    auto* head = new QHBoxLayout;
    head->setSpacing(14);
    head->addWidget(badge(icon, Theme::main().accent, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, card);
    titleLabel->setStyleSheet(u"font-size: 18px; font-weight: 800;"_s);
    texts->addWidget(titleLabel);
    texts->addWidget(makeLabel(subtitle, u"secondary"_s, card));
    head->addLayout(texts, 1);
    card->body()->addLayout(head);
    return card;
}

Card* ConfiguracionEmpresaScreen::buildLogoCard()
{
    m_logoCard = sectionCard(u"Identidad visual"_s, u"El logo aparecerá en el encabezado de tus presupuestos y PDFs."_s,
                             u"image"_s);
    m_logoCard->setObjectName(u"logoCard"_s);

    // Fixed at 150 px high; the width is set by layoutLogo.
    m_preview = new LogoPreview(m_files, m_logoCard);
    m_preview->setFixedHeight(150);
    // The preview may finish loading later, over the network, so its state changes refresh the
    // title and button text.
    connect(m_preview, &LogoPreview::stateChanged, this, &ConfiguracionEmpresaScreen::updateLogoTexts);

    m_logoTexts = new QWidget(m_logoCard);
    auto* texts = new QVBoxLayout(m_logoTexts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(8);
    m_logoTitle = new QLabel(m_logoTexts);
    m_logoTitle->setObjectName(u"logoTitle"_s);
    m_logoTitle->setStyleSheet(u"font-size: 16px; font-weight: 800;"_s);
    m_logoTitle->setWordWrap(true);
    m_logoText = makeLabel(QString(), u"secondary"_s, m_logoTexts);
    m_logoText->setObjectName(u"logoText"_s);
    m_logoButton = new PrimaryButton(u"Seleccionar logo"_s, u"add_photo_alternate"_s, m_logoTexts);
    m_logoButton->setObjectName(u"logoButton"_s);
    m_logoButton->setMinimumHeight(46);
    connect(m_logoButton, &QPushButton::clicked, this, &ConfiguracionEmpresaScreen::elegirLogo);
    texts->addWidget(m_logoTitle);
    texts->addWidget(m_logoText);
    texts->addSpacing(4);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_logoButton);
    buttonRow->addStretch(1);
    texts->addLayout(buttonRow);
    texts->addStretch(1);

    // Left empty here; layoutLogo places the preview and texts in it.
    m_logoGrid = new QGridLayout;
    m_logoGrid->setHorizontalSpacing(20);
    m_logoGrid->setVerticalSpacing(16);
    m_logoCard->body()->addLayout(m_logoGrid);
    // Runs before m_save exists, so its call to updateButtons returns early.
    updateLogoTexts();
    return m_logoCard;
}

void ConfiguracionEmpresaScreen::layoutLogo(bool sideBySide)
{
    m_logoGrid->removeWidget(m_preview);
    m_logoGrid->removeWidget(m_logoTexts);
    if (sideBySide) {
        // Side by side, the preview gets a fixed 170 px width at the top left, and the texts take
        // the stretching column.
        m_preview->setFixedWidth(170);
        m_logoGrid->addWidget(m_preview, 0, 0, Qt::AlignTop);
        m_logoGrid->addWidget(m_logoTexts, 0, 1);
        m_logoGrid->setColumnStretch(1, 1);
    } else {
        // Stacked, both width limits are reset, since setFixedWidth had set both, letting the
        // preview span the card.
        m_preview->setMinimumWidth(0);
        m_preview->setMaximumWidth(QWIDGETSIZE_MAX);
        m_logoGrid->addWidget(m_preview, 0, 0);
        m_logoGrid->addWidget(m_logoTexts, 1, 0);
        m_logoGrid->setColumnStretch(1, 0);
    }
}

Card* ConfiguracionEmpresaScreen::buildDatosCard()
{
    Card* card
        = sectionCard(u"Datos principales"_s, u"Información comercial que identifica a tu empresa."_s, u"storefront"_s);
    m_nombre = new TextField(u"Nombre comercial"_s, u"storefront"_s, card);
    // Being the focus proxy sends the screen's focus to the name field.
    setFocusProxy(m_nombre->edit()); // the first field has the focus when the screen shows
    m_responsable = new TextField(u"Responsable"_s, u"person"_s, card);
    m_matricula = new TextField(u"Matrícula"_s, u"badge"_s, card);
    m_direccion = new TextField(u"Dirección"_s, u"location_on"_s, card);
    // Empty until layoutFields arranges the four fields in it.
    m_datosGrid = new QGridLayout;
    m_datosGrid->setHorizontalSpacing(16);
    m_datosGrid->setVerticalSpacing(14);
    card->body()->addLayout(m_datosGrid);
    return card;
}

Card* ConfiguracionEmpresaScreen::buildContactoCard()
{
    Card* card
        = sectionCard(u"Contacto"_s, u"Estos datos permiten que tus clientes puedan comunicarse con vos."_s, u"call"_s);
    m_telefono = new TextField(u"Teléfono"_s, u"phone"_s, card);
    m_whatsapp = new TextField(u"WhatsApp"_s, u"chat"_s, card);
    m_email = new TextField(u"Email"_s, u"email"_s, card);
    // The desktop counterparts of the phone and e-mail keyboards.
    m_telefono->edit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_whatsapp->edit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_contactoGrid = new QGridLayout;
    m_contactoGrid->setHorizontalSpacing(16);
    m_contactoGrid->setVerticalSpacing(14);
    card->body()->addLayout(m_contactoGrid);
    // Email sits below the grid at full width; only phone and WhatsApp are paired.
    card->body()->addWidget(m_email);
    return card;
}

Card* ConfiguracionEmpresaScreen::buildPresenciaCard()
{
    Card* card
        = sectionCard(u"Presencia digital"_s,
                      u"Agregá tu sitio web y redes sociales para mostrarlos en el presupuesto."_s, u"language"_s);
    m_web = new TextField(u"Sitio web"_s, u"language"_s, card);
    m_web->edit()->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    m_instagram = new TextField(u"Instagram"_s, u"photo_camera"_s, card);
    // These two always stack, one per row, whatever the width.
    card->body()->addWidget(m_web);
    card->body()->addWidget(m_instagram);
    return card;
}

QWidget* ConfiguracionEmpresaScreen::buildHeaderPreview()
{
    auto* box = new QWidget(m_column);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* caption = makeLabel(u"Vista rápida del encabezado"_s, u"section"_s, box);
    column->addWidget(caption);

    // Drawn like the documents' banner, in the brand blue.
    auto* banner = new QFrame(box);
    banner->setObjectName(u"headerPreview"_s);
    banner->setAttribute(Qt::WA_StyledBackground);
    banner->setStyleSheet(u"#headerPreview { background: %1; border-radius: 18px; }"_s.arg(Theme::css(Theme::seed())));
    auto* texts = new QVBoxLayout(banner);
    texts->setContentsMargins(22, 18, 22, 18);
    texts->setSpacing(4);
    m_previewName = new QLabel(banner);
    m_previewName->setObjectName(u"headerPreviewName"_s);
    m_previewName->setWordWrap(true);
    m_previewName->setStyleSheet(u"color: white; font-size: 22px; font-weight: 800;"_s);
    m_previewLine = new QLabel(banner);
    m_previewLine->setObjectName(u"headerPreviewLine"_s);
    m_previewLine->setWordWrap(true);
    m_previewLine->setStyleSheet(u"color: rgba(255,255,255,0.88); font-size: 14px;"_s);
    texts->addWidget(m_previewName);
    texts->addWidget(m_previewLine);
    column->addWidget(banner);
    // Called once here so the banner shows its placeholders before any text is typed.
    updateHeaderPreview();
    return box;
}

void ConfiguracionEmpresaScreen::layoutFields(bool pairs)
{
    // In pairs, Dirección lands on row 1, column 1, next to Matrícula.
    arrange(m_datosGrid, {m_nombre, m_responsable, m_matricula, m_direccion}, pairs);
    arrange(m_contactoGrid, {m_telefono, m_whatsapp}, pairs);
}

bool ConfiguracionEmpresaScreen::logoSideBySide() const
{
    return m_logoWatcher->isWide();
}

bool ConfiguracionEmpresaScreen::fieldsInPairs() const
{
    return m_fieldsWatcher->isWide();
}

void ConfiguracionEmpresaScreen::setLogoReference(const QString& reference)
{
    m_logoReference = reference;
    // The preview may start a network load; updateLogoTexts runs again when it reports its new
    // state.
    m_preview->setReference(reference);
    updateLogoTexts();
}

void ConfiguracionEmpresaScreen::updateLogoTexts()
{
    // For a local file, shown is only true once the preview has decoded the image. A web address
    // counts as shown at once.
    const bool shown = m_preview->showsLogo(m_logoReference);
    m_logoTitle->setText(shown ? u"Logo configurado"_s : u"Todavía no cargaste un logo"_s);
    // The description depends only on whether the reference is a web address, not on whether it
    // loaded.
    m_logoText->setText(LogoPreview::isWebAddress(m_logoReference)
                            ? u"El archivo está guardado en la nube y disponible en todos tus dispositivos."_s
                            : u"Elegí una imagen clara, preferentemente PNG con fondo transparente."_s);
    // While uploading, the button carries its busy label, which this must not overwrite.
    if (!m_uploading) {
        m_logoButton->setText(shown ? u"Cambiar logo"_s : u"Seleccionar logo"_s);
    }
    updateButtons();
}

void ConfiguracionEmpresaScreen::updateHeaderPreview()
{
    const QString nombre = m_nombre->text().trimmed();
    const QString responsable = m_responsable->text().trimmed();
    const QString matricula = m_matricula->text().trimmed();
    m_previewName->setText(nombre.isEmpty() ? u"Nombre de tu empresa"_s : nombre);
    // An empty field shows its placeholder. With no responsable and matrícula 123, the line reads
    // "Responsable · Matrícula 123", and the matrícula part is dropped when empty.
    QString line = responsable.isEmpty() ? u"Responsable"_s : responsable;
    if (!matricula.isEmpty()) {
        line += u" · Matrícula "_s + matricula;
    }
    m_previewLine->setText(line);
}

void ConfiguracionEmpresaScreen::setLoading(bool loading)
{
    m_loading = loading;
    // Guarded so a call before the overlay exists only updates the flag and the signal.
    if (m_overlay) {
        m_overlay->setBusy(loading);
    }
    Q_EMIT loadingChanged(loading);
}

void ConfiguracionEmpresaScreen::setSaving(bool saving)
{
    m_saving = saving;
    updateButtons();
    Q_EMIT savingChanged(saving);
}

void ConfiguracionEmpresaScreen::setUploading(bool uploading)
{
    m_uploading = uploading;
    // Goes through updateLogoTexts, which itself ends in updateButtons, so the logo button's label
    // and enabled state follow the flag.
    updateLogoTexts();
    Q_EMIT uploadingChanged(uploading);
}

void ConfiguracionEmpresaScreen::updateButtons()
{
    if (!m_save) {
        // updateLogoTexts reaches here during buildLogoCard, before the save and header buttons
        // exist.
        return; // still being built
    }
    // Saving and uploading each disable all four buttons, while only the button doing the work
    // shows a busy label. Loading is not considered here.
    const bool busy = m_saving || m_uploading;
    m_headerSave->setBusy(m_saving, u"Guardar"_s);
    m_save->setBusy(m_saving, u"Guardando configuración..."_s);
    m_logoButton->setBusy(m_uploading, u"Subiendo logo..."_s);
    if (!m_uploading) {
        m_logoButton->setText(m_preview->showsLogo(m_logoReference) ? u"Cambiar logo"_s : u"Seleccionar logo"_s);
    }
    m_refresh->setEnabled(!busy);
    m_headerSave->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_logoButton->setEnabled(!busy);
}
