// What the operator waits for in the host window, against a fake host on
// the benchmarks' loopback range (Qt's offscreen platform).
//
// BM_OpenVsBare: for hosts with 50 modules and 1,000 and 10,000 raw
// devices, the login, opening the host window (its requests, the module
// tree), showing it with its first paint, and choosing every module in
// turn, so that every row is built, not only the 200 of the module shown
// first; by turns in the same iterations, the bare same work: the same
// requests over plain sockets, a bare Json::Reader parse of each answer,
// every text converted from GBK, a plain tree and a plain list filled with
// the same module texts and rows, shown and painted. Goal: window / bare <=
// 1.5 (medians; minimums printed too).
//
// BM_LargeHost: hosts with 1k, 10k and 99,999 raw devices (the device added
// by hand brings the largest to 100,000, the most a list answer may hold);
// each step timed on its own: opening the window, choosing the IP module
// (half of the devices) while another module is shown, each tab and back,
// adding, renaming and deleting a raw device, closing. Goal: every step
// <= 1 s, growth no worse than linear (or n log n): from each size to the
// next, each step's time grows at most 15 times per tenfold of the host
// (Bench::kStepGrowthGoal, which says why), each time the mean of runs of
// the step that add up to Bench::kStepSpanMs, the step undone between them
// (Bench::CStepTimes), so that a fast step's growth shows as it is. By
// design, adding a device to the largest host grows faster: near
// the cap the host's device list is counted again before the add
// (kListNearRecords; before the dialog and again after the operator's
// input), reads of the whole list that the add does not do at 10k; its
// growth into the largest host is judged on its time there less the
// opening's (which reads the whole list too and builds the window's rows).
// Each size runs three times, the sizes by turns; a step's figure is the
// median of its worst times.
//
// BM_CloseLargeHost: closing the window of the large hosts of 10k and
// 99,999 raw devices as it opens (the IP module chosen: half of the devices
// listed), each time in a fresh process that opens it, nothing else timed;
// the sizes by turns, the median of nine closes each. Goal: closing at most
// 11 times slower for ten times the devices.
//
// BM_OpenEscaped: the host of 99,999 raw devices whose answer writes every
// device's number in \u escapes (the names read as in the plain answer):
// the login and opening the window, shown and painted. Goal: <= 1 s, as
// every step at the caps.
//
// BM_OpenUnreadMember: the host of one raw device whose answer (202) holds,
// besides the device's members, a member "x" that no record reads, holding
// an object of as many distinct short members as the client's value-tree
// bound lets through within the 16 MiB answer cap: the login and opening
// the window, shown and painted; in turn the answer as it is (0), after a
// comment (1), with every member of "x" holding the number "0." in the
// reader's lenient form (2), and with a '[' after a comment in place of
// the comma before "x", which the reader takes for that comma (3), each
// read in the one pass. Goal: <= 1 s each, as every step at the caps.
//
// BM_WindowPeak: the resident peak of the process as the operator runs it
// (a fresh process of this program that logs in and opens the window, shown
// and painted, nothing else) against a host whose raw-device answer (202)
// is, in turn: one record with a nested object of as many distinct short
// members as the client's value-tree bound lets through within the 16 MiB
// answer cap, after a '[' for a comma (Bench::BracketForCommaMembersAnswer:
// the costliest shape per byte of text for the library's value tree that
// is still read, read in the one pass); and 100,000 real devices, the
// element limit. Each must be read. Goal: peak <= 256 MiB for each.
//
// BM_ManyModules: hosts with 1k, 10k and 100k modules (every fourth one an
// RS232/485 module with its four ports) and 1,000 raw devices; the login
// and opening the window, shown and painted, timed apart from closing it.
// Goal: opening and closing each <= 1 s at 100k modules, growth no worse
// than linear (as above: at most 15 times per tenfold of the modules, each
// time over runs of Bench::kStepSpanMs; three runs of each size by turns,
// the medians).
//
// BM_CloseManyModules: closing the window of the hosts of 10k and 100k
// modules as it opens, each time in a fresh process that opens it, nothing
// else timed; the sizes by turns, the median of nine closes each. Goal:
// closing at most 11 times slower for ten times the modules.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchHost.h"
#include "Judge.h"
#include "WindowSteps.h"
#include "FakeHost.h"
#include "FakeUiLists.h"
#include "GbkQt.h"
#include "IotClient.h"
#include "JsonText.h"
#include "JsonOut.h"
#include "ModalAction.h"
#include "ScriptedPrompt.h"
#include "LimitedEdit.h"
#include "Prompt.h"
#include "WaitCursor.h"
#include "formDevMain.h"
#include "formInstallDev.h"
#include "frameIntf.h"
#include "ReportList.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kModules = 50;
constexpr int kDevTypes = 5;
constexpr int kIpModule = kModules; // the last module, a built-in IP module
constexpr int kOtherModule = 2; // a module without ports, with its share of the devices

