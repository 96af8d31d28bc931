#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

// The real backend, started on a free port with a fresh database for one test case.
// The executable comes from OBRANOVA_SERVER_BIN, which CMake sets for the tests that need it.
class ServerProcess
{
public:
    ServerProcess() = default;
    ~ServerProcess();

    // Starts the server and waits for the line that announces its address.
    bool start(QString* error = nullptr);
    QUrl baseUrl() const { return m_baseUrl; }
    QString databasePath() const;

    // Creates a user through the server's own command (password on standard input).
    bool createAdmin(const QString& email, const QString& name, const QString& password, bool super = false);
    // Fills an account (created with the password when missing) and the technical library
    // with the server's demo data.
    bool seedDemo(const QString& email, const QString& password, int quotes = 2);

private:
    static QString executable();
    // Runs one of the server's commands on this database, the password on standard input.
    bool runCommand(const QStringList& args, const QString& password);

    QTemporaryDir m_dir;
    QProcess m_process;
    QUrl m_baseUrl;
};
