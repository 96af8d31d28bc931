/*
 * Runs a throw-away HTTP server on localhost that answers each request from a table of scripted
 * replies and records every request for later checks. Each accepted socket feeds readFrom(), which
 * collects bytes per socket in m_buffers until the headers and the Content-Length body have
 * arrived, parses them into a Request and appends it to m_requests. The reply is looked up by path
 * plus query, then by path alone, with a JSON 404 when neither is scripted. Hang replies park the
 * socket in m_hanging until answerHanging() answers it; respond() writes the reply and closes the
 * connection.
 */
#include "scripted_responder.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

ScriptedResponder::ScriptedResponder(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can cover several queued sockets, so the loop drains them all.
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffer entry is dropped before the socket is deleted, so no key for a freed
                // socket stays in the hash.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

bool ScriptedResponder::start()
{
    // Port 0 lets the system pick a free port; baseUrl() reads it afterwards, so call start()
    // first.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl ScriptedResponder::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()));
}

void ScriptedResponder::on(const QString& path, int status, const QByteArray& body)
{
    // QHash::insert replaces any earlier reply for the same key, so the last on() or hangOn() for
    // a path wins.
    m_replies.insert(path, Reply{status, body, false});
}

void ScriptedResponder::hangOn(const QString& path)
{
    m_replies.insert(path, Reply{0, {}, true});
}

int ScriptedResponder::count(const QString& path) const
{
    int n = 0;
    for (const Request& r : m_requests) {
        n += r.path == path ? 1 : 0;
    }
    return n;
}

void ScriptedResponder::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // The headers end at the blank line; until it arrives the bytes stay buffered for the next
    // readyRead.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return;
    }
    // Splitting on '\n' leaves a '\r' on each line, which the trimmed() calls below remove.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    Request request;
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    const QByteArray target = start.value(1);
    const qsizetype question = target.indexOf('?');
    // For "GET /user/me.php?id=1 HTTP/1.1" this gives path "user/me.php" and query "id=1".
    request.path = QString::fromUtf8(question < 0 ? target : target.left(question)).mid(1);
    request.query = question < 0 ? QString() : QString::fromUtf8(target.mid(question + 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0) {
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
    }
    // Without a Content-Length header the length is 0, so a bodiless request is complete as soon
    // as its headers are.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 skips the "\r\n\r\n": with headerEnd 100 and length 10, at least 114 bytes must be
    // buffered.
    if (buffer.size() < headerEnd + 4 + length) {
        return; // the body is still on its way
    }
    request.body = buffer.mid(headerEnd + 4, length);
    // The whole buffer is cleared, so any bytes past this request's body are dropped.
    buffer.clear();
    m_requests.append(request);

    // An answer for the exact query ("path?a=1") wins over the one for the path.
    auto it = m_replies.constFind(request.path + QLatin1Char('?') + request.query);
    // With scripts for "a.php?id=1" and "a.php", a request for a.php?id=1 gets the first and
    // a.php?id=2 falls back to the second.
    if (request.query.isEmpty() || it == m_replies.constEnd()) {
        it = m_replies.constFind(request.path);
    }
    const Reply reply = it != m_replies.constEnd()
        ? *it
        : Reply{404, QByteArrayLiteral("{\"ok\":false,\"error\":\"Sin respuesta preparada\"}"), false};
    if (reply.hang) {
        // The request is already recorded, so count() includes hung requests; QPointer turns null
        // if the socket is deleted after a disconnect.
        m_hanging.append({request.path, socket});
        return;
    }
    respond(socket, reply);
}

void ScriptedResponder::answerHanging(const QString& path, int status, const QByteArray& body)
{
    // Every waiting request for the path is answered and removed, including those whose socket is
    // already gone.
    for (auto it = m_hanging.begin(); it != m_hanging.end();) {
        if (it->first == path) {
            if (it->second) {
                respond(it->second, Reply{status, body, false});
            }
            it = m_hanging.erase(it);
        } else {
            ++it;
        }
    }
}

void ScriptedResponder::respond(QTcpSocket* socket, const Reply& reply)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    response += "Content-Type: application/json\r\n";
    response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += reply.body;
    socket->write(response);
    // disconnectFromHost() waits for the pending write to flush before closing, and the resulting
    // disconnected signal frees the socket.
    socket->disconnectFromHost();
}
