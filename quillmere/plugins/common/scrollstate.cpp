#include "scrollstate.h"

#include <QAbstractScrollArea>
#include <QDataStream>
#include <QIODevice>
#include <QScrollBar>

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
    if (m_view)
        m_view->verticalScrollBar()->disconnect(this);
    m_view = nullptr;
    m_pending = -1;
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
    apply();
    return true;
}

void ScrollState::apply()
{
    if (!m_view || m_pending < 0)
        return;
    QScrollBar *bar = m_view->verticalScrollBar();
    bar->setValue(m_pending);
    // Keep waiting while the layout has not yet grown far enough.
    if (bar->value() == m_pending)
        m_pending = -1;
}
