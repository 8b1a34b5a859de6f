#ifndef RUNTIMEWATCH_H
#define RUNTIMEWATCH_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

// Watches the XR runtime under the scene's view. The toolkit reports a runtime that fails
// during the session only in its log, and then polls the dead runtime on every frame; a
// runtime that failed at start it polls for ever as well. Once the runtime has failed, this
// stops the view's frame loop, so that nothing calls the runtime again, tells the user once in
// the scene's error dialog, and writes each repeated warning once. It also fills in the
// start-up failure's message, where the toolkit's lacks the runtime and the result, from what
// the OpenXR loader said and the runtime manifest it looked for.
//
// Make it before anything talks to the runtime; one per process.
class RuntimeWatch : public QObject
{
    Q_OBJECT

public:
    explicit RuntimeWatch(QObject *parent = nullptr);
    ~RuntimeWatch() override;

    // Watches the scene's root, an XR view whose child "errorDialog" has run(title, message).
    void watch(QObject *root);

    // The start-up failure's message as the dialog shows it.
    Q_INVOKABLE QString describe(const QString &message) const;
    // The runtime manifest the OpenXR loader takes: XR_RUNTIME_JSON, else the first
    // active_runtime.json of the configuration folders; empty when there is none.
    static QString runtimeManifest();
    // The name of an OpenXR result code, such as "XR_ERROR_RUNTIME_UNAVAILABLE" for -51.
    static QString resultName(int code);

    bool hasFailed() const { return m_failed; }

Q_SIGNALS:
    // The runtime stopped while the session ran; message says so for the user.
    void runtimeStopped(const QString &message);

private Q_SLOTS:
    void onInitializeFailed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Log;

    void fail();
    void onLost(int code);

    std::unique_ptr<Log> m_log;
    QPointer<QObject> m_view;
    bool m_failed = false;
};

#endif // RUNTIMEWATCH_H
