/*
 * Builds support tickets and their messages from backend JSON objects, reading each key as text
 * through JsonRead with a default where one is given. It also formats the ticket number and sender
 * label the lists and conversation show.
 */
#include "models/ticket_soporte.h"

#include "api/json_readers.h"

using namespace Qt::Literals::StringLiterals;

qint64 SupportTicket::readWholeNumber(const QJsonValue& value)
{
    bool ok = false;
    // Going through the text form lets both a JSON number and a numeric string parse; anything
    // else gives 0.
    const qint64 n = JsonRead::text(value).toLongLong(&ok);
    return ok ? n : 0;
}

QString SupportTicket::number() const
{
    // Pads to at least five digits: id 42 gives "#00042", and id 123456 gives "#123456".
    return u"#"_s + u"%1"_s.arg(id, 5, 10, QLatin1Char('0'));
}

SupportTicket SupportTicket::fromJson(const QJsonObject& json)
{
    SupportTicket t;
    t.id = readWholeNumber(json.value("id"_L1));
    t.category = JsonRead::text(json.value("category"_L1), u"Consulta"_s);
    t.subject = JsonRead::text(json.value("subject"_L1));
    t.status = JsonRead::text(json.value("status"_L1), u"abierto"_s);
    t.lastMessage = JsonRead::text(json.value("last_message"_L1));
    t.userName = JsonRead::text(json.value("user_name"_L1));
    t.userEmail = JsonRead::text(json.value("user_email"_L1));
    t.unreadUser = readWholeNumber(json.value("unread_user"_L1));
    t.unreadAdmin = readWholeNumber(json.value("unread_admin"_L1));
    return t;
}

QString SupportMessage::shownName() const
{
    if (!senderName.isEmpty()) {
        return senderName;
    }
    // Without a sender name the role picks the label: "admin" gets the support label, any other
    // role gets "Usuario".
    return fromAdmin() ? u"Soporte Obranova"_s : u"Usuario"_s;
}

SupportMessage SupportMessage::fromJson(const QJsonObject& json)
{
    SupportMessage m;
    m.senderRole = JsonRead::text(json.value("sender_role"_L1), u"user"_s);
    m.senderName = JsonRead::text(json.value("sender_name"_L1));
    m.message = JsonRead::text(json.value("message"_L1));
    m.createdAt = JsonRead::text(json.value("created_at"_L1));
    return m;
}
