// A host whose areas nest far deeper than a site ever would: the frame
// shows them down to the deepest level it shows, says what it left out,
// and every command, the tabs and freeing the frame keep working; and hosts
// whose lists reach what the client reads.
#include <QDialog>
#include <QTabWidget>

#include "AppDevFixture.h"
#include "ModalAction.h"

namespace {

class DeepTree : public AppDevFixture {
protected:
    // The command on `node` chosen as the operator does from the keyboard:
    // the node selected (the view opens the levels above it), then the
    // command; the log is emptied in between. A click would miss a node
    // this deep: it lies right of the narrow tree.
    void OnDeepNode(QTreeWidgetItem* node, void (TfrmeDevUiInfo::*command)())
    {
        Select(node);
        ASSERT_EQ(frame->SelectedNode(), node);
        host->ClearLog();
        RunGuarded([&] { (frame.get()->*command)(); });
    }
};

// One chain: area 1 is the root, each further area the child of the one
// before it.
std::vector<FakeHost::SAreaRow> Chain(int depth)
{
    std::vector<FakeHost::SAreaRow> areas;
    areas.reserve(static_cast<size_t>(depth));
    for (int id = 1; id <= depth; ++id)
        areas.push_back({id, "a" + std::to_string(id), id == 1 ? -1 : id - 1});
    return areas;
}

// The last area node of the chain below `node`, and its level.
std::pair<QTreeWidgetItem*, int> ChainEnd(QTreeWidgetItem* node)
{
    int level = 1;
    for (;;) {
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < node->childCount() && next == nullptr; ++i) {
            if (NodeImageIndex(node->child(i)) == 0)
                next = node->child(i);
        }
        if (next == nullptr)
            return {node, level};
        node = next;
        ++level;
    }
}

// The 310 answer of `areas`, made before the frame asks: building a text
// this large on the host's side could outlast the client's wait for the
// first byte on a busy machine.
void ScriptAreaAnswer(FakeHost::CFakeHost& host, const std::vector<FakeHost::SAreaRow>& areas)
{
    std::vector<std::string> rows;
    rows.reserve(areas.size());
    for (const FakeHost::SAreaRow& area : areas)
        rows.push_back(FakeHost::AreaRowJson(area));
    host.Script(310, FakeHost::SReply::Ok(FakeHost::JsonArray(rows)));
}

} // namespace

// One area short of the list cap, so that one more can be added.
TEST_F(DeepTree, AChainOf99999AreasIsShownToTheCapAndStaysUsable)
{
    constexpr int kDepth = static_cast<int>(Iot::kMaxListElements) - 1;
    SetTables(Chain(kDepth),
              {{1, 1, Gbk("浅设备"), kMaxAreaLevels, 101},
               {2, 1, Gbk("深设备"), kMaxAreaLevels + 1, 102},
               {3, 2, Gbk("底设备"), kDepth, 103}});
    ScriptAreaAnswer(*host, Chain(kDepth));
    MakeFrame();

    // The operator is told the cap and what it left out.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              std::make_tuple(QStringLiteral("区域超过100层：第100层以下的99899个区域和其中的2个应用设备没有显示."),
                              int(mtInformation), TMsgDlgButtons(mbOK)));
    ASSERT_EQ(frame->tvDevUi->topLevelItemCount(), 1);
    QTreeWidgetItem* root = frame->tvDevUi->topLevelItem(0);
    auto [deepest, level] = ChainEnd(root);
    EXPECT_EQ(level, kMaxAreaLevels);
    EXPECT_EQ(NodeArea(deepest)->area_id, kMaxAreaLevels);
    ASSERT_EQ(deepest->childCount(), 1);
    QTreeWidgetItem* device = deepest->child(0);
    EXPECT_EQ(device->text(0), QStringLiteral("浅设备"));

    // Selecting the deepest device opens every level above it.
    Select(device);
    ASSERT_NE(frame->SelectedUiDev(), nullptr);
    EXPECT_EQ(frame->SelectedUiDev()->ui_dev_id, 1);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(frame->grab().isNull());

    // No sub-area below the deepest level shown. One short of the cap,
    // the host's list is counted first.
    prompt.Clear();
    OnDeepNode(deepest, &TfrmeDevUiInfo::popAddAreaClick);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{310}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(std::get<0>(Boxes()[0]), QStringLiteral("区域最多100层，不能在第100层的区域下增加子区域."));

    // A sub-area under the root: the root is expanded with every node
    // beneath it, the new area selected. So near the cap the list is
    // counted before the prompt and again after the name was typed, just
    // before the add.
    prompt.Clear();
    prompt.QueueInput(true, QStringLiteral("新区域"));
    host->ClearLog();
    OnNode("a1", &TfrmeDevUiInfo::popAddAreaClick);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{310, 310, 307}));
    QTreeWidgetItem* added = frame->SelectedNode();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent(), root);
    EXPECT_EQ(added->text(0), QStringLiteral("新区域"));
    EXPECT_TRUE(deepest->isExpanded());
    EXPECT_FALSE(frame->grab().isNull());

    // Renamed and deleted again.
    prompt.QueueInput(true, QStringLiteral("改名"));
    OnNode("新区域", &TfrmeDevUiInfo::popModAreaClick);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{308}));
    EXPECT_EQ(added->text(0), QStringLiteral("改名"));
    prompt.QueueResult(mrYes);
    OnNode("改名", &TfrmeDevUiInfo::popDelAreaClick);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{309}));
    EXPECT_EQ(Node(QStringLiteral("改名")), nullptr);

    // The deepest device renamed and deleted.
    prompt.QueueInput(true, QStringLiteral("设备改名"));
    OnDeepNode(device, &TfrmeDevUiInfo::popModDevUiClick);
    EXPECT_EQ(device->text(0), QStringLiteral("设备改名"));
    prompt.QueueResult(mrYes);
    OnDeepNode(device, &TfrmeDevUiInfo::popDelDevUiClick);
    EXPECT_EQ(deepest->childCount(), 0);

    // Every tab and back, then the frame goes.
    for (int i = 0; i < frame->pageMain->count(); ++i) {
        frame->pageMain->setCurrentIndex(i);
        QApplication::processEvents();
    }
    frame->pageMain->setCurrentIndex(0);
    QApplication::processEvents();
    frame.reset();
}

