/*
 * Summarises recorded values and times repeated runs; without values each statistic is 0.
 */
#include "samples.h"

#include <algorithm>

double Samples::median() const
{
    // Sorting a copy keeps values() in recording order.
    QList<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype n = sorted.size();
    if (n == 0)
        return 0;
    // For 1, 2, 9 the index 3 / 2 = 1 gives 2; for 1, 2, 4, 9 the middle pair gives (2 + 4) / 2 =
    // 3.
    return n % 2 ? sorted.at(n / 2) : (sorted.at(n / 2 - 1) + sorted.at(n / 2)) / 2;
}

double Samples::min() const
{
    return m_values.isEmpty() ? 0 : *std::min_element(m_values.begin(), m_values.end());
}

double Samples::max() const
{
    return m_values.isEmpty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
}

Samples Samples::timed(int n, const std::function<void()> &run)
{
    Samples samples;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        samples.add(timer.nsecsElapsed() / 1e6);
    }
    return samples;
}
