/*
 * Starts the backend executable named by an environment variable as a child process, with a
 * database in a private temporary directory and an OS-chosen port, and learns its URL by reading
 * standard output until the announcement line. The administrative commands run the same executable
 * against the same database file and pass the password on standard input. The destructor kills a
 * server that is still running.
 */
#include "server_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

ServerProcess::~ServerProcess()
{
    // The destructor body runs before the members are destroyed, so the server is stopped before
    // m_dir deletes its database directory.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString ServerProcess::executable()
{
    return qEnvironmentVariable("OBRANOVA_SERVER_BIN");
}

QString ServerProcess::databasePath() const
{
    return m_dir.filePath(QStringLiteral("obranova.db"));
}

bool ServerProcess::start(QString* error)
{
    auto fail = [error](const QString& message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    if (executable().isEmpty()) {
        return fail(QStringLiteral("OBRANOVA_SERVER_BIN is not set"));
    }
    // Keeping stderr apart means only stdout lines are matched, and stderr is left intact for the
    // failure message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(executable(),
                    {QStringLiteral("serve"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                     QStringLiteral("--database"), databasePath()});
    if (!m_process.waitForStarted(10000)) {
        return fail(QStringLiteral("the server did not start: ") + m_process.errorString());
    }
    static const QRegularExpression announce(QStringLiteral("^obranova-server listening on (http://\\S+)\\s*$"));
    QDeadlineTimer deadline(20000);
    QByteArray pending;
    while (!deadline.hasExpired()) {
        // It waits only when no complete line is buffered, and stops if nothing more arrives
        // before the 20-second deadline.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            break;
        }
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine());
            const QRegularExpressionMatch m = announce.match(line);
            if (m.hasMatch()) {
                m_baseUrl = QUrl(m.captured(1));
                return true;
            }
        }
    }
    return fail(QStringLiteral("no address announced; stderr: ") + QString::fromUtf8(m_process.readAllStandardError()));
}

bool ServerProcess::createAdmin(const QString& email, const QString& name, const QString& password, bool super)
{
    QStringList args{QStringLiteral("create-admin"),
                     QStringLiteral("--database"),
                     databasePath(),
                     QStringLiteral("--email"),
                     email,
                     QStringLiteral("--name"),
                     name};
    if (super) {
        args << QStringLiteral("--super");
    }
    return runCommand(args, password);
}

bool ServerProcess::seedDemo(const QString& email, const QString& password, int quotes)
{
    // The client count is fixed at 2; only the number of quotes varies.
    return runCommand({QStringLiteral("seed-demo"), QStringLiteral("--database"), databasePath(),
                       QStringLiteral("--email"), email, QStringLiteral("--clients"), QStringLiteral("2"),
                       QStringLiteral("--quotes"), QString::number(quotes)},
                      password);
}

bool ServerProcess::runCommand(const QStringList& args, const QString& password)
{
    QProcess command;
    command.start(executable(), args);
    if (!command.waitForStarted(10000)) {
        return false;
    }
    // The newline ends the password line, and closing the channel gives the command end of input.
    command.write(password.toUtf8() + '\n');
    command.closeWriteChannel();
    // A timeout, a crash or a nonzero exit code all count as failure.
    return command.waitForFinished(60000) && command.exitStatus() == QProcess::NormalExit && command.exitCode() == 0;
}
