#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QAbstractScrollArea;

// A viewer's vertical scroll position as a state blob. A restored position waits until the
// view's range has grown far enough to take it.
class ScrollState : public QObject
{
public:
    void attach(QAbstractScrollArea *view);
    void detach();

    QByteArray save() const;
    bool restore(const QByteArray &state);

private:
    void apply();

    QPointer<QAbstractScrollArea> m_view;
    qint32 m_pending = -1;
};
