// The judge of the benchmark goals, fed with the runs Google Benchmark
// would report: what it prints and the exit status it gives.
#include <gtest/gtest.h>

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
    Report({Repetition("BM_Site", "1000", 5, {{"n", 1000}, {"open", 40}, {"close", 10}, {"nodes", 5000}})});
    Report({Repetition("BM_Site", "10000", 5, {{"n", 10000}, {"open", 400}, {"close", 1200}, {"nodes", 50000}})});
    int status = -1;
    const std::string out = Printed(
        [&] { judge.Steps("large sites", {"BM_Site/1000", "BM_Site/10000", "BM_Site/99999"}, {"nodes"}, 1000); },
        &status);
    EXPECT_NE(out.find("BM_Site/99999: not run"), std::string::npos) << out;
    EXPECT_EQ(out.find("nodes"), std::string::npos) << out;
    EXPECT_NE(out.find("MISSED"), std::string::npos) << out;
    EXPECT_NE(out.find("goals MISSED (1 of 2)"), std::string::npos) << out;
    EXPECT_EQ(status, 1);
}

} // namespace
