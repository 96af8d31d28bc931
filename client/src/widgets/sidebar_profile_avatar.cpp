/*
 * Draws a round avatar: a downloaded picture clipped to a circle, or a gradient disc with letters.
 * setImageUrl runs one fetch at a time through a network manager created on first use, and m_reply
 * marks the current fetch so a reply for a replaced address is dropped. The busy flag and a
 * pending fetch share one centred spinner, which shows while either holds; paintEvent skips the
 * letters while it is visible.
 */
#include "widgets/sidebar_profile_avatar.h"

#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>

SidebarProfileAvatar::SidebarProfileAvatar(QWidget* parent, int diameter)
    : QWidget(parent)
    , m_spinner(new Spinner(diameter * 3 / 7, this))
{
    setFixedSize(diameter, diameter);
    // Centres the spinner, which is three sevenths of the diameter; for 42 pixels that is an
    // 18-pixel spinner at offset 12.
    m_spinner->move((diameter - diameter * 3 / 7) / 2, (diameter - diameter * 3 / 7) / 2);
    m_spinner->hide();
}

void SidebarProfileAvatar::setInitials(const QString& initials)
{
    m_initials = initials;
    update();
}

void SidebarProfileAvatar::setBusy(bool busy)
{
    m_busy = busy;
    // A non-null m_reply means a picture is still downloading, so clearing busy keeps the spinner.
    m_spinner->setVisible(busy || m_reply);
    update();
}

void SidebarProfileAvatar::setName(const QString& displayName)
{
    m_name = displayName;
    update();
}

QString SidebarProfileAvatar::initial() const
{
    if (!m_initials.isEmpty()) {
        return m_initials;
    }
    const QString trimmed = m_name.trimmed();
    // Given initials win; with neither initials nor a non-blank name the letter is "U".
    return trimmed.isEmpty() ? QStringLiteral("U") : trimmed.left(1).toUpper();
}

void SidebarProfileAvatar::setImageUrl(const QString& url)
{
    if (url == m_url) {
        return;
    }
    m_url = url;
    m_image = QPixmap();
    if (m_reply) {
        m_reply->abort();
    }
    if (url.isEmpty()) {
        m_spinner->setVisible(m_busy);
        update();
        return;
    }
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
    }
    m_spinner->show();
    QNetworkReply* reply = m_network->get(QNetworkRequest(QUrl(url)));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // A reply superseded by a newer address is only deleted, leaving the current image and
        // spinner alone.
        if (reply != m_reply) {
            return;
        }
        m_spinner->setVisible(m_busy);
        QPixmap image;
        // A picture that fails to arrive or to decode falls back to the initial.
        if (reply->error() == QNetworkReply::NoError && image.loadFromData(reply->readAll())) {
            // Scaled in device pixels and expanded to cover the whole square, so the circular clip
            // leaves no gaps on high-density screens.
            m_image
                = image.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            m_image.setDevicePixelRatio(devicePixelRatioF());
        }
        update();
    });
}

void SidebarProfileAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    // Busy hides an existing picture behind the gradient and spinner.
    if (!m_image.isNull() && !m_busy) {
        p.setClipPath(circle);
        p.drawPixmap(rect(), m_image);
        return;
    }
    QLinearGradient fill(rect().topLeft(), rect().bottomRight());
    fill.setColorAt(0.0, Theme::main().accent);
    fill.setColorAt(1.0, Theme::purple());
    p.fillPath(circle, fill);
    if (m_spinner->isVisible()) {
        return;
    }
    p.setPen(Qt::white);
    p.setFont(Theme::font(height() * 3 / 7, QFont::Bold));
    p.drawText(rect(), Qt::AlignCenter, initial());
}
