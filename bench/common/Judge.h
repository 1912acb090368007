// The one judge of a benchmark program's goals. Every program runs its steps
// through it and returns what it finds:
//
//   BENCHMARK(BM_Mine)->Repetitions(Bench::kTurns)->UseRealTime();
//   BENCHMARK(BM_Bare)->Repetitions(Bench::kTurns)->UseRealTime();
//   BENCHMARK(BM_Peak)->Arg(1)->Iterations(1); // sets state.counters["peak_MiB"]
//
//   int main(int argc, char** argv)
//   {
//       if (!Bench::InitializeByTurns(argc, argv)) // the repetitions by turns
//           return 2;
//       Bench::CJudge judge;
//       benchmark::RunSpecifiedBenchmarks(&judge);
//       judge.Ratio("mine / bare", "BM_Mine", "BM_Bare", 1.15); // of the medians
//       judge.AtMost("peak", "BM_Peak/1", "peak_MiB", Bench::kPeakGoalMiB, "MiB");
//       return judge.Finish(); // the "goals" line; non-zero when a goal was missed
//   }
//
// A step is named as Google Benchmark names its function and its arguments
// ("BM_Peak/1", "BM_LargeSite/0/1000"). Each goal prints one line: its
// measure and "met" or "MISSED"; "MISSED" with the error of a step that
// stopped with one (state.SkipWithError: a step that did not do what it is
// named for says so that way); "not run" when a step it rests on did not
// run (the filter left it out). A failed step that no goal names is a miss
// too. What a step measures is the median over its repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Bench {

// The repetitions of a step that is held to another, taken by turns.
constexpr int kTurns = 9;
// The most any one step of an operator's may take, at every size.
constexpr double kStepGoalMs = 1000;
// The most memory a process may take to read any answer (above its size
// before the read, or in all for a fresh process that opens a window).
constexpr double kPeakGoalMiB = 256;

// Closing a window, per tenfold of what it holds: linear, with room for
// noise.
constexpr double kCloseGrowthGoal = 11;

// A step of an operator's, per tenfold of the site it works on (the growth
// of its time from one size to the next, over the sizes' own ratio, "n"):
// linear work grows 10 times, n log n about 12.5 times from 10k to 100k,
// and one run of a step at the largest sizes loses more to the caches
// than at the smaller ones on a busy machine. 15 lets those through and
// misses any growth as n^1.18 or faster (a quadratic step grows 100 times).
constexpr double kStepGrowthGoal = 15;
// A step's time is the mean of runs of it that add up to at least this
// span (CStepTimes), however fast one run is: one run may wait for the
// processor up to the scheduler's period (24 ms on eight cores by Linux's
// default), which over this span weighs about a tenth, and a fast step
// is measured as it is, so that its growth shows at any speed.
constexpr double kStepSpanMs = 200;
// The counter beside a timed step's figure ("open") that holds the span
// its runs added up to (ms): "open span".
inline std::string SpanCounter(const std::string& step)
{
    return step + " span";
}

// The times of a program's steps, each the mean of runs that add up to at
// least kStepSpanMs:
//
//   Bench::CStepTimes steps;
//   steps.Time("open", [&] { window = Open(); }, [&] { window.reset(); });
//   steps.Time("close", [&] { window.reset(); }, [&] { window = Open(); });
//   ...
//   steps.SetCounters(state); // "open", "open span", "close", ...
class CStepTimes {
public:
    // `nowMs`: a steady clock in ms (a test's own in JudgeTest).
    explicit CStepTimes(std::function<double()> nowMs = {});

    // Runs `work` (timed) until its runs add up to kStepSpanMs, with `undo`
    // (not timed) between two runs to bring back where the first began, so
    // that the state after is that of one run of `work`. The mean run (ms)
    // is returned; the step's figure is the worst mean of the calls of its
    // name, its span the least.
    double Time(const std::string& name, const std::function<void()>& work, const std::function<void()>& undo);
    // Each step's figure and its span (SpanCounter) as the state's counters.
    void SetCounters(benchmark::State& state) const;
    // The figures: each step's worst mean, and its least span.
    const std::map<std::string, double>& Worst() const { return worst_; }
    const std::map<std::string, double>& Spans() const { return spans_; }

private:
    std::function<double()> nowMs_;
    std::map<std::string, double> worst_;
    std::map<std::string, double> spans_;
};

// A step that grows faster than its site by design: at the largest size
// (the caps) it also does the work of another step there (`also`: one more
// read of the whole list, say, as "open" reads it), so its growth into the
// largest size is judged on its time there less that step's time there.
// `why` is printed beside its goal.
struct SFasterByDesign {
    std::string also;
    std::string why;
};

