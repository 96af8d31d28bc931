/*
 * Persists the session token and e-mail as two string settings. They go to the native store under
 * "Obranova", or to an INI file when a path is given. Each write and each sign-out is synced to
 * storage at once.
 */
#include "api/session_store.h"

#include <QSettings>

SessionStore::SessionStore(const QString& iniPath, QObject* parent)
    : QObject(parent)
    , m_settings(iniPath.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Obranova"), QStringLiteral("Obranova"))
                                   : std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{ }

SessionStore::~SessionStore() = default;

QString SessionStore::token() const
{
    return value(QLatin1String(TokenKey));
}

QString SessionStore::email() const
{
    return value(QLatin1String(EmailKey));
}

void SessionStore::signIn(const QString& token, const QString& email)
{
    setValue(QLatin1String(TokenKey), token);
    setValue(QLatin1String(EmailKey), email);
}

void SessionStore::signOut()
{
    m_settings->remove(QLatin1String(TokenKey));
    m_settings->remove(QLatin1String(EmailKey));
    m_settings->sync();
}

QString SessionStore::value(const QString& key) const
{
    // A key that was never set, or was removed by signOut, reads as an empty string.
    return m_settings->value(key).toString();
}

void SessionStore::setValue(const QString& key, const QString& value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}
