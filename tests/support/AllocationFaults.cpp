/*
 * Replaces the program's global operator new and delete so that a test can make chosen allocations
 * fail. The forms of new meet in Allocate and those of delete in Release; the throwing forms turn
 * a null into std::bad_alloc. Allocate tries the calling thread's numbered failure first, then the
 * budget of large blocks, and otherwise goes to malloc. The scope classes set up the state behind
 * both: thread-local for the numbered failure, shared between threads for the budget.
 */
#include "AllocationFaults.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

// The failing allocation of this thread (CFailNthAllocation).
thread_local bool t_armed = false;
thread_local bool t_hit = false;
thread_local size_t t_count = 0;
thread_local size_t t_failAt = 0;

// The large blocks' budget (CLargeBlockBudget); its blocks are looked up
// when freed, in a table that needs no allocation of its own.
struct SBlock {
    void* at;
    size_t size;
};
constexpr size_t kMaxBlocks = 256;
std::atomic<bool> g_budgetActive{false};
bool g_budgetEveryThread = false;
thread_local bool t_inBudget = false;
std::mutex g_budgetLock;
size_t g_threshold = 0;
size_t g_budget = 0;
size_t g_held = 0;
size_t g_peak = 0;
size_t g_refused = 0;
SBlock g_blocks[kMaxBlocks];

void* Allocate(size_t size) noexcept
{
    // With `n` = 3 the counts 0, 1 and 2 pass, count 3 fails and later counts no longer match. The
    // count moves only while a scope is armed.
    if (t_armed && t_count++ == t_failAt) {
        t_hit = true;
        return nullptr;
    }
    // malloc(0) may return null, which would pass for memory running out.
    if (size == 0)
        size = 1;
    if (g_budgetActive.load() && size >= g_threshold && (t_inBudget || g_budgetEveryThread)) {
        const std::lock_guard<std::mutex> lock(g_budgetLock);
        SBlock* free = std::find_if(std::begin(g_blocks), std::end(g_blocks), [](const SBlock& b) { return !b.at; });
        // With a budget of 5 MiB, five blocks of 1 MiB fit and a sixth is refused until one is
        // freed. A full table refuses too: a block without an entry could not be given back to the
        // budget.
        if (g_held + size > g_budget || free == std::end(g_blocks)) {
            ++g_refused;
            return nullptr;
        }
        void* at = std::malloc(size);
        if (at != nullptr) {
            *free = {at, size};
            g_held += size;
            g_peak = std::max(g_peak, g_held);
        }
        return at;
    }
    return std::malloc(size);
}

void Release(void* at) noexcept
{
    // The entry goes before std::free, because afterwards malloc may hand the same address to
    // another thread. A block without an entry, such as a small one, is just freed.
    if (at != nullptr && g_budgetActive.load()) {
        const std::lock_guard<std::mutex> lock(g_budgetLock);
        for (SBlock& block : g_blocks) {
            if (block.at == at) {
                g_held -= block.size;
                block = {};
                break;
            }
        }
    }
    std::free(at);
}

void* AllocateOrThrow(size_t size)
{
    void* at = Allocate(size);
    if (at == nullptr)
        throw std::bad_alloc();
    return at;
}

} // namespace

void* operator new(size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new[](size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void operator delete(void* at) noexcept
{
    Release(at);
}
void operator delete[](void* at) noexcept
{
    Release(at);
}
void operator delete(void* at, size_t) noexcept
{
    Release(at);
}
void operator delete[](void* at, size_t) noexcept
{
    Release(at);
}
void operator delete(void* at, const std::nothrow_t&) noexcept
{
    Release(at);
}
void operator delete[](void* at, const std::nothrow_t&) noexcept
{
    Release(at);
}

namespace TestAlloc {

CFailNthAllocation::CFailNthAllocation(size_t n)
{
    t_count = 0;
    t_failAt = n;
    t_hit = false;
    t_armed = true;
}

CFailNthAllocation::~CFailNthAllocation()
{
    t_armed = false;
}

bool CFailNthAllocation::Hit() const
{
    return t_hit;
}

CLargeBlockBudget::CLargeBlockBudget(size_t threshold, size_t budget, bool everyThread)
{
    const std::lock_guard<std::mutex> lock(g_budgetLock);
    t_inBudget = true;
    g_budgetEveryThread = everyThread;
    g_threshold = threshold;
    g_budget = budget;
    g_held = g_peak = g_refused = 0;
    std::fill(std::begin(g_blocks), std::end(g_blocks), SBlock{});
    // Set last, since Allocate reads the threshold and `g_budgetEveryThread` before it takes the
    // lock.
    g_budgetActive = true;
}

CLargeBlockBudget::~CLargeBlockBudget()
{
    const std::lock_guard<std::mutex> lock(g_budgetLock);
    t_inBudget = false;
    g_budgetActive = false;
    std::fill(std::begin(g_blocks), std::end(g_blocks), SBlock{});
}

size_t CLargeBlockBudget::Peak() const
{
    const std::lock_guard<std::mutex> lock(g_budgetLock);
    return g_peak;
}

size_t CLargeBlockBudget::Refused() const
{
    const std::lock_guard<std::mutex> lock(g_budgetLock);
    return g_refused;
}

} // namespace TestAlloc
