/*
 * Gathers what Qt's message handler and std::cerr carry about OpenXR, stops the frame loop once
 * the runtime fails, and words the error for the user. Log works on whichever thread writes; a
 * lost session or instance is queued to the RuntimeWatch's thread, where onLost stops the frames,
 * emits runtimeStopped and runs the error dialog or exits. A failed initialization only stops the
 * frames. describe fills gaps in the toolkit's message from the last result, the runtime manifest
 * and the loader's errors.
 */
#include "runtimewatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <iostream>
#include <streambuf>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// OpenXR's result codes that mean the runtime is gone.
constexpr int InstanceLost = -13;
constexpr int SessionLost = -17;

} // namespace

// What the toolkit and the OpenXR loader write: the toolkit's warnings through the message
// handler, the loader's errors through std::cerr, whose buffer this taps.
class RuntimeWatch::Log : public std::streambuf
{
public:
    // s_log is set before the handler is installed, because the static handler reaches this object
    // only through it. The previous handler and buffer are kept to pass the output on and to be
    // put back at the end.
    explicit Log(RuntimeWatch *owner)
        : m_owner(owner)
    {
        s_log = this;
        m_previous = qInstallMessageHandler(&Log::handleMessage);
        m_cerr = std::cerr.rdbuf(this);
    }

    ~Log() override
    {
        // Both taps are taken out before the members go, so that neither std::cerr nor Qt still
        // points at this object.
        std::cerr.rdbuf(m_cerr);
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }

    int lastResult() const { return m_lastResult; }
    void setFailed() { m_failed = true; }

    QStringList loaderErrors() const
    {
        // The list is copied under the lock, as another thread may be adding to it through tap.
        const QMutexLocker lock(&m_mutex);
        return m_loaderErrors;
    }

protected:
    // This buffer has no put area, so single characters arrive here one by one. End of file is no
    // character to pass on, and not_eof reports success for it.
    int overflow(int c) override
    {
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        tap(&ch, 1);
        return m_cerr->sputc(ch);
    }

    std::streamsize xsputn(const char *s, std::streamsize n) override
    {
        tap(s, n);
        return m_cerr->sputn(s, n);
    }

    int sync() override { return m_cerr->pubsync(); }

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context,
                              const QString &message)
    {
        if (s_log && !s_log->take(message))
            return;
        const QtMessageHandler previous = s_log ? s_log->m_previous : nullptr;
        if (previous)
            previous(type, context, message);
    }

    // Notes the result of a failed call; false for a message already written after the
    // runtime failed.
    bool take(const QString &message)
    {
        // "OpenXR call failed (-17)" yields -17, which is SessionLost.
        static const QRegularExpression failedCall(u"^OpenXR call failed \\((-?\\d+)\\)"_s);
        const QRegularExpressionMatch match = failedCall.match(message);
        if (match.hasMatch()) {
            const int code = match.captured(1).toInt();
            m_lastResult = code;
            // The exchange lets only the first loss through, even when two threads report one
            // together. The call is queued because this runs inside the message handler, on the
            // thread that logged, while onLost touches the scene and logs a warning itself.
            if ((code == SessionLost || code == InstanceLost) && !m_lostReported.exchange(true)) {
                QMetaObject::invokeMethod(m_owner, [owner = m_owner, code] { owner->onLost(code); },
                                          Qt::QueuedConnection);
            }
        }
        // Until a failure, messages pass unfiltered. From then on each distinct text passes once;
        // the message that reports the loss already counts, as its flag was set just above.
        if (!m_failed && !m_lostReported)
            return true;
        const QMutexLocker lock(&m_mutex);
        if (m_written.contains(message))
            return false;
        m_written.insert(message);
        return true;
    }

    // Keeps the loader's errors, line by line.
    void tap(const char *s, std::streamsize n)
    {
        const QMutexLocker lock(&m_mutex);
        // A line can arrive in several pieces, so it is gathered in m_line until its newline
        // comes. Characters beyond 4096 are dropped, which bounds the memory used by output
        // without newlines.
        for (std::streamsize i = 0; i < n; ++i) {
            if (s[i] != '\n') {
                if (m_line.size() < 4096)
                    m_line.push_back(s[i]);
                continue;
            }
            const QString line = QString::fromLocal8Bit(m_line).trimmed();
            m_line.clear();
            static const QString marker = u"OpenXR-Loader] : "_s;
            const qsizetype at = line.indexOf(marker);
            if (!line.startsWith(u"Error"_s) || at < 0)
                continue;
            // "Error [GENERAL | OpenXR-Loader] : no such file" leaves "no such file".
            const QString text = line.mid(at + marker.size()).trimmed();
            // Every call on the failed instance says so; that tells nothing new.
            if (text.startsWith(u"No active XrInstance"_s) || m_loaderErrors.contains(text)
                || m_loaderErrors.size() >= 20)
                continue;
            // At most 20 distinct texts are kept, in order of arrival; describe quotes the first.
            m_loaderErrors.append(text);
        }
    }

    static inline Log *s_log = nullptr;

    RuntimeWatch *m_owner;
    QtMessageHandler m_previous = nullptr;
    std::streambuf *m_cerr = nullptr;
    // Stays 0 until a failed call has been logged; describe reads 0 as no result known.
    std::atomic<int> m_lastResult = 0;
    std::atomic<bool> m_lostReported = false;
    std::atomic<bool> m_failed = false;
    // Guards m_line, m_loaderErrors and m_written. It is mutable so that the const loaderErrors
    // can lock it.
    mutable QMutex m_mutex;
    std::string m_line;
    QStringList m_loaderErrors;
    QSet<QString> m_written;
};

