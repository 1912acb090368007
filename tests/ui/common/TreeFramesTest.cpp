/*
 * Loads a device tree and an area tree from a fake host on a loopback address and compares nodes,
 * records and message boxes with what is expected. A test fills the host's lists under its lock,
 * or scripts the reply to one request number, and then calls LoadTree with the client. Boxes go to
 * a scripted prompt, so they can be counted and read without a window. Other tests build bare
 * trees with no request at all, to check the walk, the node records and the deletion, down to
 * chains of 200000 nodes.
 */
#include <QApplication>
#include <QImage>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include "Contrast.h"
#include "FakeHost.h"
#include "FakeUiLists.h"
#include "JsonOut.h"
#include "GbkText.h"
#include "IotClient.h"
#include "LoopbackRanges.h"
#include "ScriptedPrompt.h"
#include "SapphireKamri.h"
#include "TreeNodes.h"
#include "frameDev.h"
#include "frameDevUi.h"

namespace {

// Names travel and are stored as GBK bytes, while the expected node texts are Unicode. Plain ASCII
// names are the same bytes in both and are written in the tests without this call.
std::string Gbk(const char* utf8)
{
    return Tarn::Utf8ToGbk(utf8).gbk;
}

// Members are destroyed in reverse order of declaration: the prompt's scope ends before the script
// it refers to, and the client goes before the host it talks to. Keep that order when adding
// members.
class TreeFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        host = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kUiCommon.first, Loopback::kUiCommon.last, {}, &error);
        // A fatal failure here keeps the test body from running, so the tests can use host and
        // client without checking them.
        ASSERT_TRUE(host) << error;
        client = std::make_unique<Iot::CIotClient>(host->Address());
    }

    // Returns the host's own lists, not a copy. The tests hold host->Lock() while they change
    // them, since the host also uses them when it answers.
    FakeHost::SUiLists& Lists() { return host->State<FakeHost::SUiLists>(); }

    // Writes the types straight into the client's list, with no request to the host. The order
    // given is kept, and the device tree shows its types in that order.
    void SetDevTypes(std::initializer_list<std::pair<int, const char*>> types)
    {
        Iot::ListDefDevTypeDB& list = client->GetDevTypeList();
        list.clear();
        for (const auto& [id, name] : types) {
            Iot::SDefDevTypeDB& record = list.emplace_back();
            record.dev_type = id;
            record.dev_type_name = Gbk(name);
        }
    }

    // "text" of every node, depth first, children indented by two blanks.
    static QStringList Outline(QTreeWidget* tree)
    {
        QStringList lines;
        ForEachTreeNode(tree, [&](QTreeWidgetItem* node) {
            // The depth is the number of parents above the node: a top-level node has 0 and no
            // indent, its child 1 and two blanks, a grandchild 2 and four.
            int depth = 0;
            for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
                ++depth;
            lines << QString(depth * 2, QLatin1Char(' ')) + node->text(0);
        });
        return lines;
    }

    std::unique_ptr<FakeHost::CFakeHost> host;
    std::unique_ptr<Iot::CIotClient> client;
    CScriptedPrompt script;
    CScopedPrompt usePrompt{script};
};

// Red pixels in a row of the tree's viewport.
int RedPixels(const QImage& image, const QRect& row)
{
    // The loops stop at the edge of the image as well as of the row, because an item's rectangle
    // can reach past the visible part. A row wholly outside the image therefore gives 0.
    int count = 0;
    for (int y = row.top(); y <= row.bottom() && y < image.height(); ++y)
        for (int x = row.left(); x <= row.right() && x < image.width(); ++x) {
            if (IsRed(image.pixelColor(x, y)))
                ++count;
        }
    return count;
}

} // namespace

