// The client's fixed pauses: a host needs time after a mode switch, a
// reboot or a reset before it answers again. Product code waits through
// FixedPause; by default it sleeps on the calling thread. A test installs
// its own sleeper with CScopedSleeper (it records the asked times and
// returns at once, or sleeps less). Safe to call from any thread.
#pragma once

#include <functional>

#include "ScopedSeam.h"

namespace Tarn {

using TSleeper = std::function<void(int ms)>;

// Waits `ms` milliseconds through the sleeper in force.
void FixedPause(int ms);

// Installs `sleeper` (empty: real sleeping); returns the previous one.
TSleeper SetSleeper(TSleeper sleeper);
using CScopedSleeper = Tarn::CScopedSeam<&SetSleeper>;

} // namespace Tarn
