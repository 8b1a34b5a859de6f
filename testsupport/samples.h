#ifndef SAMPLES_H
#define SAMPLES_H

#include <QElapsedTimer>
#include <QList>

#include <functional>

// Measurements of one benchmark quantity, summarised by their median.
class Samples
{
public:
    void add(double value) { m_values.append(value); }
    qsizetype count() const { return m_values.size(); }
    const QList<double> &values() const { return m_values; }
    double median() const;
    double min() const;
    double max() const;

    // Runs the function n times and records each run's wall time in milliseconds.
    static Samples timed(int n, const std::function<void()> &run);

private:
    QList<double> m_values;
};

#endif // SAMPLES_H
