/*
 * Builds ApiRequest values for the three methods from a call style, with chainable setters for
 * query items and the fallback message.
 */
#include "api/api_request.h"

ApiRequest ApiRequest::get(CallStyle style, const QString& path)
{
    ApiRequest r;
    r.method = Method::Get;
    r.path = path;
    // The rules are copied from the style, so a request may adjust them without affecting other
    // calls.
    r.rules = CallStyleRules::forStyle(style);
    return r;
}

ApiRequest ApiRequest::post(CallStyle style, const QString& path, const QJsonObject& body)
{
    ApiRequest r = get(style, path);
    r.method = Method::Post;
    r.body = body;
    return r;
}

ApiRequest ApiRequest::multipart(CallStyle style, const UploadRule& rule, const QString& filePath,
                                 const QByteArray& bytes)
{
    // The upload goes to the rule's own path rather than one passed by the caller.
    ApiRequest r = get(style, rule.path);
    r.method = Method::Multipart;
    r.upload = rule.file(filePath, bytes);
    r.uploadRule = rule;
    return r;
}

ApiRequest& ApiRequest::addQuery(const QString& key, const QString& value)
{
    // The item is skipped when the value is empty, so filters left blank add nothing to the URL.
    if (!value.isEmpty()) {
        query.addQueryItem(key, value);
    }
    return *this;
}

ApiRequest& ApiRequest::withFallback(const QString& message)
{
    fallbackMessage = message;
    return *this;
}
