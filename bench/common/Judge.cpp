/*
 * Turns the runs of a benchmark program into verdicts on its goals and an exit code. ReportRuns
 * gathers times and counters per step while the library runs; afterwards the goal methods take
 * medians of them, print a line each and count it as met, missed or not run, and Finish adds the
 * failures that no goal has named. CStepTimes works at the other end, inside a benchmark: it times
 * single steps and hands them over as counters, which Steps reads back by the same names. A figure
 * that cannot be computed travels as NAN and ends as a miss.
 */
#include "Judge.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace Bench {

namespace {

// Whether every value is a number: a set with one that is not (or an empty
// one) has neither a minimum nor a median.
bool AllNumbers(const std::vector<double>& values)
{
    // NaN compares false with everything, which would break the ordering that sort and min_element
    // rely on. Infinities pass this test.
    return !values.empty() && std::all_of(values.begin(), values.end(), [](double v) { return !std::isnan(v); });
}

} // namespace

// The factor by which the time grows for each tenfold of n, so that sizes any distance apart can
// share one limit. From 2 ms at 1000 to 32 ms at 100000 the time grows 16 times over two tenfolds,
// which gives 4.
double StepGrowth(double smallMs, double smallN, double largeMs, double largeN)
{
    // The negated comparisons also turn away a NaN size. Sizes must rise, or the exponent would be
    // infinite or negative.
    if (!std::isfinite(smallMs) || !std::isfinite(largeMs) || !(smallMs > 0) || !(largeN > smallN) || !(smallN > 0))
        return NAN;
    // Steps may subtract more than the large time holds; a negative base would make pow return
    // NaN, so it counts as 0.
    return std::pow(std::max(largeMs, 0.0) / smallMs, 1 / std::log10(largeN / smallN));
}

CStepTimes::CStepTimes(std::function<double()> nowMs) : nowMs_(std::move(nowMs))
{
    // A caller may pass its own clock in milliseconds; an empty function selects the steady clock,
    // which never runs backwards.
    if (!nowMs_)
        nowMs_ = [] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
}

// Repeats the work until its runs add up to kStepSpanMs, so that a short step is not lost in the
// clock's resolution. A step that takes 0.4 of that span runs three times, with two undos between,
// and the mean is returned. undo has to restore what work changed, or later runs would measure
// something else.
double CStepTimes::Time(const std::string& name, const std::function<void()>& work, const std::function<void()>& undo)
{
    double span = 0;
    long runs = 0;
    for (;;) {
        const double start = nowMs_();
        work();
        span += nowMs_() - start;
        ++runs;
        if (span >= kStepSpanMs)
            break;
        // Outside the timed part, and not reached after the last run, so the caller finds the
        // result of work still in place.
        undo();
    }
    const double mean = span / static_cast<double>(runs);
    // Over several calls with one name the slowest mean and the shortest span are kept, so that
    // one good call cannot cover for a bad one.
    auto [worst, added] = worst_.try_emplace(name, mean);
    worst->second = std::max(worst->second, mean);
    auto [least, first] = spans_.try_emplace(name, span);
    least->second = std::min(least->second, span);
    return mean;
}

void CStepTimes::SetCounters(benchmark::State& state) const
{
    // Both maps go out under matching names: Steps finds the span of a step through
    // SpanCounter(name).
    for (const auto& [name, ms] : worst_)
        state.counters[name] = ms;
    for (const auto& [name, span] : spans_)
        state.counters[SpanCounter(name)] = span;
}

double MinOf(std::vector<double> values)
{
    return AllNumbers(values) ? *std::min_element(values.begin(), values.end()) : NAN;
}

