// One run: a Call round trip beside a bare connect/send/receive of the same
// bytes, and an 8 MiB UploadHostFile beside a bare send of the same bytes,
// both against the fake host on a loopback address. Goals: the round trip
// within 1.15 times the bare exchange, the upload within 1.30 times the
// bare send (medians of runs taken by turns).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchHost.h"
#include "Judge.h"
#include "FakeHost.h"
#include "IotClient.h"
#include "Records.h"

namespace {

std::unique_ptr<FakeHost::CFakeHost> gHost;
constexpr int kFileSize = 8388347; // the largest file the upgrade service takes

const std::string& Addr()
{
    return gHost->Address();
}

// connect, send the bytes in the given pieces, read the 8-byte answer header
// and its text, close.
bool BareExchange(int port, std::initializer_list<std::string_view> pieces)
{
    Bench::SBareAnswer answer;
    return Bench::BareExchange(Addr(), port, pieces, &answer);
}

void BM_CallRoundTrip(benchmark::State& state)
{
    gHost->ClearLog();
    Iot::CIotClient client(Addr());
    for (auto _ : state) {
        Iot::SVerInfo info;
        Iot::CErrorMsg error;
        if (client.GetHostVerInfo(&info, &error) != 0)
            state.SkipWithError("request failed");
        benchmark::DoNotOptimize(info.room_type);
    }
}
BENCHMARK(BM_CallRoundTrip)->UseRealTime()->Repetitions(Bench::kTurns);

void BM_BareRoundTrip(benchmark::State& state)
{
    const char request[8] = {5, 0, 0, 0, 0, 0, 0, 0};
    gHost->ClearLog();
    for (auto _ : state) {
        if (!BareExchange(FakeHost::kRequestPort, {{request, 8}}))
            state.SkipWithError("exchange failed");
    }
}
BENCHMARK(BM_BareRoundTrip)->UseRealTime()->Repetitions(Bench::kTurns);

void BM_Upload8MiB(benchmark::State& state)
{
    std::string file(kFileSize, 'u');
    UpgradeFileHead head{};
    std::strcpy(head.name, "TarnServer");
    head.size = kFileSize;
    for (auto _ : state) {
        Iot::CErrorMsg error;
        if (Iot::CIotClient::UploadHostFile(Addr(), file.data(), &head, &error) != 0)
            state.SkipWithError("upload failed");
        state.PauseTiming();
        gHost->ClearLog();
        gHost->ClearUploads();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}
BENCHMARK(BM_Upload8MiB)->UseRealTime()->MinTime(1.0)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);

void BM_BareSend8MiB(benchmark::State& state)
{
    // The same bytes that the upload puts on the wire: header, head, file.
    std::string data(260 + kFileSize, 'u');
    std::memset(data.data(), 0, 260);
    std::strcpy(data.data(), "TarnServer");
    const int32_t size = kFileSize;
    std::memcpy(data.data() + 256, &size, 4);
    const int32_t header[2] = {2, static_cast<int32_t>(data.size())};
    for (auto _ : state) {
        if (!BareExchange(FakeHost::kUpgradePort,
                          {{reinterpret_cast<const char*>(header), 8}, {data.data(), data.size()}}))
            state.SkipWithError("send failed");
        state.PauseTiming();
        gHost->ClearLog();
        gHost->ClearUploads();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}
BENCHMARK(BM_BareSend8MiB)->UseRealTime()->MinTime(1.0)->Repetitions(Bench::kTurns)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    FakeHost::SHostOptions options;
    options.extraServices = false;
    gHost = Bench::StartFakeHost(options);
    if (!gHost)
        return 1;
    if (!Bench::InitializeByTurns(argc, argv))
        return 2;
    Bench::CJudge judge;
    benchmark::RunSpecifiedBenchmarks(&judge);
    judge.Ratio("BM_CallRoundTrip / BM_BareRoundTrip", "BM_CallRoundTrip", "BM_BareRoundTrip", 1.15);
    judge.Ratio("BM_Upload8MiB / BM_BareSend8MiB", "BM_Upload8MiB", "BM_BareSend8MiB", 1.30);
    gHost->Stop();
    return judge.Finish();
}