TEST_F(TreeFrames, RawDeviceTreeGroupsFreeDevicesUnderTheirTypes)
{
    // Type 65500 gets a node although no device uses it; type 65501 gets none, and its device 4 is
    // left out with it.
    SetDevTypes({{65500, "边界类型"}, {3, "温湿度传感器"}, {65501, "内部类型"}});
    {
        auto lock = host->Lock();
        // Of the five devices only 9 and 2 remain: 4 has the type that is not shown, 5 is the one
        // row marked true, and 6 names type 77, which is not in the list. The two keep the host's
        // order and are not sorted by id.
        Lists().devs = {
            {9, 3, 0, Gbk("机房温度"), 1, 0, "", "", false}, {4, 65501, 0, "hidden", 1, 0, "", "", false},
            {2, 3, 0, Gbk("门口温度"), 1, 0, "", "", false}, {5, 3, 0, "used", 1, 0, "", "", true},
            {6, 77, 0, "no type", 1, 0, "", "", false},
        };
    }
    TfrmeDev frame;
    frame.LoadTree(client.get());

    EXPECT_EQ(Outline(frame.tvDev),
              (QStringList{
                  QStringLiteral("[65500] 边界类型"),
                  QStringLiteral("[3] 温湿度传感器"),
                  QStringLiteral("  [9] 机房温度"),
                  QStringLiteral("  [2] 门口温度"),
              }));
    const auto log = host->Log(FakeHost::kRequestPort);
    // The types are already in the client, so loading the tree costs one request, the one for the
    // devices.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].number, 202);
    EXPECT_EQ(log[0].body, "{\"intf_id\":0,\"only_unused\":1}");

    // Index 1 is "[3] 温湿度传感器", the only type with children here.
    QTreeWidgetItem* type = frame.tvDev->topLevelItem(1);
    EXPECT_EQ(NodeImageIndex(type), 0);
    EXPECT_EQ(frame.NodeDevice(type), nullptr);
    EXPECT_FALSE(type->isExpanded());
    QTreeWidgetItem* device = type->child(0);
    EXPECT_EQ(NodeImageIndex(device), 1);
    auto* record = frame.NodeDevice(device);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dev_id, 9);
    // The same address, not just equal content: a device node refers to the record in the frame's
    // own list. The area tree differs, as its nodes carry records of their own.
    EXPECT_EQ(record, &frame.Devices()[0]);
    EXPECT_TRUE(script.Records().empty());
}

TEST_F(TreeFrames, RawDeviceTreeFailsSilently)
{
    SetDevTypes({{1, "类型"}});
    {
        auto lock = host->Lock();
        Lists().devs = {{3, 1, 0, "dev", 1, 0, "", "", false}};
    }
    TfrmeDev frame;
    frame.LoadTree(client.get());
    // Two lines, the type and its device. The outline is kept to compare with the tree after the
    // failed reload.
    const QStringList before = Outline(frame.tvDev);
    ASSERT_EQ(before.size(), 2);

    // From here every request 202 gets this error, whatever the lists hold, until ClearScript
    // removes it.
    host->Script(202, FakeHost::SReply::Error(1, 5, Gbk("读取失败")));
    frame.LoadTree(client.get());
    EXPECT_EQ(Outline(frame.tvDev), before);
    // The old node must still lead to its old record, so a failed load may touch neither the tree
    // nor the list behind it.
    EXPECT_EQ(frame.NodeDevice(frame.tvDev->topLevelItem(0)->child(0))->dev_id, 3);
    EXPECT_TRUE(script.Records().empty());

    // An empty answer: one collapsed node per type, no devices.
    host->ClearScript(202);
    {
        auto lock = host->Lock();
        Lists().devs.clear();
    }
    // A successful answer without devices is not treated like a failure: the old device node goes
    // and only the type stays.
    frame.LoadTree(client.get());
    EXPECT_EQ(Outline(frame.tvDev), QStringList{QStringLiteral("[1] 类型")});
}

