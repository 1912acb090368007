/*
 * Defines connect, sendto, sendmsg and sendmmsg in front of the C library's own, so that calls to
 * them pass a check of the destination. Each wrapper asks Allowed about the address it was given;
 * a refused one ends the program through Refuse, any other goes on unchanged to the next
 * definition, whose result is returned.
 */
#include "LoopbackOnly.h"

#include <dlfcn.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace LoopbackOnly {

bool Allowed(const sockaddr* address, socklen_t length)
{
    if (address == nullptr || length < static_cast<socklen_t>(sizeof(sa_family_t)))
        return true;
    if (address->sa_family == AF_INET) {
        // Too short to hold the address its family promises, so it cannot be judged and is
        // refused.
        if (length < static_cast<socklen_t>(sizeof(sockaddr_in)))
            return false;
        // Copied out because the caller's buffer need not be aligned for this type.
        sockaddr_in in{};
        std::memcpy(&in, address, sizeof in);
        return (ntohl(in.sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        if (length < static_cast<socklen_t>(sizeof(sockaddr_in6)))
            return false;
        sockaddr_in6 in6{};
        std::memcpy(&in6, address, sizeof in6);
        if (IN6_IS_ADDR_LOOPBACK(&in6.sin6_addr))
            return true;
        // A mapped address keeps its IPv4 part in bytes 12 to 15, so byte 12 is the 127 of
        // ::ffff:127.0.0.1.
        return IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr) && in6.sin6_addr.s6_addr[12] == 127;
    }
    return true;
}

} // namespace LoopbackOnly

namespace {

// Ends the program before a send leaves the loopback; only calls that are
// safe at any moment (no allocation, no locks).
[[noreturn]] void Refuse(const char* call)
{
    static const char text[] = ": a destination outside the loopback range; tests send only to 127.0.0.0/8\n";
    (void)!write(STDERR_FILENO, call, std::strlen(call));
    (void)!write(STDERR_FILENO, text, sizeof text - 1);
    std::abort();
}

template <class F>
F Next(const char* name)
{
    // RTLD_NEXT finds the definition after this one in the search order; a plain call by name
    // would come back to the wrapper.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int connect(int fd, const sockaddr* address, socklen_t length)
{
    using Fn = int (*)(int, const sockaddr*, socklen_t);
    static const Fn next = Next<Fn>("connect");
    if (!LoopbackOnly::Allowed(address, length))
        Refuse("connect");
    return next(fd, address, length);
}

extern "C" ssize_t sendto(int fd, const void* data, size_t size, int flags, const sockaddr* address, socklen_t length)
{
    using Fn = ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t);
    static const Fn next = Next<Fn>("sendto");
    if (!LoopbackOnly::Allowed(address, length))
        Refuse("sendto");
    return next(fd, data, size, flags, address, length);
}

extern "C" ssize_t sendmsg(int fd, const msghdr* message, int flags)
{
    using Fn = ssize_t (*)(int, const msghdr*, int);
    static const Fn next = Next<Fn>("sendmsg");
    if (message != nullptr &&
        !LoopbackOnly::Allowed(static_cast<const sockaddr*>(message->msg_name), message->msg_namelen))
        Refuse("sendmsg");
    return next(fd, message, flags);
}

extern "C" int sendmmsg(int fd, mmsghdr* messages, unsigned int count, int flags)
{
    using Fn = int (*)(int, mmsghdr*, unsigned int, int);
    static const Fn next = Next<Fn>("sendmmsg");
    // The whole batch is checked before any of it is sent, so one bad destination stops the good
    // ones ahead of it too.
    for (unsigned int i = 0; messages != nullptr && i < count; ++i) {
        const msghdr& message = messages[i].msg_hdr;
        if (!LoopbackOnly::Allowed(static_cast<const sockaddr*>(message.msg_name), message.msg_namelen))
            Refuse("sendmmsg");
    }
    return next(fd, messages, count, flags);
}
