/*
 * Builds the update notice as an overlay card: an icon and the version, an optional mandatory
 * warning, then the release notes or a default line, all inside a scroll area capped at 320
 * pixels, followed by the buttons. A mandatory update turns off dismissal and drops the postpone
 * button, leaving only the download button. That button is wired to abrirDescarga, which checks
 * the stored address and hands it to the platform launcher, reporting each failure in a snack bar.
 */
#include "dialogs/update_dialog.h"

#include "platform/url_launcher.h"
#include "widgets/icons.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

UpdateDialog::UpdateDialog(QWidget* anchor, const QString& version, const QString& notes, const QString& downloadUrl,
                           bool mandatory)
    : OverlayDialog(anchor, mandatory ? QStringLiteral("Actualización obligatoria")
                                      : QStringLiteral("Nueva versión disponible"))
    , m_url(downloadUrl)
    , m_mandatory(mandatory)
{
    setObjectName(QStringLiteral("updateDialog"));
    // Only a suggestion can be dismissed.
    setDismissible(!mandatory);
    setPanelWidth(460);

    // Long release notes scroll inside the card instead of pushing the buttons off the window.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("updateScroll"));
    // Resizable content follows the viewport width; with the horizontal bar off, long lines wrap
    // instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area and its content are both transparent so the card's own background shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* content = new QWidget;
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(Icons::label(mandatory ? QStringLiteral("system_update") : QStringLiteral("new_releases"), 40,
                                   mandatory ? Theme::orange() : Theme::main().accent, content),
                      0, Qt::AlignLeft);
    auto* versionLabel = new QLabel(content);
    versionLabel->setObjectName(QStringLiteral("updateVersion"));
    versionLabel->setTextFormat(Qt::RichText);
    versionLabel->setWordWrap(true);
    // The label is rich text for the bold part, so the version is escaped after wrappable(): a
    // version containing < or & is shown literally rather than read as markup.
    versionLabel->setText(QStringLiteral("Versión disponible: <b>%1</b>").arg(wrappable(version).toHtmlEscaped()));
    column->addWidget(versionLabel);
    // Adds one plain-text, word-wrapped label to the column; plain text keeps any markup in the
    // notes from being interpreted.
    auto addText = [&](const QString& name, const QString& text, const QString& style) {
        auto* label = new QLabel(wrappable(text), content);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setStyleSheet(style);
        column->addWidget(label);
    };
    if (mandatory) {
        addText(QStringLiteral("updateMandatory"),
                QStringLiteral("Debés actualizar Obranova para continuar usando la aplicación."),
                QStringLiteral("color: %1; font-weight: 700;").arg(Theme::css(Theme::orange())));
    }
    // Notes made only of blanks count as none and get the generic sentence, without the
    // "Novedades" title.
    if (!notes.trimmed().isEmpty()) {
        addText(QStringLiteral("updateNotesTitle"), QStringLiteral("Novedades"),
                QStringLiteral("font-size: 15px; font-weight: 800;"));
        addText(QStringLiteral("updateNotes"), notes,
                QStringLiteral("color: %1;").arg(Theme::css(Theme::main().textSecondary)));
    } else {
        addText(QStringLiteral("updateNotes"), QStringLiteral("Esta versión incluye mejoras y correcciones."),
                QStringLiteral("color: %1;").arg(Theme::css(Theme::main().textSecondary)));
    }
    // The stretch keeps short content at the top of the scroll area.
    column->addStretch(1);
    scroll->setWidget(content);
    scroll->setMaximumHeight(320);
    // The minimum is the content's preferred height capped at 320, so short notes show in full
    // without a scroll bar and long ones scroll within 320 pixels.
    scroll->setMinimumHeight(std::min(320, content->sizeHint().height()));
    body()->addWidget(scroll);

    // The postpone button exists only for a suggestion.
    if (!mandatory) {
        addButton(QStringLiteral("Más tarde"), Role::Cancel);
    }
    m_download = addButton(mandatory ? QStringLiteral("Actualizar ahora") : QStringLiteral("Descargar"),
                           Role::Primary, false);
    m_download->setObjectName(QStringLiteral("downloadButton"));
    m_download->setIcon(Icons::icon(QStringLiteral("download"), Qt::white, 18));
    connect(m_download, &QPushButton::clicked, this, &UpdateDialog::abrirDescarga);
}

void UpdateDialog::abrirDescarga()
{
    const QString address = m_url.trimmed();
    // A blank address means no download link is configured.
    if (address.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Todavía no se configuró el enlace de descarga."), SnackBar::Kind::Error);
        return;
    }
    // StrictMode rejects malformed text, and an address without a scheme, such as a bare host and
    // path, is refused as well.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        SnackBar::show(this, QStringLiteral("El enlace de descarga configurado no es válido."), SnackBar::Kind::Error);
        return;
    }
    // Every failure is reported in a snack bar and the dialog stays as it is; a std::exception
    // thrown by the launcher is caught here instead of escaping the slot.
    try {
        if (!UrlLauncher::current().openUrl(url)) {
            SnackBar::show(this, QStringLiteral("No se pudo abrir el enlace de descarga."), SnackBar::Kind::Error);
        }
    } catch (const std::exception&) {
        SnackBar::show(this, QStringLiteral("Ocurrió un error al abrir la descarga."), SnackBar::Kind::Error);
    }
}