double MedianOf(std::vector<double> values)
{
    if (!AllNumbers(values))
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count takes the mean of the middle two: 1, 2, 3, 4 gives 2.5.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Needs argv[0] to be present, since the flag goes in right behind it, ahead of the caller's own
// flags. The vector is a copy, so the caller's argv keeps its order and content.
bool InitializeByTurns(int argc, char** argv)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    // Initialize takes the flags it knows out of the array and lowers count; what is left besides
    // the program name is unrecognized and makes the result false.
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

namespace {

// A figure with its unit: factors and small figures with two decimals, the
// rest with one.
std::string Figure(double value, std::string_view unit)
{
    char text[64];
    value += 0.0; // no "-0.00"
    // A ratio of 1.148 shows as "1.15x", 12.34 MiB as "12.3 MiB". The unit is printed by its
    // length, because a string_view need not end in a zero.
    if (unit == "x" || unit.empty() || std::fabs(value) < 10)
        std::snprintf(text, sizeof text, unit == "x" ? "%.2f%.*s" : "%.2f %.*s", value, static_cast<int>(unit.size()),
                      unit.data());
    else
        std::snprintf(text, sizeof text, "%.1f %.*s", value, static_cast<int>(unit.size()), unit.data());
    return text;
}

} // namespace

void CJudge::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // The library also reports aggregates over the repetitions; taken in here, they would
        // count as further measurements.
        if (run.run_type != Run::RT_Iteration)
            continue;
        // The key is the function and its arguments, as in "BM_UpgradeScript/12", without suffixes
        // for repetitions or minimum time. All repetitions therefore meet in one entry, and goals
        // must name steps in this form.
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty())
            name += "/" + run.run_name.args;
        auto [it, added] = steps_.try_emplace(name);
        if (added)
            order_.push_back(name);
        SStep& step = it->second;
        // One failed repetition marks the whole step as failed, even if others went through. The
        // first message is kept, and the failed run's figures are left out.
        if (run.error_occurred) {
            if (!step.failed)
                step.error = run.error_message;
            step.failed = true;
            continue;
        }
        // The time comes in the run's own unit, and the multiplier is that unit's count per
        // second: 250 us becomes 250 * 1e3 / 1e6 = 0.25 ms.
        step.realMs.push_back(run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit));
        for (const auto& [counter, value] : run.counters)
            step.counters[counter].push_back(value.value);
    }
}

// Null for a step that has reported no run, which callers must tell apart from one that failed.
const CJudge::SStep* CJudge::Step(const std::string& name) const
{
    auto it = steps_.find(name);
    return it == steps_.end() ? nullptr : &it->second;
}

double CJudge::MedianMs(const std::string& step) const
{
    const SStep* s = Step(step);
    return s == nullptr ? NAN : MedianOf(s->realMs);
}

double CJudge::Counter(const std::string& step, const std::string& counter) const
{
    const SStep* s = Step(step);
    if (s == nullptr)
        return NAN;
    auto it = s->counters.find(counter);
    return it == s->counters.end() ? NAN : MedianOf(it->second);
}

// Settles a goal whose steps have no usable figures, at the first such step. A step that did not
// run, for instance because a filter left it out, counts apart from the misses and does not change
// the exit code.
bool CJudge::Ran(const std::string& label, std::initializer_list<std::string> steps)
{
    for (const std::string& name : steps) {
        const SStep* step = Step(name);
        if (step == nullptr) {
            std::printf("%s: not run (%s)\n", label.c_str(), name.c_str());
            ++notRun_;
            return false;
        }
        if (step->failed) {
            std::printf("%s: MISSED (%s failed: %s)\n", label.c_str(), name.c_str(), step->error.c_str());
            // Marks the failure as reported, so that Finish does not count it again.
            named_[name] = true;
            ++missed_;
            return false;
        }
    }
    return true;
}

void CJudge::Verdict(const std::string& label, const std::string& measure, bool met, const std::string& note)
{
    std::printf("%s: %s: %s%s%s\n", label.c_str(), measure.c_str(), met ? "met" : "MISSED", note.empty() ? "" : "  ",
                note.c_str());
    ++(met ? met_ : missed_);
}

// The common path of the single goals: measure is called only after every step is known to have
// run without error. The comparison uses the full value, not the printed one, so 1.152 against
// 1.15 reads "1.15x (goal <= 1.15x)" and is still a miss.
void CJudge::Goal(const std::string& label, std::initializer_list<std::string> steps,
                  const std::function<double()>& measure, double limit, std::string_view unit, const std::string& note)
{
    if (!Ran(label, steps))
        return;
    const double value = measure();
    // A measure that is no number (a ratio to nothing) meets no goal.
    const bool met = std::isfinite(value) && value <= limit;
    Verdict(label, Figure(value, unit) + " (goal <= " + Figure(limit, unit) + ")", met, note);
}

void CJudge::Ratio(const std::string& label, const std::string& mine, const std::string& base, double limit)
{
    Goal(
        label, {mine, base},
        [&] {
            const double b = MedianMs(base);
            // A base that is zero or NaN gives NAN, which Goal counts as missed. 2.4 ms over 2.0
            // ms gives 1.20.
            return b > 0 ? MedianMs(mine) / b : NAN;
        },
        limit, "x");
}

