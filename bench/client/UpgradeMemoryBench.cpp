// The memory that the host upgrade holds for its SQL script: the script is
// read, moved into its request and the request's body made from it before
// the first request, so that the script and its body are the most held at
// once (twice the script), whatever its size. Goal: the upgrade's peak at
// most 2.25 times the script, at 12 and 48 MiB (the fake host takes bodies
// up to 64 MiB).
//
// The upgrade runs in a child process of its own, against the fake host in
// another (whose copy of the body does not count); the peak is the child's
// resident high-water mark (VmHWM, reset through /proc/self/clear_refs)
// less its resident size before the upgrade.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "BenchHost.h"
#include "FakeHost.h"
#include "HostUpgrade.h"
#include "Judge.h"

namespace {

std::string gAddress;

// One upgrade of the script at `path` in a child process of its own: its
// peak in MiB, or a negative figure for an upgrade that failed.
double UpgradeInChild(const std::string& path)
{
    return Bench::InFreshChild<double>(
        [&path] {
            if (!Bench::ResetPeak())
                return -1.0;
            const long before = Bench::StatusKiB("VmRSS:");
            const Iot::SHostUpgrade job{.host = gAddress, .sqlPath = path};
            if (Iot::RunHostUpgrade(job, nullptr))
                return -1.0;
            return static_cast<double>(Bench::StatusKiB("VmHWM:") - before) / 1024.0;
        },
        -1.0);
}

// The upgrade of a script of range(0) MiB.
void BM_UpgradeScript(benchmark::State& state)
{
    const size_t mib = static_cast<size_t>(state.range(0));
    char folder[] = "/tmp/tarn-upgrade-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no folder for the script");
        return;
    }
    const std::string path = std::string(folder) + "/script.sql";
    std::ofstream(path) << std::string(mib << 20, 's');
    double peak = -1;
    for (auto _ : state)
        peak = UpgradeInChild(path);
    std::remove(path.c_str());
    rmdir(folder);
    if (peak < 0) {
        state.SkipWithError("the upgrade failed");
        return;
    }
    state.counters["peak_MiB"] = peak;
    state.counters["per_script"] = peak / static_cast<double>(mib);
}
BENCHMARK(BM_UpgradeScript)->Arg(12)->Arg(48)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!Bench::InitializeByTurns(argc, argv))
        return 2;
    const Bench::CForkedHost host;
    gAddress = host.Address();
    if (gAddress.empty())
        return 1;

    Bench::CJudge judge;
    benchmark::RunSpecifiedBenchmarks(&judge);
    judge.AtMost("upgrade's peak / script, 12 MiB", "BM_UpgradeScript/12", "per_script", 2.25, "x");
    judge.AtMost("upgrade's peak / script, 48 MiB", "BM_UpgradeScript/48", "per_script", 2.25, "x");
    return judge.Finish();
}
