// Emptying the PC's ARP cache after a host's IP or MAC address was changed
// by broadcast, so the next connection does not use a stale entry.
#pragma once

#include <functional>

#include "ScopedSeam.h"

namespace Tarn {

using ArpFlushHook = std::function<void()>;

// Runs the current hook. The product hook starts `ip -4 neigh flush all`
// without a shell and ignores its result (best effort: it needs root).
void FlushArpCache();

// Replaces the hook; an empty function makes FlushArpCache do nothing.
// Returns the previous hook. Tests install their own and never flush the
// machine's cache.
ArpFlushHook SetArpFlushHook(ArpFlushHook hook);
using CScopedArpFlushHook = Tarn::CScopedSeam<&SetArpFlushHook>;

// The product hook.
void RunIpNeighFlush();

} // namespace Tarn
