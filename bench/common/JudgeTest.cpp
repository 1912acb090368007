// The judge of the benchmark goals, fed with the runs Google Benchmark
// would report: what it prints and the exit status it gives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Judge.h"

namespace {

using BenchRun = benchmark::BenchmarkReporter::Run;

// One repetition of a step: `ms` of real time per iteration, its counters.
BenchRun Repetition(const std::string& function, const std::string& args, double ms,
                    std::map<std::string, double> counters = {})
{
    BenchRun run;
    run.run_name.function_name = function;
    run.run_name.args = args;
    run.run_type = BenchRun::RT_Iteration;
    run.iterations = 4;
    run.time_unit = benchmark::kMillisecond;
    run.real_accumulated_time = ms * 4 / 1e3;
    run.cpu_accumulated_time = run.real_accumulated_time;
    for (const auto& [name, value] : counters)
        run.counters[name] = benchmark::Counter(value);
    return run;
}

// A step's counters with each time's span, as CStepTimes sets them: every
// counter but "n" and `notTimed` taken over `spanMs`.
std::map<std::string, double> Timed(std::map<std::string, double> counters, double spanMs = Bench::kStepSpanMs,
                                    const std::string& notTimed = "nodes")
{
    std::map<std::string, double> all = counters;
    for (const auto& [name, value] : counters)
        if (name != "n" && name != notTimed)
            all[Bench::SpanCounter(name)] = spanMs;
    return all;
}

BenchRun Failed(const std::string& function, const std::string& message)
{
    BenchRun run = Repetition(function, "", 0);
    run.error_occurred = true;
    run.error_message = message;
    return run;
}

// A judge whose console output goes nowhere; the verdicts go to stdout.
class Judge : public testing::Test {
protected:
    Judge()
    {
        judge.SetOutputStream(&console);
        judge.SetErrorStream(&console);
    }

    void Report(std::vector<BenchRun> runs) { judge.ReportRuns(runs); }

    // What the judge printed while `judging` ran, and Finish's status.
    template <class F>
    std::string Printed(F judging, int* status)
    {
        testing::internal::CaptureStdout();
        judging();
        *status = judge.Finish();
        return testing::internal::GetCapturedStdout();
    }

