#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QTimer;

// A viewer's vertical scroll position as a state blob. A restored position is applied as soon
// as the view's range takes it; one that the range does not take once the view is shown and
// laid out is dropped, so it never jumps in later.
class ScrollState : public QObject
{
public:
    void attach(QAbstractScrollArea *view);
    void detach();

    QByteArray save() const;
    bool restore(const QByteArray &state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool apply();
    void dropWhenSettled();

    QPointer<QAbstractScrollArea> m_view;
    qint32 m_pending = -1;
    QTimer *m_settle = nullptr;
};
