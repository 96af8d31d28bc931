#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace obr::mail {

// Where mail goes out. Empty url: nothing is sent, messages wait in the outbox.
struct SmtpSettings
{
    std::string url;  // smtp://host:port or smtps://host:port
    std::string from; // the sender address (may carry a display name: "Obranova <no-reply@…>")
    // Taken from the environment only (OBRANOVA_SMTP_USER / OBRANOVA_SMTP_PASSWORD), never logged.
    std::string user;
    std::string password;
    std::chrono::seconds timeout{30};

    bool enabled() const { return !url.empty(); }
};

struct Mail
{
    std::string to;
    std::string subject;
    std::string body; // plain text, UTF-8
};

// Whether a --smtp-url value names an SMTP server this sender can use.
bool isSmtpUrl(const std::string& url);

// The message as it goes over the wire: headers and a base64 UTF-8 text body.
std::string composeMessage(const std::string& from, const Mail& mail);

// Sends one message; nullopt on success, otherwise a short reason (never the credentials).
std::optional<std::string> sendMail(const SmtpSettings& settings, const Mail& mail);

} // namespace obr::mail
