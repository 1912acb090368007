// Memory running out where a test wants it. A program that links
// tarn_alloc_faults takes every operator new and delete (plain, array and
// nothrow) through here; without a scope below they allocate as usual.
//
//   const TestAlloc::CFailNthAllocation fail(3); // the fourth allocation of this thread fails
//   const TestAlloc::CLargeBlockBudget budget(1 << 20, 5 << 20); // this thread's blocks of 1 MiB and more: 5 MiB in all
#pragma once

#include <cstddef>

namespace TestAlloc {

// While it lives, the allocation numbered `n` (from 0) that the calling
// thread makes fails as memory running out: std::bad_alloc, or null from a
// nothrow new. Every other allocation goes through.
class CFailNthAllocation {
public:
    explicit CFailNthAllocation(size_t n);
    ~CFailNthAllocation();
    CFailNthAllocation(const CFailNthAllocation&) = delete;
    CFailNthAllocation& operator=(const CFailNthAllocation&) = delete;

    // Whether the allocation numbered `n` came, and failed.
    bool Hit() const;
};

// While it lives (one at a time), the blocks of at least `threshold`
// bytes that the calling thread makes (with `everyThread`, that any thread
// makes) hold `budget` bytes in all: one that would take more fails as
// memory running out. Blocks made before it are not counted.
class CLargeBlockBudget {
public:
    CLargeBlockBudget(size_t threshold, size_t budget, bool everyThread = false);
    ~CLargeBlockBudget();
    CLargeBlockBudget(const CLargeBlockBudget&) = delete;
    CLargeBlockBudget& operator=(const CLargeBlockBudget&) = delete;

    // The most bytes its blocks held at once.
    size_t Peak() const;
    // How many blocks it refused.
    size_t Refused() const;
};

} // namespace TestAlloc
