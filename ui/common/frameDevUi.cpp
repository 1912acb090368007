#include "frameDevUi.h"

#include <QGroupBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "FormUtils.h"
#include "GbkQt.h"
#include "TreeNodes.h"

void ForEachChildNode(QTreeWidgetItem* node, const TNodeFunction& function)
{
    if (node == nullptr)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        function(child);
        ForEachChildNode(child, function);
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

void FreeNodeData(QTreeWidgetItem* node)
{
    void* data = NodeData(node);
    if (data == nullptr)
        return;
    if (NodeImageIndex(node) == 0)
        delete static_cast<Iot::SResAreaDB*>(data);
    else
        delete static_cast<Iot::SResDevUiDB*>(data);
    SetNodeData(node, nullptr);
}

QTreeWidgetItem* NewAreaNode(const Iot::SResAreaDB& area)
{
    auto* node = new QTreeWidgetItem;
    node->setText(0, FromGbk(area.area_name));
    SetNodeImageIndex(node, 0);
    SetNodeData(node, new Iot::SResAreaDB(area));
    return node;
}

QTreeWidgetItem* NewDeviceNode(const Iot::SResDevUiDB& device)
{
    auto* node = new QTreeWidgetItem;
    node->setText(0, FromGbk(device.ui_dev_name));
    SetNodeData(node, new Iot::SResDevUiDB(device));
    SetNodeImageIndex(node, 1);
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
    // `parent`.
    void AddChildren(QTreeWidgetItem* parent, int areaId)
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
            SLevel& level = stack.back();
            if (level.children == nullptr || level.next >= level.children->size()) {
                stack.pop_back();
                continue;
            }
            const Iot::SResAreaDB* area = (*level.children)[level.next++];
            if (!Place(area->area_id))
                continue;
            QTreeWidgetItem* node = NewAreaNode(*area);
            level.node->addChild(node);
            AddDevices(node, area->area_id);
            stack.push_back({node, Children(area->area_id), 0});
        }
    }

private:
    std::unordered_map<int, std::vector<const Iot::SResAreaDB*>> childAreas;
    std::unordered_map<int, std::vector<const Iot::SResDevUiDB*>> areaDevices;
    std::unordered_set<int> placed;
};

} // namespace

void AddAreaTree(QTreeWidget* tree, const Iot::ListResAreaDB& areas, const Iot::ListResDevUiDB& devices)
{
    CAreaIndex index(areas, devices);
    QList<QTreeWidgetItem*> roots;
    for (const Iot::SResAreaDB& area : areas) {
        if (area.parent_area_id != -1 || !index.Place(area.area_id))
            continue;
        QTreeWidgetItem* node = NewAreaNode(area);
        roots.append(node);
        index.AddChildren(node, area.area_id);
    }
    tree->addTopLevelItems(roots);
    if (QTreeWidgetItem* first = tree->topLevelItem(0))
        first->setExpanded(true);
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
    FreeTree();
}

void TfrmeDevUi::FreeTree()
{
    ForEachTreeNode(tvDevUi, FreeNodeData);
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

    // A second load starts from an empty tree (the nodes' records freed).
    FreeTree();
    tvDevUi->clear();

    tvDevUi->setUpdatesEnabled(false);
    AddAreaTree(tvDevUi, areas, answer);
    tvDevUi->setUpdatesEnabled(true);
}
