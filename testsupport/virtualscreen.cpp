/*
 * Runs Xvfb as a child process and points X clients at it. The constructor blocks until the server
 * has written its display number, and the name built from that number is what run() passes on as
 * DISPLAY. The name stays empty until then, so an empty one marks a server that did not come up.
 */
#include "virtualscreen.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

VirtualScreen::VirtualScreen(const QSize &size)
{
    // Xvfb picks a free display itself and writes its number to the given descriptor.
    m_server.start(u"Xvfb"_s,
                   {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                    u"%1x%2x24"_s.arg(size.width()).arg(size.height()), u"-nolisten"_s,
                    u"tcp"_s, u"-noreset"_s, u"+extension"_s, u"RANDR"_s});
    if (!m_server.waitForStarted(5000))
        return;
    QDeadlineTimer deadline(10000);
    QByteArray output;
    // The number can arrive in pieces, so output is gathered until its newline; a server that
    // exits ends the wait early.
    while (!output.contains('\n') && !deadline.hasExpired()
           && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(int(deadline.remainingTime()));
        output += m_server.readAllStandardOutput();
    }
    // Output "99\n" gives the display ":99".
    const QByteArray number = output.trimmed();
    if (!number.isEmpty())
        m_display = u":"_s + QString::fromLatin1(number);
}

VirtualScreen::~VirtualScreen()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(2000);
    }
}

std::optional<QString> VirtualScreen::run(const QString &program,
                                          const QStringList &arguments) const
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_display);
    client.setProcessEnvironment(environment);
    client.start(program, arguments);
    // waitForFinished() is also false for a program that could not be started.
    if (!client.waitForFinished(10000) || client.exitStatus() != QProcess::NormalExit
        || client.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(client.readAllStandardOutput());
}
