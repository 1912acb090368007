#include "frameDevUi.h"

#include <QGroupBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MessageDlg.h"
#include "GbkQt.h"
#include "TreeNodes.h"
#include "ShownText.h"

void ForEachChildNode(QTreeWidgetItem* node, const TNodeFunction& function)
{
    if (node == nullptr)
        return;
    // Depth first with a stack of our own: a chain of nodes as deep as a
    // host may send cannot exhaust the call stack.
    std::vector<std::pair<QTreeWidgetItem*, int>> stack{{node, 0}};
    while (!stack.empty()) {
        auto& [parent, next] = stack.back();
        if (next >= parent->childCount()) {
            stack.pop_back();
            continue;
        }
        QTreeWidgetItem* child = parent->child(next++);
        function(child);
        stack.emplace_back(child, 0);
    }
}

void ForEachTreeNode(QTreeWidget* tree, const TNodeFunction& function)
{
    if (tree == nullptr)
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tree->topLevelItem(i);
        function(node);
        ForEachChildNode(node, function);
    }
}

namespace {

// Qt deletes a node's children from within the node's destructor: a tree
// up to this deep is deleted by Qt, a deeper one from its deepest nodes up.
// The area trees stop at kMaxAreaLevels.
constexpr int kQtDeletedDepth = 1000;
static_assert(kMaxAreaLevels + 1 <= kQtDeletedDepth);

// True when some node lies more than `levels` levels below `parent`.
bool DeeperThan(const QTreeWidgetItem* parent, int levels)
{
    std::vector<std::pair<const QTreeWidgetItem*, int>> stack{{parent, 0}};
    while (!stack.empty()) {
        const auto [node, level] = stack.back();
        stack.pop_back();
        if (level > levels)
            return true;
        for (int i = 0; i < node->childCount(); ++i)
            stack.emplace_back(node->child(i), level + 1);
    }
    return false;
}

// Deletes nodes that belong to no tree and no parent, with their
// descendants. A node is deleted only once it has no children left, and
// each node's children are taken from it only after their own children
// were: the walk runs from the deepest nodes up, so neither the nodes'
// destructors nor taking children walks a subtree more than once.
void DeleteDetachedNodes(const QList<QTreeWidgetItem*>& roots)
{
    std::vector<QTreeWidgetItem*> order; // parents before their children
    std::vector<QTreeWidgetItem*> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        QTreeWidgetItem* node = stack.back();
        stack.pop_back();
        order.push_back(node);
        for (int i = 0; i < node->childCount(); ++i)
            stack.push_back(node->child(i));
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const QList<QTreeWidgetItem*> children = (*it)->takeChildren();
        qDeleteAll(children);
    }
    qDeleteAll(roots);
}

} // namespace

void DeleteTreeNodes(QTreeWidget* tree)
{
    if (tree == nullptr)
        return;
    if (!DeeperThan(tree->invisibleRootItem(), kQtDeletedDepth)) {
        // One reset of the view's model: the persistent index that the view
        // keeps for every unfolded node is dropped with all the others at
        // once, not looked up and removed one by one as the nodes leave.
        tree->clear();
        return;
    }
    // Taken out of the view at once: the view forgets them in one step.
    DeleteDetachedNodes(tree->invisibleRootItem()->takeChildren());
}

void DeleteNodeTree(QTreeWidgetItem* node)
{
    if (node == nullptr)
        return;
    if (QTreeWidgetItem* parent = node->parent())
        parent->removeChild(node);
    else if (QTreeWidget* tree = node->treeWidget())
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
    DeleteDetachedNodes({node});
}

int NodeLevel(const QTreeWidgetItem* node)
{
    int level = 0;
    for (; node != nullptr; node = node->parent())
        ++level;
    return level;
}

void ShowAreaTreeCut(const SAreaTreeCut& cut)
{
    if (cut.areas == 0)
        return;
    ShowInfo(QStringLiteral("区域超过%1层：第%1层以下的%2个区域和其中的%3个应用设备没有显示.")
                 .arg(kMaxAreaLevels)
                 .arg(cut.areas)
                 .arg(cut.devices));
}

QTreeWidgetItem* NewAreaNode(const Iot::SResAreaDB& area)
{
    auto* node = new TAreaNode(area);
    node->setText(0, ShownHostText(area.area_name));
    SetNodeImageIndex(node, AreaPictureArea);
    return node;
}

QTreeWidgetItem* NewDeviceNode(const Iot::SResDevUiDB& device)
{
    auto* node = new TUiDevNode(device);
    node->setText(0, ShownHostText(device.ui_dev_name));
    SetNodeImageIndex(node, AreaPictureDevice);
    return node;
}

namespace {

// The area list and the device list grouped by parent and by area, so that
// the build visits each record once; and the areas already placed.
class CAreaIndex {
public:
    CAreaIndex(const Iot::ListResAreaDB& areas, const Iot::ListResDevUiDB& devices)
    {
        for (const Iot::SResAreaDB& area : areas)
            childAreas[area.parent_area_id].push_back(&area);
        for (const Iot::SResDevUiDB& device : devices)
            areaDevices[device.area_id].push_back(&device);
    }

    const std::vector<const Iot::SResAreaDB*>* Children(int areaId) const
    {
        auto it = childAreas.find(areaId);
        return it == childAreas.end() ? nullptr : &it->second;
    }

