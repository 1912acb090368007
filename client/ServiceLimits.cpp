/*
 * Bounds an upload's time by its size, and swaps or copies the shared exchange defaults whole
 * under one mutex.
 */
#include "ServiceLimits.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Iot {

namespace {

std::mutex g_defaultsMutex;
SExchangeDefaults g_defaults;

} // namespace

long long UploadBoundMs(int64_t bytes)
{
    // A negative size counts as 0; 300,000 bytes give 150,000 + 300,000 = 450,000 ms.
    return kUploadBoundBaseMs + std::max<int64_t>(bytes, 0) * 1000 / kUploadLinkBytesPerSec;
}

SExchangeDefaults SetExchangeDefaults(SExchangeDefaults defaults)
{
    std::lock_guard<std::mutex> lock(g_defaultsMutex);
    return std::exchange(g_defaults, defaults);
}

SExchangeDefaults ExchangeDefaults()
{
    std::lock_guard<std::mutex> lock(g_defaultsMutex);
    return g_defaults;
}

} // namespace Iot
