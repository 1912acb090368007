// The runs of a benchmark program that stopped with an error. What such a
// run times is never shown, so a goal that rests on it is not met: the
// program says so instead of judging only the runs that went through.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Bench {

class CFailedRuns {
public:
    // Keeps the runs among `runs` that stopped with an error.
    void Note(const std::vector<benchmark::BenchmarkReporter::Run>& runs)
    {
        for (const benchmark::BenchmarkReporter::Run& run : runs)
            if (run.error_occurred)
                failed.push_back(run.benchmark_name() + ": " + run.error_message);
    }

    // Prints a MISSED line for each failed run; true when none failed.
    bool Print() const
    {
        for (const std::string& run : failed)
            std::printf("failed run, its goal MISSED: %s\n", run.c_str());
        return failed.empty();
    }

private:
    std::vector<std::string> failed;
};

} // namespace Bench
