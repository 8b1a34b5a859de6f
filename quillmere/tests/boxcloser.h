/*
 * Polls the application's top-level widgets every 20 ms and dismisses visible message boxes. It
 * works from a timer, so an event loop must be running, and the nested loop of a modal box will
 * do.
 */
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Presses OK on every message box that shows up while it runs and records
// the boxes' texts.
class BoxCloser : public QObject
{
public:
    explicit BoxCloser(int delayMs = 0)
        : m_delayMs(delayMs)
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxCloser::poll);
        m_timer.start(20);
    }

    QStringList texts;

private:
    void poll()
    {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            // The clock starts when a box is first seen, is checked on later polls, and is
            // invalidated before the click so that the next box gets its own full delay.
            if (!m_seen.isValid())
                m_seen.start();
            if (m_seen.elapsed() < m_delayMs)
                continue;
            m_seen.invalidate();
            texts.append(box->text());
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        }
    }

    QTimer m_timer;
    QElapsedTimer m_seen;
    int m_delayMs;
};
