/*
 * Calls the support endpoints in support call style, with kFallback on every request, and turns
 * each ApiResult into a Result. Lists are read with leerRegistros into tickets or messages, and
 * create reads the new ticket's id. send and status share write, which reduces success to true.
 * The admin flag picks the admin listing path and is passed along in the other requests.
 */
#include "services/soporte_service.h"

#include "api/api_client.h"
#include "services/lista_registros.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFallback = u"Error de soporte"_s;

// A failure becomes its message. On success the body is ignored and only true comes back.
QFuture<SupportWriteResult> write(ApiClient* api, const QString& path, const QJsonObject& body)
{
    return api->send(ApiRequest::post(CallStyle::Support, path, body).withFallback(kFallback))
        .then([](const ApiResult& result) -> SupportWriteResult {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            return true;
        });
}

} // namespace

SupportService::SupportService(ApiClient* api)
    : m_api(api)
{ }

QFuture<SupportTicketsResult> SupportService::tickets(bool admin) const
{
    // Gives "support/list.php", or "support/admin_list.php" when admin is set.
    const QString path = u"support"_s + u"/"_s + (admin ? u"admin_list"_s : u"list"_s) + u".php"_s;
    return m_api->send(ApiRequest::get(CallStyle::Support, path).withFallback(kFallback))
        .then([](const ApiResult& result) -> SupportTicketsResult {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            return leerRegistros<SupportTicket>(result.body, "tickets", &SupportTicket::fromJson);
        });
}

QFuture<SupportCreateResult> SupportService::create(const QString& category, const QString& message,
                                                    const QString& subject) const
{
    const QJsonObject body{{u"category"_s, category}, {u"subject"_s, subject}, {u"message"_s, message}};
    return m_api->send(ApiRequest::post(CallStyle::Support, u"support/create.php"_s, body).withFallback(kFallback))
        .then([](const ApiResult& result) -> SupportCreateResult {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            // Reads `ticket_id` through SupportTicket::readWholeNumber.
            return SupportTicket::readWholeNumber(result.body.value("ticket_id"_L1));
        });
}

QFuture<SupportMessagesResult> SupportService::messages(qint64 ticketId, bool admin) const
{
    ApiRequest request = ApiRequest::get(CallStyle::Support, u"support/messages.php"_s).withFallback(kFallback);
    // In this GET the ticket id is decimal text and admin is "1" or "0". The POST bodies in send
    // and status carry admin as a JSON boolean.
    request.addQuery(u"ticket_id"_s, QString::number(ticketId));
    request.addQuery(u"admin"_s, admin ? u"1"_s : u"0"_s);
    return m_api->send(request).then([](const ApiResult& result) -> SupportMessagesResult {
        if (!result.ok()) {
            return ErrorMessage{result.message};
        }
        return leerRegistros<SupportMessage>(result.body, "messages", &SupportMessage::fromJson);
    });
}

QFuture<SupportWriteResult> SupportService::send(qint64 ticketId, const QString& message, bool admin) const
{
    // ticketId goes as a JSON number and admin as a JSON boolean.
    return write(m_api, u"support/send.php"_s,
                 QJsonObject{{u"ticket_id"_s, ticketId}, {u"message"_s, message}, {u"admin"_s, admin}});
}

QFuture<SupportWriteResult> SupportService::status(qint64 ticketId, const QString& status, bool admin) const
{
    return write(m_api, u"support/status.php"_s,
                 QJsonObject{{u"ticket_id"_s, ticketId}, {u"status"_s, status}, {u"admin"_s, admin}});
}

// Puts "Exception: " before the text; for example, "Error de soporte" becomes "Exception: Error de
// soporte".
QString SupportService::fullText(const ErrorMessage& error)
{
    return u"Exception: "_s + error.text;
}