TEST_F(TreeFrames, AreaTreeNestsDevicesThenSubAreas)
{
    {
        auto lock = host->Lock();
        // The third value is the parent's id, and -1 marks a root. Only areas that reach a root
        // through their parents are placed, here 1, 2, 3 and 4; area 7 is lost because its parent
        // 6 is.
        Lists().areas = {
            {1, Gbk("一号楼"), -1}, {2, Gbk("二号楼"), -1}, {3, Gbk("机房"), 1},
            {4, Gbk("机柜"), 3},    {5, "self", 5}, // its own parent: not shown
            {6, "orphan", 99}, // missing parent: not shown
            {7, "under orphan", 6}, {8, "cycle a", 9}, // a cycle without a root: not shown
            {9, "cycle b", 8},      {1, "again", 1}, // a repeated id: placed once only
        };
        // The fourth value is the area that holds the device. Device 14 lies in area 6, which is
        // not shown, so it does not appear either.
        Lists().uiDevs = {
            {11, 1, Gbk("温湿度一"), 1, 0}, {12, 1, Gbk("温湿度二"), 1, 0}, {13, 2, "UPS", 4, 0},
            {14, 2, "lost", 6, 0},          {15, 2, "b-dev", 2, 0},
        };
    }
    TfrmeDevUi frame;
    frame.LoadTree(client.get());

    EXPECT_EQ(Outline(frame.tvDevUi),
              (QStringList{
                  QStringLiteral("一号楼"),
                  QStringLiteral("  温湿度一"),
                  QStringLiteral("  温湿度二"),
                  QStringLiteral("  机房"),
                  QStringLiteral("    机柜"),
                  QStringLiteral("      UPS"),
                  QStringLiteral("二号楼"),
                  QStringLiteral("  b-dev"),
              }));
    QTreeWidgetItem* first = frame.tvDevUi->topLevelItem(0);
    // After a load only the first root is open; the areas below it and the other root start
    // folded.
    EXPECT_TRUE(first->isExpanded());
    EXPECT_FALSE(first->child(2)->isExpanded());
    EXPECT_FALSE(frame.tvDevUi->topLevelItem(1)->isExpanded());

    // Area nodes: image 0 and an area record; device nodes: image 1 and a
    // copy of the device record.
    EXPECT_EQ(NodeImageIndex(first), 0);
    EXPECT_EQ(NodeArea(first)->area_id, 1);
    EXPECT_EQ(NodeArea(first)->area_name, Gbk("一号楼"));
    // Devices come before sub-areas, so the room is child 2 of the first root, behind its two
    // devices. The cabinet is its only child, and the UPS is the cabinet's.
    QTreeWidgetItem* ups = first->child(2)->child(0)->child(0);
    EXPECT_EQ(NodeImageIndex(ups), 1);
    EXPECT_EQ(NodeUiDev(ups)->ui_dev_id, 13);
    EXPECT_EQ(NodeUiDev(ups)->ui_dev_type, 2);

    // Every node holds exactly one record, of its own kind.
    int areas = 0;
    int devices = 0;
    ForEachTreeNode(frame.tvDevUi, [&](QTreeWidgetItem* node) {
        areas += NodeArea(node) ? 1 : 0;
        devices += NodeUiDev(node) ? 1 : 0;
        // Comparing the two null tests for inequality is an exclusive or: it fails for a node with
        // both records as well as for one with none.
        EXPECT_NE(NodeArea(node) == nullptr, NodeUiDev(node) == nullptr);
    });
    // Four areas (1, 2, 3, 4) and four devices (11, 12, 13, 15).
    EXPECT_EQ(areas + devices, 8);
    EXPECT_TRUE(script.Records().empty());
}

