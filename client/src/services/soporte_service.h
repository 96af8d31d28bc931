#pragma once

#include "api/result.h"
#include "models/ticket_soporte.h"

#include <QFuture>
#include <QList>

class ApiClient;

using SupportTicketsResult = Result<QList<SupportTicket>, ErrorMessage>;
using SupportMessagesResult = Result<QList<SupportMessage>, ErrorMessage>;
using SupportCreateResult = Result<qint64, ErrorMessage>;
using SupportWriteResult = Result<bool, ErrorMessage>;

// The support tickets, for their users and for support (support call style: "Sesión vencida."
// without a token, status 2xx and `ok`, "Error de soporte" when the backend says nothing).
// Stateless; failures come back as the message, without any prefix.
class SupportService
{
public:
    explicit SupportService(ApiClient* api);

    // The user's own tickets, or every user's with `admin`.
    QFuture<SupportTicketsResult> tickets(bool admin = false) const;
    // The new ticket's id (0 when the answer does not say).
    QFuture<SupportCreateResult> create(const QString& category, const QString& message, const QString& subject) const;
    // In the backend's order. Reading marks the conversation read for the side that reads.
    QFuture<SupportMessagesResult> messages(qint64 ticketId, bool admin) const;
    QFuture<SupportWriteResult> send(qint64 ticketId, const QString& message, bool admin) const;
    QFuture<SupportWriteResult> status(qint64 ticketId, const QString& status, bool admin) const;

    // A failure as the user's ticket list shows it: the whole text of the error, prefix included.
    static QString fullText(const ErrorMessage& error);

private:
    ApiClient* m_api;
};
