// tarn-fakehost: runs the fake host on one loopback address until Ctrl+C.
//   tarn-fakehost --addr 127.0.0.N [--no-lan]
// The host starts with a small sample machine room (FakeSample.h).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "FakeHost.h"
#include "FakeLan.h"
#include "FakeSample.h"

namespace {

// The UDP discovery service beside the two TCP services.
class LanService : public FakeHost::IService {
public:
    bool Start(FakeHost::CFakeHost& host, std::string* error) override
    {
        lan = std::make_unique<FakeHost::CFakeLan>(host.Address());
        return lan->Start(error);
    }
    void Stop() override
    {
        if (lan)
            lan->Stop();
    }

private:
    std::unique_ptr<FakeHost::CFakeLan> lan;
};

int Usage()
{
    std::fprintf(stderr, "usage: tarn-fakehost --addr 127.0.0.N [--no-lan]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string address;
    bool lan = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--addr") == 0 && i + 1 < argc) {
            address = argv[++i];
        } else if (std::strcmp(argv[i], "--no-lan") == 0) {
            lan = false;
        } else {
            return Usage();
        }
    }
    if (address.empty())
        return Usage();

    // Ctrl+C and SIGTERM are taken by sigwait below, on this thread only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    FakeHost::CFakeHost::Options options;
    options.extraServices = true;
    FakeHost::CFakeHost host(address, options);
    if (lan)
        host.AddService(std::make_unique<LanService>());
    FakeHost::FillSampleHost(host);
    std::string error;
    if (!host.Start(&error)) {
        std::fprintf(stderr, "tarn-fakehost: %s\n", error.c_str());
        return 1;
    }
    std::printf("fake host on %s: request service tcp %d, upgrade service tcp %d%s\n", address.c_str(),
                FakeHost::kRequestPort, FakeHost::kUpgradePort, lan ? ", discovery udp 2222" : "");
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    host.Stop();
    std::printf("fake host stopped; %zu requests served\n", host.Log().size());
    return 0;
}
