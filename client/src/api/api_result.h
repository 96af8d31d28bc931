#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What came back from the transport, before any style rule is applied.
struct RawReply
{
    bool sent = true;
    bool timedOut = false;
    int status = 0; // 0: no HTTP answer at all (connection failure, abort)
    QByteArray body;
    QString transportError; // the network layer's own text when there was no answer
};

// The outcome of one backend call after its style's rules were applied.
struct ApiResult
{
    enum class Outcome {
        Success,
        NotSent, // token missing
        Refused, // rejected on the client before sending (upload limits)
        ConnectionFailed,
        TimedOut,
        InvalidBody,
        Unauthorized, // account calls: HTTP 401
        Failed, // the backend said no
    };

    Outcome outcome = Outcome::Failed;
    int status = 0;
    bool sent = false;
    QJsonValue json; // the decoded body as received (undefined when not JSON)
    QJsonObject body; // the body as an object (empty when it was not one)
    // The user-facing text for a failure: the backend's `error` or the style's message.
    QString message;
    // Without an HTTP answer: what the network layer said ("Connection refused").
    QString transportError;
    // The downloaded bytes of a call whose rules take a file body.
    QByteArray file;

    bool ok() const { return outcome == Outcome::Success; }
};