// The growth of a step per tenfold of its site, from `smallMs` at `smallN`
// to `largeMs` at `largeN`: the ratio of the times (however small) raised to
// 1 / log10(largeN / smallN), so that ten times the site at ten times the
// time is 10 whatever the sizes' own ratio. No number (NaN) for a time that
// is no number, or not above 0, or sizes that do not grow.
double StepGrowth(double smallMs, double smallN, double largeMs, double largeN);

// The minimum and the median of a set of figures; no number (NaN) for an
// empty set or one that holds a figure that is no number.
double MinOf(std::vector<double> values);
double MedianOf(std::vector<double> values);

// Google Benchmark's flags from the command line, with the repetitions of
// the steps and of the bare work they are held to taken by turns (random
// interleaving), so that a busy moment of the machine falls on both alike.
// False (and the reason on stderr) when an argument was not recognised.
bool InitializeByTurns(int argc, char** argv);

// The times of one pair of measurements taken by turns within one step, in
// the same iterations (ms): the program's work and the bare work it is
// held to.
struct SPairTimes {
    std::vector<double> mine;
    std::vector<double> bare;
};

class CJudge : public benchmark::ConsoleReporter {
public:
    // What one step left over its repetitions.
    struct SStep {
        std::vector<double> realMs; // real time per iteration, each repetition
        std::map<std::string, std::vector<double>> counters; // each repetition
        std::string error; // of the first repetition that failed
        bool failed = false;
    };

    void ReportRuns(const std::vector<Run>& runs) override;

    // The step as it ran; null when it did not run.
    const SStep* Step(const std::string& name) const;
    // The median of a step's real time per iteration (ms), or of one of its
    // counters; no number (NaN) when it has none. A goal
    // whose measure is no number is missed.
    double MedianMs(const std::string& step) const;
    double Counter(const std::string& step, const std::string& counter) const;

    // A goal: `measure` at most `limit` (in `unit`: "x" for a factor, "ms",
    // "MiB", ...), measured on `steps`; `measure` is called only when every
    // one of them ran without an error. `note` follows the verdict.
    void Goal(const std::string& label, std::initializer_list<std::string> steps,
              const std::function<double()>& measure, double limit, std::string_view unit,
              const std::string& note = {});
    // The median of `mine`'s real time over the median of `base`'s.
    void Ratio(const std::string& label, const std::string& mine, const std::string& base, double limit);
    // A figure of a step (a counter, the median over its repetitions).
    void AtMost(const std::string& label, const std::string& step, const std::string& counter, double limit,
                std::string_view unit, const std::string& note = {});
    // How a figure grows from one step to a larger one: the figure at
    // `large` over the figure at `small`.
    void Growth(const std::string& label, const std::string& small, const std::string& large,
                const std::string& counter, double limit);
    // Times taken by turns within `step`: the median of the program's over
    // the median of the bare work's; minimums shown too.
    void Pair(const std::string& label, const std::string& step, const SPairTimes& times, double limit);
    // The steps of a site at growing sizes, about ten times apart, one
    // column for each of `sizes` (steps whose counters are "n", each timed
    // step's worst time in ms with its span (SpanCounter), and counters that
    // are no timed steps, named in `notTimed`), then each timed step's
    // growth per tenfold from each size to the next (StepGrowth). Each timed
    // step is a goal: at most `limitMs` at every size that ran, timed over
    // at least kStepSpanMs there (CStepTimes), and growth no worse than
    // linear (kStepGrowthGoal) between every two sizes that ran one after
    // the other; a step of `fasterByDesign` less the work it does besides
    // at the largest size (SFasterByDesign), whose reason is printed beside
    // it.
    void Steps(const std::string& title, const std::vector<std::string>& sizes,
               std::initializer_list<std::string_view> notTimed, double limitMs,
               const std::map<std::string, SFasterByDesign>& fasterByDesign = {});

    // The failed steps that no goal named, then the "goals" line: "goals
    // met" or "goals MISSED". What main returns: 0 when every goal that
    // ran was met, 1 otherwise.
    int Finish();

private:
    // Whether every one of `steps` ran without an error; otherwise prints
    // the goal's "not run" or "MISSED" line and counts it.
    bool Ran(const std::string& label, std::initializer_list<std::string> steps);
    void Verdict(const std::string& label, const std::string& measure, bool met, const std::string& note = {});

    std::map<std::string, SStep> steps_;
    std::vector<std::string> order_; // step names as they were reported
    std::map<std::string, bool> named_; // failed steps a goal has reported
    int met_ = 0;
    int missed_ = 0;
    int notRun_ = 0;
};

} // namespace Bench
