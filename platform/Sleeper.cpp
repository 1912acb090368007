/*
 * Sends each pause to a replaceable function guarded by a mutex, or sleeps on the calling thread
 * while none is installed.
 */
#include "Sleeper.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace Tarn {

namespace {

std::mutex g_mutex;
TSleeper g_sleeper;

} // namespace

void FixedPause(int ms)
{
    TSleeper sleeper;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        sleeper = g_sleeper;
    }
    // The copy runs after the lock is released, so a long pause does not hold up SetSleeper.
    if (sleeper) {
        sleeper(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TSleeper SetSleeper(TSleeper sleeper)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    TSleeper previous = std::move(g_sleeper);
    g_sleeper = std::move(sleeper);
    return previous;
}

} // namespace Tarn
