/*
 * Builds one chat bubble: sender name, message text and timestamp stacked in a rounded frame no
 * wider than MaxWidth. The own flag chooses the accent fill with white text or the card fill with
 * a border and the normal text colour. All three labels use plain text format, so the message is
 * never interpreted as markup.
 */
#include "screens/soporte/message_bubble.h"

#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

MessageBubble::MessageBubble(const SupportMessage& message, bool own, QWidget* parent)
    : QFrame(parent)
    , m_own(own)
    , m_sender(new QLabel(message.shownName(), this))
    , m_text(new QLabel(this))
{
    setObjectName(u"messageBubble"_s);
    setMaximumWidth(MaxWidth);
    const Theme::Palette& pal = Theme::main();
    setStyleSheet(own ? u"#messageBubble { background: %1; border-radius: 16px; }"_s.arg(Theme::css(pal.accent))
                      : u"#messageBubble { background: %1; border: 1px solid %2; border-radius: 16px; }"_s.arg(
                            Theme::css(pal.card), Theme::css(pal.border)));
    // On the accent fill, the sender and time are drawn in white at alpha 200 of 255; on the card
    // fill, they use the theme's secondary text colour.
    const QColor secondary = own ? QColor(255, 255, 255, 200) : pal.textSecondary;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);

    m_sender->setObjectName(u"senderLabel"_s);
    m_sender->setTextFormat(Qt::PlainText);
    m_sender->setStyleSheet(u"font-size: 12px; font-weight: 800; color: %1;"_s.arg(Theme::css(secondary)));
    column->addWidget(m_sender);

    // Whatever was typed is shown as typed: never as markup, long words broken to fit.
    m_text->setObjectName(u"messageText"_s);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(wrappable(message.message));
    m_text->setWordWrap(true);
    // Mouse selection lets the reader copy the text, but links and keyboard interaction stay off.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setStyleSheet(u"font-size: 15px; color: %1;"_s.arg(Theme::css(own ? QColor(Qt::white) : pal.text)));
    column->addWidget(m_text);

    auto* time = new QLabel(message.createdAt, this);
    time->setObjectName(u"timeLabel"_s);
    time->setTextFormat(Qt::PlainText);
    time->setStyleSheet(u"font-size: 11px; color: %1;"_s.arg(Theme::css(secondary)));
    // The timestamp hugs the bubble's outer side: right for the viewer's own messages, left for
    // the other side's.
    column->addWidget(time, 0, own ? Qt::AlignRight : Qt::AlignLeft);
}

QString MessageBubble::senderText() const
{
    return m_sender->text();
}
