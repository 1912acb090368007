// The lock of the busy window's event queue, which its owner may take
// again, and its scope guard. The other small critical sections of the
// program (option and seam setters, the client's remembered answer sizes)
// use std::mutex with std::lock_guard.
#pragma once

#include <mutex>

namespace Iot {

// A lock that the owning thread may take again (each Lock needs its Unlock).
class CMutex {
public:
    CMutex() = default;
    ~CMutex() = default;
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    void Lock() { mutex.lock(); }
    void Unlock() { mutex.unlock(); }

private:
    std::recursive_mutex mutex;
};

// Holds a CMutex for one scope; a null mutex locks nothing.
class CAutoLock {
public:
    explicit CAutoLock(CMutex* mutex) : mutex(mutex)
    {
        if (mutex != nullptr)
            mutex->Lock();
    }
    ~CAutoLock()
    {
        if (mutex != nullptr)
            mutex->Unlock();
        mutex = nullptr;
    }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CMutex* mutex;
};

} // namespace Iot
