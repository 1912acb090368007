// What the operator waits for in the application-device frame, against a
// fake host on the benchmarks' loopback range (Qt's offscreen platform).
//
// BM_FrameVsBare: the frame of a host with 500 areas and 10,000 application
// devices (requests 305 and 310, every node of the tree, showing and the
// first paint) and, by turns in the same iterations, the bare same work:
// the two exchanges over plain sockets, a bare Json::Reader parse, the GBK
// names converted and a plain QTreeWidget filled with the same nodes, shown
// and painted. Goal: frame / bare <= 1.5 (medians; minimums printed too).
//
// BM_LargeSite: sites up to the largest lists the caps allow, at 1k, 10k
// and the cap: areas wide (all under one root) and areas deep (one chain),
// of 99,999 areas at the cap, and application devices (up to as many as
// an answer holds within the margin below 16 MiB that an add needs, with
// 100,000 raw devices). Each step the operator takes is timed on its own:
// opening, selecting a device, each tab and back, adding, renaming and
// deleting an area and a device, closing. At the cap the add takes the
// list to its limit, and a second add, refused before anything is sent, is
// timed as its own step ("add area refused", "add device refused"). Goal:
// every step <= 1 s, and growth no worse than linear (or n log n): from
// each size to the next, each step's time grows at most 15 times per
// tenfold of the site (Bench::kStepGrowthGoal, which says why), each time
// the mean of runs of the step that add up to Bench::kStepSpanMs, the step
// undone between them (Bench::CStepTimes), so that a fast step's growth
// shows as it is. By design, adding an area at the area cap and
// adding a device at the byte margin grow faster: near a cap the host's
// list is counted again before the add (kListNearRecords, kListNearBytes;
// before the prompt and again after the operator's input), reads of the
// whole list that the add does not do at 10k. Their growth into the
// largest site is judged on their time there less the opening's (which
// reads the whole list too and builds the tree). Each size runs three
// times, the sizes by turns; a step's figure is the median of its worst
// times.
//
// BM_ChooseRawDevice: in "新增应用设备", choosing a raw device whose one
// application-device type (request 302) is named with 7,000,000 Chinese
// characters, about 14 MB of the answer's 16 MiB: the click to the types
// offered. Goal: 1 s, as every step.
//
// BM_CloseWideAreas: closing the frame of the wide area sites of 10k and
// 99,999 areas as it opens, each time in a fresh process that opens it,
// nothing else timed; the sizes by turns, the median of nine closes each.
// Goal: closing at most 11 times slower for ten times the areas.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ctime>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BenchHost.h"
#include "Judge.h"
#include "WindowSteps.h"
#include "FakeHost.h"
#include "FakeUiLists.h"
#include "GbkQt.h"
#include "IotClient.h"
#include "JsonOut.h"
#include "ModalAction.h"
#include "ScriptedPrompt.h"
#include "LimitedEdit.h"
#include "Prompt.h"
#include "ReportList.h"
#include "TreeNodes.h"
#include "formAddUiDev.h"
#include "frameDev.h"
#include "frameDevUi.h"
#include "frameDevUiInfo.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAreas = 500;
constexpr int kDevices = 10000;

std::unique_ptr<FakeHost::CFakeHost> gHost;
CScriptedPrompt* gPrompt = nullptr;
Bench::SPairTimes gFramePairs;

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