std::unique_ptr<FakeHost::CFakeHost> gHost;
CScriptedPrompt* gPrompt = nullptr;
std::map<int, Bench::SPairTimes> gOpenPairs; // by the number of raw devices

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
    case 1:
        return "内置IP模块";
    case 3:
        return "RS232/485模块";
    case 4:
        return "无端口模块";
    default:
        return "AI/DI模块";
    }
}

std::string DevTypeName(int type)
{
    return FakeHost::Gbk("设备类型") + std::to_string(type);
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The name of raw device i (0-based) of FillHost.
std::string FillHostDevName(int i)
{
    return FakeHost::Gbk("机房设备") + std::to_string(i + 1);
}

// The host's modules and `devices` raw devices. With `crowdIp`, half of
// the devices are on the IP module (the large sites); otherwise they are
// spread evenly over the modules.
void FillHost(int devices, bool crowdIp)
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
    // A type that the IP module takes, for the device added by hand.
    rows.push_back(FakeHost::JsonObject().Int("dev_type", 256).Str("dev_type_name", DevTypeName(256)).Text());
    tables.devTypes = FakeHost::JsonArray(rows);
    tables.intfs.clear();
    for (int i = 0; i < kModules; ++i)
        tables.intfs.push_back({i + 1, ModuleType(i), i + 1, 5000 + i, ""});

    FakeHost::SUiLists& lists = gHost->State<FakeHost::SUiLists>();
    lists.devs.clear();
    lists.uiDevs.clear();
    lists.areas.clear();
    lists.devs.reserve(static_cast<size_t>(devices));
    for (int i = 0; i < devices; ++i) {
        FakeHost::SRawDevRow row;
        row.dev_id = i + 1;
        row.dev_type = 32 + i % kDevTypes;
        row.mf_id = 0;
        row.dev_name = FillHostDevName(i);
        row.intf_id = crowdIp && i % 2 == 0 ? kIpModule : 1 + i % kModules;
        row.intf_sub = (i / kModules) % 4;
        row.dev_addr = "192.168." + std::to_string(i / 250 % 250) + "." + std::to_string(i % 250 + 1);
        lists.devs.push_back(row);
    }
}

// Every node of the module tree chosen in turn, as the operator does to
// see every module's devices; the number of rows built.
int ChooseEveryModule(TfrmeIntf* frame)
{
    QTreeWidget* tree = frame->tvIntf;
    int rows = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* module = tree->topLevelItem(i);
        if (module->childCount() == 0) {
            SelectItem(tree, module);
            rows += frame->lvDev->topLevelItemCount();
        }
        for (int port = 0; port < module->childCount(); ++port) {
            SelectItem(tree, module->child(port));
            rows += frame->lvDev->topLevelItemCount();
        }
    }
    return rows;
}

// The login, the window opened, shown and painted, and every module chosen.
// The rows built; -1 when the login failed.
int ProgramOnce()
{
    auto* client = new Iot::CIotClient(gHost->Address());
    Iot::CErrorMsg error;
    if (client->Init("1.0.0.1", &error) != 0) {
        delete client;
        return -1;
    }
    auto window = std::make_unique<TfrmDevMain>(nullptr, client); // owns the client
    window->show();
    window->repaint();
    const int rows = ChooseEveryModule(window->frmeIntf);
    window->repaint();
    return rows;
}