TEST_F(DeepTree, AChainWithinTheCapIsShownWhole)
{
    SetTables(Chain(kMaxAreaLevels), {{1, 1, Gbk("设备"), kMaxAreaLevels, 101}});
    MakeFrame();
    EXPECT_TRUE(Boxes().empty());
    auto [deepest, level] = ChainEnd(frame->tvDevUi->topLevelItem(0));
    EXPECT_EQ(level, kMaxAreaLevels);
    ASSERT_EQ(deepest->childCount(), 1);
    EXPECT_EQ(deepest->child(0)->text(0), QStringLiteral("设备"));
}

// The area at the deepest level shown has sub-areas the tree leaves out:
// it is not empty, and deleting it would orphan them. An area at that level
// without any can go.
TEST_F(DeepTree, DeletingAnAreaAsksTheRecordsNotTheShownTree)
{
    struct SCase {
        int depth;
        bool refused;
    };
    const SCase cases[] = {{kMaxAreaLevels + 2, true}, {kMaxAreaLevels, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.depth);
        SetTables(Chain(c.depth), {});
        MakeFrame();
        auto [deepest, level] = ChainEnd(frame->tvDevUi->topLevelItem(0));
        ASSERT_EQ(level, kMaxAreaLevels);
        ASSERT_EQ(deepest->childCount(), 0);
        prompt.Clear();
        prompt.QueueResult(mrYes);
        OnDeepNode(deepest, &TfrmeDevUiInfo::popDelAreaClick);
        if (c.refused) {
            EXPECT_TRUE(host->Log().empty());
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(std::get<0>(Boxes()[0]), QStringLiteral("区域[a100]存在子区域或者设备，不允许删除."));
        } else {
            EXPECT_EQ(Numbers(), (std::vector<int32_t>{309}));
        }
        frame.reset();
    }
}