// The bare same work: the two exchanges over plain sockets, a bare
// Json::Reader parse of both answers, the names converted from GBK, and the
// same nodes (text only, in the same places) in a plain QTreeWidget, shown
// and painted once.
QTreeWidget* BareBuild()
{
    const int32_t devHeader[2] = {305, 0};
    const int32_t areaHeader[2] = {310, 0};
    Bench::SBareAnswer devAnswer;
    Bench::SBareAnswer areaAnswer;
    if (!Bench::BareExchange(gHost->Address(), FakeHost::kRequestPort,
                             {std::string_view(reinterpret_cast<const char*>(devHeader), sizeof devHeader)},
                             &devAnswer) ||
        !Bench::BareExchange(gHost->Address(), FakeHost::kRequestPort,
                             {std::string_view(reinterpret_cast<const char*>(areaHeader), sizeof areaHeader)},
                             &areaAnswer))
        return nullptr;
    Json::Reader reader;
    Json::Value devices;
    Json::Value areas;
    if (!reader.parse(devAnswer.text, devices, false) || !reader.parse(areaAnswer.text, areas, false))
        return nullptr;

    std::unordered_map<int, std::vector<const Json::Value*>> children;
    std::unordered_map<int, std::vector<const Json::Value*>> byArea;
    for (const Json::Value& area : areas)
        children[area["parent_area_id"].asInt()].push_back(&area);
    for (const Json::Value& device : devices)
        byArea[device["area_id"].asInt()].push_back(&device);
    auto* tree = new QTreeWidget;
    QList<QTreeWidgetItem*> roots;
    std::vector<std::pair<QTreeWidgetItem*, int>> stack;
    for (const Json::Value* root : children[-1]) {
        auto* node = new QTreeWidgetItem(QStringList(FromGbk(root->get("area_name", "").asString())));
        roots.append(node);
        stack.emplace_back(node, (*root)["area_id"].asInt());
        while (!stack.empty()) {
            auto [parent, id] = stack.back();
            stack.pop_back();
            for (const Json::Value* device : byArea[id])
                parent->addChild(new QTreeWidgetItem(QStringList(FromGbk((*device)["ui_dev_name"].asString()))));
            for (const Json::Value* child : children[id]) {
                auto* node = new QTreeWidgetItem(QStringList(FromGbk((*child)["area_name"].asString())));
                parent->addChild(node);
                stack.emplace_back(node, (*child)["area_id"].asInt());
            }
        }
    }
    tree->addTopLevelItems(roots);
    tree->topLevelItem(0)->setExpanded(true);
    tree->resize(196, 500);
    tree->show();
    tree->repaint();
    return tree;
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The frame as the host window makes it: built, shown, painted once.
TfrmeDevUiInfo* OpenFrame(Iot::CIotClient* client)
{
    auto* frame = new TfrmeDevUiInfo(nullptr, client);
    frame->resize(960, 520);
    frame->show();
    frame->repaint();
    return frame;
}

// The frame and the bare work by turns (which goes first alternates), so
// that both meet the same load of the machine. Each is timed to its first
// paint; destruction is not counted on either side.
void BM_FrameVsBare(benchmark::State& state)
{
    ScriptHost(kDevices);
    Iot::CIotClient client(gHost->Address());
    bool frameFirst = true;
    for (auto _ : state) {
        auto frameRun = [&] {
            const Clock::time_point start = Clock::now();
            TfrmeDevUiInfo* frame = OpenFrame(&client);
            gFramePairs.mine.push_back(Ms(Clock::now() - start));
            if (frame->tvDevUi->topLevelItemCount() != 10)
                state.SkipWithError("the frame built another tree");
            delete frame;
        };
        auto bareRun = [&] {
            const Clock::time_point start = Clock::now();
            QTreeWidget* tree = BareBuild();
            gFramePairs.bare.push_back(Ms(Clock::now() - start));
            if (tree == nullptr)
                state.SkipWithError("the bare work failed");
            delete tree;
        };
        if (frameFirst) {
            frameRun();
            bareRun();
        } else {
            bareRun();
            frameRun();
        }
        frameFirst = !frameFirst;
        gHost->ClearLog();
    }
}
BENCHMARK(BM_FrameVsBare)->Iterations(16)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- Large sites ---------------------------------------------------------------

enum TSiteShape : int { kWideAreas = 0, kDeepAreas = 1, kManyDevices = 2 };
// The size argument of the largest device site: as many as fit.
constexpr int kDevicesToTheMargin = -1;
// The largest area sites: one add takes them to the record cap.
constexpr int kAreasBelowTheCap = static_cast<int>(Iot::kMaxListElements) - 1;

const char* ShapeName(int shape)
{
    switch (shape) {
    case kWideAreas:
        return "areas wide";
    case kDeepAreas:
        return "areas deep";
    default:
        return "application devices";
    }
}

FakeHost::SUiDevRow SiteDevice(int id, int areaId)
{
    FakeHost::SUiDevRow row;
    row.ui_dev_id = id;
    row.ui_dev_type = 1;
    row.ui_dev_name = FakeHost::Gbk("应用设备") + std::to_string(id);
    row.area_id = areaId;
    row.dev_id = id;
    row.remark = FakeHost::Gbk("二号楼三层机房");
    return row;
}

// How many application devices of this site fit in an answer that still
// takes one more: within the margin that the client keeps below the 16 MiB
// cap. One more device passes it.
int DevicesToTheMargin()
{
    static const int count = [] {
        constexpr size_t kMargin = Iot::kMaxRequestAnswer - Iot::kListAnswerReserve;
        size_t size = 2;
        int n = 0;
        while (true) {
            const size_t row = FakeHost::UiDevRowJson(SiteDevice(n + 1, 2 + n % 99)).size() + 1;
            if (size + row > kMargin)
                return n;
            size += row;
            ++n;
        }
    }();
    return count;
}

// The host answers 305 with its table as it stands.
void ScriptDevicesAsHeld()
{
    std::string answer;
    {
        auto lock = gHost->Lock();
        answer = FakeHost::UiDevListJson(gHost->State<FakeHost::SUiLists>().uiDevs);
    }
    gHost->Script(305, FakeHost::SReply::Ok(std::move(answer)));
}

// The host answers 310 with its table as it stands.
void ScriptAreasAsHeld()
{
    std::string answer;
    {
        auto lock = gHost->Lock();
        answer = FakeHost::AreaListJson(gHost->State<FakeHost::SUiLists>().areas);
    }
    gHost->Script(310, FakeHost::SReply::Ok(std::move(answer)));
}

// The login's type lists of the large sites, in the client's caches.
void FillSiteTypes(Iot::CIotClient& client)
{
    client.GetDevTypeList().clear();
    client.GetDevTypeList().emplace_back().dev_type = 1;
    client.GetDevTypeList().back().dev_type_name = FakeHost::Gbk("温湿度传感器");
    client.GetUiDevTypeList().clear();
    Iot::SDefUiDevTypeDB& type = client.GetUiDevTypeList().emplace_back();
    type.ui_dev_type = 1;
    type.ui_dev_type_name = FakeHost::Gbk("温湿度");
    type.dev_type = 32;
}

// The host's tables for one site; the login's type lists go into the
// client's caches.
void SetSite(int shape, int n, Iot::CIotClient& client)
{
    auto lock = gHost->Lock();
    FakeHost::SUiLists& lists = gHost->State<FakeHost::SUiLists>();
    lists.areas.clear();
    lists.uiDevs.clear();
    lists.devs.clear();
    lists.uiProps.clear();
    const int areas = shape == kManyDevices ? 100 : n;
    lists.areas.reserve(static_cast<size_t>(areas));
    for (int id = 1; id <= areas; ++id) {
        const int parent = id == 1 ? -1 : (shape == kDeepAreas ? id - 1 : 1);
        lists.areas.push_back({id, FakeHost::Gbk("区域") + std::to_string(id), parent});
    }
    const int devices = shape == kManyDevices ? n : 10;
    lists.uiDevs.reserve(static_cast<size_t>(devices));
    for (int id = 1; id <= devices; ++id)
        lists.uiDevs.push_back(SiteDevice(id, shape == kManyDevices ? 2 + (id - 1) % 99 : 1));
    // Raw devices: as many as the site's size (100,000 beside the devices
    // of a full answer); those past the application devices are free.
    const int raw = shape == kManyDevices ? std::max(std::min(n, 100000), devices + 10) : 20;
    lists.devs.reserve(static_cast<size_t>(raw));
    for (int id = 1; id <= raw; ++id)
        lists.devs.push_back(
            {id, 1, 0, FakeHost::Gbk("原始设备") + std::to_string(id), 1, 0, std::to_string(id), "", false});
    lists.uiDevTypesByDevType = {{1, {{1, FakeHost::Gbk("温湿度"), 1, 32, ""}}}};
    for (int id = 1; id <= 4; ++id) {
        FakeHost::SUiPropRow& prop = lists.uiProps.emplace_back();
        prop.ui_dev_id = 1;
        prop.ui_prop_id = id;
        prop.ui_prop_name = FakeHost::Gbk("温度") + std::to_string(id);
    }

    // The two lists the frame opens with are answered from prepared texts,
    // as a host sends what it holds: the fake host's own writing of a
    // 16 MiB answer is not the client's to wait for.
    gHost->Script(305, FakeHost::SReply::Ok(FakeHost::UiDevListJson(lists.uiDevs)));
    gHost->Script(310, FakeHost::SReply::Ok(FakeHost::AreaListJson(lists.areas)));
    FillSiteTypes(client);
}

// The first device node under `area`, or null.
QTreeWidgetItem* FirstDevice(QTreeWidgetItem* area)
{
    for (int i = 0; area != nullptr && i < area->childCount(); ++i) {
        if (NodeImageIndex(area->child(i)) == 1)
            return area->child(i);
    }
    return nullptr;
}

// The steps of one large site, each timed on its own (ms), over runs of
// Bench::kStepSpanMs in all.
void BM_LargeSite(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const int n = state.range(1) == kDevicesToTheMargin ? DevicesToTheMargin() : static_cast<int>(state.range(1));
    Iot::CIotClient client(gHost->Address());
    SetSite(shape, n, client);
    Bench::CStepTimes steps;
    // A step timed over enough runs, `undo` between them.
    auto step = [&](const char* name, const std::function<void()>& work, const std::function<void()>& undo) {
        Bench::TimeWindowStep(steps, name, work, undo);
    };
    for (auto _ : state) {
        gPrompt->Clear();
        TfrmeDevUiInfo* frame = nullptr;
        step(
            "open", [&] { frame = OpenFrame(&client); }, [&] { delete frame; });
        QTreeWidget* tree = frame->tvDevUi;
        QTreeWidgetItem* root = tree->topLevelItem(0);
        if (root == nullptr) {
            state.SkipWithError("the frame built no tree");
            delete frame;
            break;
        }
        int nodes = 0;
        ForEachTreeNode(tree, [&](QTreeWidgetItem*) { ++nodes; });
        state.counters["nodes"] = nodes;
        QTreeWidgetItem* area = shape == kManyDevices ? root->child(root->childCount() / 2) : root;
        step(
            "select device", [&] { SelectItem(tree, FirstDevice(area)); }, [&] { SelectItem(tree, root); });
        Bench::TimeTabSteps(step, frame->pageMain, frame);

        // Whether the step sent `number` (and only then).
        auto sent = [](int32_t number) {
            const std::vector<int32_t> numbers = gHost->Numbers();
            return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
        };
        // Between two runs of a step, what the last run sent and asked is
        // forgotten: what is judged is the last run's.
        auto forget = [] {
            gHost->ClearLog();
            gPrompt->Clear();
        };
        // A second add at the cap: refused before the add is sent, with
        // the message naming the limit.
        auto refused = [&](const char* name, void (TfrmeDevUiInfo::*command)(), int32_t add) {
            forget();
            step(
                name, [&] { (frame->*command)(); }, forget);
            const QStringList messages = gPrompt->MessageTexts();
            return !sent(add) && messages.size() == 1 && messages[0].contains(QStringLiteral("上限"));
        };
        const bool atCap = shape == kManyDevices ? state.range(1) == kDevicesToTheMargin : n == kAreasBelowTheCap;
        bool ok = true;

        // An area added under the root (then chosen), and the chosen area
        // deleted.
        auto addArea = [&] {
            SelectItem(tree, root);
            gPrompt->QueueInput(true, QStringLiteral("新区域"));
            frame->popAddAreaClick();
        };
        auto deleteArea = [&] {
            gPrompt->QueueResult(mrYes);
            frame->popDelAreaClick();
        };
        gHost->ClearLog();
        step("add area", addArea, [&] {
            deleteArea();
            forget();
        });
        ok &= sent(307);
        if (atCap && shape != kManyDevices) {
            // The host's answer now holds the new area, at the cap: the
            // client counts it again and refuses.
            ScriptAreasAsHeld();
            ok &= refused("add area refused", &TfrmeDevUiInfo::popAddAreaClick, 307);
        }
        // A new name each run, so that each one changes the name.
        int renames = 0;
        auto queueName = [&](const QString& name) { gPrompt->QueueInput(true, name + QString::number(++renames)); };
        queueName(QStringLiteral("改名区域"));
        gHost->ClearLog();
        step(
            "rename area", [&] { frame->popModAreaClick(); },
            [&] {
                forget();
                queueName(QStringLiteral("改名区域"));
            });
        ok &= sent(308);
        gHost->ClearLog();
        step("delete area", deleteArea, [&] {
            // At the cap the host's answer holds the areas as they now are.
            if (atCap && shape != kManyDevices)
                ScriptAreasAsHeld();
            addArea();
            forget();
        });
        ok &= sent(309);

        // A device added to `area` (the last of its children), and the
        // last device of `area` deleted.
        auto addDevice = [&] {
            SelectItem(tree, area);
            ActOnNextModal(
                [](QWidget* w) {
                    auto* dialog = static_cast<TfrmAddUiDev*>(w);
                    QTreeWidget* raw = dialog->frmeDev1->tvDev;
                    QTreeWidgetItem* type = raw->topLevelItem(0);
                    if (type != nullptr && type->childCount() > 0)
                        SelectItem(raw, type->child(type->childCount() - 1));
                    dialog->cmbUiDevType->setCurrentIndex(0);
                    dialog->ledUiDevName->setText(QStringLiteral("新设备"));
                    dialog->btnOk->click();
                    if (dialog->isVisible())
                        dialog->reject();
                },
                "TfrmAddUiDev");
            frame->popAddDevUiClick();
            CancelModalActions();
        };
        auto deleteLastDevice = [&] {
            SelectItem(tree, area->child(area->childCount() - 1));
            gPrompt->QueueResult(mrYes);
            frame->popDelDevUiClick();
        };
        gHost->ClearLog();
        const int children = area->childCount();
        step("add device", addDevice, [&] {
            deleteLastDevice();
            forget();
        });
        ok &= sent(301) && area->childCount() == children + 1;
        if (atCap && shape == kManyDevices) {
            // The host's answer now holds the new device, past the margin:
            // the client reads it again and refuses.
            ScriptDevicesAsHeld();
            SelectItem(tree, area);
            ok &= refused("add device refused", &TfrmeDevUiInfo::popAddDevUiClick, 301);
        }
        SelectItem(tree, FirstDevice(area));
        queueName(QStringLiteral("改名设备"));
        gHost->ClearLog();
        step(
            "rename device", [&] { frame->popModDevUiClick(); },
            [&] {
                forget();
                queueName(QStringLiteral("改名设备"));
            });
        ok &= sent(303);
        gHost->ClearLog();
        // The device added above.
        SelectItem(tree, area->child(area->childCount() - 1));
        gPrompt->QueueResult(mrYes);
        step(
            "delete device", [&] { frame->popDelDevUiClick(); },
            [&] {
                // At the margin the host's answer holds the devices as they
                // now are.
                if (atCap && shape == kManyDevices)
                    ScriptDevicesAsHeld();
                addDevice();
                forget();
                SelectItem(tree, area->child(area->childCount() - 1));
                gPrompt->QueueResult(mrYes);
            });
        ok &= sent(304) && area->childCount() == children;
        step(
            "close", [&] { delete frame; },
            [&] {
                frame = OpenFrame(&client);
                forget();
            });
        if (!ok) {
            state.SkipWithError("a step did not do what it is named for");
            break;
        }

        state.PauseTiming();
        gHost->ClearLog();
        SetSite(shape, n, client); // the host's tables as they were
        state.ResumeTiming();
    }
    steps.SetCounters(state);
    state.counters["n"] = n;
}
BENCHMARK(BM_LargeSite)
    ->ArgsProduct({{kWideAreas, kDeepAreas}, {1000, 10000, kAreasBelowTheCap}})
    ->Args({kManyDevices, 1000})
    ->Args({kManyDevices, 10000})
    ->Args({kManyDevices, kDevicesToTheMargin})
    ->Iterations(2)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- Choosing a raw device whose type has a huge name -------------------------------

constexpr int kHugeTypeNameChars = 7'000'000;

// The answer of 302: one type named with kHugeTypeNameChars characters.
const std::string& HugeTypeAnswer()
{
    static const std::string text = [] {
        const std::string one = FakeHost::Gbk("类");
        FakeHost::SUiDevTypeRow row{5, {}, 2, 34, ""};
        row.ui_dev_type_name.reserve(one.size() * kHugeTypeNameChars);
        for (int i = 0; i < kHugeTypeNameChars; ++i)
            row.ui_dev_type_name += one;
        return FakeHost::JsonArray({FakeHost::UiDevTypeRowJson(row)});
    }();
    return text;
}

// Each choice of the raw device reloads its types (302) and fills the combo.
void BM_ChooseRawDevice(benchmark::State& state)
{
    {
        auto lock = gHost->Lock();
        FakeHost::SUiLists& lists = gHost->State<FakeHost::SUiLists>();
        lists.areas.clear();
        lists.uiDevs.clear();
        lists.uiProps.clear();
        lists.devs = {{6, 2, 21, FakeHost::Gbk("UPS六"), 1, 1, "6", "", false}};
    }
    gHost->Script(302, FakeHost::SReply::Ok(HugeTypeAnswer()));
    Iot::CIotClient client(gHost->Address());
    client.GetDevTypeList().clear();
    client.GetDevTypeList().emplace_back().dev_type = 2;
    client.GetDevTypeList().back().dev_type_name = "UPS";
    TfrmAddUiDev dialog(nullptr, &client);
    dialog.show();
    dialog.frmeDev1->tvDev->expandAll();
    QApplication::processEvents();
    QTreeWidgetItem* device = nullptr;
    ForEachTreeNode(dialog.frmeDev1->tvDev, [&](QTreeWidgetItem* node) {
        if (device == nullptr && node->text(0).startsWith(QStringLiteral("[6] ")))
            device = node;
    });
    if (device == nullptr) {
        state.SkipWithError("the dialog does not offer the raw device");
        return;
    }
    QTreeWidget* tree = dialog.frmeDev1->tvDev;
    for (auto _ : state) {
        state.PauseTiming();
        tree->clearSelection(); // nothing chosen: the types stay
        state.ResumeTiming();
        tree->setCurrentItem(device); // chosen as a click or a key chooses it
        if (dialog.cmbUiDevType->count() != 1 || dialog.cmbUiDevType->itemData(0).toInt() != 5) {
            state.SkipWithError("the type was not offered");
            break;
        }
    }
    gHost->ClearScript(302);
}
BENCHMARK(BM_ChooseRawDevice)->Iterations(3)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- Closing in a fresh process ------------------------------------------------

const char* const kCloseChildFlag = "--frame-close";

// The fresh process: opens the frame against the site that the host at
// `address` holds, as BM_LargeSite does, and closes it; prints the time
// the close took (ms) and the number of nodes of the tree.
int FrameCloseChild(int argc, char** argv, const char* address)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    CScriptedPrompt prompt;
    CScopedPrompt usePrompt(prompt);
    Iot::CIotClient client(address);
    FillSiteTypes(client);
    TfrmeDevUiInfo* frame = OpenFrame(&client);
    QApplication::processEvents();
    int nodes = 0;
    ForEachTreeNode(frame->tvDevUi, [&](QTreeWidgetItem*) { ++nodes; });
    const Clock::time_point start = Clock::now();
    delete frame;
    QApplication::processEvents();
    std::printf("%.4f %d\n", Ms(Clock::now() - start), nodes);
    return 0;
}

