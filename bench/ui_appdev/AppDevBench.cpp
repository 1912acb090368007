// One run: building the application-device frame (requests 305 and 310 and
// the area tree) for a host with 500 areas and 10,000 application devices,
// beside the bare cost of the same work (parsing the same answers into the
// record lists and filling a plain QTreeWidget with the same nodes).
// Goal: frame / bare <= 1.5. The frame is also built for 1,000 to 10,000
// devices, so that the fit shows how the build grows with the devices.
// Runs on Qt's offscreen platform against a fake host on loopback.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <chrono>
#include <ctime>
#include <clocale>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BenchHost.h"
#include "FakeHost.h"
#include "FakeUiLists.h"
#include "GbkQt.h"
#include "IotClient.h"
#include "JsonOut.h"
#include "ScriptedPrompt.h"
#include "frameDevUiInfo.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAreas = 500;
constexpr int kDevices = 10000;

std::unique_ptr<FakeHost::CFakeHost> gHost;

// Ten roots; every other area hangs below the area with half its id, so the
// tree is several levels deep.
std::string AreaAnswer()
{
    std::vector<std::string> rows;
    for (int id = 1; id <= kAreas; ++id) {
        FakeHost::SAreaRow row;
        row.area_id = id;
        row.area_name = FakeHost::Gbk("区域") + std::to_string(id);
        row.parent_area_id = id <= 10 ? -1 : id / 2;
        rows.push_back(FakeHost::AreaRowJson(row));
    }
    return FakeHost::JsonArray(rows);
}

std::string DeviceAnswer(int devices)
{
    std::vector<std::string> rows;
    for (int id = 1; id <= devices; ++id) {
        FakeHost::SUiDevRow row;
        row.ui_dev_id = id;
        row.ui_dev_type = 1 + id % 2;
        row.ui_dev_name = FakeHost::Gbk("应用设备") + std::to_string(id);
        row.area_id = 1 + (id * 7) % kAreas;
        row.dev_id = id;
        rows.push_back(FakeHost::UiDevRowJson(row));
    }
    return FakeHost::JsonArray(rows);
}

const std::string& Areas()
{
    static const std::string text = AreaAnswer();
    return text;
}

const std::string& Devices(int count)
{
    static std::map<int, std::string> texts;
    auto it = texts.find(count);
    if (it == texts.end())
        it = texts.emplace(count, DeviceAnswer(count)).first;
    return it->second;
}

// The host answers from prepared texts, so that it adds little of its own.
void ScriptHost(int devices)
{
    gHost->Script(305, FakeHost::SReply::Ok(Devices(devices)));
    gHost->Script(310, FakeHost::SReply::Ok(Areas()));
}

// The bare cost: the same answers parsed into the record lists, and the
// same nodes (text only, in the same places) in a plain QTreeWidget.
QTreeWidget* BareBuild(const std::string& deviceText, const std::string& areaText)
{
    Iot::ListResDevUiDB devices;
    devices.FromJsonString(deviceText);
    Iot::ListResAreaDB areas;
    areas.FromJsonString(areaText);

    auto* tree = new QTreeWidget;
    std::unordered_map<int, std::vector<const Iot::SResAreaDB*>> children;
    std::unordered_map<int, std::vector<const Iot::SResDevUiDB*>> byArea;
    for (const Iot::SResAreaDB& area : areas)
        children[area.parent_area_id].push_back(&area);
    for (const Iot::SResDevUiDB& device : devices)
        byArea[device.area_id].push_back(&device);
    QList<QTreeWidgetItem*> roots;
    std::vector<std::pair<QTreeWidgetItem*, int>> stack;
    for (const Iot::SResAreaDB* root : children[-1]) {
        auto* node = new QTreeWidgetItem(QStringList(FromGbk(root->area_name)));
        roots.append(node);
        stack.emplace_back(node, root->area_id);
        while (!stack.empty()) {
            auto [parent, id] = stack.back();
            stack.pop_back();
            for (const Iot::SResDevUiDB* device : byArea[id])
                parent->addChild(new QTreeWidgetItem(QStringList(FromGbk(device->ui_dev_name))));
            for (const Iot::SResAreaDB* child : children[id]) {
                auto* node = new QTreeWidgetItem(QStringList(FromGbk(child->area_name)));
                parent->addChild(node);
                stack.emplace_back(node, child->area_id);
            }
        }
    }
    tree->addTopLevelItems(roots);
    tree->topLevelItem(0)->setExpanded(true);
    return tree;
}