RuntimeWatch::RuntimeWatch(QObject *parent)
    : QObject(parent)
    , m_log(std::make_unique<Log>(this))
{
}

RuntimeWatch::~RuntimeWatch() = default;

void RuntimeWatch::watch(QObject *root)
{
    m_view = root;
    // The view's class is private to the toolkit: connect by the signal's name.
    connect(root, SIGNAL(initializeFailed(QString)), this, SLOT(onInitializeFailed()));
    // The dialog receives this object in its reporter property; a scene without an errorDialog is
    // watched all the same.
    if (QObject *dialog = root->findChild<QObject *>(u"errorDialog"_s))
        dialog->setProperty("reporter", QVariant::fromValue<QObject *>(this));
}

void RuntimeWatch::onInitializeFailed()
{
    fail();
}

// Reached from a failed initialization and from a lost runtime; only the first call has an effect.
// A filter on the application object sees the events of the objects in the main thread, so the
// view's manager need not be looked up.
void RuntimeWatch::fail()
{
    if (m_failed)
        return;
    m_failed = true;
    m_log->setFailed();
    QCoreApplication::instance()->installEventFilter(this);
}

bool RuntimeWatch::eventFilter(QObject *watched, QEvent *event)
{
    // The view's manager drives each frame, and every poll of the runtime, by an update
    // request to itself.
    if (event->type() == QEvent::UpdateRequest && watched->inherits("QQuick3DXrManager"))
        return true;
    return QObject::eventFilter(watched, event);
}

void RuntimeWatch::onLost(int code)
{
    // A loss that follows a failed initialization is not reported again.
    if (m_failed)
        return;
    fail();
    // For -17 the message ends in ": XR_ERROR_SESSION_LOST".
    const QString message = QCoreApplication::translate("main", "the XR runtime stopped")
            + u": "_s + resultName(code);
    qWarning().noquote() << QCoreApplication::applicationName() + u": "_s + message;
    Q_EMIT runtimeStopped(message);
    // If there is no dialog, or its run method cannot be invoked with two strings, the program
    // ends with code 1 instead of staying up with its frames stopped.
    QObject *dialog = m_view ? m_view->findChild<QObject *>(u"errorDialog"_s) : nullptr;
    if (!dialog
        || !QMetaObject::invokeMethod(dialog, "run", Q_ARG(QString, u"Corvendale"_s),
                                      Q_ARG(QString, message)))
        QCoreApplication::exit(1);
}