// The requests the program sent for ProgramOnce, replayed by the bare side.
std::vector<std::pair<int32_t, std::string>> gRequests;

void ConvertTexts(const Json::Value& value)
{
    if (value.isString()) {
        benchmark::DoNotOptimize(FromGbk(value.asString()));
    } else if (value.isArray() || value.isObject()) {
        for (const Json::Value& member : value)
            ConvertTexts(member);
    }
}

// The same requests over plain sockets, each answer parsed with a bare
// Json::Reader and every text in it converted from GBK; the module tree
// and the device list filled with the same texts (every row, module by
// module and port by port), shown and painted.
int BareOnce()
{
    Json::Reader reader;
    Json::Value modules;
    Json::Value devs;
    std::map<int, QString> typeNames;
    for (const auto& [number, body] : gRequests) {
        const int32_t header[2] = {number, static_cast<int32_t>(body.size())};
        Bench::SBareAnswer answer;
        if (!Bench::BareExchange(gHost->Address(), FakeHost::kRequestPort,
                                 {std::string_view(reinterpret_cast<const char*>(header), sizeof header), body},
                                 &answer) ||
            answer.result != 0)
            return -1;
        Json::Value value;
        if (!answer.text.empty() && !reader.parse(answer.text, value, false))
            return -1;
        ConvertTexts(value);
        if (number == 202)
            devs = std::move(value);
        else if (value.isArray() && !value.empty() && value[0].isMember("intf_addr"))
            modules = std::move(value);
        else if (value.isArray() && !value.empty() && value[0].isMember("dev_type_name")) {
            for (const Json::Value& type : value)
                typeNames[type["dev_type"].asInt()] = FromGbk(type["dev_type_name"].asString());
        }
    }

    auto window = std::make_unique<QWidget>();
    window->resize(800, 600);
    auto* tree = new QTreeWidget(window.get());
    tree->setGeometry(0, 0, 200, 600);
    auto* list = new QTreeWidget(window.get());
    list->setGeometry(200, 0, 600, 600);
    list->setColumnCount(6);
    std::map<int, std::vector<const Json::Value*>> byModule;
    for (const Json::Value& dev : devs)
        byModule[dev["intf_id"].asInt()].push_back(&dev);
    struct SShown {
        int intfId;
        int port; // -1: the whole module
    };
    std::vector<SShown> shown;
    for (const Json::Value& module : modules) {
        auto* root = new QTreeWidgetItem(tree);
        root->setText(0, QStringLiteral("[%1] ").arg(module["intf_addr"].asInt()) + QStringLiteral("模块"));
        if (module["intf_type"].asInt() == 3) {
            for (int port = 1; port <= 4; ++port) {
                new QTreeWidgetItem(root, QStringList{QStringLiteral("COM%1").arg(port)});
                shown.push_back({module["intf_id"].asInt(), port - 1});
            }
        } else {
            shown.push_back({module["intf_id"].asInt(), -1});
        }
    }
    window->show();
    window->repaint();
    int rows = 0;
    for (const SShown& what : shown) {
        list->clear();
        QList<QTreeWidgetItem*> items;
        for (const Json::Value* dev : byModule[what.intfId]) {
            if (what.port >= 0 && (*dev)["intf_sub"].asInt() != what.port)
                continue;
            auto* row = new QTreeWidgetItem;
            row->setText(0, QString::number((*dev)["dev_id"].asInt()));
            row->setText(1, typeNames[(*dev)["dev_type"].asInt()]);
            row->setText(3, FromGbk((*dev)["dev_addr"].asString()));
            row->setText(4, FromGbk((*dev)["dev_name"].asString()));
            items.append(row);
        }
        list->addTopLevelItems(items);
        rows += list->topLevelItemCount();
    }
    window->repaint();
    return rows;
}