void CJudge::AtMost(const std::string& label, const std::string& step, const std::string& counter, double limit,
                    std::string_view unit, const std::string& note)
{
    Goal(
        label, {step}, [&] { return Counter(step, counter); }, limit, unit, note);
}

// The plain quotient of two counter medians; unlike StepGrowth it does not scale by the distance
// between the sizes.
void CJudge::Growth(const std::string& label, const std::string& small, const std::string& large,
                    const std::string& counter, double limit)
{
    Goal(
        label, {small, large},
        [&] {
            const double s = Counter(small, counter);
            return s > 0 ? Counter(large, counter) / s : NAN;
        },
        limit, "x");
}

// The times come from the caller; step only decides whether they count. The table is printed
// inside the measure, so it stands above the verdict and is left out when the step failed or did
// not run.
void CJudge::Pair(const std::string& label, const std::string& step, const SPairTimes& times, double limit)
{
    Goal(
        label, {step},
        [&] {
            std::printf("%s (%zu pairs, by turns)\n"
                        "  program: min %9.2f ms  median %9.2f ms\n"
                        "  bare:    min %9.2f ms  median %9.2f ms\n"
                        "  ratio of the minimums %.2f\n",
                        label.c_str(), times.mine.size(), MinOf(times.mine), MedianOf(times.mine), MinOf(times.bare),
                        MedianOf(times.bare), MinOf(times.bare) > 0 ? MinOf(times.mine) / MinOf(times.bare) : NAN);
            const double bare = MedianOf(times.bare);
            return bare > 0 ? MedianOf(times.mine) / bare : NAN;
        },
        limit, "x", "(ratio of the medians)");
}

