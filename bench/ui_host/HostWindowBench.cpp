// One run: opening the host window of a host with 50 modules and 10,000 raw
// devices (the window, its module frame with the module tree, request 202
// read into the frame's list and the selected module's rows, request 522)
// beside the bare cost of the same work: the same two exchanges over a bare
// socket, the same 202 answer read into a record list, and a plain
// QTreeWidget filled with the same module and row texts. Goal: ratio <= 1.5.
// Runs on Qt's offscreen platform; neither side is shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchHost.h"
#include "FakeHost.h"
#include "FakeUiLists.h"
#include "GbkQt.h"
#include "IotClient.h"
#include "JsonOut.h"
#include "ScriptedPrompt.h"
#include "WaitCursor.h"
#include "formDevMain.h"
#include "frameIntf.h"
#include "ReportList.h"

namespace {

constexpr int kModules = 50;
constexpr int kDevices = 10000;
constexpr int kDevTypes = 5;

std::unique_ptr<FakeHost::CFakeHost> gHost;
std::string gDevAnswer; // the 202 answer, built once and served as it is

// Module i (0-based): id and address i + 1; the last one is a built-in IP
// module, so its devices are listed when the frame selects it.
int ModuleType(int i)
{
    static const int kTypes[] = {3, 4, 5, 1};
    return i == kModules - 1 ? 1 : kTypes[i % 4];
}

const char* ModuleTypeName(int type)
{
    switch (type) {
    case 1: return "内置IP模块";
    case 3: return "RS232/485模块";
    case 4: return "无端口模块";
    default: return "AI/DI模块";
    }
}

std::string DevTypeName(int type) { return FakeHost::Gbk("设备类型") + std::to_string(type); }

void FillHost()
{
    auto lock = gHost->Lock();
    FakeHost::SHostTables& tables = gHost->Tables();
    std::vector<std::string> rows;
    for (int type : {1, 3, 4, 5})
        rows.push_back(FakeHost::JsonObject()
                           .Int("intf_type", type)
                           .Str("intf_type_name", FakeHost::Gbk(ModuleTypeName(type)))
                           .Text());
    tables.intfTypes = FakeHost::JsonArray(rows);
    rows.clear();
    for (int t = 0; t < kDevTypes; ++t)
        rows.push_back(FakeHost::JsonObject().Int("dev_type", 32 + t).Str("dev_type_name", DevTypeName(32 + t)).Text());
    tables.devTypes = FakeHost::JsonArray(rows);
    tables.intfs.clear();
    for (int i = 0; i < kModules; ++i)
        tables.intfs.push_back({i + 1, ModuleType(i), i + 1, 5000 + i, ""});

    rows.clear();
    for (int i = 0; i < kDevices; ++i) {
        FakeHost::SRawDevRow row;
        row.dev_id = i + 1;
        row.dev_type = 32 + i % kDevTypes;
        row.mf_id = 0;
        row.dev_name = FakeHost::Gbk("机房设备") + std::to_string(i + 1);
        row.intf_id = 1 + i % kModules;
        row.intf_sub = (i / kModules) % 4;
        row.dev_addr = "192.168.1." + std::to_string(i % 250 + 1);
        rows.push_back(FakeHost::RawDevRowJson(row));
    }
    gDevAnswer = FakeHost::JsonArray(rows);
    gHost->Script(202, FakeHost::SReply::Ok(gDevAnswer));
}

// Header and body sent as one piece; true when the host answered success.
bool BareExchange(int32_t number, const std::string& body, Bench::SBareAnswer& answer)
{
    const int32_t header[2] = {number, static_cast<int32_t>(body.size())};
    std::string request(reinterpret_cast<const char*>(header), 8);
    request += body;
    return Bench::BareExchange(gHost->Address(), FakeHost::kRequestPort, {request}, &answer) && answer.result == 0;
}

// A client after the login sequence (not timed).
Iot::CIotClient* LoggedInClient()
{
    auto* client = new Iot::CIotClient(gHost->Address());
    Iot::CErrorMsg error;
    if (client->Init("1.0.0.1", &error) != 0) {
        delete client;
        return nullptr;
    }
    return client;
}

// The host window's opening: built (202, 522, the module frame with its
// tree and rows) and destroyed with its client.
bool OpenHostWindowOnce(Iot::CIotClient* client)
{
    auto window = std::make_unique<TfrmDevMain>(nullptr, client);
    const bool ok = window->frmeIntf != nullptr && window->frmeIntf->lvDev->topLevelItemCount() > 0;
    window.reset();
    return ok;
}

// What the bare work needs of the login's lists.
struct SBareContext {
    Iot::ListResIntfDB modules;
    std::map<int, std::string> intfTypeNames;
    std::map<int, std::string> devTypeNames;
};

bool MakeBareContext(SBareContext& context)
{
    std::unique_ptr<Iot::CIotClient> login(LoggedInClient());
    if (!login)
        return false;
    context.modules = login->GetIntfList();
    for (const auto& type : login->GetIntfTypeList())
        context.intfTypeNames[type.intf_type] = type.intf_type_name;
    for (const auto& type : login->GetDevTypeList())
        context.devTypeNames[type.dev_type] = type.dev_type_name;
    return true;
}

// The same exchanges over a bare socket, the same answer read into a
// record list, the same texts in plain tree widgets.
bool BareSameWorkOnce(SBareContext& context)
{
    Bench::SBareAnswer answer;
    if (!BareExchange(202, "{\"intf_id\":0,\"only_unused\":0}", answer))
        return false;
    Iot::ListResDevDB devs;
    devs.FromJsonString(answer.text);

    auto tree = std::make_unique<QTreeWidget>();
    for (const Iot::SResIntfDB& intf : context.modules) {
        auto* root = new QTreeWidgetItem(tree.get());
        root->setText(0, QStringLiteral("[%1] ").arg(intf.intf_addr) + FromGbk(context.intfTypeNames[intf.intf_type]));
        if (intf.intf_type == 3) {
            for (int port = 1; port <= 4; ++port)
                new QTreeWidgetItem(root, QStringList{QStringLiteral("COM%1").arg(port)});
        }
    }
    const int shownIntf = context.modules.back().intf_id;
    auto list = std::make_unique<QTreeWidget>();
    list->setColumnCount(6);
    QList<QTreeWidgetItem*> rows;
    for (const Iot::SResDevDB& dev : devs) {
        if (dev.intf_id != shownIntf)
            continue;
        auto* row = new QTreeWidgetItem;
        row->setText(0, QString::number(dev.dev_id));
        row->setText(1, QStringLiteral("[%1] ").arg(dev.dev_type) + FromGbk(context.devTypeNames[dev.dev_type]));
        row->setText(3, FromGbk(dev.dev_addr));
        row->setText(4, FromGbk(dev.dev_name));
        rows.append(row);
    }
    list->addTopLevelItems(rows);

    if (!BareExchange(522, "{\"param_key\":\"DB_VER\",\"param_value\":\"\",\"remark\":\"\"}", answer))
        return false;
    Iot::SSysParamDB version;
    version.FromJsonString(answer.text);
    benchmark::DoNotOptimize(version.param_value);
    list.reset();
    tree.reset();
    return !rows.isEmpty();
}

void BM_OpenHostWindow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Iot::CIotClient* client = LoggedInClient();
        gHost->ClearLog();
        state.ResumeTiming();
        if (client == nullptr || !OpenHostWindowOnce(client)) {
            state.SkipWithError("opening failed");
            break;
        }
    }
}
BENCHMARK(BM_OpenHostWindow)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_BareSameWork(benchmark::State& state)
{
    SBareContext context;
    if (!MakeBareContext(context)) {
        state.SkipWithError("login failed");
        return;
    }
    for (auto _ : state) {
        if (!BareSameWorkOnce(context)) {
            state.SkipWithError("bare work failed");
            break;
        }
        state.PauseTiming();
        gHost->ClearLog();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareSameWork)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Both, one after the other in every iteration, so that a change of the
// machine's load hits both alike; the ratio of their summed times is the
// figure to report.
void BM_PairedRatio(benchmark::State& state)
{
    SBareContext context;
    if (!MakeBareContext(context)) {
        state.SkipWithError("login failed");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration mine{}, bare{};
    for (auto _ : state) {
        state.PauseTiming();
        Iot::CIotClient* client = LoggedInClient();
        gHost->ClearLog();
        auto t0 = Clock::now();
        const bool opened = client != nullptr && OpenHostWindowOnce(client);
        auto t1 = Clock::now();
        gHost->ClearLog();
        auto t2 = Clock::now();
        const bool done = BareSameWorkOnce(context);
        auto t3 = Clock::now();
        state.ResumeTiming();
        if (!opened || !done) {
            state.SkipWithError("work failed");
            break;
        }
        mine += t1 - t0;
        bare += t3 - t2;
    }
    const double mineMs = std::chrono::duration<double, std::milli>(mine).count();
    const double bareMs = std::chrono::duration<double, std::milli>(bare).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = n > 0 ? mineMs / n : 0;
    state.counters["bare_ms"] = n > 0 ? bareMs / n : 0;
    state.counters["ratio"] = bareMs > 0 ? mineMs / bareMs : 0;
}
BENCHMARK(BM_PairedRatio)->Iterations(60);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
                auto ratio = run.counters.find("ratio");
                if (ratio != run.counters.end())
                    paired = ratio->second.value;
            }
    }
    std::map<std::string, double> times;
    double paired = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    InstallRequestWaitCursor();
    // A failure shows no box; its text is printed after the run.
    CScriptedPrompt prompt;
    CScopedPrompt usePrompt(prompt);

    FakeHost::SHostOptions options;
    options.extraServices = false;
    gHost = Bench::StartFakeHost(options);
    if (!gHost)
        return 1;
    FillHost();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto m = reporter.times.find("BM_OpenHostWindow");
    auto b = reporter.times.find("BM_BareSameWork");
    if (m != reporter.times.end() && b != reporter.times.end() && b->second > 0)
        std::printf("%-18s / %-18s = %.2f (separate runs)\n", "BM_OpenHostWindow", "BM_BareSameWork",
                    m->second / b->second);
    if (reporter.paired > 0)
        std::printf("opening / bare, paired in each iteration = %.2f (goal <= 1.50)\n", reporter.paired);
    for (const QString& text : prompt.MessageTexts())
        std::printf("message: %s\n", text.toUtf8().constData());
    gHost->Stop();
    gHost.reset();
    return 0;
}