// The window and the bare work by turns (which goes first alternates).
void BM_OpenVsBare(benchmark::State& state)
{
    const int devices = static_cast<int>(state.range(0));
    Bench::SPairTimes& pairs = gOpenPairs[devices];
    FillHost(devices, false);
    gHost->ClearLog();
    if (ProgramOnce() != devices) {
        state.SkipWithError("the window did not list every device");
        return;
    }
    gRequests.clear();
    for (const FakeHost::SRequest& request : gHost->Log(FakeHost::kRequestPort))
        gRequests.emplace_back(request.number, request.body);
    gHost->ClearLog();
    if (BareOnce() != devices) {
        state.SkipWithError("the bare work did not list every device");
        return;
    }
    bool programFirst = true;
    for (auto _ : state) {
        int programRows = 0;
        int bareRows = 0;
        auto program = [&] {
            const Clock::time_point start = Clock::now();
            programRows = ProgramOnce();
            pairs.mine.push_back(Ms(Clock::now() - start));
        };
        auto bare = [&] {
            const Clock::time_point start = Clock::now();
            bareRows = BareOnce();
            pairs.bare.push_back(Ms(Clock::now() - start));
        };
        if (programFirst) {
            program();
            bare();
        } else {
            bare();
            program();
        }
        programFirst = !programFirst;
        gHost->ClearLog();
        if (programRows != devices || bareRows != devices) {
            state.SkipWithError("a side did not list every device");
            break;
        }
    }
    state.counters["requests"] = static_cast<double>(gRequests.size());
}
BENCHMARK(BM_OpenVsBare)->Arg(1000)->Arg(10000)->Iterations(16)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- Large hosts ----------------------------------------------------------------

// The login to the fake host and the host window that it opens, shown and
// painted (the window owns the client); the events that this posts are the
// caller's to process. `loggedIn`, when given, tells whether the login
// succeeded.
std::unique_ptr<TfrmDevMain> OpenWindow(bool* loggedIn = nullptr)
{
    auto* client = new Iot::CIotClient(gHost->Address());
    Iot::CErrorMsg error;
    const bool login = client->Init("1.0.0.1", &error) == 0;
    if (loggedIn != nullptr)
        *loggedIn = login;
    auto window = std::make_unique<TfrmDevMain>(nullptr, client);
    window->show();
    window->repaint();
    return window;
}