TEST_F(TreeFrames, AreaTreeWithoutRootsIsEmptyAndReloadsCleanly)
{
    {
        auto lock = host->Lock();
        // Each area is the other's parent, so there is no root to start from, and the load has to
        // end with an empty tree instead of going round.
        Lists().areas = {{1, "a", 2}, {2, "b", 1}};
    }
    TfrmeDevUi frame;
    frame.LoadTree(client.get());
    EXPECT_EQ(frame.tvDevUi->topLevelItemCount(), 0);

    {
        auto lock = host->Lock();
        Lists().areas = {{1, "a", -1}};
        Lists().uiDevs = {{3, 1, "d", 1, 0}};
    }
    frame.LoadTree(client.get());
    frame.LoadTree(client.get()); // a second load frees the first one's records
    EXPECT_EQ(Outline(frame.tvDevUi), (QStringList{QStringLiteral("a"), QStringLiteral("  d")}));
}

TEST_F(TreeFrames, AreaTreeShowsTheErrorOfAFailedRequest)
{
    struct Case {
        int failing;
        const char* text;
    };
    // 310 asks for the areas and 305 for the devices. In the second case the areas arrive intact,
    // and still nothing may be shown.
    const Case cases[] = {{310, "区域读取失败"}, {305, "设备读取失败"}};
    {
        // Areas with a device: a tree built in spite of the failure would show.
        auto lock = host->Lock();
        Lists().areas = {{1, "a", -1}, {2, "b", 1}};
        Lists().uiDevs = {{3, 1, "d", 1, 0}};
    }
    for (const Case& c : cases) {
        // All cases share one script, so its records are cleared to make the count below that of
        // this case alone.
        script.Clear();
        host->Script(c.failing, FakeHost::SReply::Error(1, 7, Gbk(c.text)));
        TfrmeDevUi frame;
        frame.LoadTree(client.get());
        // The scripted error is taken back before the next case, which must fail through its own
        // request only.
        host->ClearScript(c.failing);
        EXPECT_EQ(frame.tvDevUi->topLevelItemCount(), 0);
        ASSERT_EQ(script.Records().size(), 1u);
        const auto& box = script.Records()[0];
        EXPECT_EQ(box.caption, QStringLiteral("错误"));
        EXPECT_EQ(box.text, QString::fromUtf8(c.text));
        EXPECT_EQ(box.type, mtInformation);
        EXPECT_EQ(box.buttons, mbOK);
    }
}

