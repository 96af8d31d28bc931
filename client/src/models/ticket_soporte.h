#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A support ticket ("consulta") as the lists show it. The status is the backend's; any value
// other than "respondido" or "cerrado" counts as open.
struct SupportTicket
{
    qint64 id = 0;
    QString category = QStringLiteral("Consulta");
    QString subject;
    QString status = QStringLiteral("abierto");
    QString lastMessage;
    QString userName; // shown to support only
    QString userEmail;
    qint64 unreadUser = 0;
    qint64 unreadAdmin = 0;

    bool isClosed() const { return status == QStringLiteral("cerrado"); }
    // "#00042": the id padded to five digits; longer ids are shown whole.
    QString number() const;

    static SupportTicket fromJson(const QJsonObject& json);
    // An id or counter as the backend writes it (a number or its text); anything else is 0.
    static qint64 readWholeNumber(const QJsonValue& value);
};

// One message of a ticket's conversation.
struct SupportMessage
{
    QString senderRole = QStringLiteral("user");
    QString senderName;
    QString message;
    QString createdAt; // shown as received

    bool fromAdmin() const { return senderRole == QStringLiteral("admin"); }
    // The name a bubble shows: the sender's, or who wrote it when the answer has no name.
    QString shownName() const;

    static SupportMessage fromJson(const QJsonObject& json);
};
