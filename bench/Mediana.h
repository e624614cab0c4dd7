#pragma once
// The median of n timed runs of a piece of work, in milliseconds.
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace keva::bench {

inline double medianaDe(int n, const std::function<void()> &trabalho)
{
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer r;
        r.start();
        trabalho();
        t.push_back(double(r.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace keva::bench
