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
    if (m_view) {
        m_view->verticalScrollBar()->disconnect(this);
        m_view->removeEventFilter(this);
    }
    m_view = nullptr;
    m_pending = -1;
    ++m_generation;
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
    if (in.status() != QDataStream::Ok || version != stateVersion || scroll < 0)
        return false;
    m_pending = scroll;
    ++m_generation;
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
    // Layouts that the showing started run first; whatever the range is then decides.
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != m_generation)
            return;
        apply();
        m_pending = -1;
    });
}

bool ScrollState::apply()
{
    if (!m_view || m_pending < 0)
        return false;
    QScrollBar *bar = m_view->verticalScrollBar();
    if (m_pending > bar->maximum())
        return false;
    bar->setValue(m_pending);
    m_pending = -1;
    return true;
}
