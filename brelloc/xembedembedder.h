#ifndef XEMBEDEMBEDDER_H
#define XEMBEDEMBEDDER_H

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <cstdint>

class QKeyEvent;
#include <QWindow>

// Makes the host of a foreign X11 window its XEmbed embedder: tells the client that it is
// embedded, whether its host's top-level window is active and whether it has the keyboard
// focus, and passes it the keys that the host's shortcuts leave over. The keyboard focus is held
// by a focus proxy inside the client, which the pointer can never enter, so that key events
// reach the toolkit first wherever the pointer is.
class XEmbedEmbedder : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Lives as a child of the client window.
    explicit XEmbedEmbedder(QWindow *client);
    ~XEmbedEmbedder() override;

    // The window that holds the keyboard focus on the client's behalf.
    QWindow *focusProxy() const { return m_proxy; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    // Another client destroyed the host's windows (and with them the client).
    void hostDestroyed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWindow *topLevel() const;
    uint32_t embedderWindow() const;
    void notifyEmbedded();
    void updateFocus();
    void takeFocus();
    void sendMessage(uint32_t message, uint32_t detail = 0, uint32_t data1 = 0,
                     uint32_t data2 = 0);
    void forwardKey(const QKeyEvent *event);

    QWindow *m_client;
    QPointer<QWindow> m_proxy;
    uint32_t m_xembedAtom = 0;
    uint32_t m_embedder = 0; // the window last announced to the client
    bool m_active = false;
    bool m_focusedBefore = false;
    QSet<quint32> m_pressed; // keys whose press the client was given
};

#endif // XEMBEDEMBEDDER_H
