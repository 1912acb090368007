// Records the fixed pauses that product code asks for (FixedPause) and
// returns at once, for the life of the recorder; the sleeper that was in
// force before comes back after it. Pauses may be asked on worker threads.
#pragma once

#include <mutex>
#include <vector>

#include "Sleeper.h"

class CPauseRecorder {
public:
    // The asked pauses in milliseconds, in order.
    std::vector<int> Pauses() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pauses;
    }

private:
    mutable std::mutex mutex;
    std::vector<int> pauses;
    Tarn::CScopedSleeper use{[this](int ms) {
        std::lock_guard<std::mutex> lock(mutex);
        pauses.push_back(ms);
    }};
};
