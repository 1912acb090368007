// What the benchmarks against the fake host share: starting the host, and
// the bare socket exchange, the floor of the wire that the client's own
// work is measured against; runs taken by turns and their medians.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FailedRuns.h"
#include "FakeHost.h"

namespace Bench {

// A fake host on the first free address of the benchmarks' loopback range
// (LoopbackRanges.h); null (and the reason on stderr) when none became free.
std::unique_ptr<FakeHost::CFakeHost> StartFakeHost(FakeHost::SHostOptions options);

// The result field of an answer's header, and the text that follows it.
struct SBareAnswer {
    int32_t result = 0;
    std::string text;
};

// One exchange with plain socket calls: connect to `address`:`port`, send
// the pieces in order (each with as many send calls as it takes), read the
// 8-byte answer header and the text it announces into `answer`, close.
// False when a step failed.
bool BareExchange(const std::string& address, int port, std::initializer_list<std::string_view> pieces,
                  SBareAnswer* answer);

// The times of one pair of measurements, taken by turns in the same
// iterations (ms): the program's work and the bare work it is held to.
struct SPairTimes {
    std::vector<double> mine;
    std::vector<double> bare;
};

double MinOf(std::vector<double> values);
double MedianOf(std::vector<double> values);

// A line of this process's /proc/self/status in KiB ("VmRSS:", "VmHWM:");
// -1 when it cannot be read.
long StatusKiB(const char* name);

// Starts a new resident peak ("VmHWM:") of this process through
// /proc/self/clear_refs; false when it cannot.
bool ResetPeak();

// Google Benchmark's flags from the command line, with the repetitions of
// the programs and of the bare code they are held to taken by turns
// (random interleaving), so that a busy moment of the machine falls on
// both alike.
void InitializeByTurns(int argc, char** argv);

// The console output, and each benchmark's median real time per iteration
// over its repetitions (the machine may be busy).
class CMedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    std::map<std::string, double> medians; // by function name
    CFailedRuns failed;
};

// Prints minimum and median of both sides, the ratios of the minimums and
// of the medians, and the goal with "met" or "MISSED" (judged on the
// medians). True when met.
bool PrintPair(const char* what, const SPairTimes& times, double goal);

// Prints the steps of a site at growing sizes, ten times apart: a column
// for each size (its counters: "n", each step's worst time in ms, and
// counters that are no steps, named in `notSteps`), "-" where a size did
// not take the step, the growth from the second size to the third, and
// "MISSED" after a step slower than `goalMs` at any size. True when every
// step met it.
bool PrintSteps(const std::vector<std::map<std::string, double>>& sizes,
                std::initializer_list<std::string_view> notSteps, double goalMs);

} // namespace Bench
