/*
 * Defines the exception thrown to refuse a request, for example by authenticate. It carries an
 * HTTP status, the message the user sees (its what()) and an optional error id. Static factories
 * name the common statuses, and the messages namespace holds the shared Spanish texts.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace obr::http {

// A refusal with its HTTP status and the Spanish message the user sees.
class ApiError : public std::runtime_error
{
public:
    ApiError(int status, const std::string& message)
        : std::runtime_error(message)
        , m_status(status)
    {
    }
    // With a code the client shows next to the message (`error_id`).
    ApiError(int status, const std::string& message, std::string errorId)
        : std::runtime_error(message)
        , m_status(status)
        , m_errorId(std::move(errorId))
    {
    }
    int status() const { return m_status; }
    // Empty unless the three-argument constructor was used.
    const std::string& errorId() const { return m_errorId; }

    // The factories set only a status and a message, so an error raised through any of them has an
    // empty errorId().
    static ApiError badRequest(const std::string& m) { return {400, m}; }
    static ApiError unauthorized(const std::string& m) { return {401, m}; }
    static ApiError forbidden(const std::string& m) { return {403, m}; }
    static ApiError notFound(const std::string& m) { return {404, m}; }
    static ApiError conflict(const std::string& m) { return {409, m}; }
    static ApiError tooMany(const std::string& m) { return {429, m}; }

private:
    // Status of the answer the refusal produces, for example 429 from tooMany.
    int m_status;
    std::string m_errorId;
};

namespace messages {
inline constexpr const char* kNotFound = "El recurso solicitado no existe.";
inline constexpr const char* kMethodNotAllowed = "Método no permitido para este recurso.";
inline constexpr const char* kBadJson = "El cuerpo de la solicitud no es un JSON válido.";
inline constexpr const char* kNotObject = "El cuerpo de la solicitud debe ser un objeto JSON.";
inline constexpr const char* kTooLarge = "La solicitud es demasiado grande.";
inline constexpr const char* kInternal = "Ocurrió un error interno en el servidor. Intentá de nuevo en unos minutos.";
inline constexpr const char* kBadRequest = "La solicitud no es válida.";
} // namespace messages

} // namespace obr::http
