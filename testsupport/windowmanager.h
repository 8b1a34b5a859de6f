#ifndef WINDOWMANAGER_H
#define WINDOWMANAGER_H

#include <QProcess>
#include <QString>

// A window manager (openbox) of its own on an X display, stopped on destruction. Ready once it
// has announced itself on the root window.
class WindowManager
{
public:
    explicit WindowManager(const QString &display);
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    bool isRunning() const { return m_ready && m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    bool m_ready = false;
};

#endif // WINDOWMANAGER_H