// Each closing in a fresh process (Bench::TimeInChild), so that every size
// starts from the same state of the allocator.
void BM_CloseWideAreas(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Iot::CIotClient client(gHost->Address());
    SetSite(kWideAreas, n, client);
    Bench::TimeInChild(state, {kCloseChildFlag, gHost->Address()}, n, "close", "the frame did not show every area");
    state.counters["n"] = n;
}
BENCHMARK(BM_CloseWideAreas)
    ->Arg(10000)
    ->Arg(kAreasBelowTheCap)
    ->Iterations(1)
    ->Repetitions(Bench::kTurns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The steps of one site shape at its three sizes, as the judge names them.
std::vector<std::string> SiteSteps(int shape)
{
    const int largest = shape == kManyDevices ? kDevicesToTheMargin : kAreasBelowTheCap;
    std::vector<std::string> steps;
    for (int n : {1000, 10000, largest})
        steps.push_back("BM_LargeSite/" + std::to_string(shape) + "/" + std::to_string(n));
    return steps;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], kCloseChildFlag) == 0)
        return FrameCloseChild(argc, argv, argv[2]);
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
    if (!Bench::InitializeByTurns(argc, argv))
        return 2;
    Bench::CJudge judge;
    gPrompt = &prompt;
    benchmark::RunSpecifiedBenchmarks(&judge);

    judge.Pair("application-device frame (500 areas, 10000 devices) / bare", "BM_FrameVsBare", gFramePairs, 1.5);
    // Near a cap an add counts the host's list again first, which it does
    // not far from it: one more read of the whole list at the largest site.
    const std::map<std::string, Bench::SFasterByDesign> countedAgain = {
        {"add area", {"open", "the area list counted again near its cap"}}};
    const std::map<std::string, Bench::SFasterByDesign> measuredAgain = {
        {"add device", {"open", "the device list's answer measured again near the byte margin"}}};
    for (int shape : {kWideAreas, kDeepAreas, kManyDevices})
        judge.Steps(ShapeName(shape), SiteSteps(shape), {"nodes"}, Bench::kStepGoalMs,
                    shape == kManyDevices ? measuredAgain : countedAgain);
    judge.Goal(
        "add application device: choosing a raw device whose type has 7000000 characters", {"BM_ChooseRawDevice"},
        [&] { return judge.MedianMs("BM_ChooseRawDevice"); }, Bench::kStepGoalMs, "ms");
    // Closing does work in proportion to the tree: ten times the areas, at
    // most about ten times the time (a little for noise).
    judge.Growth("areas wide: closing, 99999 areas / 10000 (medians)", "BM_CloseWideAreas/10000",
                 "BM_CloseWideAreas/" + std::to_string(kAreasBelowTheCap), "close", Bench::kCloseGrowthGoal);
    const int status = judge.Finish();
    for (const QString& text : prompt.MessageTexts())
        std::printf("message: %s\n", text.toUtf8().constData());
    gHost->Stop();
    return status;
}
