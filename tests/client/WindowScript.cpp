#include "WindowScript.h"

#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
// The kernel's header: the C library's tcp_info ends before the byte counts.
#include <linux/tcp.h>

#include <cstddef>

namespace ClientTest {

namespace {

// The system's TCP_ESTABLISHED (its header clashes with the kernel's).
constexpr int kEstablished = 1;

bool Connected(int socket, tcp_info& info)
{
    socklen_t length = sizeof info;
    return getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
        length >= offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked &&
        info.tcpi_state == kEstablished;
}

} // namespace

long long HandedBytes(int socket)
{
    tcp_info info{};
    if (!Connected(socket, info))
        return 0;
    int queued = 0;
    if (ioctl(socket, TIOCOUTQ, &queued) != 0)
        queued = 0;
    // The count of acknowledged bytes takes in the connection's SYN.
    return static_cast<long long>(info.tcpi_bytes_acked) - 1 + queued;
}

Iot::WindowLook WindowWhileHanded(long long from, long long to, long long open, long long shut)
{
    return [=](int socket) {
        tcp_info info{};
        if (!Connected(socket, info))
            return shut;
        const long long handed = HandedBytes(socket);
        return handed >= from && handed < to ? open : shut;
    };
}

} // namespace ClientTest
