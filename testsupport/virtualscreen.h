#ifndef VIRTUALSCREEN_H
#define VIRTUALSCREEN_H

#include <QProcess>
#include <QSize>
#include <QString>

#include <optional>

// An X server of its own (Xvfb with RandR) on a screen of a given size, stopped on destruction.
class VirtualScreen
{
public:
    explicit VirtualScreen(const QSize &size);
    ~VirtualScreen();

    bool isRunning() const { return !m_display.isEmpty(); }
    // The display name, such as ":12"; empty when the server did not start.
    QString display() const { return m_display; }

    // Runs an X client on this display and returns its standard output, or nothing when it
    // fails.
    std::optional<QString> run(const QString &program, const QStringList &arguments) const;

private:
    QProcess m_server;
    QString m_display;
};

#endif // VIRTUALSCREEN_H
