#pragma once

#include "models/ticket_soporte.h"

#include <QFrame>

class QLabel;

// One message of a conversation: who wrote it, the text as plain text and when. The viewer's
// own messages sit on the accent colour, the other side's on the panel colour with a border.
class MessageBubble : public QFrame
{
    Q_OBJECT
public:
    static constexpr int MaxWidth = 620;

    MessageBubble(const SupportMessage& message, bool own, QWidget* parent = nullptr);

    bool isOwn() const { return m_own; }
    QLabel* textLabel() const { return m_text; }
    QString senderText() const;

private:
    bool m_own;
    QLabel* m_sender;
    QLabel* m_text;
};
