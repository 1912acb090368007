// Every test program and benchmark sends only to the loopback range. A
// program that links tarn_loopback_only takes every connect, sendto,
// sendmsg and sendmmsg of its own and of the libraries it loads (the HTTP client, Qt)
// through a check of the destination: an IPv4 address outside
// 127.0.0.0/8, or an IPv6 address other than ::1 and the IPv4-mapped
// loopback, ends the program with a message before anything is sent.
// Sockets of other families (local sockets of the display, netlink) and
// sends on a connected socket (its connect was checked) pass.
#pragma once

#include <sys/socket.h>

namespace LoopbackOnly {

// Whether a send or connect to `address` (null: the socket's own peer)
// stays on this machine's loopback.
bool Allowed(const sockaddr* address, socklen_t length);

} // namespace LoopbackOnly