// Rewrites only a toolkit message whose runtime name or result is blank and returns others as they
// came. "xrCreateInstance for runtime  failed with ." has both blank; with a last result of -51
// the new text says "xrCreateInstance failed with XR_ERROR_RUNTIME_UNAVAILABLE."
QString RuntimeWatch::describe(const QString &message) const
{
    // The toolkit names neither the runtime nor the result where the instance is missing.
    static const QRegularExpression toolkit(u"^(\\w+) for runtime (.*) failed with (.*)\\.$"_s);
    const QRegularExpressionMatch match = toolkit.match(message.trimmed());
    if (!match.hasMatch()
        || (!match.captured(2).trimmed().isEmpty() && !match.captured(3).trimmed().isEmpty()))
        return message;
    // A result given in the message itself wins over the last one logged, which may belong to
    // another call.
    QString result = match.captured(3).trimmed();
    if (result.isEmpty() && m_log->lastResult() != 0)
        result = resultName(m_log->lastResult());
    QString text = QCoreApplication::translate("main", "The XR runtime could not be started: %1 failed")
                           .arg(match.captured(1));
    if (!result.isEmpty())
        text += QCoreApplication::translate("main", " with %1").arg(result);
    text += u".\n"_s;
    const QString manifest = runtimeManifest();
    if (manifest.isEmpty())
        text += QCoreApplication::translate(
                "main", "No runtime is set up (XR_RUNTIME_JSON or openxr/1/active_runtime.json).");
    else
        text += QCoreApplication::translate("main", "Runtime manifest: %1").arg(manifest);
    const QStringList reasons = m_log->loaderErrors();
    if (!reasons.isEmpty())
        text += u'\n' + QCoreApplication::translate("main", "The OpenXR loader says: %1").arg(reasons.first());
    return text;
}

QString RuntimeWatch::runtimeManifest()
{
    // The variable's value is returned as it stands, without a look at whether the file exists.
    const QString explicitManifest = qEnvironmentVariable("XR_RUNTIME_JSON");
    if (!explicitManifest.isEmpty())
        return explicitManifest;
    // The order decides, as the first folder with a manifest wins: the user's configuration, then
    // the system's XDG folders, then /etc.
    QStringList folders;
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    folders << (home.isEmpty() ? QDir::homePath() + u"/.config"_s : home);
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    folders << (dirs.isEmpty() ? QStringList{u"/etc/xdg"_s} : dirs.split(u':', Qt::SkipEmptyParts));
    folders << u"/etc"_s;
    for (const QString &folder : std::as_const(folders)) {
        const QFileInfo manifest(folder + u"/openxr/1/active_runtime.json"_s);
        // exists follows links, so a dangling link counts only through isSymLink; its path still
        // tells the user which setting is in force.
        if (manifest.exists() || manifest.isSymLink())
            return manifest.filePath();
    }
    return {};
}

QString RuntimeWatch::resultName(int code)
{
    static const QHash<int, const char *> names = {
        {-1, "XR_ERROR_VALIDATION_FAILURE"},
        {-2, "XR_ERROR_RUNTIME_FAILURE"},
        {-3, "XR_ERROR_OUT_OF_MEMORY"},
        {-4, "XR_ERROR_API_VERSION_UNSUPPORTED"},
        {-6, "XR_ERROR_INITIALIZATION_FAILED"},
        {-7, "XR_ERROR_FUNCTION_UNSUPPORTED"},
        {-8, "XR_ERROR_FEATURE_UNSUPPORTED"},
        {-9, "XR_ERROR_EXTENSION_NOT_PRESENT"},
        {-10, "XR_ERROR_LIMIT_REACHED"},
        {-11, "XR_ERROR_SIZE_INSUFFICIENT"},
        {-12, "XR_ERROR_HANDLE_INVALID"},
        {-13, "XR_ERROR_INSTANCE_LOST"},
        {-14, "XR_ERROR_SESSION_RUNNING"},
        {-16, "XR_ERROR_SESSION_NOT_RUNNING"},
        {-17, "XR_ERROR_SESSION_LOST"},
        {-18, "XR_ERROR_SYSTEM_INVALID"},
        {-23, "XR_ERROR_LAYER_INVALID"},
        {-28, "XR_ERROR_SESSION_NOT_READY"},
        {-32, "XR_ERROR_FILE_ACCESS_ERROR"},
        {-33, "XR_ERROR_FILE_CONTENTS_INVALID"},
        {-34, "XR_ERROR_FORM_FACTOR_UNSUPPORTED"},
        {-35, "XR_ERROR_FORM_FACTOR_UNAVAILABLE"},
        {-36, "XR_ERROR_API_LAYER_NOT_PRESENT"},
        {-37, "XR_ERROR_CALL_ORDER_INVALID"},
        {-38, "XR_ERROR_GRAPHICS_DEVICE_INVALID"},
        {-50, "XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING"},
        {-51, "XR_ERROR_RUNTIME_UNAVAILABLE"},
    };
    // A code outside the table gives a null pointer here and is shown by number: -5 becomes
    // "XrResult -5".
    const char *name = names.value(code);
    return name ? QString::fromLatin1(name) : u"XrResult %1"_s.arg(code);
}
