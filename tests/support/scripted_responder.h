#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A real HTTP server on a free local port that answers each path with a canned status and
// body and records every request it receives. For answers the real backend never gives
// (status 500 with `ok` true, a body that is not JSON, no answer at all) and for proving that
// nothing was sent.
class ScriptedResponder : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        bool hang = false; // accept the request and never answer
    };

    struct Request
    {
        QByteArray method;
        QString path; // without the leading slash: "user/me.php"
        QString query;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        bool hasHeader(const char* name) const { return headers.contains(QByteArray(name)); }
        QByteArray header(const char* name) const { return headers.value(QByteArray(name)); }
    };

    explicit ScriptedResponder(QObject* parent = nullptr);

    bool start();
    QUrl baseUrl() const;

    // `path` may carry the exact query ("a.php?id=1") to answer that request alone.
    void on(const QString& path, int status, const QByteArray& body);
    void hangOn(const QString& path);
    // Answers, now, the requests to `path` that hangOn() left waiting (a slow answer).
    void answerHanging(const QString& path, int status, const QByteArray& body);

    const QList<Request>& requests() const { return m_requests; }
    int count(const QString& path) const;

private:
    void readFrom(QTcpSocket* socket);
    static void respond(QTcpSocket* socket, const Reply& reply);

    QTcpServer* m_server;
    QHash<QString, Reply> m_replies;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    QList<QPair<QString, QPointer<QTcpSocket>>> m_hanging;
};