    // True the first time an area id is placed.
    bool Place(int areaId) { return placed.insert(areaId).second; }

    // Places the application devices of one area under `parent`.
    void AddDevices(QTreeWidgetItem* parent, int areaId) const
    {
        auto it = areaDevices.find(areaId);
        if (it == areaDevices.end())
            return;
        QList<QTreeWidgetItem*> nodes;
        nodes.reserve(static_cast<qsizetype>(it->second.size()));
        for (const Iot::SResDevUiDB* device : it->second)
            nodes.append(NewDeviceNode(*device));
        parent->addChildren(nodes);
    }

    // Places an area's devices and, depth first, its sub-areas under
    // `parent` (an area node of level `level`). Areas that would come below
    // kMaxAreaLevels are counted in `cut` with their devices instead.
    void AddChildren(QTreeWidgetItem* parent, int areaId, int level, SAreaTreeCut& cut)
    {
        // Depth first without recursion: a long chain of sub-areas cannot
        // exhaust the stack.
        struct SLevel {
            QTreeWidgetItem* node;
            const std::vector<const Iot::SResAreaDB*>* children;
            size_t next;
        };
        AddDevices(parent, areaId);
        std::vector<SLevel> stack{{parent, Children(areaId), 0}};
        while (!stack.empty()) {
            SLevel& top = stack.back();
            if (top.children == nullptr || top.next >= top.children->size()) {
                stack.pop_back();
                continue;
            }
            const Iot::SResAreaDB* area = (*top.children)[top.next++];
            if (!Place(area->area_id))
                continue;
            const int childLevel = level + static_cast<int>(stack.size());
            if (childLevel > kMaxAreaLevels) {
                CountLeftOut(area->area_id, cut);
                continue;
            }
            QTreeWidgetItem* node = NewAreaNode(*area);
            top.node->addChild(node);
            AddDevices(node, area->area_id);
            stack.push_back({node, Children(area->area_id), 0});
        }
    }

private:
    int DeviceCount(int areaId) const
    {
        auto it = areaDevices.find(areaId);
        return it == areaDevices.end() ? 0 : static_cast<int>(it->second.size());
    }

    // Counts a placed area left out and everything beneath it, each area
    // once, and marks them placed.
    void CountLeftOut(int areaId, SAreaTreeCut& cut)
    {
        std::vector<int> pending{areaId};
        while (!pending.empty()) {
            const int id = pending.back();
            pending.pop_back();
            ++cut.areas;
            cut.devices += DeviceCount(id);
            if (const auto* children = Children(id)) {
                for (const Iot::SResAreaDB* child : *children) {
                    if (Place(child->area_id))
                        pending.push_back(child->area_id);
                }
            }
        }
    }

    std::unordered_map<int, std::vector<const Iot::SResAreaDB*>> childAreas;
    std::unordered_map<int, std::vector<const Iot::SResDevUiDB*>> areaDevices;
    std::unordered_set<int> placed;
};

} // namespace

SAreaTreeCut AddAreaTree(QTreeWidget* tree, const Iot::ListResAreaDB& areas, const Iot::ListResDevUiDB& devices)
{
    SAreaTreeCut cut;
    CAreaIndex index(areas, devices);
    QList<QTreeWidgetItem*> roots;
    for (const Iot::SResAreaDB& area : areas) {
        if (area.parent_area_id != -1 || !index.Place(area.area_id))
            continue;
        QTreeWidgetItem* node = NewAreaNode(area);
        roots.append(node);
        index.AddChildren(node, area.area_id, 1, cut);
    }
    tree->addTopLevelItems(roots);
    if (QTreeWidgetItem* first = tree->topLevelItem(0))
        first->setExpanded(true);
    return cut;
}

TfrmeDevUi::TfrmeDevUi(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("frmeDevUi"));
    resize(272, 287);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GroupBox1 = new QGroupBox(QStringLiteral("区域设备"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    layout->addWidget(GroupBox1);
    auto* inner = new QVBoxLayout(GroupBox1);
    tvDevUi = new QTreeWidget(GroupBox1);
    tvDevUi->setObjectName(QStringLiteral("tvDevUi"));
    SetUpFrameTree(tvDevUi);
    inner->addWidget(tvDevUi);
}

TfrmeDevUi::~TfrmeDevUi()
{
    // Nothing may react to the nodes while they go.
    const QSignalBlocker blocker(tvDevUi);
    FreeTree();
}

void TfrmeDevUi::FreeTree()
{
    // The records go with their nodes.
    DeleteTreeNodes(tvDevUi);
}

void TfrmeDevUi::LoadTree(Iot::CIotClient* client)
{
    if (client == nullptr)
        return;
    Iot::ListResAreaDB areas;
    Iot::CErrorMsg error;
    if (client->GetAreaList(&areas, &error) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), error.GetMsg(), mtInformation, mbOK, 0);
        return;
    }
    Iot::ListResDevUiDB answer;
    Iot::CErrorMsg devError;
    if (client->GetUiDevList(&answer, &devError) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), devError.GetMsg(), mtInformation, mbOK, 0);
        return;
    }

    // A second load starts from an empty tree.
    FreeTree();

    tvDevUi->setUpdatesEnabled(false);
    const SAreaTreeCut cut = AddAreaTree(tvDevUi, areas, answer);
    tvDevUi->setUpdatesEnabled(true);
    ShowAreaTreeCut(cut);
}