    std::ostringstream console;
    Bench::CJudge judge;
};

TEST_F(Judge, RatioIsOfTheMediansOfTheTurnsNotOfTheLastRun)
{
    // The last turn of the program's step is slow, the bare one's fast:
    // their medians are 10 and 10.
    Report({Repetition("BM_Mine", "", 10), Repetition("BM_Mine", "", 9), Repetition("BM_Mine", "", 30)});
    Report({Repetition("BM_Bare", "", 10), Repetition("BM_Bare", "", 11), Repetition("BM_Bare", "", 5)});
    int status = -1;
    const std::string out = Printed([&] { judge.Ratio("mine / bare", "BM_Mine", "BM_Bare", 1.15); }, &status);
    EXPECT_NE(out.find("mine / bare: 1.00x (goal <= 1.15x): met"), std::string::npos) << out;
    EXPECT_NE(out.find("goals met\n"), std::string::npos) << out;
    EXPECT_EQ(status, 0);
}

TEST_F(Judge, MissedGoalEndsWithGoalsMissedAndAFailingStatus)
{
    Report({Repetition("BM_Peak", "1", 5, {{"peak_MiB", 300}})});
    Report({Repetition("BM_Peak", "0", 5, {{"peak_MiB", 100}})});
    int status = -1;
    const std::string out = Printed(
        [&] {
            judge.AtMost("hostile", "BM_Peak/0", "peak_MiB", 256, "MiB");
            judge.AtMost("real", "BM_Peak/1", "peak_MiB", 256, "MiB", "read");
        },
        &status);
    EXPECT_NE(out.find("hostile: 100.0 MiB (goal <= 256.0 MiB): met"), std::string::npos) << out;
    EXPECT_NE(out.find("real: 300.0 MiB (goal <= 256.0 MiB): MISSED  read"), std::string::npos) << out;
    EXPECT_NE(out.find("goals MISSED (1 of 2)"), std::string::npos) << out;
    EXPECT_EQ(status, 1);
}

TEST_F(Judge, GoalOfAStepThatDidNotRunSaysSo)
{
    Report({Repetition("BM_Mine", "", 10)});
    int status = -1;
    const std::string out = Printed(
        [&] {
            judge.Ratio("mine / bare", "BM_Mine", "BM_Bare", 1.15);
            judge.Steps("large sites", {"BM_Site/1000", "BM_Site/10000"}, {}, 1000);
        },
        &status);
    EXPECT_NE(out.find("mine / bare: not run (BM_Bare)"), std::string::npos) << out;
    EXPECT_NE(out.find("large sites: not run"), std::string::npos) << out;
    EXPECT_NE(out.find("goals met, 2 not run"), std::string::npos) << out;
    EXPECT_EQ(status, 0);
}

TEST_F(Judge, FailedStepIsAMissWhetherAGoalNamesItOrNot)
{
    struct SCase {
        const char* name;
        bool named;
    } cases[] = {{"named by a goal", true}, {"named by none", false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bench::CJudge fresh;
        std::ostringstream console;
        fresh.SetOutputStream(&console);
        fresh.SetErrorStream(&console);
        fresh.ReportRuns({Repetition("BM_Bare", "", 10)});
        fresh.ReportRuns({Repetition("BM_Mine", "", 10), Failed("BM_Mine", "upload failed")});
        testing::internal::CaptureStdout();
        if (c.named)
            fresh.Ratio("mine / bare", "BM_Mine", "BM_Bare", 1.15);
        const int status = fresh.Finish();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("MISSED"), std::string::npos) << out;
        EXPECT_NE(out.find("upload failed"), std::string::npos) << out;
        EXPECT_NE(out.find("goals MISSED (1 of 1)"), std::string::npos) << out;
        EXPECT_EQ(status, 1);
    }
}

TEST_F(Judge, StepTableJudgesEveryTimedStepAtEverySizeThatRan)
{
    Report({Repetition("BM_Site", "1000", 5, Timed({{"n", 1000}, {"open", 40}, {"close", 10}, {"nodes", 5000}}))});
    Report(
        {Repetition("BM_Site", "10000", 5, Timed({{"n", 10000}, {"open", 400}, {"close", 1200}, {"nodes", 50000}}))});
    int status = -1;
    const std::string out = Printed(
        [&] {
            judge.Steps("large sites", {"BM_Site/1000", "BM_Site/10000", "BM_Site/99999"}, {"nodes"}, 1000);
        },
        &status);
    EXPECT_NE(out.find("BM_Site/99999: not run"), std::string::npos) << out;
    EXPECT_EQ(out.find("nodes"), std::string::npos) << out;
    EXPECT_NE(out.find("MISSED"), std::string::npos) << out;
    EXPECT_NE(out.find("goals MISSED (1 of 2)"), std::string::npos) << out;
    EXPECT_EQ(status, 1);
}

// A fresh judge fed with `runs`: what `judging` printed and Finish's status.
struct SJudged {
    std::string out;
    int status = -1;
};

SJudged JudgeOf(const std::vector<std::vector<BenchRun>>& runs, const std::function<void(Bench::CJudge&)>& judging)
{
    Bench::CJudge judge;
    std::ostringstream console;
    judge.SetOutputStream(&console);
    judge.SetErrorStream(&console);
    for (const std::vector<BenchRun>& step : runs)
        judge.ReportRuns(step);
    SJudged judged;
    testing::internal::CaptureStdout();
    judging(judge);
    judged.status = judge.Finish();
    judged.out = testing::internal::GetCapturedStdout();
    return judged;
}

// A figure that is no number meets no goal: a counter that the step never
// reported, a ratio or a growth over nothing, a pair without bare times, a
// step time that is NaN.
TEST(JudgeFigures, AFigureThatIsNoNumberIsAMiss)
{
    const Bench::SPairTimes noBare{{10, 10, 10}, {}};
    const Bench::SPairTimes zeroBare{{10, 10, 10}, {0, 0, 0}};
    struct SCase {
        const char* name;
        std::vector<std::vector<BenchRun>> runs;
        std::function<void(Bench::CJudge&)> judging;
    } cases[] = {
        {"counter never reported",
         {{Repetition("BM_Peak", "1", 5, {{"other", 1}})}},
         [](Bench::CJudge& j) { j.AtMost("peak", "BM_Peak/1", "peak_MiB", 256, "MiB"); }},
        {"ratio over a zero base",
         {{Repetition("BM_Mine", "", 10)}, {Repetition("BM_Bare", "", 0)}},
         [](Bench::CJudge& j) { j.Ratio("mine / bare", "BM_Mine", "BM_Bare", 1.15); }},
        {"growth over a zero figure",
         {{Repetition("BM_Close", "1000", 5, {{"close", 0}})}, {Repetition("BM_Close", "10000", 5, {{"close", 50}})}},
         [](Bench::CJudge& j) { j.Growth("close", "BM_Close/1000", "BM_Close/10000", "close", 11); }},
        {"growth to a counter never reported",
         {{Repetition("BM_Close", "1000", 5, {{"close", 5}})}, {Repetition("BM_Close", "10000", 5, {{"open", 50}})}},
         [](Bench::CJudge& j) { j.Growth("close", "BM_Close/1000", "BM_Close/10000", "close", 11); }},
        {"pair without bare times",
         {{Repetition("BM_Pair", "", 5)}},
         [&](Bench::CJudge& j) { j.Pair("pair", "BM_Pair", noBare, 1.5); }},
        {"pair over zero bare times",
         {{Repetition("BM_Pair", "", 5)}},
         [&](Bench::CJudge& j) { j.Pair("pair", "BM_Pair", zeroBare, 1.5); }},
        {"step time that is no number",
         {{Repetition("BM_Site", "1000", 5, Timed({{"n", 1000}, {"open", NAN}}))},
          {Repetition("BM_Site", "10000", 5, Timed({{"n", 10000}, {"open", 40}}))}},
         [](Bench::CJudge& j) {
             j.Steps("sites", {"BM_Site/1000", "BM_Site/10000"}, {}, 1000);
         }},
        {"one repetition of a counter that is no number",
         {{Repetition("BM_Peak", "1", 5, {{"peak_MiB", 10}}), Repetition("BM_Peak", "1", 5, {{"peak_MiB", NAN}}),
           Repetition("BM_Peak", "1", 5, {{"peak_MiB", 10}})}},
         [](Bench::CJudge& j) { j.AtMost("peak", "BM_Peak/1", "peak_MiB", 256, "MiB"); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SJudged judged = JudgeOf(c.runs, c.judging);
        EXPECT_NE(judged.out.find("MISSED"), std::string::npos) << judged.out;
        EXPECT_EQ(judged.out.find(": met"), std::string::npos) << judged.out;
        EXPECT_NE(judged.out.find("goals MISSED (1 of 1)"), std::string::npos) << judged.out;
        EXPECT_EQ(judged.status, 1);
    }
}

// Growth is the figure at the large size over the figure at the small one.
TEST(JudgeFigures, GrowthIsTheLargeOverTheSmall)
{
    struct SCase {
        double small;
        double large;
        const char* shown;
        int status;
    } cases[] = {
        {10, 200, "close: 20.00x (goal <= 11.00x): MISSED", 1},
        {10, 100, "close: 10.00x (goal <= 11.00x): met", 0},
        {200, 10, "close: 0.05x (goal <= 11.00x): met", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.shown);
        const SJudged judged =
            JudgeOf({{Repetition("BM_Close", "1000", 5, {{"close", c.small}})},
                     {Repetition("BM_Close", "10000", 5, {{"close", c.large}})}},
                    [](Bench::CJudge& j) { j.Growth("close", "BM_Close/1000", "BM_Close/10000", "close", 11); });
        EXPECT_NE(judged.out.find(c.shown), std::string::npos) << judged.out;
        EXPECT_EQ(judged.status, c.status);
    }
}

// A pair is judged on the ratio of the medians, whatever the minimums say.
TEST(JudgeFigures, PairIsJudgedOnItsMediansNotItsMinimums)
{
    struct SCase {
        const char* name;
        Bench::SPairTimes times;
        const char* shown;
        int status;
    } cases[] = {
        {"fast once, slow as a rule",
         {{5, 20, 20, 20, 5}, {10, 10, 10, 10, 10}},
         "pair: 2.00x (goal <= 1.50x): MISSED",
         1},
        {"slow once, fast as a rule",
         {{40, 10, 10, 10, 40}, {5, 10, 10, 10, 10}},
         "pair: 1.00x (goal <= 1.50x): met",
         0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SJudged judged = JudgeOf({{Repetition("BM_Pair", "", 5)}},
                                       [&](Bench::CJudge& j) { j.Pair("pair", "BM_Pair", c.times, 1.5); });
        EXPECT_NE(judged.out.find(c.shown), std::string::npos) << judged.out;
        EXPECT_EQ(judged.status, c.status);
    }
}

// A step that misses at any size misses, though the last size meets it.
TEST(JudgeFigures, StepTableMissesAStepThatMissesAtAnySize)
{
    struct SCase {
        const char* name;
        double open[3];
        int status;
    } cases[] = {
        {"smallest", {1500, 400, 500}, 1},
        {"middle", {40, 1200, 500}, 1},
        {"largest", {40, 400, 1001}, 1},
        {"none", {40, 400, 1000}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SJudged judged =
            JudgeOf({{Repetition("BM_Site", "1000", 5, Timed({{"n", 1000}, {"open", c.open[0]}}))},
                     {Repetition("BM_Site", "10000", 5, Timed({{"n", 10000}, {"open", c.open[1]}}))},
                     {Repetition("BM_Site", "99999", 5, Timed({{"n", 99999}, {"open", c.open[2]}}))}},
                    [](Bench::CJudge& j) {
                        j.Steps("sites", {"BM_Site/1000", "BM_Site/10000", "BM_Site/99999"}, {}, 1000);
                    });
        EXPECT_NE(judged.out.find(c.status == 0 ? "goals met" : "goals MISSED (1 of 1)"), std::string::npos)
            << judged.out;
        EXPECT_EQ(judged.status, c.status);
    }
}

// "growth no worse than linear": each step's growth per tenfold of the site
// from each size to the next, the times below the floor counted as the
// floor, the sizes' own ratio taken into account; a step that does more at
// the largest size by design is judged there less what it does besides.
TEST(JudgeFigures, StepTableJudgesGrowthPerTenfold)
{
    struct SCase {
        const char* name;
        double n[3];
        double add[3];
        double open[3]; // "open" at each size, the step that "add" also does at the largest by design
        bool fasterByDesign;
        const char* shown;
        int status;
    } cases[] = {
        {"linear", {1000, 10000, 99999}, {12, 120, 1000}, {10, 100, 900}, false, "8.3   met", 0},
        {"nineteen times into the caps, each time within 1 s",
         {1000, 10000, 99999},
         {10, 30, 570},
         {10, 100, 900},
         false,
         "19.0   MISSED",
         1},
        {"seventeen times into the second size",
         {1000, 10000, 99999},
         {20, 420, 900},
         {10, 100, 900},
         false,
         " 21.0 2.1   MISSED",
         1},
        // However fast a step is, its growth shows: a quadratic one at any
        // speed is missed, a linear one met.
        {"quadratic, 3.5 ms at 10k and 350 ms at 100k",
         {1000, 10000, 100000},
         {0.035, 3.5, 350},
         {10, 100, 900},
         false,
         " 100.0 100.0   MISSED",
         1},
        {"quadratic, all of it below a millisecond",
         {1000, 10000, 100000},
         {0.0001, 0.01, 0.9},
         {10, 100, 900},
         false,
         " 100.0 90.0   MISSED",
         1},
        {"linear, all of it below a millisecond",
         {1000, 10000, 100000},
         {0.008, 0.08, 0.8},
         {10, 100, 900},
         false,
         " 10.0 10.0   met",
         0},
        {"flat below a millisecond, then linear",
         {1000, 10000, 99999},
         {0.4, 0.4, 4},
         {10, 100, 900},
         false,
         " 1.0 10.0   met",
         0},
        {"sizes six apart, linear", {1000, 10000, 62967}, {10, 100, 630}, {10, 100, 600}, false, "10.0   met", 0},
        {"sizes six apart, nine times",
         {1000, 10000, 62967},
         {10, 100, 900},
         {10, 100, 600},
         false,
         "15.6   MISSED",
         1},
        {"a second read of the list at the caps, by design",
         {1000, 10000, 99999},
         {10, 30, 570},
         {10, 100, 400},
         true,
         "5.7   met  (into the largest less \"open\" there: the list counted again)",
         0},
        {"by design, and faster than that",
         {1000, 10000, 99999},
         {10, 30, 570},
         {10, 100, 100},
         true,
         "15.7   MISSED  (into the largest less \"open\"",
         1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<BenchRun>> runs;
        std::vector<std::string> sizes;
        for (int k = 0; k < 3; ++k) {
            const std::string args = std::to_string(static_cast<int>(c.n[k]));
            runs.push_back(
                {Repetition("BM_Site", args, 5, Timed({{"n", c.n[k]}, {"add", c.add[k]}, {"open", c.open[k]}}))});
            sizes.push_back("BM_Site/" + args);
        }
        const SJudged judged = JudgeOf(runs, [&](Bench::CJudge& j) {
            std::map<std::string, Bench::SFasterByDesign> faster;
            if (c.fasterByDesign)
                faster["add"] = {"open", "the list counted again"};
            j.Steps("sites", sizes, {}, 1000, faster);
        });
        const size_t add = judged.out.find("  add ");
        ASSERT_NE(add, std::string::npos) << judged.out;
        const std::string row = judged.out.substr(add, judged.out.find('\n', add) - add);
        EXPECT_NE(row.find(c.shown), std::string::npos) << row;
        EXPECT_NE(judged.out.find(c.status == 0 ? "goals met" : "goals MISSED (1 of 2)"), std::string::npos)
            << judged.out;
        EXPECT_EQ(judged.status, c.status);
    }
}

// The growth per tenfold itself: the times as they are, however small, the
// sizes' ratio, no number.
TEST(JudgeFigures, StepGrowthIsPerTenfoldOfTheTimesAsTheyAre)
{
    EXPECT_DOUBLE_EQ(Bench::StepGrowth(30, 1000, 300, 10000), 10);
    EXPECT_NEAR(Bench::StepGrowth(30, 1000, 3000, 100000), 10, 1e-9);
    EXPECT_NEAR(Bench::StepGrowth(30, 1000, 120, 2000), 100, 1e-9); // four times for twice: quadratic
    EXPECT_DOUBLE_EQ(Bench::StepGrowth(1, 1000, 5, 10000), 5);
    EXPECT_NEAR(Bench::StepGrowth(3.5, 10000, 350, 100000), 100, 1e-9); // quadratic, fast
    EXPECT_NEAR(Bench::StepGrowth(0.002, 1000, 0.2, 10000), 100, 1e-9);
    EXPECT_NEAR(Bench::StepGrowth(0.002, 1000, 0.02, 10000), 10, 1e-9);
    EXPECT_DOUBLE_EQ(Bench::StepGrowth(200, 1000, -5, 10000), 0); // less another step's time: nothing left
    EXPECT_TRUE(std::isnan(Bench::StepGrowth(NAN, 1000, 50, 10000)));
    EXPECT_TRUE(std::isnan(Bench::StepGrowth(0, 1000, 50, 10000)));
    EXPECT_TRUE(std::isnan(Bench::StepGrowth(20, 1000, 50, 1000)));
}

// A step's time counts only where it was taken over runs of kStepSpanMs in
// all: a time of one fast run (or one that says no span) is a miss, with
// the sizes where it fell short, however its growth looks.
TEST(JudgeFigures, StepTimedOverTooShortASpanIsAMiss)
{
    EXPECT_EQ(Bench::kStepSpanMs, 200);
    struct SCase {
        const char* name;
        double span[2]; // NaN: none given
        const char* shown;
        int status;
    } cases[] = {
        {"both spans long enough", {200, 450}, "10.0   met", 0},
        {"the small one short", {199, 450}, "MISSED  (timed over less than 200 ms in all: BM_Site/1000: 199.0 ms)", 1},
        {"no span at the large one",
         {300, NAN},
         "MISSED  (timed over less than 200 ms in all: BM_Site/10000: nan ms)",
         1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, double> small = {{"n", 1000}, {"open", 2}};
        std::map<std::string, double> large = {{"n", 10000}, {"open", 20}};
        if (!std::isnan(c.span[0]))
            small[Bench::SpanCounter("open")] = c.span[0];
        if (!std::isnan(c.span[1]))
            large[Bench::SpanCounter("open")] = c.span[1];
        const SJudged judged =
            JudgeOf({{Repetition("BM_Site", "1000", 5, small)}, {Repetition("BM_Site", "10000", 5, large)}},
                    [](Bench::CJudge& j) {
                        j.Steps("sites", {"BM_Site/1000", "BM_Site/10000"}, {}, 1000);
                    });
        EXPECT_NE(judged.out.find(c.shown), std::string::npos) << judged.out;
        EXPECT_EQ(judged.out.find("open span"), std::string::npos) << judged.out; // no step of its own
        EXPECT_EQ(judged.status, c.status);
    }
}

// The step timer, on a clock of the test's own: a step is run until its runs
// add up to kStepSpanMs, undone between two runs (never after the last);
// its figure is the mean run, the worst over the calls of its name, and its
// span the least.
TEST(StepTimes, RunsAStepUntilItsRunsAddUpToTheSpan)
{
    double now = 0;
    double runMs = 0;
    Bench::CStepTimes steps([&] { return now; });
    int works = 0;
    int undos = 0;
    const auto work = [&] {
        ++works;
        now += runMs;
    };
    const auto undo = [&] {
        ++undos;
        now += 1000; // the undoing is not timed
    };
    struct SCase {
        double runMs;
        int runs;
    } cases[] = {{0.5, 400}, {7, 29}, {200, 1}, {900, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.runMs);
        runMs = c.runMs;
        works = undos = 0;
        EXPECT_DOUBLE_EQ(steps.Time("step " + std::to_string(c.runMs), work, undo), c.runMs);
        EXPECT_EQ(works, c.runs);
        EXPECT_EQ(undos, c.runs - 1);
        EXPECT_DOUBLE_EQ(steps.Spans().at("step " + std::to_string(c.runMs)), c.runMs * c.runs);
    }
    // The worst mean and the least span of the calls of one name.
    runMs = 0.5;
    steps.Time("tab", work, undo);
    runMs = 3;
    steps.Time("tab", work, undo);
    runMs = 1;
    steps.Time("tab", work, undo);
    EXPECT_DOUBLE_EQ(steps.Worst().at("tab"), 3);
    EXPECT_DOUBLE_EQ(steps.Spans().at("tab"), 200);
}

} // namespace
