/*
 * Saves a scroll bar's value and puts it back once the range allows. The waiting value lives in
 * m_pending, where -1 means none. restore() tries it at once, each range change tries it again,
 * and a zero timer started when the view is visible makes the last try and then forgets it.
 * attach() clears m_pending, so it has to come before restore().
 */
#include "scrollstate.h"

#include <QAbstractScrollArea>
#include <QDataStream>
#include <QEvent>
#include <QIODevice>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr quint8 stateVersion = 1;
}

void ScrollState::attach(QAbstractScrollArea *view)
{
    detach();
    m_view = view;
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollState::apply);
}

void ScrollState::detach()
{
    // The view may have been destroyed already, in which case the QPointer is null.
    if (m_view) {
        m_view->verticalScrollBar()->disconnect(this);
        m_view->removeEventFilter(this);
    }
    m_view = nullptr;
    m_pending = -1;
    if (m_settle)
        m_settle->stop();
}

QByteArray ScrollState::save() const
{
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    out << stateVersion << qint32(m_view ? m_view->verticalScrollBar()->value() : 0);
    return state;
}

bool ScrollState::restore(const QByteArray &state)
{
    QDataStream in(state);
    quint8 version = 0;
    qint32 scroll = 0;
    in >> version >> scroll;
    // A rejected state leaves an earlier pending position as it was.
    if (in.status() != QDataStream::Ok || version != stateVersion || scroll < 0)
        return false;
    m_pending = scroll;
    // A timer still running from an earlier restore would drop the new position too soon.
    if (m_settle)
        m_settle->stop();
    if (!m_view || apply())
        return true;
    if (m_view->isVisible())
        dropWhenSettled();
    else
        m_view->installEventFilter(this);
    return true;
}

bool ScrollState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show) {
        m_view->removeEventFilter(this);
        dropWhenSettled();
    }
    return false;
}

void ScrollState::dropWhenSettled()
{
    // A timer, not a queued call: the views' delayed layouts are timers started earlier, so
    // they run first, and whatever the range is then decides.
    if (!m_settle) {
        m_settle = new QTimer(this);
        m_settle->setSingleShot(true);
        m_settle->setInterval(0);
        connect(m_settle, &QTimer::timeout, this, [this] {
            apply();
            m_pending = -1;
        });
    }
    m_settle->start();
}

bool ScrollState::apply()
{
    if (!m_view || m_pending < 0)
        return false;
    QScrollBar *bar = m_view->verticalScrollBar();
    // setValue() would clamp the position to the maximum and lose it. A pending 900 waits while
    // the maximum is 0 and is set once it reaches 1200.
    if (m_pending > bar->maximum())
        return false;
    bar->setValue(m_pending);
    m_pending = -1;
    return true;
}
