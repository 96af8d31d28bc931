#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

// The ways the backend is called. Every endpoint follows one of them; the rules of each live
// in one table (CallStyleRules::forStyle) instead of being repeated per service.
enum class CallStyle {
    Screen, // screens that call the backend themselves: only `ok` decides
    Service, // stateless services: status 2xx and `ok`
    Administration, // never raises; lenient body
    Account, // the strictest: time-outs, lenient body, the 401 rule
    Support,
    Open, // before any session exists: no token at all
};

enum class TokenRule {
    Required, // missing token: nothing is sent, the call fails with tokenMissingMessage
    SendEmpty, // "Bearer " goes out even without a token
    None, // no Authorization header
};

struct CallStyleRules
{
    TokenRule tokenRule = TokenRule::Required;
    bool sendAccept = false; // Accept: application/json
    QByteArray postContentType = "application/json";
    bool requireSuccessStatus = false; // success needs HTTP 200-299 besides `ok` true
    bool requireObjectBody = false; // a JSON value that is not an object is an invalid answer
    bool lenientBody = false; // a body that is not a JSON object counts as an empty object
    std::chrono::milliseconds timeout{0}; // 0: no time limit
    bool trimErrorText = false; // the backend's `error` is shown unchanged unless this is set
    // A download: a 2xx answer that is not a JSON object is the file itself (ApiResult::file).
    bool fileBody = false;

    QString tokenMissingMessage;
    QString connectionMessage;
    QString invalidBodyMessage;
    // Status 401 overrides whatever the body says (account calls).
    QString unauthorizedMessage;
    // Status 2xx without `ok` true and without `error` (account calls).
    QString okMissingMessage;

    static CallStyleRules forStyle(CallStyle style);
};
