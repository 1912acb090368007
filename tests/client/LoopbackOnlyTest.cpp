// The guard that keeps every test program and benchmark on the loopback
// range: which destinations it lets through, and that the sends of the
// libraries a program loads reach it too. Each refused call below is made
// on no socket at all (-1), so nothing could leave even without the guard.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "LoopbackOnly.h"

namespace {

sockaddr_in V4(const char* ip)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(3333);
    EXPECT_EQ(inet_pton(AF_INET, ip, &a.sin_addr), 1) << ip;
    return a;
}

sockaddr_in6 V6(const char* ip)
{
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(3333);
    EXPECT_EQ(inet_pton(AF_INET6, ip, &a.sin6_addr), 1) << ip;
    return a;
}

} // namespace

TEST(LoopbackOnly, LetsThroughTheLoopbackRangeAlone)
{
    const struct {
        const char* ip;
        bool allowed;
    } v4[] = {
        {"127.0.0.1", true},   {"127.0.1.15", true},       {"127.255.255.255", true}, {"126.255.255.255", false},
        {"128.0.0.1", false},  {"192.168.1.10", false},    {"192.168.1.1", false},    {"10.0.0.1", false},
        {"172.16.5.4", false}, {"255.255.255.255", false}, {"0.0.0.0", false},        {"1.0.0.1", false},
    };
    for (const auto& c : v4) {
        SCOPED_TRACE(c.ip);
        const sockaddr_in a = V4(c.ip);
        EXPECT_EQ(LoopbackOnly::Allowed(reinterpret_cast<const sockaddr*>(&a), sizeof a), c.allowed);
        // Cut short, it names no address the guard can vouch for.
        EXPECT_FALSE(LoopbackOnly::Allowed(reinterpret_cast<const sockaddr*>(&a), sizeof a - 1));
    }
    const struct {
        const char* ip;
        bool allowed;
    } v6[] = {
        {"::1", true}, {"::ffff:127.0.0.5", true}, {"::ffff:192.168.1.1", false}, {"2001:db8::1", false}, {"::", false},
    };
    for (const auto& c : v6) {
        SCOPED_TRACE(c.ip);
        const sockaddr_in6 a = V6(c.ip);
        EXPECT_EQ(LoopbackOnly::Allowed(reinterpret_cast<const sockaddr*>(&a), sizeof a), c.allowed);
    }
    // A connected socket's peer, and local sockets (the display's).
    EXPECT_TRUE(LoopbackOnly::Allowed(nullptr, 0));
    sockaddr_un local{};
    local.sun_family = AF_UNIX;
    EXPECT_TRUE(LoopbackOnly::Allowed(reinterpret_cast<const sockaddr*>(&local), sizeof local));
}

TEST(LoopbackOnly, EndsTheProgramBeforeASendLeavesTheLoopback)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const sockaddr_in lan = V4("192.168.1.10");
    const sockaddr_in all = V4("255.255.255.255");
    const auto* to = reinterpret_cast<const sockaddr*>(&lan);
    EXPECT_DEATH(connect(-1, to, sizeof lan), "connect: a destination outside the loopback range");
    EXPECT_DEATH(sendto(-1, "x", 1, 0, reinterpret_cast<const sockaddr*>(&all), sizeof all), "sendto: a destination");
    msghdr message{};
    message.msg_name = const_cast<sockaddr_in*>(&lan);
    message.msg_namelen = sizeof lan;
    EXPECT_DEATH(sendmsg(-1, &message, 0), "sendmsg: a destination");
    mmsghdr messages[1]{};
    messages[0].msg_hdr = message;
    EXPECT_DEATH(sendmmsg(-1, messages, 1, 0), "sendmmsg: a destination");

    // The functions that a loaded library (the HTTP client, Qt) finds by
    // name are the guarded ones.
    using Connect = int (*)(int, const sockaddr*, socklen_t);
    const auto found = reinterpret_cast<Connect>(dlsym(RTLD_DEFAULT, "connect"));
    ASSERT_NE(found, nullptr);
    EXPECT_DEATH(found(-1, to, sizeof lan), "connect: a destination outside the loopback range");

    // A loopback destination goes on to the system: no socket, no send.
    const sockaddr_in here = V4("127.0.0.1");
    errno = 0;
    EXPECT_EQ(connect(-1, reinterpret_cast<const sockaddr*>(&here), sizeof here), -1);
    EXPECT_EQ(errno, EBADF);
}