// A host with as many areas as the client reads, or with application
// devices whose answer comes close to the answer cap, gets none more from
// it: one more would leave a list that no window could read back. Refused
// once the host's list is counted again, before anything is asked or added.
TEST_F(DeepTree, AnAddAtTheListCapIsRefusedBeforeAnythingIsSent)
{
    const int cap = static_cast<int>(Iot::kMaxListElements);
    struct SCase {
        bool areasFull;
        void (TfrmeDevUiInfo::*command)();
        const char* message;
    };
    const SCase cases[] = {
        {true, &TfrmeDevUiInfo::popAddAreaClick, "区域个数已达上限100000，不能再添加."},
        {false, &TfrmeDevUiInfo::popAddDevUiClick, "应用设备列表的数据量已接近上限16MiB，不能再添加."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<FakeHost::SAreaRow> areas{{1, Gbk("总部"), -1}};
        std::vector<std::string> devices;
        if (c.areasFull) {
            for (int id = 2; id <= cap; ++id)
                areas.push_back({id, "a" + std::to_string(id), 1});
        } else {
            // Devices with long remarks up to a few bytes short of the cap.
            FakeHost::SUiDevRow row{0, 1, "d", 1, 0};
            row.remark = std::string(4000, 'r');
            size_t bytes = 2;
            for (int id = 1; bytes + 4200 < Iot::kMaxRequestAnswer; ++id) {
                row.ui_dev_id = row.dev_id = id;
                devices.push_back(FakeHost::UiDevRowJson(row));
                bytes += devices.back().size() + 1;
            }
        }
        SetTables({}, {});
        ScriptAreaAnswer(*host, areas);
        host->Script(305, FakeHost::SReply::Ok(FakeHost::JsonArray(devices)));
        MakeFrame();
        ASSERT_EQ(frame->tvDevUi->topLevelItemCount(), 1);
        ASSERT_EQ(frame->tvDevUi->topLevelItem(0)->childCount(),
                  c.areasFull ? cap - 1 : static_cast<int>(devices.size()));
        prompt.Clear();
        ActOnNextModal([](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); }, "TfrmAddUiDev");
        OnNode("总部", c.command);
        EXPECT_EQ(PendingModalActions(), 1); // the dialog never opened
        CancelModalActions();
        EXPECT_EQ(Numbers(), (std::vector<int32_t>{c.areasFull ? 310 : 305}));
        ASSERT_EQ(prompt.Records().size(), 1u); // no name asked
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], std::make_tuple(QString::fromUtf8(c.message), int(mtInformation), TMsgDlgButtons(mbOK)));
        frame.reset();
        host->ClearScript(305);
        host->ClearScript(310);
    }
}

// Lists of compact records, as a host writes them, one short of the record
// cap in an answer of some 9.4 to 9.8 MB: far from the 16 MiB cap, so an add goes
// ahead, however long the records would be written out in full.
TEST_F(DeepTree, AnAddTo99999CompactRecordsIsAllowed)
{
    const size_t records = Iot::kMaxListElements - 1;
    struct SCase {
        bool areas;
        void (TfrmeDevUiInfo::*command)();
    };
    const SCase cases[] = {{true, &TfrmeDevUiInfo::popAddAreaClick}, {false, &TfrmeDevUiInfo::popAddDevUiClick}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.areas ? "areas" : "application devices");
        std::vector<std::string> areas{FakeHost::AreaRowJson({1, Gbk("总部"), -1})};
        std::vector<std::string> devices;
        // Some 94 to 98 bytes a record: only the members that say something.
        for (size_t i = c.areas ? 1 : 0; i < records; ++i) {
            const std::string n = std::to_string(i + 2);
            if (c.areas)
                areas.push_back(R"({"area_id":)" + n + R"(,"area_name":"area )" + n +
                                R"( of the second floor, east wing","parent_area_id":1})");
            else
                devices.push_back(R"({"ui_dev_id":)" + n + R"(,"ui_dev_name":"d)" + n + R"(","area_id":1,"dev_id":)" +
                                  n + R"(,"remark":"second floor rack"})");
        }
        const std::string answer = FakeHost::JsonArray(c.areas ? areas : devices);
        ASSERT_GT(answer.size(), 9'000'000u);
        ASSERT_LT(answer.size(), 10'000'000u);
        SetTables({}, {});
        host->Script(310, FakeHost::SReply::Ok(FakeHost::JsonArray(areas)));
        host->Script(305, FakeHost::SReply::Ok(FakeHost::JsonArray(devices)));
        MakeFrame();
        ASSERT_EQ(frame->tvDevUi->topLevelItemCount(), 1);
        prompt.Clear();
        if (c.areas)
            prompt.QueueInput(false); // the new area's name: cancelled
        bool opened = false;
        ActOnNextModal(
            [&opened](QWidget* widget) {
                opened = true;
                static_cast<QDialog*>(widget)->reject();
            },
            "TfrmAddUiDev");
        OnNode("总部", c.command);
        CancelModalActions();
        EXPECT_TRUE(Boxes().empty());
        if (c.areas) {
            ASSERT_EQ(prompt.Records().size(), 1u); // the name is asked
            EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::InputQuery);
        } else {
            EXPECT_TRUE(opened);
        }
        frame.reset();
        host->ClearScript(305);
        host->ClearScript(310);
    }
}
