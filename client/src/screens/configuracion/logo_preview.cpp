/*
 * Shows the company logo inside a rounded frame, taking the image either from a web address over
 * the network, without credentials, or from a local file read through LocalFile. It moves between
 * three states: Placeholder (no usable image), Loading (spinner, only for web fetches) and Image.
 * Each change of state emits stateChanged for the screen to update its texts. A newer reference
 * always wins: an older fetch is aborted, and any reply that arrives for an outdated reference is
 * dropped.
 */
#include "screens/configuracion/logo_preview.h"

#include "platform/local_file.h"
#include "widgets/icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns a null image when the bytes are empty or not a picture format Qt can read.
QImage decoded(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

} // namespace

LogoPreview::LogoPreview(LocalFile* files, QWidget* parent)
    : QWidget(parent)
    , m_files(files)
    , m_network(new QNetworkAccessManager(this))
    , m_spinner(new Spinner(28, this))
{
    setObjectName(u"logoPreview"_s);
    m_spinner->hide();
}

bool LogoPreview::isWebAddress(const QString& reference)
{
    return reference.startsWith(u"http"_s);
}

bool LogoPreview::showsLogo(const QString& reference) const
{
    // A web address counts as shown even while loading or after a failed fetch.
    if (isWebAddress(reference)) {
        return true;
    }
    // A local file counts once it is on screen: a file that is not a picture shows the placeholder.
    return reference == m_reference && m_state == State::Image;
}

void LogoPreview::setReference(const QString& reference)
{
    // Repeating the current reference is ignored unless it ended as a placeholder, so a missing
    // file or failed fetch is tried again.
    if (reference == m_reference && m_state != State::Placeholder) {
        return;
    }
    m_reference = reference;
    if (m_pending) {
        // m_reference is updated before the abort, so the aborted reply's handler sees a different
        // reference and returns without touching the state.
        m_pending->abort();
    }
    if (isWebAddress(reference)) {
        setState(State::Loading);
        // Public address: fetched without the session token.
        QNetworkReply* reply = m_network->get(QNetworkRequest(QUrl(reference)));
        m_pending = reply;
        connect(reply, &QNetworkReply::finished, this, [this, reply, reference] {
            reply->deleteLater();
            if (reference != m_reference) {
                return; // another logo was chosen meanwhile
            }
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Only a transport success with a 2xx status is decoded; anything else becomes the
            // placeholder.
            const QImage image = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299
                ? decoded(reply->readAll())
                : QImage();
            setState(image.isNull() ? State::Placeholder : State::Image, image);
        });
        return;
    }
    if (m_files->exists(reference)) {
        // A file that exists but cannot be read gives empty bytes, which decode to null and show
        // the placeholder.
        const QImage image = decoded(m_files->read(reference).value_or(QByteArray()));
        setState(image.isNull() ? State::Placeholder : State::Image, image);
        return;
    }
    setState(State::Placeholder);
}

void LogoPreview::setState(State state, const QImage& image)
{
    // The image is replaced on every call, so moving to Loading or Placeholder drops the old
    // picture.
    m_image = image;
    const bool changed = state != m_state;
    m_state = state;
    m_spinner->setVisible(state == State::Loading);
    update();
    // Replacing one image with another stays in Image, so it repaints without emitting.
    if (changed) {
        Q_EMIT stateChanged(state);
    }
}

void LogoPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the spinner centred; it is a child widget drawn over the painted frame.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void LogoPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A half-pixel inset keeps the 1.2 px dashed outline from being clipped at the edges.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, 16, 16);
    if (m_state == State::Image) {
        // Logos are made for paper: show them on white, as the document will.
        p.fillPath(outline, Qt::white);
        const QRectF inner = frame.adjusted(12, 12, -12, -12);
        // Fits the image inside a 12 px margin, keeping its proportions. In the 170×150
        // side-by-side preview, the inner area is about 145×125, so a 400×200 logo draws at
        // 145×72.5, centred vertically.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(inner.size(), Qt::KeepAspectRatio);
        const QRectF target(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        p.drawImage(target, m_image);
        return;
    }
    p.fillPath(outline, Theme::raised());
    QPen dashed(Theme::main().border, 1.2, Qt::DashLine);
    p.setPen(dashed);
    p.drawPath(outline);
    if (m_state == State::Loading) {
        // While loading, only the dashed frame is drawn, and the spinner fills the middle.
        return;
    }
    p.setPen(Theme::main().textSecondary);
    p.setFont(Icons::font(38));
    const QRectF iconRect(frame.left(), frame.center().y() - 40, frame.width(), 44);
    p.drawText(iconRect, Qt::AlignCenter, Icons::glyph(u"image"_s));
    p.setFont(Theme::font(13, QFont::Bold));
    p.drawText(QRectF(frame.left(), frame.center().y() + 8, frame.width(), 22), Qt::AlignCenter, u"Sin logo"_s);
}
