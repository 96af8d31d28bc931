#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The single error of AccountService: a message for the user, nothing else.
class AccountServiceException : public std::exception
{
public:
    AccountServiceException() = default;
    explicit AccountServiceException(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    { }

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
