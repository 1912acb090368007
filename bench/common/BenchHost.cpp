#include "BenchHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "LoopbackRanges.h"

namespace Bench {

std::unique_ptr<FakeHost::CFakeHost> StartFakeHost(FakeHost::SHostOptions options)
{
    std::string error;
    auto host = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kBench.first, Loopback::kBench.last, options, &error);
    if (!host)
        std::fprintf(stderr, "no fake host: %s\n", error.c_str());
    return host;
}

bool BareExchange(const std::string& address, int port, std::initializer_list<std::string_view> pieces,
                  SBareAnswer* answer)
{
    answer->result = 0;
    answer->text.clear();
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    for (std::string_view piece : pieces) {
        size_t sent = 0;
        while (ok && sent < piece.size()) {
            const ssize_t r = send(fd, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
            ok = r > 0;
            if (ok)
                sent += static_cast<size_t>(r);
        }
    }
    int32_t head[2] = {0, 0};
    ok = ok && recv(fd, head, sizeof head, MSG_WAITALL) == static_cast<ssize_t>(sizeof head);
    if (ok)
        answer->result = head[0];
    if (ok && head[1] > 0) {
        answer->text.resize(static_cast<size_t>(head[1]));
        ok = recv(fd, answer->text.data(), answer->text.size(), MSG_WAITALL) == head[1];
    }
    close(fd);
    return ok;
}

} // namespace Bench
