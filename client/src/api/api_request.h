#pragma once

#include "api/call_style.h"
#include "api/multipart.h"

#include <QJsonObject>
#include <QUrlQuery>
#include <optional>

// One backend call: the endpoint, what goes with it, and the rules of its style, which a call
// may adjust (a charset in the content type, a longer time-out, no Accept header).
struct ApiRequest
{
    enum class Method { Get, Post, Multipart };

    Method method = Method::Get;
    QString path; // relative to the base URL, e.g. "user/me.php"
    QUrlQuery query;
    QJsonObject body;
    std::optional<UploadFile> upload;
    std::optional<UploadRule> uploadRule;
    CallStyleRules rules;
    // The call's own message when the body brings no `error`.
    QString fallbackMessage;

    static ApiRequest get(CallStyle style, const QString& path);
    static ApiRequest post(CallStyle style, const QString& path, const QJsonObject& body);
    static ApiRequest multipart(CallStyle style, const UploadRule& rule, const QString& filePath,
                                const QByteArray& bytes);

    // Adds a query item; an empty value is left out rather than sent empty.
    ApiRequest& addQuery(const QString& key, const QString& value);
    ApiRequest& withFallback(const QString& message);
};
