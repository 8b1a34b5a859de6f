#ifndef QUITSIGNALS_H
#define QUITSIGNALS_H

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into an ordinary end of the event loop, with the shell's code for
// the signal (128 + its number), so that the scene is torn down and its files removed. A second
// signal while the program winds down ends it at once. One instance per process.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

private:
    void quit();

    QSocketNotifier *m_notifier = nullptr;
};

#endif // QUITSIGNALS_H