TEST_F(TreeFrames, ForEachTreeNodeOnAnEmptyTreeCallsNothing)
{
    QTreeWidget tree;
    int calls = 0;
    ForEachTreeNode(&tree, [&](QTreeWidgetItem*) { ++calls; });
    // A null parent counts as a node without children, and the two record getters below answer
    // null for a null node.
    ForEachChildNode(nullptr, [&](QTreeWidgetItem*) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(NodeArea(nullptr), nullptr);
    EXPECT_EQ(NodeUiDev(nullptr), nullptr);
}

// The icon is only a picture: what a node holds, and what goes with it,
// is the node's kind, whatever icon it shows.
TEST_F(TreeFrames, NodeKindIsNotItsIcon)
{
    Iot::SResAreaDB area;
    area.area_id = 4;
    area.area_name = "a";
    Iot::SResDevUiDB device;
    device.ui_dev_id = 9;
    device.ui_dev_name = "d";
    QTreeWidget tree;
    QTreeWidgetItem* areaNode = NewAreaNode(area);
    QTreeWidgetItem* deviceNode = NewDeviceNode(device);
    // The device node hangs below the area node, so deleting the tree has to free records of both
    // kinds in one pass.
    areaNode->addChild(deviceNode);
    tree.addTopLevelItem(areaNode);
    // The pictures are swapped on purpose: the area shows the device's and the device the area's.
    // Code that told the kind by picture would take one record for the other.
    SetNodeImageIndex(areaNode, AreaPictureDevice);
    SetNodeImageIndex(deviceNode, AreaPictureArea);
    // This node has a picture but no record, so it is neither an area nor a device.
    auto* plain = new QTreeWidgetItem;
    SetNodeImageIndex(plain, AreaPictureDevice);
    tree.addTopLevelItem(plain);

    ASSERT_NE(NodeArea(areaNode), nullptr);
    EXPECT_EQ(NodeArea(areaNode)->area_id, 4);
    EXPECT_EQ(NodeUiDev(areaNode), nullptr);
    ASSERT_NE(NodeUiDev(deviceNode), nullptr);
    EXPECT_EQ(NodeUiDev(deviceNode)->ui_dev_id, 9);
    EXPECT_EQ(NodeArea(deviceNode), nullptr);
    EXPECT_EQ(NodeArea(plain), nullptr);
    EXPECT_EQ(NodeUiDev(plain), nullptr);
    // Each record goes with its node (the sanitizer sees a wrong delete).
    DeleteTreeNodes(&tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(TreeFrames, SelectedNodeIsDrawnRed)
{
    {
        auto lock = host->Lock();
        Lists().areas = {{1, "AREA ONE", -1}};
        Lists().uiDevs = {{3, 1, "DEVICE", 1, 0}};
    }
    // Under the product's look.
    const QPalette palette = QApplication::palette();
    // Palette and style sheet belong to the whole application, so both are put back at the end;
    // otherwise later tests would be drawn with them.
    QApplication::setPalette(SapphireKamriPalette());
    qApp->setStyleSheet(SapphireKamriStyleSheet());
    TfrmeDevUi frame;
    // The size leaves room for both rows. A row out of view would count no red pixels, and the
    // checks for 0 would then prove nothing.
    frame.resize(272, 287);
    frame.LoadTree(client.get());
    frame.show();
    QTreeWidget* tree = frame.tvDevUi;
    QTreeWidgetItem* area = tree->topLevelItem(0);
    // The device row is visible without unfolding anything, as the first root is open after a
    // load.
    QTreeWidgetItem* device = area->child(0);

    tree->setCurrentItem(device);
    QImage image = tree->viewport()->grab().toImage();
    EXPECT_GT(RedPixels(image, tree->visualItemRect(device)), 0);
    EXPECT_EQ(RedPixels(image, tree->visualItemRect(area)), 0);

    // Moving the selection draws the previous node normally again.
    tree->setCurrentItem(area);
    // The first image is a copy taken before the selection moved, so the viewport is grabbed
    // again.
    image = tree->viewport()->grab().toImage();
    EXPECT_GT(RedPixels(image, tree->visualItemRect(area)), 0);
    EXPECT_EQ(RedPixels(image, tree->visualItemRect(device)), 0);
    qApp->setStyleSheet(QString());
    QApplication::setPalette(palette);
}

TEST_F(TreeFrames, AreaTreeOfAChain100000DeepStopsAtTheCapAndSaysSo)
{
    constexpr int kDepth = 100000;
    {
        auto lock = host->Lock();
        Lists().areas.clear();
        // A single chain in which each area's parent is the one before it, so an area's id is also
        // its level.
        for (int id = 1; id <= kDepth; ++id)
            Lists().areas.push_back({id, "a" + std::to_string(id), id == 1 ? -1 : id - 1});
        // One device sits in the last area that is shown and one in the area just below the cap.
        // Only the first gets a node; the second is the one device the message counts.
        Lists().uiDevs = {{1, 1, "top", kMaxAreaLevels, 0}, {2, 1, "below", kMaxAreaLevels + 1, 0}};
        // The answer made before the client asks: building a text this
        // large on the host's side could outlast the client's wait for the
        // first byte on a busy machine.
        std::vector<std::string> rows;
        for (const FakeHost::SAreaRow& area : Lists().areas)
            rows.push_back(FakeHost::AreaRowJson(area));
        host->Script(310, FakeHost::SReply::Ok(FakeHost::JsonArray(rows)));
    }
    auto frame = std::make_unique<TfrmeDevUi>();
    frame->resize(272, 287);
    frame->show();
    frame->LoadTree(client.get());
    ASSERT_EQ(script.Records().size(), 1u);
    // With 100000 areas and 100 levels shown, 100000 - 100 = 99900 areas are left out.
    EXPECT_EQ(script.Records()[0].text,
              QStringLiteral("区域超过100层：第100层以下的99900个区域和其中的1个应用设备没有显示."));
    EXPECT_EQ(script.Records()[0].type, mtInformation);

    // Down the chain to its last node: the device of the deepest area.
    QTreeWidgetItem* node = frame->tvDevUi->topLevelItem(0);
    ASSERT_NE(node, nullptr);
    int level = 1;
    while (node->childCount() > 0) {
        node = node->child(0);
        ++level;
    }
    // kMaxAreaLevels areas and, below the deepest, the node of its device.
    EXPECT_EQ(level, kMaxAreaLevels + 1);
    EXPECT_EQ(node->text(0), QStringLiteral("top"));

    // Choosing it opens every level above it; a reload and freeing the
    // frame go without a word.
    frame->tvDevUi->setCurrentItem(node);
    EXPECT_TRUE(frame->tvDevUi->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(frame->grab().isNull());
    // Cleared so that the single record expected after the reload is the reload's own message.
    script.Clear();
    frame->LoadTree(client.get());
    EXPECT_EQ(script.Records().size(), 1u);
    // The frame is held by pointer so that it can be freed here, with the deep tree still in it.
    frame.reset();
    host->ClearScript(310);
}

TEST_F(TreeFrames, DeletingAnUnfoldedTreeResetsTheViewOnce)
{
    // The view keeps a persistent index for each unfolded node: a tree is
    // deleted in one reset, which drops them all at once, never node by node.
    QTreeWidget tree;
    // One root with 50 areas, each with a child of its own, so that the root and all the areas can
    // be unfolded.
    auto* root = new QTreeWidgetItem(&tree);
    for (int i = 0; i < 50; ++i) {
        auto* area = new QTreeWidgetItem(root);
        new QTreeWidgetItem(area);
    }
    tree.expandAll();
    // A persistent index follows its node through changes of the model and turns invalid once the
    // node is gone, which shows that the view's indexes were let go.
    const QPersistentModelIndex unfolded(tree.indexFromItem(root->child(7)));
    ASSERT_TRUE(tree.isExpanded(unfolded));
    // Both spies are set up before the deletion. Removing nodes one by one would show up as row
    // removals, clearing the model as one reset.
    QSignalSpy resets(tree.model(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(tree.model(), &QAbstractItemModel::rowsAboutToBeRemoved);
    DeleteTreeNodes(&tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_FALSE(unfolded.isValid());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(removals.count(), 0);
}

TEST_F(TreeFrames, DeletingAChainOfNodesDoesNotRecurse)
{
    // Deeper than the call stack allows a recursive delete under ASan.
    QTreeWidget tree;
    // The chain is built outside the tree and added once it is complete.
    auto* root = new QTreeWidgetItem(QStringList(QStringLiteral("root")));
    QTreeWidgetItem* end = root;
    for (int i = 0; i < 200000; ++i) {
        auto* next = new QTreeWidgetItem;
        end->addChild(next);
        end = next;
    }
    tree.addTopLevelItem(root);
    int visited = 0;
    ForEachTreeNode(&tree, [&](QTreeWidgetItem*) { ++visited; });
    // The root and 200000 nodes below it. The walk gets through the same depth as the deletion, so
    // it may not recurse per level either.
    EXPECT_EQ(visited, 200001);
    DeleteTreeNodes(&tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0);

    // The second chain is built inside the tree, each node created with its parent, to test
    // freeing a branch and not the whole tree.
    auto* again = new QTreeWidgetItem(&tree);
    end = new QTreeWidgetItem(again);
    for (int i = 0; i < 200000; ++i)
        end = new QTreeWidgetItem(end);
    // Frees the child with everything below it and takes it out of its parent, which stays in the
    // tree with no children.
    DeleteNodeTree(again->child(0));
    EXPECT_EQ(again->childCount(), 0);
}