// Judges a table with one column per size and one row, and one goal, per timed step. The sizes
// must be given in rising order, because growth is taken from each to the next and the last is
// treated as the largest.
void CJudge::Steps(const std::string& title, const std::vector<std::string>& sizes,
                   std::initializer_list<std::string_view> notTimed, double limitMs,
                   const std::map<std::string, SFasterByDesign>& fasterByDesign)
{
    std::printf("%s: every step <= %.0f ms, growth per x10 <= %.0f\n", title.c_str(), limitMs, kStepGrowthGoal);
    // The sizes that ran; the others are shown as not run or failed.
    std::vector<const SStep*> ran(sizes.size(), nullptr);
    for (size_t k = 0; k < sizes.size(); ++k) {
        const SStep* step = Step(sizes[k]);
        if (step == nullptr) {
            std::printf("  %s: not run\n", sizes[k].c_str());
        } else if (step->failed) {
            std::printf("  %s: MISSED (failed: %s)\n", sizes[k].c_str(), step->error.c_str());
            named_[sizes[k]] = true;
            ++missed_;
        } else {
            ran[k] = step;
        }
    }
    // Without figures from any size there is no table to judge. A single absent size is only
    // shown, and the rows are judged on the others.
    if (std::count(ran.begin(), ran.end(), nullptr) == static_cast<std::ptrdiff_t>(ran.size())) {
        std::printf("  %s: not run\n", title.c_str());
        ++notRun_;
        return;
    }
    auto figure = [&](size_t k, const std::string& name) -> const std::vector<double>* {
        if (ran[k] == nullptr)
            return nullptr;
        auto it = ran[k]->counters.find(name);
        return it == ran[k]->counters.end() ? nullptr : &it->second;
    };
    std::printf("  %-20s", "n");
    for (size_t k = 0; k < sizes.size(); ++k) {
        const std::vector<double>* n = figure(k, "n");
        if (n != nullptr)
            std::printf(" %10.0f", MedianOf(*n));
        else
            std::printf(" %10s", ran[k] == nullptr ? "not run" : "-");
    }
    std::printf("   x per x10\n");
    // The size of the site at `k`: its "n", or ten times the one before
    // when it gives none.
    auto sizeAt = [&](size_t k) {
        // Only the ratio of two sizes enters the growth, so 1, 10, 100 can stand in for sizes that
        // are not given.
        const std::vector<double>* n = figure(k, "n");
        return n != nullptr ? MedianOf(*n) : std::pow(10.0, static_cast<double>(k));
    };
    // Every timed step of any size: a step taken only at the largest is
    // shown too.
    std::set<std::string> names;
    // Spans are counters too, but they describe a step; the ending that SpanCounter adds keeps
    // them from getting rows of their own.
    for (const SStep* step : ran)
        for (const auto& [name, values] :
             step != nullptr ? step->counters : std::map<std::string, std::vector<double>>{})
            if (name != "n" && std::find(notTimed.begin(), notTimed.end(), name) == notTimed.end() &&
                !name.ends_with(SpanCounter("")))
                names.insert(name);
    for (const std::string& name : names) {
        std::printf("  %-20s", name.c_str());
        // The worst time over every size that took the step; a time that
        // is no number is a miss, whatever the other sizes took.
        double worst = 0;
        bool allNumbers = true;
        // The sizes whose time was taken over too short a span (or none
        // said), with the least span there.
        std::string shortSpans;
        for (size_t k = 0; k < sizes.size(); ++k) {
            const std::vector<double>* values = figure(k, name);
            if (values == nullptr) {
                std::printf(" %10s", "-");
                continue;
            }
            const double median = MedianOf(*values);
            // std::max keeps its first argument when the second is NaN, so worst alone would hide
            // such a time.
            allNumbers = allNumbers && std::isfinite(median);
            worst = std::max(worst, median);
            std::printf(" %7.2f ms", median);
            const std::vector<double>* spans = figure(k, SpanCounter(name));
            const double span = spans != nullptr ? MinOf(*spans) : NAN;
            // Written as a negation so that a missing span, which is NAN here, lands among the
            // short ones.
            if (!(span >= kStepSpanMs)) {
                char text[96];
                std::snprintf(text, sizeof text, "%s%s: %.1f ms", shortSpans.empty() ? "" : ", ", sizes[k].c_str(),
                              span);
                shortSpans += text;
            }
        }
        // The growth from each size that took the step to the next one; into
        // the largest, a step faster by design less what it does besides.
        const auto faster = fasterByDesign.find(name);
        // Stays true when no two neighbouring sizes both took the step, so such a step is judged
        // by its time and span alone.
        bool grewWithin = true;
        std::printf("  ");
        for (size_t k = 0; k + 1 < sizes.size(); ++k) {
            const std::vector<double>* small = figure(k, name);
            const std::vector<double>* large = figure(k + 1, name);
            if (small == nullptr || large == nullptr)
                continue;
            double largeMs = MedianOf(*large);
            // k + 1 is the last size here. With 30 ms there, of which 12 ms belong to the step
            // named in also, growth is judged on 18 ms; if that step has no figure, the result is
            // NAN and the row a miss.
            if (faster != fasterByDesign.end() && k + 2 == sizes.size()) {
                const std::vector<double>* also = figure(k + 1, faster->second.also);
                largeMs = also != nullptr ? largeMs - MedianOf(*also) : NAN;
            }
            const double growth = StepGrowth(MedianOf(*small), sizeAt(k), largeMs, sizeAt(k + 1));
            grewWithin = grewWithin && std::isfinite(growth) && growth <= kStepGrowthGoal;
            std::printf(" %.1f", growth);
        }
        const bool met = allNumbers && worst <= limitMs && grewWithin && shortSpans.empty();
        std::printf("   %s", met ? "met" : "MISSED");
        if (faster != fasterByDesign.end())
            std::printf("  (into the largest less \"%s\" there: %s)", faster->second.also.c_str(),
                        faster->second.why.c_str());
        if (!shortSpans.empty())
            std::printf("  (timed over less than %.0f ms in all: %s)", kStepSpanMs, shortSpans.c_str());
        std::printf("\n");
        ++(met ? met_ : missed_);
    }
}

// To be called after all goals, since it counts as missed each failed step that none of them has
// named. The exit code is 1 for any miss; goals not run are only mentioned.
int CJudge::Finish()
{
    for (const std::string& name : order_) {
        const SStep& step = steps_.at(name);
        if (step.failed && !named_[name]) {
            std::printf("%s: MISSED (failed: %s)\n", name.c_str(), step.error.c_str());
            ++missed_;
        }
    }
    if (missed_ > 0)
        std::printf("goals MISSED (%d of %d)", missed_, met_ + missed_);
    else
        std::printf("goals met");
    if (notRun_ > 0)
        std::printf(", %d not run", notRun_);
    std::printf("\n");
    std::fflush(stdout);
    return missed_ > 0 ? 1 : 0;
}

} // namespace Bench
