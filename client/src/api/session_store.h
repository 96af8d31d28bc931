#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QSettings;

// The only state kept on the machine: the session token and the signed-in e-mail.
// Backed by the platform's preferences store, or by an INI file when a path is given
// (tests and tools use a throw-away one).
class SessionStore : public QObject
{
    Q_OBJECT
public:
    static constexpr auto TokenKey = "auth_token";
    static constexpr auto EmailKey = "user_email";

    explicit SessionStore(const QString& iniPath = {}, QObject* parent = nullptr);
    ~SessionStore() override;

    QString token() const;
    QString email() const;
    // Keeps the session of a successful sign-in or registration.
    void signIn(const QString& token, const QString& email);
    void signOut();

    QString value(const QString& key) const;
    void setValue(const QString& key, const QString& value);

private:
    std::unique_ptr<QSettings> m_settings;
};
