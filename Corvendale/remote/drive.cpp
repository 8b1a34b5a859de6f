// corvendale-drive: reads a walk-through script from standard input (the lines DriveCommand
// reads) and sends the runtime's remote driver the whole state after each line that changes it.
//
// Exit codes: 0 when every line was read and sent; 2 when some lines could not be read (each
// is reported with its number and skipped); 1 when the service cannot be reached or the
// connection is lost.

#include "drivecommand.h"
#include "monadoremote.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;

// No event loop runs here: the script is read in a blocking loop, and the waiting calls of
// MonadoRemote do the socket work in between.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"corvendale-drive"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
            u"Sends head and controller poses and inputs, read one a line from standard input, "
            "to the XR runtime's remote driver."_s);
    parser.addHelpOption();
    const QCommandLineOption hostOption(u"host"_s, u"The service's host (default 127.0.0.1)."_s,
                                        u"host"_s, u"127.0.0.1"_s);
    const QCommandLineOption portOption(u"port"_s, u"The remote driver's port (default 4242)."_s,
                                        u"port"_s, QString::number(MonadoRemote::DefaultPort));
    const QCommandLineOption timeoutOption(
            u"timeout"_s, u"How long to wait for the service, in milliseconds (default 10000)."_s,
            u"ms"_s, u"10000"_s);
    parser.addOptions({hostOption, portOption, timeoutOption});
    parser.process(app);

    QTextStream err(stderr);
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The range is tested on the wide integer, before the cast to quint16 below; without it 70000
    // would wrap to port 4464.
    if (!ok || port == 0 || port > 65535) {
        err << "corvendale-drive: not a port: " << parser.value(portOption) << Qt::endl;
        return 1;
    }
    const int timeout = parser.value(timeoutOption).toInt(&ok);
    // Zero is accepted and means no waiting. A value of -1 would make the deadlines in
    // MonadoRemote last for ever.
    if (!ok || timeout < 0) {
        err << "corvendale-drive: not a time in milliseconds: " << parser.value(timeoutOption)
            << Qt::endl;
        return 1;
    }

    MonadoRemote remote;
    remote.connectToService(parser.value(hostOption), quint16(port));
    // Until the greeting has been read, send() returns false and state() does not yet hold what
    // the service sent, so no line is read before this succeeds.
    if (!remote.waitForReady(timeout)) {
        err << "corvendale-drive: no remote driver at " << parser.value(hostOption) << ':' << port
            << ": " << remote.errorString() << Qt::endl;
        return 1;
    }

    QTextStream in(stdin);
    int lineNumber = 0;
    int unread = 0;
    QString line;
    while (in.readLineInto(&line)) {
        // Blank lines and comments are counted too, so a reported number matches the line in the
        // script.
        ++lineNumber;
        const DriveCommand command = DriveCommand::parse(line);
        switch (command.kind()) {
        case DriveCommand::Kind::Nothing:
            break;
        case DriveCommand::Kind::Invalid:
            err << "corvendale-drive: line " << lineNumber << ": " << command.error()
                << " (skipped)" << Qt::endl;
            ++unread;
            break;
        case DriveCommand::Kind::Wait:
            // The previous change was flushed by waitForSent() before this line was read, so the
            // service holds that state during the pause instead of it sitting in the socket's
            // buffer.
            QThread::msleep(command.waitMs());
            break;
        case DriveCommand::Kind::Change: {
            // The change is made to a copy of the last state and stored back whole. Whatever the
            // line does not name keeps its value from earlier lines or from the greeting.
            MonadoRemote::State state = remote.state();
            command.apply(&state);
            remote.setState(state);
            // send() just queues the packet on the socket; waitForSent() pushes it out, as nothing
            // else would while this loop runs.
            if (!remote.send() || !remote.waitForSent(timeout)) {
                err << "corvendale-drive: line " << lineNumber
                    << ": the connection to the service is lost: " << remote.errorString()
                    << Qt::endl;
                return 1;
            }
            break;
        }
        }
    }
    return unread > 0 ? 2 : 0;
}