// The bytes of one request without a body and of its answer, moved with
// plain socket calls: what the wire alone costs.
bool BareTransfer(int number)
{
    const int32_t header[2] = {number, 0};
    Bench::SBareAnswer answer;
    return Bench::BareExchange(gHost->Address(), FakeHost::kRequestPort,
                               {std::string_view(reinterpret_cast<const char*>(header), sizeof header)}, &answer);
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The CPU time of the calling thread, in ms.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The frame and the bare cost by turns, so that both meet the same load of
// the machine. Each is timed to the end of its build; the frame's and the
// bare tree's destruction are not counted. Besides the real time, the CPU
// time of the client's thread: the fake host runs in this process, and
// the real time of the frame also holds the host's own work of sending
// the answers, which a real host does elsewhere; and the time of the same
// two exchanges over plain sockets, the floor of the wire.
void BM_FrameVsBare(benchmark::State& state)
{
    ScriptHost(kDevices);
    Iot::CIotClient client(gHost->Address());
    Clock::duration frameTime{};
    Clock::duration bareTime{};
    Clock::duration wireTime{};
    double frameCpu = 0;
    double bareCpu = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        double cpu = ThreadCpuMs();
        auto* frame = new TfrmeDevUiInfo(nullptr, &client);
        frameCpu += ThreadCpuMs() - cpu;
        frameTime += Clock::now() - start;
        if (frame->tvDevUi->topLevelItemCount() != 10)
            state.SkipWithError("the frame built another tree");
        delete frame;
        gHost->ClearLog();

        start = Clock::now();
        cpu = ThreadCpuMs();
        QTreeWidget* tree = BareBuild(Devices(kDevices), Areas());
        bareCpu += ThreadCpuMs() - cpu;
        bareTime += Clock::now() - start;
        delete tree;

        start = Clock::now();
        if (!BareTransfer(305) || !BareTransfer(310))
            state.SkipWithError("the bare transfer failed");
        wireTime += Clock::now() - start;
        gHost->ClearLog();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = Ms(frameTime) / n;
    state.counters["bare_ms"] = Ms(bareTime) / n;
    state.counters["ratio"] = Ms(frameTime) / Ms(bareTime);
    state.counters["cpu_ratio"] = frameCpu / bareCpu;
    state.counters["wire_ms"] = Ms(wireTime) / n;
    state.counters["wire_ratio"] = Ms(frameTime) / (Ms(bareTime) + Ms(wireTime));
}
BENCHMARK(BM_FrameVsBare)->Iterations(15)->UseRealTime()->Unit(benchmark::kMillisecond);

// The frame as the host window makes it, for a growing number of devices
// (500 areas each time).
void BM_Frame(benchmark::State& state)
{
    const int devices = static_cast<int>(state.range(0));
    ScriptHost(devices);
    Iot::CIotClient client(gHost->Address());
    for (auto _ : state) {
        auto* frame = new TfrmeDevUiInfo(nullptr, &client);
        benchmark::DoNotOptimize(frame->tvDevUi->topLevelItemCount());
        state.PauseTiming();
        delete frame;
        gHost->ClearLog();
        state.ResumeTiming();
    }
    state.SetComplexityN(devices);
}
BENCHMARK(BM_Frame)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(kDevices)
    ->Complexity(benchmark::oN)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Keeps the ratio and the medians of the growing builds.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration && run.counters.count("ratio")) {
                ratio = run.counters.at("ratio");
                cpuRatio = run.counters.at("cpu_ratio");
                wireRatio = run.counters.at("wire_ratio");
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.args] = run.GetAdjustedRealTime();
        }
    }
    double ratio = 0;
    double cpuRatio = 0;
    double wireRatio = 0;
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // A failed request must not wait for a person.
    CScriptedPrompt prompt;
    CScopedPrompt usePrompt(prompt);

    FakeHost::SHostOptions options;
    options.extraServices = false;
    gHost = Bench::StartFakeHost(options);
    if (!gHost)
        return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.ratio > 0) {
        std::printf("frame / bare (500 areas, 10000 devices) = %.2f real time (goal <= 1.50)\n", reporter.ratio);
        std::printf("frame / bare, CPU time of the client's thread = %.2f\n", reporter.cpuRatio);
        std::printf("frame / (bare + the same bytes over plain sockets) = %.2f\n", reporter.wireRatio);
    }
    const auto small = reporter.medians.find("1000");
    const auto large = reporter.medians.find("10000");
    if (small != reporter.medians.end() && large != reporter.medians.end() && small->second > 0)
        std::printf("frame with 10000 devices / with 1000 = %.2f (devices x 10)\n", large->second / small->second);
    if (!prompt.Records().empty())
        std::printf("%zu message boxes were shown: a request failed\n", prompt.Records().size());
    gHost->Stop();
    return 0;
}