void BM_LargeHost(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FillHost(n, true);
    Bench::CStepTimes steps;
    int failures = 0;
    // A step timed over enough runs, `undo` between them.
    auto step = [&](const char* name, const std::function<void()>& work, const std::function<void()>& undo) {
        Bench::TimeWindowStep(steps, name, work, undo);
    };
    for (auto _ : state) {
        gPrompt->Clear();
        std::unique_ptr<TfrmDevMain> window;
        step(
            "open", [&] { window = OpenWindow(); }, [&] { window.reset(); });
        auto module = [&] { return window->frmeIntf->tvIntf->topLevelItem(kIpModule - 1); };
        // The window opens on the IP module: another module is chosen first,
        // so that the step moves the selection to the IP module and builds
        // its rows, as the operator's click does.
        QTreeWidget* tree = window->frmeIntf->tvIntf;
        auto other = [&] { SelectItem(tree, tree->topLevelItem(kOtherModule - 1)); };
        other();
        const bool moved = tree->currentItem() == tree->topLevelItem(kOtherModule - 1);
        step(
            "select module", [&] { SelectItem(tree, module()); }, other);
        bool ok =
            moved && tree->currentItem() == module() && window->frmeIntf->lvDev->topLevelItemCount() >= (n + 1) / 2;
        Bench::TimeTabSteps(step, window->pageMain, window.get());
        SelectItem(window->frmeIntf->tvIntf, module());

        // The IP module lists half of the devices and its share of the rest:
        // the list is counted before the device is added.
        auto rows = [&] { return window->frmeIntf->lvDev; };
        auto selectLast = [&] { SelectItem(rows(), rows()->topLevelItem(rows()->topLevelItemCount() - 1)); };
        auto add = [&] {
            ActOnNextModal(
                [](QWidget* w) {
                    auto* dialog = static_cast<TfrmInstallDev*>(w);
                    dialog->cmbDevType->setCurrentIndex(dialog->cmbDevType->count() - 1);
                    dialog->ledDevAddr->setText(QStringLiteral("109")); // a bus address, at most three digits
                    dialog->ledDevName->setText(QStringLiteral("新设备"));
                    dialog->btnOK->click();
                    if (dialog->isVisible())
                        dialog->reject();
                },
                "TfrmInstallDev");
            window->frmeIntf->popAddDevClick();
        };
        // The device added last, deleted (its row chosen first).
        auto remove = [&] {
            selectLast();
            window->frmeIntf->popDelDevClick();
        };
        const int listed = rows()->topLevelItemCount();
        step("add device", add, remove);
        ok = ok && listed >= (n + 1) / 2 && PendingModalActions() == 0 && rows()->topLevelItemCount() == listed + 1;
        selectLast();
        // A new name each run, so that each one changes the device.
        int renames = 0;
        auto queueName = [&] { gPrompt->QueueInput(true, QStringLiteral("改名设备%1").arg(++renames)); };
        queueName();
        step(
            "rename device", [&] { window->frmeIntf->popModDevClick(); }, queueName);
        step(
            "delete device", [&] { window->frmeIntf->popDelDevClick(); },
            [&] {
                add();
                selectLast();
            });
        ok = ok && rows()->topLevelItemCount() == listed;
        step(
            "close", [&] { window.reset(); }, [&] { window = OpenWindow(); });
        if (!ok)
            failures += 1;

        state.PauseTiming();
        gHost->ClearLog();
        FillHost(n, true);
        state.ResumeTiming();
    }
    steps.SetCounters(state);
    state.counters["n"] = n;
    if (failures > 0)
        state.SkipWithError("choosing the module, adding or deleting the device did not change the list");
}
BENCHMARK(BM_LargeHost)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(99999)
    ->Iterations(2)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- Escaped names -------------------------------------------------------------

// The raw-device answer of the host as it stands, each name's digits
// written as \u escapes ("\u0031\u0032" for "12"): the same names, in a
// text with an escape in every element.
std::string EscapedDevAnswer()
{
    auto lock = gHost->Lock();
    std::string text = "[";
    bool first = true;
    for (const FakeHost::SRawDevRow& row : gHost->State<FakeHost::SUiLists>().devs) {
        if (!first)
            text += ',';
        first = false;
        const std::string plain = FakeHost::RawDevRowJson(row);
        const std::string key = "\"dev_name\":\"";
        const size_t name = plain.find(key) + key.size();
        const size_t close = plain.find('"', name);
        text.append(plain, 0, name);
        for (size_t i = name; i < close; ++i) {
            if (plain[i] >= '0' && plain[i] <= '9') {
                text += "\\u003";
                text += plain[i];
            } else {
                text += plain[i];
            }
        }
        text.append(plain, close, std::string::npos);
    }
    return text + "]";
}

