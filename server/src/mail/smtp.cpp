/*
 * Builds one plain-text message and sends it over SMTP with libcurl. composeMessage writes the
 * headers and a base64 body wrapped at 76 columns. sendMail first rejects line breaks in the
 * recipient, sender and subject, then composes the message and lets libcurl pull it through
 * readChunk, which copies from an Upload cursor. With credentials, TLS is required; without them
 * it is only tried. libcurl's global init runs once per process, before the first handle is made.
 */
#include "mail/smtp.h"

#include <curl/curl.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>

namespace obr::mail {
namespace {

std::string base64(const std::string& bytes)
{
    // The encoded length counts a terminating NUL, so the buffer is one byte longer than the text;
    // e.g. 3 bytes give 4 characters plus the NUL.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // Drops that NUL so the string holds only the base64 text.
    out.resize(std::strlen(out.c_str()));
    return out;
}

// RFC 2047: a header text with accents travels as an encoded word.
std::string headerText(const std::string& text)
{
    // Any byte outside printable ASCII, including tabs and control bytes, sends the whole text
    // encoded; an empty text passes unchanged.
    const bool ascii = std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
    return ascii ? text : "=?UTF-8?B?" + base64(text) + "?=";
}

// The bare address of "Name <addr>" or of "addr".
std::string addressOf(const std::string& from)
{
    // rfind makes the last bracket pair win: "A <b@c>" gives "b@c"; a missing or reversed pair
    // returns the input whole.
    const auto open = from.rfind('<');
    const auto close = from.rfind('>');
    if (open != std::string::npos && close != std::string::npos && close > open)
        return from.substr(open + 1, close - open - 1);
    return from;
}

bool hasLineBreak(const std::string& s)
{
    return s.find_first_of("\r\n") != std::string::npos;
}

// Holds a reference, so the message must outlive the transfer; offset is how much libcurl has
// already read.
struct Upload
{
    const std::string& data;
    std::size_t offset = 0;
};

std::size_t readChunk(char* buffer, std::size_t size, std::size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    // Copies at most what libcurl asks for; once offset reaches the end this returns 0, which ends
    // the upload.
    const std::size_t n = std::min(size * count, upload->data.size() - upload->offset);
    std::memcpy(buffer, upload->data.data() + upload->offset, n);
    upload->offset += n;
    return n;
}

void initCurlOnce()
{
    static std::once_flag once;
    // Runs the global init exactly once, even when several threads send at the same moment.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

bool isSmtpUrl(const std::string& url)
{
    const bool scheme = url.starts_with("smtp://") || url.starts_with("smtps://");
    return scheme && url.size() > std::strlen("smtps://") && !hasLineBreak(url);
}

std::string composeMessage(const std::string& from, const Mail& mail)
{
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The date is taken in UTC, which is why the offset is written as a fixed +0000.
    gmtime_r(&now, &tm);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    unsigned char id[12];
    randombytes_buf(id, sizeof id);
    // 12 random bytes give 24 hex characters; the extra byte takes the NUL that pop_back then
    // removes.
    std::string idHex(sizeof id * 2 + 1, '\0');
    sodium_bin2hex(idHex.data(), idHex.size(), id, sizeof id);
    idHex.pop_back();
    const std::string fromAddress = addressOf(from);
    const auto at = fromAddress.find('@');
    // The Message-ID domain is what follows the first '@' of the bare sender address, or
    // "localhost" when there is none.
    const std::string domain = at == std::string::npos ? "localhost" : fromAddress.substr(at + 1);

    std::string body = base64(mail.body);
    std::string wrapped;
    // Each line carries up to 76 base64 characters and ends in CRLF; an empty body yields no
    // lines.
    for (std::size_t i = 0; i < body.size(); i += 76)
        wrapped += body.substr(i, 76) + "\r\n";

    // Only the subject is encoded; From and To go out as given.
    return "Date: " + std::string(date) + "\r\n" + "From: " + from + "\r\n" + "To: " + mail.to + "\r\n"
         + "Subject: " + headerText(mail.subject) + "\r\n" + "Message-ID: <" + idHex + "@" + domain + ">\r\n"
         + "MIME-Version: 1.0\r\n" + "Content-Type: text/plain; charset=UTF-8\r\n"
         + "Content-Transfer-Encoding: base64\r\n" + "\r\n" + wrapped;
}

std::optional<std::string> sendMail(const SmtpSettings& settings, const Mail& mail)
{
    // Addresses come from our own records, but a line break would let one add headers or commands.
    if (hasLineBreak(mail.to) || hasLineBreak(settings.from) || hasLineBreak(mail.subject))
        return "dirección o asunto con saltos de línea";
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl)
        return "no se pudo iniciar libcurl";
    const std::string message = composeMessage(settings.from, mail);
    Upload upload{message};
    char error[CURL_ERROR_SIZE] = {0};
    // The envelope uses the bare addresses in angle brackets; the display name stays in the From
    // header.
    const std::string sender = "<" + addressOf(settings.from) + ">";
    const std::string recipient = "<" + mail.to + ">";
    curl_slist* recipients = curl_slist_append(nullptr, recipient.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, settings.url.c_str());
    // Restricts libcurl to SMTP, whatever scheme the URL names.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // Keeps libcurl from using signals, which are unsuitable when sends run off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    // This limits the whole transfer; connecting alone is capped at 10 seconds above.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(settings.timeout.count()));
    if (!settings.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, settings.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, settings.password.c_str());
        // Credentials never cross the network in the clear: plain smtp:// must upgrade with STARTTLS.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    } else {
        // Without credentials STARTTLS is attempted, but a server without it still gets the
        // message in plain text.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    }

    const CURLcode code = curl_easy_perform(curl);
    // The list and the handle are freed before returning, on success and failure alike.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    // The error buffer is preferred for being more specific; when libcurl left it empty, the
    // generic text for the code is used.
    if (code == CURLE_OK)
        return std::nullopt;
    // libcurl's own text names the host and the step, never the credentials.
    return std::string(*error ? error : curl_easy_strerror(code));
}

} // namespace obr::mail
