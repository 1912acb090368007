// A list of 10,000 raw devices read from and written to JSON text, measured
// against JsonCpp's own parser and writer on the same data. Goal: each of our
// operations takes at most twice as long as the bare library operation.
#include <benchmark/benchmark.h>

#include <json/reader.h>
#include <json/writer.h>

#include <cstdio>
#include <map>
#include <string>

#include "JsonText.h"
#include "Records.h"

// The baseline is JsonCpp's classic Reader and FastWriter.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

constexpr int kRows = 10000;

Iot::ListResDevDB MakeList() {
    Iot::ListResDevDB list;
    list.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        Iot::SResDevDB& dev = list.emplace_back();
        dev.SetDevId(i + 1);
        dev.SetDevType(28 + i % 9);
        dev.SetMfId(i % 4);
        dev.SetDevName("device " + std::to_string(i));
        dev.SetIntfId(1 + i % 3);
        dev.SetIntfSub(i % 4);
        dev.SetDevAddr(std::to_string(i % 256));
        dev.SetRemark(i % 2 ? "" : "north wing");
    }
    return list;
}

const std::string& ListText() {
    static const std::string text = MakeList().ToJsonString(false);
    return text;
}

const Json::Value& ListValue() {
    static const Json::Value value = [] {
        Json::Value v;
        Json::Reader reader;
        reader.parse(ListText(), v);
        return v;
    }();
    return value;
}

void BM_FromJsonString(benchmark::State& state) {
    const std::string& text = ListText();
    for (auto _ : state) {
        Iot::ListResDevDB list;
        list.FromJsonString(text);
        benchmark::DoNotOptimize(list.data());
    }
}

void BM_JsonCppReaderParse(benchmark::State& state) {
    const std::string& text = ListText();
    for (auto _ : state) {
        Json::Value value;
        Json::Reader reader;
        reader.parse(text, value);
        benchmark::DoNotOptimize(value);
    }
}

void BM_ToJsonString(benchmark::State& state) {
    Iot::ListResDevDB list = MakeList();
    for (auto _ : state) {
        std::string text = list.ToJsonString(false);
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_JsonCppFastWriter(benchmark::State& state) {
    const Json::Value& value = ListValue();
    for (auto _ : state) {
        Json::FastWriter writer;
        std::string text = writer.write(value);
        benchmark::DoNotOptimize(text.data());
    }
}

// The two halves of the value-tree path (ToJson, then JsonWriteCompact) that
// ToJsonString avoids by writing its text straight from the registries.
void BM_ListToJsonTree(benchmark::State& state) {
    Iot::ListResDevDB list = MakeList();
    for (auto _ : state) {
        Json::Value value;
        list.ToJson(value, false);
        benchmark::DoNotOptimize(value);
    }
}

void BM_JsonWriteCompact(benchmark::State& state) {
    const Json::Value& value = ListValue();
    for (auto _ : state) {
        std::string text = Iot::JsonWriteCompact(value);
        benchmark::DoNotOptimize(text.data());
    }
}

BENCHMARK(BM_FromJsonString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonCppReaderParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToJsonString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonCppFastWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListToJsonTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWriteCompact)->Unit(benchmark::kMillisecond);

// Collects the mean real time of each benchmark so that the ratios can be
// printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        Ratio("FromJsonString / Reader::parse", "BM_FromJsonString", "BM_JsonCppReaderParse");
        Ratio("ToJsonString / FastWriter::write", "BM_ToJsonString", "BM_JsonCppFastWriter");
        std::printf("the value-tree path ToJsonString avoids:\n");
        Ratio("  building the Json::Value tree", "BM_ListToJsonTree", "BM_JsonCppFastWriter", false);
        Ratio("  JsonWriteCompact", "BM_JsonWriteCompact", "BM_JsonCppFastWriter", false);
    }

private:
    void Ratio(const char* label, const std::string& ours, const std::string& theirs, bool goal = true) const {
        auto a = times_.find(ours);
        auto b = times_.find(theirs);
        if (a == times_.end() || b == times_.end() || b->second <= 0) return;
        const double ratio = a->second / b->second;
        if (goal)
            std::printf("%-34s %.2fx (goal <= 2.00x) %s\n", label, ratio, ratio <= 2.0 ? "met" : "MISSED");
        else
            std::printf("%-34s %.2fx of FastWriter::write\n", label, ratio);
    }
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
