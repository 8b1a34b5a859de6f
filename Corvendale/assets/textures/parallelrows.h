#pragma once

#include <QtConcurrent/QtConcurrentMap>

#include <numeric>
#include <vector>

// Runs rowFunction(y) for every y in [0, rows), spread over the global thread pool. Each call
// writes only its own row, so the order does not matter and the result is deterministic.
template<typename RowFunction> void forEachRow(int rows, RowFunction rowFunction)
{
    std::vector<int> indices(static_cast<size_t>(rows));
    std::iota(indices.begin(), indices.end(), 0);
    QtConcurrent::blockingMap(indices, [&rowFunction](int y) { rowFunction(y); });
}