void BM_OpenEscaped(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FillHost(n, true);
    gHost->Script(202, FakeHost::SReply::Ok(EscapedDevAnswer()));
    double open = 0;
    for (auto _ : state) {
        gPrompt->Clear();
        const Clock::time_point start = Clock::now();
        auto window = OpenWindow();
        QApplication::processEvents();
        open = std::max(open, Ms(Clock::now() - start));
        const Iot::ListResDevDB& devs = window->frmeIntf->DevList();
        if (devs.size() != static_cast<size_t>(n) || devs.back().dev_name != FillHostDevName(n - 1)) {
            state.SkipWithError("the window did not read every escaped name");
            break;
        }
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    gHost->ClearScript(202);
    state.counters["open"] = open;
}
BENCHMARK(BM_OpenEscaped)->Arg(99999)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- A member that no record reads ----------------------------------------------

// The shapes of BM_OpenUnreadMember's answer.
enum EUnreadShape { kUnreadPlain, kUnreadAfterComment, kUnreadLenientNumbers, kUnreadAfterBracketForComma };

// The raw-device answer of a host of one device whose record holds, besides
// the device's members, a member "x" of an object of `members` members, in
// one of the shapes above.
std::string UnreadMemberAnswer(const std::string& device, size_t members, int shape)
{
    std::string text = shape == kUnreadAfterComment ? "/* one raw device */\n[" : "[";
    text +=
        device.substr(0, device.size() - 1) + (shape == kUnreadAfterBracketForComma ? " /* */ [ \"x\":" : ",\"x\":");
    // In the lenient shape every member holds "0.", a number that only the
    // lenient form takes.
    Bench::AppendObjectOfMembers(text, members, shape == kUnreadLenientNumbers ? "0." : "0");
    return text + "}]";
}

void BM_OpenUnreadMember(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    FillHost(1, true);
    const std::string device = [] {
        auto lock = gHost->Lock();
        return FakeHost::RawDevRowJson(gHost->State<FakeHost::SUiLists>().devs.at(0));
    }();
    auto answer = [&device, shape](size_t members) { return UnreadMemberAnswer(device, members, shape); };
    const size_t members = Bench::LargestAccepted(answer, Iot::kMaxRequestAnswer);
    const std::string text = answer(members);
    if (!Bench::GoesOnePass(text)) {
        state.SkipWithError("the answer does not go the one pass");
        return;
    }
    gHost->Script(202, FakeHost::SReply::Ok(text));
    double open = 0;
    for (auto _ : state) {
        gPrompt->Clear();
        const Clock::time_point start = Clock::now();
        auto window = OpenWindow();
        QApplication::processEvents();
        open = std::max(open, Ms(Clock::now() - start));
        const Iot::ListResDevDB& devs = window->frmeIntf->DevList();
        if (devs.size() != 1 || devs[0].dev_name != FillHostDevName(0) || !gPrompt->MessageTexts().isEmpty()) {
            state.SkipWithError("the window did not read the device");
            break;
        }
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    gHost->ClearScript(202);
    state.counters["open"] = open;
    state.counters["members"] = static_cast<double>(members);
}
BENCHMARK(BM_OpenUnreadMember)
    ->Arg(kUnreadPlain)
    ->Arg(kUnreadAfterComment)
    ->Arg(kUnreadLenientNumbers)
    ->Arg(kUnreadAfterBracketForComma)
    ->Iterations(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- Many modules ---------------------------------------------------------------

// The host of FillHost(1000) with `modules` modules instead of kModules.
void FillModules(int modules)
{
    FillHost(1000, false);
    auto lock = gHost->Lock();
    std::vector<FakeHost::SIntfRow>& intfs = gHost->Tables().intfs;
    intfs.clear();
    intfs.reserve(static_cast<size_t>(modules));
    for (int i = 0; i < modules; ++i)
        intfs.push_back({i + 1, ModuleType(i % kModules), i % 65534 + 1, 5000 + i, ""});
}

void BM_ManyModules(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FillModules(n);
    Bench::CStepTimes steps;
    int failures = 0;
    for (auto _ : state) {
        gPrompt->Clear();
        bool loggedIn = false;
        std::unique_ptr<TfrmDevMain> window;
        auto open = [&] {
            window = OpenWindow(&loggedIn);
            QApplication::processEvents();
        };
        auto close = [&] {
            window.reset();
            QApplication::processEvents();
        };
        steps.Time("open", open, close);
        if (!loggedIn || window->frmeIntf->tvIntf->topLevelItemCount() != n)
            failures += 1;
        steps.Time("close", close, open);
    }
    steps.SetCounters(state);
    state.counters["n"] = n;
    if (failures > 0)
        state.SkipWithError("the login failed, or the tree did not show every module");
}
BENCHMARK(BM_ManyModules)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(2)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- Fresh processes: the peak while the window opens, closing -----------------

const char* const kPeakChildFlag = "--window-peak";
const char* const kCloseChildFlag = "--window-close";
const char* const kCloseModulesChildFlag = "--window-close-modules";

enum class TChild { kPeak, kCloseRows, kCloseModules };

// The fresh process: logs in to `address`, opens the window, shows and
// paints it. For the peak (kPeakChildFlag) it prints its peak (KiB) and the
// number of messages shown, then each message; for a close it closes the
// window and prints the time that took (ms) and the number of device rows
// the window listed (kCloseChildFlag) or of modules in its tree
// (kCloseModulesChildFlag); "-1 0" when the login failed.
int WindowChild(int argc, char** argv, TChild what, const char* address)
{
    const bool close = what != TChild::kPeak;
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    InstallRequestWaitCursor();
    CScriptedPrompt prompt;
    CScopedPrompt usePrompt(prompt);
    {
        auto* client = new Iot::CIotClient(address);
        Iot::CErrorMsg error;
        if (client->Init("1.0.0.1", &error) != 0) {
            delete client;
            std::printf(close ? "-1 0\n" : "-1 1\nthe login failed\n");
            return 0;
        }
        auto window = std::make_unique<TfrmDevMain>(nullptr, client);
        window->show();
        window->repaint();
        QApplication::processEvents();
        if (close) {
            const int held = what == TChild::kCloseRows ? window->frmeIntf->lvDev->topLevelItemCount()
                                                        : window->frmeIntf->tvIntf->topLevelItemCount();
            const Clock::time_point start = Clock::now();
            window.reset();
            QApplication::processEvents();
            std::printf("%.4f %d\n", Ms(Clock::now() - start), held);
            return 0;
        }
    }
    const QStringList messages = prompt.MessageTexts();
    std::printf("%ld %lld\n", Bench::StatusKiB("VmHWM:"), static_cast<long long>(messages.size()));
    for (const QString& text : messages)
        std::printf("%s\n", text.simplified().toUtf8().constData());
    return 0;
}

struct SPeakCase {
    double peakMiB = -1;
    std::string outcome;
};
// Runs the fresh process against the shared host and reads what it printed.
SPeakCase MeasureWindowPeak()
{
    SPeakCase result;
    FILE* child = Bench::StartChild({kPeakChildFlag, gHost->Address()});
    if (child == nullptr) {
        result.outcome = "the process did not start";
        return result;
    }
    long peakKiB = -1;
    long long messages = 0;
    if (std::fscanf(child, "%ld %lld\n", &peakKiB, &messages) == 2) {
        result.peakMiB = peakKiB >= 0 ? static_cast<double>(peakKiB) / 1024.0 : -1;
        char line[1024];
        while (std::fgets(line, sizeof line, child) != nullptr) {
            line[std::strcspn(line, "\n")] = 0;
            result.outcome += std::string(result.outcome.empty() ? "" : "; ") + line;
        }
        if (messages == 0)
            result.outcome = "read";
    } else {
        result.outcome = "the process printed no peak";
    }
    pclose(child);
    return result;
}

void BM_WindowPeak(benchmark::State& state)
{
    const bool hostile = state.range(0) == 0;
    FillHost(hostile ? 1000 : Iot::kMaxListElements, true);
    if (hostile) {
        const std::string answer = Bench::BracketForCommaMembersAnswer(
            Bench::LargestAccepted(Bench::BracketForCommaMembersAnswer, Iot::kMaxRequestAnswer));
        if (!Bench::GoesOnePass(answer)) {
            state.SkipWithError("the answer does not go the one pass");
            return;
        }
        gHost->Script(202, FakeHost::SReply::Ok(answer));
    }
    SPeakCase peak;
    for (auto _ : state)
        peak = MeasureWindowPeak();
    gHost->ClearScript(202);
    state.counters["peak_MiB"] = peak.peakMiB;
    // Either answer must be read: a refused one would not show its cost.
    if (peak.peakMiB < 0 || peak.outcome != "read")
        state.SkipWithError(("not read: " + peak.outcome).c_str());
}
BENCHMARK(BM_WindowPeak)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each closing in a fresh process (Bench::TimeInChild), so that every size
// starts from the same state of the allocator.
void BM_CloseLargeHost(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FillHost(n, true);
    Bench::TimeInChild(state, {kCloseChildFlag, gHost->Address()}, (n + 1) / 2, "close",
                       "the login failed, or the window did not list the IP module's devices");
    state.counters["n"] = n;
}
BENCHMARK(BM_CloseLargeHost)
    ->Arg(10000)
    ->Arg(99999)
    ->Iterations(1)
    ->Repetitions(Bench::kTurns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_CloseManyModules(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FillModules(n);
    Bench::TimeInChild(state, {kCloseModulesChildFlag, gHost->Address()}, n, "close",
                       "the login failed, or the tree did not show every module");
    state.counters["n"] = n;
}
BENCHMARK(BM_CloseManyModules)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(Bench::kTurns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], kPeakChildFlag) == 0)
        return WindowChild(argc, argv, TChild::kPeak, argv[2]);
    if (argc == 3 && std::strcmp(argv[1], kCloseChildFlag) == 0)
        return WindowChild(argc, argv, TChild::kCloseRows, argv[2]);
    if (argc == 3 && std::strcmp(argv[1], kCloseModulesChildFlag) == 0)
        return WindowChild(argc, argv, TChild::kCloseModules, argv[2]);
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

    if (!Bench::InitializeByTurns(argc, argv))
        return 2;
    Bench::CJudge judge;
    gPrompt = &prompt;
    benchmark::RunSpecifiedBenchmarks(&judge);

    for (const int devices : {1000, 10000})
        judge.Pair("host window: login, open, show, every module's rows (50 modules, " + std::to_string(devices) +
                       " raw devices) / bare",
                   "BM_OpenVsBare/" + std::to_string(devices), gOpenPairs[devices], 1.5);
    judge.Steps("large hosts (raw devices, half on one module)",
                {"BM_LargeHost/1000", "BM_LargeHost/10000", "BM_LargeHost/99999"}, {}, Bench::kStepGoalMs,
                {{"add device", {"open", "the device list counted again near its cap"}}});
    judge.Steps("many modules (1000 raw devices)",
                {"BM_ManyModules/1000", "BM_ManyModules/10000", "BM_ManyModules/100000"}, {}, Bench::kStepGoalMs);
    // Closing does work in proportion to what the window holds: ten times
    // the host, at most about ten times the time (a little for noise).
    judge.Growth("large hosts: closing, 99999 raw devices / 10000 (medians)", "BM_CloseLargeHost/10000",
                 "BM_CloseLargeHost/99999", "close", Bench::kCloseGrowthGoal);
    judge.Growth("many modules: closing, 100000 modules / 10000 (medians)", "BM_CloseManyModules/10000",
                 "BM_CloseManyModules/100000", "close", Bench::kCloseGrowthGoal);
    judge.AtMost("99999 raw devices, every name with escapes: open", "BM_OpenEscaped/99999", "open", Bench::kStepGoalMs,
                 "ms");
    judge.AtMost("one raw device and a member no record reads, an object of as many members as the bound accepts: "
                 "open",
                 "BM_OpenUnreadMember/0", "open", Bench::kStepGoalMs, "ms");
    judge.AtMost("the same answer after a comment: open", "BM_OpenUnreadMember/1", "open", Bench::kStepGoalMs, "ms");
    judge.AtMost("the same answer, every member of the object \"0.\": open", "BM_OpenUnreadMember/2", "open",
                 Bench::kStepGoalMs, "ms");
    judge.AtMost("the same answer, a '[' after a comment for the comma before the member: open",
                 "BM_OpenUnreadMember/3", "open", Bench::kStepGoalMs, "ms");
    judge.AtMost("peak of the process that opens the window, one record of a nested object of as many members as "
                 "the bound accepts, after a '[' for a comma",
                 "BM_WindowPeak/0", "peak_MiB", Bench::kPeakGoalMiB, "MiB");
    judge.AtMost("peak of the process that opens the window, 100000 raw devices", "BM_WindowPeak/1", "peak_MiB",
                 Bench::kPeakGoalMiB, "MiB");
    const int status = judge.Finish();
    for (const QString& text : prompt.MessageTexts())
        std::printf("message: %s\n", text.toUtf8().constData());
    gHost->Stop();
    gHost.reset();
    return status;
}
